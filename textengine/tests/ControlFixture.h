// Test fixture of the "richtext" control: the headless application fixture,
// the class registered as the program registers it, a top-level test window
// whose procedure records every notification a control sends it (and may
// answer them), and helpers that read a control's text and selection
// through its messages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/win32/windows.h"
#include "textengine/document.h"
#include "textengine/engine.h"
#include "textengine/textcontrol.h"

namespace controlfix {

// The record the shape messages take: a spare word, then the rectangle.
struct ShapeRect {
  int32_t unused;
  EngineRect rect;
};

struct Notice {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  MouseNotice mouse;  // a copy when the notice carries one
};

class ControlTest : public ::testing::Test, public kestrane_testing::AppFixture {
 protected:
  static ControlTest*& Current() {
    static ControlTest* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ControlTest* t = Current();
    const bool notice = (msg >= 0x3600 && msg <= 0x361A) || (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE);
    if (t && notice) {
      Notice n{msg, wParam, lParam, {}};
      if (msg >= RTM_NOTIFY_CLICK && msg <= RTM_NOTIFY_EXCLUSION_CLICK && lParam)
        std::memcpy(&n.mouse, reinterpret_cast<const void*>(lParam), sizeof(MouseNotice));
      t->notices.push_back(n);
      if (t->answer) return t->answer(hwnd, msg, wParam, lParam);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  void SetUp() override {
    Current() = this;
    ASSERT_TRUE(RegisterTextControlClass(nullptr, "Times New Roman", nullptr));
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ControlTestParent";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    RegisterClassA(&wc);
    parent = CreateWindowA("ControlTestParent", "Text areas", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 520, 400, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    RunUntilIdle();
  }
  void TearDown() override {
    if (IsWindow(parent)) DestroyWindow(parent);
    RunUntilIdle();
    UnregisterClassA("ControlTestParent", nullptr);
    ShutdownTextControl();
    Current() = nullptr;
  }

  static constexpr DWORD kMultiLine = WS_CHILD | WS_VISIBLE | WS_BORDER | 0x4 | 0x40 | WS_VSCROLL;
  HWND NewControl(int id, int x, int y, int w, int h, DWORD style = kMultiLine) {
    HWND c = CreateWindowA(TEXT_CONTROL_CLASS, "", style, x, y, w, h, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
    EXPECT_NE(c, nullptr);
    RunUntilIdle();
    return c;
  }

  static std::string Text(HWND c) {
    int n = static_cast<int>(SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = static_cast<int>(SendMessageA(c, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data())));
    s.resize(static_cast<size_t>(got));
    return s;
  }
  static SelectionPair Sel(HWND c) {
    SelectionPair p{-1, -1};
    SendMessageA(c, RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
    return p;
  }
  static void Select(HWND c, int32_t a, int32_t b, bool draw = true) {
    SelectionPair p{a, b};
    SendMessageA(c, RTM_SET_SELECTION, draw ? 1 : 0, reinterpret_cast<LPARAM>(&p));
  }
  // A named style's description: the face (a length-prefixed name), size and
  // style bits.
  static StyleDescription NamedStyle(const char* face, int pointSize, uint32_t styleBits) {
    StyleDescription sd{};
    const size_t n = std::min(std::strlen(face), sizeof sd.faceName - 1);
    sd.faceName[0] = static_cast<uint8_t>(n);
    std::memcpy(sd.faceName + 1, face, n);
    sd.pointSize = pointSize;
    sd.styleBits = styleBits;
    return sd;
  }
  static MemRef Doc(HWND c) { return reinterpret_cast<MemRef>(SendMessageA(c, RTM_GET_DOCUMENT, 0, 0)); }
  // The client point at the middle of the character at offset.
  static POINT CharPoint(HWND c, int32_t offset) {
    CharRectRequest r{};
    r.offset = offset;
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 1, (r.top + r.bottom) / 2};
  }
  int Count(UINT msg) const {
    int n = 0;
    for (const Notice& x : notices) n += x.msg == msg ? 1 : 0;
    return n;
  }
  int ChangeNotices() const {
    int n = 0;
    for (const Notice& x : notices) n += (x.msg == WM_COMMAND || x.msg == RTM_NOTIFY_CHANGE) ? 1 : 0;
    return n;
  }

  HWND parent = nullptr;
  std::vector<Notice> notices;
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> answer;
};

}  // namespace controlfix
