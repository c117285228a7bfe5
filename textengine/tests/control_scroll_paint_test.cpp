// What a text area shows after it scrolled (arrow keys, page keys, the
// scroll bar's arrows and page areas) or rewrapped while typing is what a
// fresh paint of the same state shows, and a click lands on the character
// drawn under it; the highlight and the lines drawn again never paint
// outside the text area's window.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/win32/gdi/text_log.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/user/simulate.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace scroll_paint_test {

// Twelve paragraphs of a student's draft, each a few lines at this width.
std::string LongDraft() {
  static const char* const kSentences[] = {
      "My school has a garden behind the gym where we grow beans and squash. ",
      "Every spring the younger classes plant seeds in paper cups on the windowsills. ",
      "Our teacher says a garden teaches patience better than any lesson could. ",
      "Last year the tomatoes came up so fast that we gave them to the cafeteria. "};
  std::string s;
  for (int p = 0; p < 12; ++p) {
    s += "Paragraph " + std::to_string(p + 1) + ". ";
    for (int k = 0; k < 3 + p % 3; ++k) s += kSentences[(p + k) % 4];
    if (p < 11) s += "\r\n";
  }
  return s;
}

class ScrollPaintTest : public ControlTest {
 protected:
  // The control's pixels (frame and scroll bar included).
  static std::vector<uint32_t> Shot(HWND c, int* width = nullptr) {
    RECT wr, cr;
    HostSurface* s = UserGetWindowSurface(c, &wr, &cr);
    std::vector<uint32_t> px;
    if (!s) return px;
    const uint32_t* bits = HostSurfaceConstBits(s);
    const int stride = HostSurfaceStride(s);
    for (int y = wr.top; y < wr.bottom; ++y) px.insert(px.end(), bits + y * stride + wr.left, bits + y * stride + wr.right);
    if (width) *width = wr.right - wr.left;
    return px;
  }
  // The control painted afresh from its state, without moving anything.
  std::vector<uint32_t> FreshShot(HWND c) {
    RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    RunUntilIdle();
    return Shot(c);
  }
  // A picture from pixels taken earlier, as PNG under the build folder.
  static void SavePixels(const std::vector<uint32_t>& px, int width, const std::string& name) {
    const int height = width > 0 ? static_cast<int>(px.size()) / width : 0;
    HostSurface* s = HostSurfaceCreate(width, height);
    if (!s) return;
    uint32_t* bits = HostSurfaceBits(s);
    const int stride = HostSurfaceStride(s);
    for (int y = 0; y < height; ++y)
      std::copy(px.begin() + y * width, px.begin() + (y + 1) * width, bits + y * stride);
    const std::filesystem::path dir = std::filesystem::current_path() / "textengine" / "scroll_paint";
    std::filesystem::create_directories(dir);
    HostSurfaceSavePng(s, (dir / (name + ".png")).string().c_str());
    HostSurfaceDestroy(s);
  }
  // Compares the picture now with a fresh paint; on a difference keeps both
  // pictures for a person to look at. Answers the differing pixels.
  int CompareWithFresh(HWND c, const std::string& name) {
    RunUntilIdle();
    int width = 0;
    std::vector<uint32_t> now = Shot(c, &width);
    std::vector<uint32_t> fresh = FreshShot(c);
    int differ = 0;
    for (size_t i = 0; i < now.size() && i < fresh.size(); ++i) differ += now[i] != fresh[i];
    if (differ || name.find("_keep") != std::string::npos) {
      SavePixels(now, width, name + "_seen");
      SavePixels(fresh, width, name + "_fresh");
    }
    return differ;
  }
  // Clicks the left part of the character at `offset` (a quarter into it)
  // and answers where the insertion point went; -2 for a character too
  // narrow to click its left half surely.
  int32_t ClickOn(HWND c, int32_t offset, POINT* at) {
    const POINT from = CharPoint(c, offset), to = CharPoint(c, offset + 1);
    if (to.y != from.y || to.x - from.x < 4) return -2;
    *at = POINT{from.x - 1 + (to.x - from.x) / 4, from.y};
    Click(c, *at);
    return Sel(c).start;
  }
  // The draft in a plain text area, or set up as the writing windows set
  // theirs: shown at nine tenths, Arial 12 points, double spaced, on a page
  // 6.4 inches wide with margins.
  HWND Draft(bool writing) {
    HWND c = NewControl(1, 10, 10, 420, 300, kMultiLine | 0x80 | 0x100);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LongDraft().c_str()));
    if (writing) {
      SendMessageA(c, RTM_SET_SCALE, TRUE, 0x9000A);
      SendMessageA(c, RTM_SELECT_ALL, TRUE, 0);
      SendMessageA(c, RTM_SET_TEXT_SIZE, FALSE, 16);
      LOGFONTA lf{};
      SendMessageA(c, RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
      std::strcpy(lf.lfFaceName, "Arial");
      SendMessageA(c, RTM_SET_FONT, TRUE, reinterpret_cast<LPARAM>(&lf));
      const LRESULT flags = SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0);
      SendMessageA(c, RTM_SET_CONTROL_FLAGS, TRUE, flags & ~0x8010);
      int32_t margins[4] = {9, 48, 192, 96};
      SendMessageA(c, RTM_SET_MARGINS, TRUE, reinterpret_cast<LPARAM>(margins));
      RECT page{0, 0, 614, 912};
      SendMessageA(c, RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&page));
      SendMessageA(c, RTM_SET_LINE_SPACING, TRUE, 0x20000);
    }
    SetFocus(c);
    Select(c, 0, 0);
    RunUntilIdle();
    return c;
  }
};

