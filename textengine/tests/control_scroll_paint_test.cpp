// What a text area shows after it scrolled (arrow keys, page keys, the
// scroll bar's arrows and page areas) or rewrapped while typing is what a
// fresh paint of the same state shows, and a click lands on the character
// drawn under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/Surface.h"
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
  // Compares the picture now with a fresh paint; on a difference keeps both
  // pictures for a person to look at. Answers the differing pixels.
  int CompareWithFresh(HWND c, const std::string& name) {
    RunUntilIdle();
    int width = 0;
    std::vector<uint32_t> now = Shot(c, &width);
    SavePicture(c, "textengine/scroll_paint/" + name + "_seen.png");
    std::vector<uint32_t> fresh = FreshShot(c);
    int differ = 0;
    for (size_t i = 0; i < now.size() && i < fresh.size(); ++i) differ += now[i] != fresh[i];
    if (differ) SavePicture(c, "textengine/scroll_paint/" + name + "_fresh.png");
    return differ;
  }
  // Clicks the middle of the character at `offset` and answers where the
  // insertion point went.
  int32_t ClickOn(HWND c, int32_t offset) {
    Click(c, CharPoint(c, offset));
    return Sel(c).start;
  }
  HWND Draft() {
    HWND c = NewControl(1, 10, 10, 420, 300);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LongDraft().c_str()));
    SetFocus(c);
    Select(c, 0, 0);
    RunUntilIdle();
    return c;
  }
};

// Line by line with the arrow keys 45 lines down and back, then page by
// page; every picture on the way equals a fresh paint of the same state.
TEST_F(ScrollPaintTest, ArrowAndPageKeysLeaveTheFreshPicture) {
  HWND c = Draft();
  struct Run {
    int vk;
    int times;
    const char* name;
  };
  const Run runs[] = {{VK_DOWN, 45, "down"}, {VK_UP, 45, "up"}, {VK_NEXT, 6, "pagedown"}, {VK_PRIOR, 6, "pageup"}};
  for (const Run& r : runs) {
    for (int i = 1; i <= r.times; ++i) {
      PressKey(r.vk);
      const std::string name = std::string(r.name) + "_" + std::to_string(i);
      ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
    }
  }
}

// The scroll bar's arrows and page areas, then clicks: each picture is the
// fresh one, and a click on a character drawn puts the insertion point
// before it, so a letter typed there lands there.
TEST_F(ScrollPaintTest, TheScrollBarLeavesTheFreshPictureAndClicksLandWhereDrawn) {
  HWND c = Draft();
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
      const std::string name = std::string(r.name) + "_" + std::to_string(i);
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
    EXPECT_EQ(ClickOn(c, at), at) << "at (" << p.x << ", " << p.y << ")";
    ++clicked;
  }
  EXPECT_GE(clicked, 4);
  const int32_t at = Sel(c).start;
  TypeText("Q");
  EXPECT_EQ(Text(c).substr(static_cast<size_t>(at), 1), "Q");
  EXPECT_EQ(CompareWithFresh(c, "typed_q"), 0);
}

// Typing in the middle of a paragraph rewraps the lines below it, and
// deleting the typing rewraps them back: no old fragment stays at a line's
// end or start.
TEST_F(ScrollPaintTest, RewrappingWhileTypingLeavesNoFragments) {
  HWND c = Draft();
  const std::string text = Text(c);
  const int32_t at = static_cast<int32_t>(text.find("patience"));
  ASSERT_GT(at, 0);
  Select(c, at, at);
  const std::string typed = "a great deal of calm and care, ";
  for (size_t i = 0; i < typed.size(); ++i) {
    TypeText(typed.substr(i, 1));
    const std::string name = "type_" + std::to_string(i);
    ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
  }
  for (size_t i = 0; i < typed.size(); ++i) {
    PressKey(VK_BACK);
    const std::string name = "back_" + std::to_string(i);
    ASSERT_EQ(CompareWithFresh(c, name), 0) << name;
  }
  EXPECT_EQ(Text(c), text);
}

}  // namespace scroll_paint_test
