// Private state of the media layer shared by its sources: the MCI device
// table (one per process, keyed by alias), the playback clock and the
// recorder's hooks.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/media/media.h"
#include "platform/win32/media/recorder.h"

struct HostMovie;
struct HostSurface;

namespace media {

enum class Kind { Movie, Wave };
enum class Mode { Stopped, Playing, Paused };

struct Device {
  ~Device();
  MCIDEVICEID id = 0;
  Kind kind = Kind::Movie;
  std::string alias;     // the name commands use ("" for devices opened by id only)
  std::string element;   // the file as given
  std::string hostPath;
  DWORD lengthMs = 0;
  // The playback clock: while playing, the position is startPos plus the
  // kernel clock's time since startTick, up to playTo.
  Mode mode = Mode::Stopped;
  DWORD position = 0;
  unsigned long long startTick = 0;
  DWORD startPos = 0;
  DWORD playTo = 0;
  HWND notifyWindow = nullptr;  // a pending "play ... notify"
  bool audio = true;
  // Movies
  HostMovie* host = nullptr;
  HostSurface* frame = nullptr;  // the frame buffer the window shows
  bool frameCurrent = false;     // it holds the back end's latest frame
  HWND window = nullptr;
  HWND parent = nullptr;
  DWORD style = 0;
  int movieWidth = 0, movieHeight = 0;
  bool controller = false;
};

Device* FindDevice(MCIDEVICEID id);
// Closes every device (close all, MCI_CLOSE of MCI_ALL_DEVICE_ID, tests).
void ResetDevices();
DWORD CurrentPosition(const Device& d);
// Starts playing from `from` to `to`; notify window or null.
void StartPlay(Device& d, DWORD from, DWORD to, HWND notify);
// Stops the clock where it is (pause and stop alike); a pending notify is dropped.
void HoldPlay(Device& d, Mode mode);
// Runs the clock's timer while any device plays.
void UpdateClock();

// Movie devices (movie.cpp).
MCIERROR OpenMovie(Device& d, HWND parent, DWORD style, bool hasParent);
void MovieWindowResize(Device& d);
void MovieRefresh(Device& d);

// Recorder hooks (recorder.cpp), in test and benchmark builds only: the
// program records nothing and always plays through the host.
#ifdef KESTRANE_TEST_SEAMS
bool Recording();
MediaRecording& Recorder();
bool HostSoundOutput();
void RecordNotify(HWND w, UINT code, MCIDEVICEID id);
#else
inline bool HostSoundOutput() { return true; }
inline void RecordNotify(HWND, UINT, MCIDEVICEID) {}
#endif

}  // namespace media