// Line by line with the arrow keys 45 lines down and back, then page by
// page; every picture on the way equals a fresh paint of the same state.
TEST_F(ScrollPaintTest, ArrowAndPageKeysLeaveTheFreshPicture) {
  for (bool writing : {false, true}) {
  SCOPED_TRACE(writing ? "writing window" : "text area");
  HWND c = Draft(writing);
  struct Run {
    int vk;
    int times;
    const char* name;
  };
  const Run runs[] = {{VK_DOWN, 45, "down"}, {VK_UP, 45, "up"}, {VK_NEXT, 6, "pagedown"}, {VK_PRIOR, 6, "pageup"}};
  for (const Run& r : runs) {
    for (int i = 1; i <= r.times; ++i) {
      PressKey(r.vk);
      std::string name = std::string(writing ? "w" : "") + r.name + "_" + std::to_string(i);
      if (i == r.times) name += "_keep";  // the last picture of each run is kept to be looked at
      ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
    }
  }
  DestroyWindow(c);
  }
}

// The scroll bar's arrows and page areas, then clicks: each picture is the
// fresh one, and a click on a character drawn puts the insertion point
// before it, so a letter typed there lands there.
TEST_F(ScrollPaintTest, TheScrollBarLeavesTheFreshPictureAndClicksLandWhereDrawn) {
  for (bool writing : {false, true}) {
  SCOPED_TRACE(writing ? "writing window" : "text area");
  HWND c = Draft(writing);
  RECT wr;
  GetWindowRect(c, &wr);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const POINT downArrow{wr.right - 1 - bar / 2, wr.bottom - 1 - bar / 2};
  const POINT upArrow{wr.right - 1 - bar / 2, wr.top + 1 + bar / 2};
  const POINT belowThumb{wr.right - 1 - bar / 2, wr.bottom - 1 - bar - 8};
  struct Run {
    POINT at;
    int times;
    const char* name;
  };
  const Run runs[] = {{downArrow, 30, "bardown"}, {belowThumb, 3, "barpage"}, {upArrow, 20, "barup"}};
  for (const Run& r : runs) {
    for (int i = 1; i <= r.times; ++i) {
      ClickScreen(r.at);
      const std::string name = std::string(writing ? "w" : "") + r.name + "_" + std::to_string(i);
      ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
    }
  }
  // A sample of the characters on the screen now.
  const std::string text = Text(c);
  RECT client;
  GetClientRect(c, &client);
  int clicked = 0;
  for (int32_t at = 0; at < static_cast<int32_t>(text.size()) && clicked < 8; at += 37) {
    if (text[static_cast<size_t>(at)] == ' ' || text[static_cast<size_t>(at)] == '\r' || text[static_cast<size_t>(at)] == '\n') continue;
    POINT p = CharPoint(c, at);
    if (p.y < 4 || p.y > client.bottom - 4) continue;
    const int32_t landed = ClickOn(c, at, &p);
    if (landed == -2) continue;
    EXPECT_EQ(landed, at) << "at (" << p.x << ", " << p.y << ")";
    ++clicked;
  }
  EXPECT_GE(clicked, 4);
  const int32_t at = Sel(c).start;
  TypeText("Q");
  EXPECT_EQ(Text(c).substr(static_cast<size_t>(at), 1), "Q");
  EXPECT_EQ(CompareWithFresh(c, writing ? "wtyped_q_keep" : "typed_q_keep"), 0);
  DestroyWindow(c);
  }
}

