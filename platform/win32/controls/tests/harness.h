// A parent window for control tests: it records what its controls tell it
// (WM_COMMAND notifications, WM_DRAWITEM states) so tests can assert on what
// a dialog would receive.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/win32/windows.h"

struct Notice {
  int id;
  int code;
  int listSel = -2;  // a list box's LB_GETCURSEL when it notified
  bool operator==(const Notice& o) const { return id == o.id && code == o.code; }
};

struct DrawRecord {
  UINT action;
  UINT state;
  UINT type = 0;
  UINT item = 0;
  ULONG_PTR data = 0;
};

class Harness {
 public:
  Harness();
  ~Harness();
  HWND parent() const { return parent_; }
  HWND Add(const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy, DWORD ex = 0);
  std::vector<Notice> notices;
  std::vector<DrawRecord> draws;
  UINT measureHeight = 0;  // the answer to WM_MEASUREITEM, 0 to leave it
  // Codes notified by one control, in order.
  std::vector<int> Codes(int id) const;
  kestrane_testing::AppFixture app;

 private:
  HWND parent_ = nullptr;
};

std::string TextOf(HWND h);
void PutClipboardText(const std::string& s);
std::string ClipboardText();
