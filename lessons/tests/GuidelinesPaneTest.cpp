// The draft pane of Revising: Guidelines, where a student clicks and types:
// a click on a letter puts the insertion point beside that letter (on the
// side of it clicked), every letter of a line with accented letters, as the
// draft opens, after typing and after a Font and a Paragraph format change;
// and what the pane shows after each change equals a fresh paint of it;
// a highlight or a line drawn again after a change never paints outside the
// pane's window (over its border or the screen below it).
// Where the letters stand is read from what was drawn (the text log of the
// window layer), never from the pane's own idea of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/host/Surface.h"
#include "platform/testing/Files.h"
#include "platform/win32/gdi/text_log.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/user/simulate.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/TextPane.h"

namespace guidelines_pane {

// A line with accented letters, narrow and wide ones side by side, then a
// paragraph long enough to wrap (the line's far end is where drawing and
// clicks drifted apart).
const char kSample[] = "No\xebl and Zo\xeb sang again. Stra\xdf" "e, caf\xe9, na\xefve: rn mm.";
const char kMore[] =
    "\rThe day the river rose, my grandmother carried the chickens up to the loft one by one and "
    "sang to them until the water went down again.";

std::string PaneText(CWnd& pane) {
  const auto n = static_cast<int32_t>(pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  std::string out(static_cast<size_t>(n), '\0');
  TextRangeRequest r{0, n, out.data()};
  if (n > 0) pane.SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r));
  return out;
}

void Select(CWnd& pane, int32_t at) {
  SelectionPair p{at, at};
  pane.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&p));
}

// Where the pane puts the caret before the character at offset.
int CaretX(CWnd& pane, int32_t offset) {
  CharRectRequest r{};
  r.offset = offset;
  pane.SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
  return r.left;
}

int32_t Caret(CWnd& pane) {
  SelectionPair p{-1, -1};
  pane.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
  return p.start;
}

// One letter as drawn: its offset in the text and its ink's columns, in
// the pane's client coordinates.
struct DrawnLetter {
  int32_t offset;
  char code;
  int left, right;  // [left, right)
  int top, bottom;
};

class GuidelinesPaneTest : public LessonTest {
 protected:
  CString DraftPath() const { return g_strStudentAssignmentDir + g_strDraftFile; }

  void WriteDraft(const std::string& text) { WriteDraftDocument(DraftPath(), text); }

  // As the navigator opens Revising: Guidelines over an existing draft.
  CGuidLine* OpenRevising() {
    g_nStageGroup = 4;
    g_nStage = 12;
    app->m_pNextViewClass = nullptr;
    auto* pDoc = static_cast<CGuidDoc*>(app->m_pGuidelinesTemplate->OpenDocumentFile(DraftPath()));
    if (pDoc == nullptr) return nullptr;
    pDoc->SetGuidelinesFile(g_strReviseGuidelinesFile);
    pDoc->ActivateGuidelineView();
    pDoc->UpdateAllViews(nullptr);
    fx.RunApp();
    return dynamic_cast<CGuidLine*>(ActiveView());
  }

  // The pane's pixels as they stand.
  static std::vector<uint32_t> Shot(HWND h) {
    RECT wr, cr;
    HostSurface* s = UserGetWindowSurface(h, &wr, &cr);
    std::vector<uint32_t> px;
    if (!s) return px;
    const uint32_t* bits = HostSurfaceConstBits(s);
    const int stride = HostSurfaceStride(s);
    for (int y = wr.top; y < wr.bottom; ++y) px.insert(px.end(), bits + y * stride + wr.left, bits + y * stride + wr.right);
    return px;
  }
  // Every pixel of the pane's top-level window outside the pane's own
  // window rectangle (its border included), the pane's own pixels zeroed.
  static std::vector<uint32_t> AroundPane(HWND pane) {
    RECT paneRect, topRect;
    const HWND top = ::GetAncestor(pane, GA_ROOT);
    HostSurface* s = UserGetWindowSurface(top, &topRect, nullptr);
    std::vector<uint32_t> px;
    if (!s || !UserGetWindowSurface(pane, &paneRect, nullptr)) return px;
    const uint32_t* bits = HostSurfaceConstBits(s);
    const int stride = HostSurfaceStride(s);
    for (int y = topRect.top; y < topRect.bottom; ++y)
      for (int x = topRect.left; x < topRect.right; ++x) {
        const bool inPane = x >= paneRect.left && x < paneRect.right && y >= paneRect.top && y < paneRect.bottom;
        px.push_back(inPane ? 0u : bits[y * stride + x]);
      }
    return px;
  }
  static int Changed(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    if (before.size() != after.size() || before.empty()) return INT_MAX;
    int n = 0;
    for (size_t i = 0; i < before.size(); ++i) n += before[i] != after[i];
    return n;
  }