// Typing rewraps the lines below it (in the middle of a paragraph, at the
// end of a line, in a view scrolled by keys), and deleting the typing
// rewraps them back: no old fragment stays at a line's end or start.
TEST_F(ScrollPaintTest, RewrappingWhileTypingLeavesNoFragments) {
  enum Place { kMiddle, kLineEnd, kScrolled };
  for (int run = 0; run < 6; ++run) {
    const bool writing = run >= 3;
    const Place place = static_cast<Place>(run % 3);
    SCOPED_TRACE(std::string(writing ? "writing window, " : "text area, ") + "place " + std::to_string(place));
    HWND c = Draft(writing);
    const std::string text = Text(c);
    int32_t at = static_cast<int32_t>(text.find("patience"));
    if (place == kLineEnd) {
      // Before the last word of the second line.
      at = 1;
      while (CharPoint(c, at + 1).y == CharPoint(c, 0).y) ++at;
      ++at;
      while (CharPoint(c, at + 1).y == CharPoint(c, at).y) ++at;
      while (at > 0 && text[static_cast<size_t>(at - 1)] != ' ') --at;
    }
    Select(c, at, at);
    if (place == kScrolled) {
      for (int i = 0; i < 20; ++i) PressKey(VK_DOWN);
      at = Sel(c).start;
    }
    const std::string typed = "a deal of calm, ";
    for (size_t i = 0; i < typed.size(); ++i) {
      TypeText(typed.substr(i, 1));
      const std::string name = "type" + std::to_string(run) + "_" + std::to_string(i);
      ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
    }
    for (size_t i = 0; i < typed.size(); ++i) {
      PressKey(VK_BACK);
      const std::string name = "back" + std::to_string(run) + "_" + std::to_string(i);
      ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
    }
    EXPECT_EQ(Text(c), text);
    DestroyWindow(c);
  }
}

// The wheel scrolls the window under the pointer, not the one being typed
// in: a text area (three lines a notch, the picture as a fresh paint's),
// a list box and a multi-line edit; finer turns add up to whole lines.
TEST_F(ScrollPaintTest, TheWheelScrollsTheWindowUnderThePointer) {
  InitStandardControls();
  HWND c = Draft(false);
  HWND typing = NewControl(2, 440, 10, 60, 60);
  SendMessageA(typing, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LongDraft().c_str()));
  HWND list = CreateWindowA("ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 440, 80, 60, 100,
                            parent, nullptr, nullptr, nullptr);
  for (int i = 0; i < 40; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
  HWND edit = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 440, 190,
                            60, 100, parent, nullptr, nullptr, nullptr);
  SetWindowTextA(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n16");
  SetFocus(typing);
  RunUntilIdle();
  const POINT middle{100, 100};

  for (int notch = 1; notch <= 4; ++notch) {
    Wheel(c, middle, -120);
    ASSERT_EQ(CompareWithFresh(c, "wheel_" + std::to_string(notch)), 0);
  }
  const int down = GetScrollPos(c, SB_VERT);
  EXPECT_GT(down, 0) << "the text area under the pointer scrolled";
  EXPECT_EQ(GetScrollPos(typing, SB_VERT), 0) << "the one being typed in did not";
  EXPECT_EQ(GetFocus(), typing);
  Wheel(c, middle, 120);
  EXPECT_LT(GetScrollPos(c, SB_VERT), down);
  ASSERT_EQ(CompareWithFresh(c, "wheel_up"), 0);

  Wheel(list, POINT{20, 20}, -120);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);
  Wheel(edit, POINT{20, 20}, -120);
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  // A touch pad's finer steps: four of 30 are one notch, three lines.
  for (int i = 0; i < 4; ++i) Wheel(edit, POINT{20, 20}, -30);
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 6);
}

