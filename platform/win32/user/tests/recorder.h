// A window class that writes down the messages it gets, for tests of message
// order, and helpers to make such windows.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/windows.h"

namespace test {

// "name:WM_CREATE" entries in arrival order; only the messages named in
// MessageName() are written down.
std::vector<std::string>& Log();
std::string MessageName(UINT msg);
// Entries of the log that start with a prefix (a window name), or all.
std::vector<std::string> LogOf(const std::string& who = std::string());

// Per-window handlers a test installs: answer true to swallow the message
// with *result; false lets DefWindowProc handle it.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetHandler(HWND hwnd, Handler h);
void SetNextCreateHandler(Handler h);  // for the window CreateWindowEx is making

// Registers "Recorder" (with CS_DBLCLKS) and "RecorderNoDbl" once.
void RegisterRecorderClasses();
HWND MakeTop(const char* name, int x, int y, int cx, int cy, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
             const char* cls = "Recorder");
HWND MakeChild(HWND parent, const char* name, int id, int x, int y, int cx, int cy,
               DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = "Recorder");
std::string NameOf(HWND hwnd);
void ForgetWindows();

// A top-level owner window whose 25-ms timer counts its ticks: the nested
// loops of message boxes and common dialogs must keep delivering them.
struct Owner {
  HWND hwnd;
  int timers = 0;
  Owner() {
    ForgetWindows();
    hwnd = MakeTop("owner", 20, 20, 400, 300);
    SetHandler(hwnd, [this](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg == WM_TIMER) ++timers;
      return false;
    });
    SetTimer(hwnd, 1, 25, nullptr);
  }
};

}  // namespace test