  // The first character whose line the pane's bottom edge cuts: its top
  // inside the client area, its bottom below it. -1 when no line is cut.
  static int32_t OffsetOnCutLine(CWnd& pane) {
    RECT client;
    ::GetClientRect(pane.m_hWnd, &client);
    const auto n = static_cast<int32_t>(pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
    for (int32_t i = 0; i < n; ++i) {
      CharRectRequest r{};
      r.offset = i;
      pane.SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
      if (r.top >= 0 && r.top < client.bottom - 2 && r.bottom > client.bottom) return i;
    }
    return -1;
  }

  // The pixels that differ between the pane now and a fresh paint of it.
  int DifferFromFresh(CWnd& pane, const std::string& name) {
    fx.RunApp();
    const std::vector<uint32_t> now = Shot(pane.m_hWnd);
    fx.SavePicture(pane.m_hWnd, "lessons/guidelines_pane/" + name + "_seen.png");
    pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    fx.RunApp();
    const std::vector<uint32_t> fresh = Shot(pane.m_hWnd);
    fx.SavePicture(pane.m_hWnd, "lessons/guidelines_pane/" + name + "_fresh.png");
    if (now.size() != fresh.size()) return INT_MAX;
    int n = 0;
    for (size_t i = 0; i < now.size(); ++i) n += now[i] != fresh[i];
    return n;
  }

  // The letters of the text's first `count` characters as the pane draws
  // them (a fresh paint, logged).
  std::vector<DrawnLetter> DrawnLetters(CWnd& pane, int32_t count) {
    const std::string text = PaneText(pane);
    const HWND top = ::GetAncestor(pane.m_hWnd, GA_ROOT);
    RECT onSurface{}, onScreen{};
    EXPECT_NE(UserGetWindowSurface(top, &onSurface, nullptr), nullptr);
    ::GetWindowRect(top, &onScreen);
    GdiOpenTextLog();
    pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<GdiLoggedRun> runs = GdiCloseTextLog();
    std::vector<DrawnLetter> letters;
    size_t at = 0;
    for (const GdiLoggedRun& run : runs) {
      const size_t found = text.find(run.text, at);
      if (run.text.empty() || found == std::string::npos) continue;
      at = found + run.text.size();
      for (size_t i = 0; i < run.glyphs.size(); ++i) {
        const GdiLoggedGlyph& g = run.glyphs[i];
        DrawnLetter d{static_cast<int32_t>(found + i), static_cast<char>(g.code), INT_MAX, INT_MIN, INT_MAX, INT_MIN};
        if (d.offset >= count) continue;
        for (const GdiInkSpan& span : g.shown) {
          POINT a{span.left + onScreen.left - onSurface.left, span.y + onScreen.top - onSurface.top};
          POINT b{span.right + onScreen.left - onSurface.left, a.y};
          ::ScreenToClient(pane.m_hWnd, &a);
          ::ScreenToClient(pane.m_hWnd, &b);
          d.left = std::min(d.left, static_cast<int>(a.x));
          d.right = std::max(d.right, static_cast<int>(b.x));
          d.top = std::min(d.top, static_cast<int>(a.y));
          d.bottom = std::max(d.bottom, static_cast<int>(a.y) + 1);
        }
        if (d.left < d.right) letters.push_back(d);
      }
    }
    return letters;
  }

  // Clicks every drawn letter of the first `count` characters, a quarter
  // into its ink and three quarters into it: the insertion point goes
  // before the letter and after it. A letter too narrow to tell its halves
  // apart, or a click within a pixel of its middle, takes either. Answers the
  // clicks that went elsewhere, each noted.
  int MisplacedClicks(CWnd& pane, int32_t count, const std::string& state) {
    const std::vector<DrawnLetter> letters = DrawnLetters(pane, count);
    EXPECT_GE(static_cast<int32_t>(letters.size()), count * 3 / 4) << state << ": the letters were drawn";
    int misses = 0;
    for (const DrawnLetter& d : letters) {
      const int width = d.right - d.left;
      const int y = (d.top + d.bottom) / 2;
      struct Try {
        int x;
        int32_t low, high;  // where the insertion point may go
      };
      std::vector<Try> tries;
      // A click within a pixel of the letter's middle may go to either side
      // of it (the ink of a narrow letter can pass its advance by a pixel).
      auto near = [&](int x) { return 2 * x >= d.left + d.right - 2 && 2 * x <= d.left + d.right + 2; };
      if (width >= 4) {
        const int xl = d.left + width / 4, xr = d.right - 1 - width / 4;
        tries.push_back({xl, d.offset, near(xl) ? d.offset + 1 : d.offset});
        tries.push_back({xr, near(xr) ? d.offset : d.offset + 1, d.offset + 1});
      } else {
        tries.push_back({d.left + width / 2, d.offset, d.offset + 1});
      }
      for (const Try& t : tries) {
        fx.Advance(1000);  // each click on its own, never a double click
        fx.Click(pane.m_hWnd, POINT{t.x, y});
        const int32_t caret = Caret(pane);
        if (caret < t.low || caret > t.high) {
          ++misses;
          ADD_FAILURE() << state << ": a click at x " << t.x << " on '" << d.code << "' (offset " << d.offset
                        << ", ink " << d.left << ".." << d.right << ", caret before it at " << CaretX(pane, d.offset)
                        << " and after it at " << CaretX(pane, d.offset + 1) << ") put the insertion point at " << caret;
        }
      }
    }
    return misses;
  }
};

TEST_F(GuidelinesPaneTest, ClicksLandOnTheLetterClickedAndTypingLeavesTheFreshPicture) {
  OpenAssignment(1);
  WriteDraft(std::string(kSample) + kMore);
  CGuidLine* pView = OpenRevising();
  ASSERT_NE(pView, nullptr);
  CWnd& pane = pView->m_wndDraft;
  ASSERT_NE(pane.m_hWnd, nullptr);
  const auto nSample = static_cast<int32_t>(std::strlen(kSample));
  ASSERT_EQ(PaneText(pane).substr(0, static_cast<size_t>(nSample)), kSample);
  fx.SavePicture(pView->m_hWnd, "lessons/guidelines_pane/opened.png");

  // As opened.
  EXPECT_EQ(MisplacedClicks(pane, nSample, "as opened"), 0);

  // Typing: a word into the middle of the line, letter by letter, then at
  // its end; each time the picture is a fresh paint's.
  Select(pane, 5);
  fx.TypeText("Mar");
  EXPECT_EQ(DifferFromFresh(pane, "typed_middle"), 0);
  Select(pane, nSample + 3);
  fx.TypeText("y");
  EXPECT_EQ(DifferFromFresh(pane, "typed_end"), 0);
  ASSERT_EQ(PaneText(pane).substr(0, static_cast<size_t>(nSample) + 4),
            std::string(kSample).substr(0, 5) + "Mar" + std::string(kSample).substr(5) + "y");
  EXPECT_EQ(MisplacedClicks(pane, nSample + 4, "after typing"), 0);

  // A Font change (another face, a larger size), as the Font command sends
  // it, over the whole draft; then typing again.
  SelectionPair all{0, static_cast<int32_t>(PaneText(pane).size())};
  pane.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&all));
  LOGFONTA lf{};
  pane.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  std::strcpy(lf.lfFaceName, "Arial");
  pane.SendMessage(RTM_SET_FONT_FACE, 1, reinterpret_cast<LPARAM>(&lf));
  pane.SendMessage(RTM_SET_TEXT_SIZE, 1, 19);
  fx.RunApp();
  EXPECT_EQ(DifferFromFresh(pane, "font_changed"), 0);
  Select(pane, 2);
  fx.TypeText("w");
  EXPECT_EQ(DifferFromFresh(pane, "font_changed_typed"), 0);
  EXPECT_EQ(MisplacedClicks(pane, nSample + 5, "after a Font change"), 0);

  // A Paragraph format change: the line centred and spaced one and a half.
  Select(pane, 0);
  constexpr LPARAM kCentred = 1;  // the Paragraph format dialog's "Centered"
  pane.SendMessage(RTM_SET_JUSTIFICATION, 1, kCentred);
  pane.SendMessage(RTM_SET_LINE_SPACING, 1, 0x18000);
  fx.RunApp();
  EXPECT_EQ(DifferFromFresh(pane, "paragraph_changed"), 0);
  EXPECT_EQ(MisplacedClicks(pane, nSample + 5, "after a Paragraph format change"), 0);
  fx.SavePicture(pView->m_hWnd, "lessons/guidelines_pane/after.png");
}