// At nine tenths (the text panes beside the lessons), a click a quarter into
// a letter's ink puts the insertion point before it and three quarters
// into it after it, for every letter of a long line, as drawn (read from
// the window layer's text log, not from the control's own measure); typing
// into the line leaves the fresh picture, and the clicks still land.
TEST_F(ScrollPaintTest, AtNineTenthsAClickLandsBesideTheLetterDrawnUnderIt) {
  const std::string line =
      "No\xebl and Zo\xeb sang again, Stra\xdf" "e and caf\xe9 with naive rn mm letters at the far end.";
  for (int points : {12, 16}) {
    SCOPED_TRACE(std::to_string(points) + " points");
    HWND c = NewControl(1, 10, 10, 480, 200, kMultiLine | 0x80 | 0x100);
    SendMessageA(c, RTM_SET_SCALE, TRUE, 0x9000A);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line.c_str()));
    Select(c, 0, static_cast<int32_t>(line.size()));
    SendMessageA(c, RTM_SET_TEXT_SIZE, TRUE, points * 96 / 72);
    RECT page{0, 0, 2000, 600};
    SendMessageA(c, RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&page));
    SetFocus(c);
    Select(c, 0, 0);
    RunUntilIdle();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "as set" : "after typing");
      if (round == 1) {
        Select(c, 4, 4);
        TypeText("s");
        ASSERT_EQ(CompareWithFresh(c, "scaled_typed_" + std::to_string(points)), 0);
      }
      const std::string text = Text(c);
      // The letters as drawn, in the control's client coordinates.
      const HWND top = GetAncestor(c, GA_ROOT);
      RECT onSurface{}, onScreen{};
      ASSERT_NE(UserGetWindowSurface(top, &onSurface, nullptr), nullptr);
      GetWindowRect(top, &onScreen);
      GdiOpenTextLog();
      RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      const std::vector<GdiLoggedRun> runs = GdiCloseTextLog();
      size_t at = 0;
      int clicked = 0, missed = 0;
      for (const GdiLoggedRun& run : runs) {
        const size_t found = text.find(run.text, at);
        if (run.text.empty() || found == std::string::npos) continue;
        at = found + run.text.size();
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
          int left = INT32_MAX, right = INT32_MIN, y = 0;
          for (const GdiInkSpan& span : run.glyphs[i].shown) {
            POINT a{span.left + onScreen.left - onSurface.left, span.y + onScreen.top - onSurface.top};
            POINT b{span.right + onScreen.left - onSurface.left, a.y};
            ScreenToClient(c, &a);
            ScreenToClient(c, &b);
            left = std::min<int>(left, a.x), right = std::max<int>(right, b.x), y = a.y;
          }
          if (run.glyphs[i].shown.empty() || right - left < 4) continue;  // a blank, or too narrow to click its halves apart
          const auto offset = static_cast<int32_t>(found + i);
          const int width = right - left;
          for (const auto& [x, want] : {std::pair{left + width / 4, offset}, std::pair{right - 1 - width / 4, offset + 1}}) {
            Advance(1000);  // each click on its own, never a double click
            Click(c, POINT{x, y});
            ++clicked;
            // A click within a pixel of the letter's middle may go to
            // either side of it (the ink of a narrow letter can pass its
            // advance by a pixel).
            const bool eitherSide = 2 * x >= left + right - 2 && 2 * x <= left + right + 2;
            const int32_t got = Sel(c).start;
            if (got != want && !(eitherSide && (got == offset || got == offset + 1))) {
              ++missed;
              ADD_FAILURE() << "a click at " << x << " on '" << text[static_cast<size_t>(offset)] << "' (" << offset
                            << ", ink " << left << ".." << right << ", measured " << CharPoint(c, offset).x - 1 << ".."
                            << CharPoint(c, offset + 1).x - 1 << ") went to " << Sel(c).start;
            }
          }
        }
      }
      EXPECT_GT(clicked, 100);
      EXPECT_EQ(missed, 0);
    }
    DestroyWindow(c);
  }
}

