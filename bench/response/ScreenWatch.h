// The response benchmark's eye and hand on a real X screen: a virtual X
// server (Xvfb, on a display number it picks itself) with the openbox
// window manager, input made through the server's test extension (as a
// user's mouse and keyboard make it) and the root window's pixels watched
// until they settle.
//
// What "settled" means: the watcher grabs the root window's pixels over and
// over (shared memory, a few milliseconds a grab) and notes, for every grab
// that differs from the one before, when it was taken and which 8-by-8
// tiles changed. Some places change on their own and for ever: a playing
// movie and a blinking caret. The program names them (it knows where they
// are) and changes inside them do not count; the screen shows the new
// state at the last grab with a change elsewhere, once nothing else has
// changed for a quiet time after it, the program says it has nothing left
// to do and a last look shows nothing more coming. Only X11 here, no Qt.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What the watcher asks the program while it waits.
class ScreenProgram {
 public:
  virtual ~ScreenProgram() = default;
  // The places that change by themselves now (shown movies, the caret).
  virtual std::vector<ScreenRect> Moving() = 0;
  // Returns once the program has nothing left to do: its queue empty and
  // nothing left to paint.
  virtual void WaitIdle() = 0;
};

class XScreen {
 public:
  XScreen() = default;
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  // Starts Xvfb (width x height x 24) and openbox; false with the reason in
  // error() when either cannot start.
  bool Start(int width, int height);
  const std::string& error() const { return m_error; }
  // ":N", for DISPLAY.
  const std::string& display() const { return m_display; }

  // Input, each flushed to the server at once.
  void MoveTo(int x, int y);
  // Press and release of the left button, held down `holdMs` between the
  // two; answers when the release was made (steady_clock nanoseconds): the
  // program acts on it.
  double Click(int x, int y, int holdMs);

  // Grabs the screen as it is before an action: changes are seen against
  // it. (WaitUntilSettled grabs it itself when Begin was not called.)
  void Begin();
  // Grabs the root window until the screen has settled (see the head of
  // this file) or `maxMs` have passed: answers the milliseconds from
  // `sinceNs` (a steady_clock time) to the last grab with a change outside
  // the places that move by themselves, or -1 when nothing else changed at
  // all. `quietMs` is how long nothing else may change after that grab;
  // the program is then asked to say when it is idle, and the screen is
  // watched a moment longer in case more comes.
  double WaitUntilSettled(double sinceNs, int quietMs, int maxMs, ScreenProgram& program);
  // Whether the last wait was cut off at its `maxMs`.
  bool TimedOut() const { return m_timedOut; }
  // One grab into memory, for a caller that wants the pixels (0xAARRGGBB).
  bool Grab(std::vector<unsigned>* pixels, int* width, int* height);

 private:
  bool Open();
  std::string m_error, m_display;
  int m_xvfb = -1, m_openbox = -1;
  bool m_begun = false, m_timedOut = false;
  struct Impl;
  Impl* m_impl = nullptr;
};

// steady_clock now, in nanoseconds (the same clock in every process).
double SteadyNowNs();

}  // namespace bench