// A draft longer than the pane: select all, a larger size as the Font
// command sets it, then typing on the line the pane's bottom edge cuts
// (over a highlighted word of it and at an insertion point). Nothing outside the pane's
// window changes, and the pane shows what a fresh paint shows.
TEST_F(GuidelinesPaneTest, ChangesInThePaneNeverPaintOutsideIt) {
  OpenAssignment(1);
  WriteDraft(std::string(kSample) + kMore + kMore + kMore + kMore);
  CGuidLine* pView = OpenRevising();
  ASSERT_NE(pView, nullptr);
  CTextPane& pane = pView->m_wndDraft;
  ASSERT_NE(pane.m_hWnd, nullptr);
  fx.RunApp();
  const std::vector<uint32_t> around = AroundPane(pane.m_hWnd);

  struct Step {
    const char* name;
    int pixels;  // the text size set over the whole draft, 0 to keep it
    bool overWord;  // typing replaces highlighted letters of the cut line
  };
  const Step steps[] = {
      {"opened_typed", 0, false},
      {"size24_typed", 24, false},  // 18 points, as the Font dialog sets 18
      {"size24_selected_typed", 24, true},
      {"size32_selected_typed", 32, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.pixels != 0) {
      pane.OnSelectAll();
      fx.RunApp();
      EXPECT_EQ(Changed(around, AroundPane(pane.m_hWnd)), 0) << "selecting all";
      pane.SendMessage(RTM_SET_TEXT_SIZE, TRUE, step.pixels);
      pane.SendMessage(RTM_SET_TEXT_COLOR, TRUE, 0);
      fx.RunApp();
      fx.SavePicture(::GetAncestor(pane.m_hWnd, GA_ROOT), "lessons/guidelines_pane/" + std::string(step.name) + "_window.png");
      EXPECT_EQ(Changed(around, AroundPane(pane.m_hWnd)), 0) << "after the size change";
      EXPECT_EQ(DifferFromFresh(pane, std::string(step.name) + "_sized"), 0);
    }
    const int32_t cut = OffsetOnCutLine(pane);
    ASSERT_GE(cut, 0) << "a line is cut by the pane's bottom edge";
    Select(pane, cut + 1);
    if (step.overWord) {
      SelectionPair word{cut, cut + 3};
      pane.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&word));
      fx.RunApp();
      EXPECT_EQ(Changed(around, AroundPane(pane.m_hWnd)), 0) << "selecting on the cut line";
    }
    fx.TypeText("k");
    fx.RunApp();
    EXPECT_EQ(Changed(around, AroundPane(pane.m_hWnd)), 0) << "after typing on the cut line";
    EXPECT_EQ(DifferFromFresh(pane, step.name), 0);
    EXPECT_EQ(Changed(around, AroundPane(pane.m_hWnd)), 0) << "after a fresh paint";
  }
  fx.SavePicture(pView->m_hWnd, "lessons/guidelines_pane/never_outside.png");
}

}  // namespace guidelines_pane
