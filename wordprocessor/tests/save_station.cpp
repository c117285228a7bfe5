// A station that saves or reads one shared document through a "richtext"
// control, for the crash and many-station tests:
//   save_station write <host path> <count>   saves versions 1..count (0: for ever),
//                                            printing "ready" before the first
//   save_station read <host path> <count>    reads the file count times (0: until
//                                            "<host path>.done" exists), failing
//                                            on any read that is not one whole version
//   save_station check <host path>           exit 0 when the file is one whole version
//   save_station crash <host path> <runs>    each run: a forked copy saves the version
//                                            the file does not hold (of two) over and over
//                                            and is killed at a random moment; the file
//                                            must then be whole
// Exit codes: 0 good, 1 a torn or unreadable file, 2 usage, 3 a save failed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/kernel/drives.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/SafeSave.h"

namespace {

std::string Version(int n) {
  std::string text = "Version " + std::to_string(n) + "\r";
  for (int line = 0; line < 150; ++line) text += "The lake was cold and clear in version " + std::to_string(n) + ".\r";
  return text;
}

void SetText(HWND c, const std::string& text) {
  ::SendMessageA(c, RTM_SELECT_ALL, 0, 0);
  ::SendMessageA(c, WM_CLEAR, 0, 0);
  std::vector<char> rec(4 + text.size());
  const int32_t n = static_cast<int32_t>(text.size());
  std::memcpy(rec.data(), &n, 4);
  std::memcpy(rec.data() + 4, text.data(), text.size());
  ::SendMessageA(c, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
}

std::string GetText(HWND c) {
  const int n = static_cast<int>(::SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0));
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(::SendMessageA(c, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
  return s;
}

// Reads the file into an empty control; true when it is one whole version.
// The reading control is made once and emptied before each read (an unread
// or half-read file then leaves no earlier version's text behind).
bool ReadWhole(const char* windowsPath) {
  static HWND c = nullptr;
  if (c == nullptr)
    c = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | 0x4, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  if (c == nullptr) return false;
  SetText(c, "");
  if (!GetText(c).empty()) return false;
  bool whole = false;
  HFILE h = _lopen(windowsPath, OF_READ | OF_SHARE_DENY_NONE);
  if (h != HFILE_ERROR) {
    if (::SendMessageA(c, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0) == 0 &&
        ::SendMessageA(c, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0) >= 0) {
      const std::string text = GetText(c);
      int n = 0;
      whole = std::sscanf(text.c_str(), "Version %d", &n) == 1 && text == Version(n);
    }
    _lclose(h);
  }
  return whole;
}

std::string HostBytes(const char* hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  char windowsPath[1024] = "";
  if (KernelHostPathToWindows(argv[2], windowsPath, sizeof windowsPath) == 0) return 2;
  const int count = argc > 3 ? std::atoi(argv[3]) : 1;
  if (!RegisterTextControlClass(nullptr, "Times New Roman", nullptr)) return 2;

  if (mode == "check") return ReadWhole(windowsPath) ? 0 : 1;
  if (mode == "crash") {
    // Two controls hold two versions, each laid out once; every copy saves
    // the one the file does not hold over it. The forking process then does
    // next to nothing between kills: whatever it wrote after a fork, it
    // would have to copy page by page, and laying out and saving a version
    // per kill was most of this mode's work.
    HWND controls[2] = {};
    std::string bytes[2];
    const std::string sideHost = std::string(argv[2]) + ".whole";
    char sidePath[1024] = "";
    if (KernelHostPathToWindows(sideHost.c_str(), sidePath, sizeof sidePath) == 0) return 2;
    for (int v = 0; v < 2; ++v) {
      HWND c = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | 0x4, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
      if (c == nullptr) return 2;
      SetText(c, Version(v + 1));
      // A file byte for byte the same as a whole save of either version is
      // whole without reading it through a control (saves are
      // deterministic); any other file is read, and only that read decides.
      try {
        SaveControlToFile(c, sidePath, true);
      } catch (CFileException* e) {
        e->Delete();
        return 3;
      }
      bytes[v] = HostBytes(sideHost.c_str());
      controls[v] = c;
    }
    std::remove(sideHost.c_str());
    try {
      SaveControlToFile(controls[0], windowsPath, true);
    } catch (CFileException* e) {
      e->Delete();
      return 3;
    }
    int holds = 0;  // the version the file holds
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int torn = 0, read = 0, insideWrites = 0;
    for (int run = 0; run < count; ++run) {
      // The copy saves the two versions in turn, each over the other, and
      // says when its first save is done: a copy just forked spends its
      // first milliseconds copying the pages it touches, and a kill counted
      // from the fork met hardly any save at work. Counted from then, the
      // kill lands anywhere in the saves that follow.
      int ready[2] = {-1, -1};
      if (pipe(ready) != 0) return 2;
      const pid_t pid = fork();
      if (pid == 0) {
        ::close(ready[0]);
        for (int n = 0;; ++n) {
          try {
            SaveControlToFile(controls[n % 2 == 0 ? 1 - holds : holds], windowsPath, true);
          } catch (CFileException* e) {
            e->Delete();
            _exit(3);
          }
          if (n == 0) {
            [[maybe_unused]] const ssize_t w = ::write(ready[1], "r", 1);
            ::close(ready[1]);
          }
        }
      }
      ::close(ready[1]);
      char byte = 0;
      while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::close(ready[0]);
      usleep(static_cast<useconds_t>(delayUs(random)));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      // The killed copy's temporary file is left when the kill came while
      // it wrote. It goes here, as the next save would take it away were it
      // old enough: a folder filling with them would make every later save
      // list them all.
      const std::string temporary = std::string(argv[2]) + ".~" + std::to_string(pid);
      if (std::remove(temporary.c_str()) == 0) ++insideWrites;
      const std::string now = HostBytes(argv[2]);
      if (now == bytes[0] || now == bytes[1]) {
        holds = now == bytes[0] ? 0 : 1;
        continue;
      }
      ++read;
      if (!ReadWhole(windowsPath)) {
        std::printf("torn after run %d\n", run);
        ++torn;
      }
    }
    std::printf("%d runs, %d killed while writing their temporary file, %d files neither old nor new read through a control, "
                "%d torn\n",
                count, insideWrites, read, torn);
    return torn == 0 ? 0 : 1;
  }
  if (mode == "write") {
    HWND c = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | 0x4, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    if (c == nullptr) return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 1; count == 0 || i <= count; ++i) {
      SetText(c, Version(i));
      try {
        SaveControlToFile(c, windowsPath, true);
      } catch (CFileException* e) {
        e->Delete();
        return 3;
      }
    }
    return 0;
  }
  if (mode == "read") {
    const std::string done = std::string(argv[2]) + ".done";
    for (int i = 0; count == 0 || i < count; ++i) {
      if (count == 0 && access(done.c_str(), F_OK) == 0) break;
      if (access(argv[2], F_OK) != 0) continue;
      if (!ReadWhole(windowsPath)) {
        std::printf("torn read %d\n", i);
        return 1;
      }
    }
    return 0;
  }
  return 2;
}