// Every pixel of the parent window outside the text area's window rectangle
// (frame included), the area's own pixels zeroed.
std::vector<uint32_t> AroundControl(HWND c) {
  RECT cRect, topRect;
  HostSurface* s = UserGetWindowSurface(GetAncestor(c, GA_ROOT), &topRect, nullptr);
  std::vector<uint32_t> px;
  if (!s || !UserGetWindowSurface(c, &cRect, nullptr)) return px;
  const uint32_t* bits = HostSurfaceConstBits(s);
  const int stride = HostSurfaceStride(s);
  for (int y = topRect.top; y < topRect.bottom; ++y)
    for (int x = topRect.left; x < topRect.right; ++x) {
      const bool inside = x >= cRect.left && x < cRect.right && y >= cRect.top && y < cRect.bottom;
      px.push_back(inside ? 0u : bits[y * stride + x]);
    }
  return px;
}

int Changed(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  if (before.size() != after.size() || before.empty()) return INT_MAX;
  int n = 0;
  for (size_t i = 0; i < before.size(); ++i) n += before[i] != after[i];
  return n;
}

// The text area's window device context reaches over its parent's client
// area: selecting everything of a draft longer than the area, changing its
// size with the highlight over it, and typing on the line the area's bottom
// edge cuts leave every pixel outside the area as it was, at full size and
// at nine tenths, and the area shows what a fresh paint shows.
TEST_F(ScrollPaintTest, TheHighlightAndRedrawnLinesStayInsideTheArea) {
  struct Case {
    int32_t scale;  // RTM_SET_SCALE's word, 0 for full size
    int pixels;     // the text size set over everything
  };
  const Case cases[] = {{0, 24}, {0x9000A, 24}, {0x9000A, 32}};
  for (const Case& k : cases) {
    const std::string name = "outside_" + std::to_string(k.scale != 0) + "_" + std::to_string(k.pixels);
    SCOPED_TRACE(name);
    HWND c = NewControl(1, 10, 10, 420, 200, kMultiLine | 0x80 | 0x100 | WS_BORDER | WS_VSCROLL);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LongDraft().c_str()));
    if (k.scale != 0) SendMessageA(c, RTM_SET_SCALE, TRUE, k.scale);
    SendMessageA(c, RTM_SET_LINE_SPACING, TRUE, 0x20000);
    SetFocus(c);
    Select(c, 0, 0);
    RunUntilIdle();
    const std::vector<uint32_t> around = AroundControl(c);
    ASSERT_FALSE(around.empty());

    SendMessageA(c, RTM_SELECT_ALL, TRUE, 0);
    RunUntilIdle();
    EXPECT_EQ(Changed(around, AroundControl(c)), 0) << "selecting everything";
    SendMessageA(c, RTM_SET_TEXT_SIZE, TRUE, k.pixels);
    RunUntilIdle();
    EXPECT_EQ(Changed(around, AroundControl(c)), 0) << "a new size over the highlight";
    EXPECT_EQ(CompareWithFresh(c, name + "_sized"), 0);
    EXPECT_EQ(Changed(around, AroundControl(c)), 0) << "a fresh paint";

    // The first character whose line the bottom edge cuts.
    RECT client;
    GetClientRect(c, &client);
    int32_t cut = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(LongDraft().size()) && cut < 0; ++i) {
      CharRectRequest r{};
      r.offset = i;
      SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
      if (r.top >= 0 && r.top < client.bottom - 2 && r.bottom > client.bottom) cut = i;
    }
    ASSERT_GE(cut, 0) << "a line the bottom edge cuts";
    for (bool overLetters : {true, false}) {
      Select(c, cut + 1, overLetters ? cut + 4 : cut + 1);
      RunUntilIdle();
      TypeText("k");
      RunUntilIdle();
      EXPECT_EQ(Changed(around, AroundControl(c)), 0) << "typing on the cut line";
      EXPECT_EQ(CompareWithFresh(c, name + "_typed"), 0);
    }
    DestroyWindow(c);
    RunUntilIdle();
  }
}

}  // namespace scroll_paint_test
