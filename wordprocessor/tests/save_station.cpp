// A station that saves or reads one shared document through a "richtext"
// control, for the crash and many-station tests:
//   save_station write <host path> <count>   saves versions 1..count (0: for ever),
//                                            printing "ready" before the first
//   save_station read <host path> <count>    reads the file count times (0: until
//                                            "<host path>.done" exists), failing
//                                            on any read that is not one whole version
//   save_station check <host path>           exit 0 when the file is one whole version
//   save_station crash <host path> <runs>    each run: a forked copy saves the next
//                                            version over and over and is killed at a
//                                            random moment; the file must then be whole
// Exit codes: 0 good, 1 a torn or unreadable file, 2 usage, 3 a save failed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    HWND c = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | 0x4, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    if (c == nullptr) return 2;
    // Nothing here is undone: keeping each replaced version for undo was a
    // large part of the work between kills.
    ::SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0,
                   static_cast<LPARAM>(::SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0) | CF_NO_UNDO));
    SetText(c, Version(1));
    try {
      SaveControlToFile(c, windowsPath, true);
    } catch (CFileException* e) {
      e->Delete();
      return 3;
    }
    // A file byte for byte the same as a whole save of the old or the new
    // version is whole without reading it through a control (saves are
    // deterministic); any other file is read, and only that read decides.
    // Reading every file was most of this mode's work.
    const std::string sideHost = std::string(argv[2]) + ".whole";
    char sidePath[1024] = "";
    if (KernelHostPathToWindows(sideHost.c_str(), sidePath, sizeof sidePath) == 0) return 2;
    std::string oldBytes = HostBytes(argv[2]);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int torn = 0, read = 0;
    for (int run = 0; run < count; ++run) {
      // The next version is laid out here, so the copy only saves.
      SetText(c, Version(run + 2));
      try {
        SaveControlToFile(c, sidePath, true);
      } catch (CFileException* e) {
        e->Delete();
        return 3;
      }
      const std::string newBytes = HostBytes(sideHost.c_str());
      const pid_t pid = fork();
      if (pid == 0) {
        for (;;) {
          try {
            SaveControlToFile(c, windowsPath, true);
          } catch (CFileException* e) {
            e->Delete();
            _exit(3);
          }
        }
      }
      usleep(static_cast<useconds_t>(delayUs(random)));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      const std::string now = HostBytes(argv[2]);
      if (now == oldBytes || now == newBytes) {
        oldBytes = now;
        continue;
      }
      ++read;
      if (!ReadWhole(windowsPath)) {
        std::printf("torn after run %d\n", run);
        ++torn;
      }
      oldBytes = now;
    }
    std::remove(sideHost.c_str());
    std::printf("%d runs, %d files neither old nor new read through a control, %d torn\n", count, read, torn);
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
