// A student's draft in the Drafting word processor, worked as a new user
// works it: two paragraphs typed, the first fully justified and the second
// double spaced; words double-clicked at line ends and inside lines, found
// with Find and marked as the spell checker marks them, each showing exactly
// over the word as drawn (found from the pixels); the draft saved, closed
// and reopened with every line where it was and its left margin in view.
#include <cctype>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "textengine/engine.h"
#include "textengine/selection.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

using kestrane_testing::Scripting;

namespace {


const char kFirst[] =
    "Dear aunt Clara, thank you for the letters you sent me this summer. I was happy to recieve them all because "
    "mother said you would write every week, and you did. The small box came too, becuase she sent it early.";
const char kSecond[] = "The second paragraph is double spaced.";

class DraftWalkTest : public WordProcessorTest {
 protected:
  // The inked columns of a word as drawn.
  struct Ink {
    int left, right;
  };
  struct Line {
    int begin, end;  // offsets
    int top, bottom;  // client rows
  };
  static int LineCount(CWnd* p) { return static_cast<int>(p->SendMessage(RTM_GET_LINE_COUNT)); }
  static Line LineAt(CWnd* p, int n) {  // n from 1
    Line l{};
    l.begin = static_cast<int>(p->SendMessage(RTM_LINE_START, 0, n));
    l.end = static_cast<int>(p->SendMessage(RTM_LINE_START, 0, n + 1));
    CharRectRequest r{};
    r.offset = l.begin;
    p->SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
    l.top = r.top, l.bottom = r.bottom;
    return l;
  }
  std::vector<int> LineTops(CWnd* p) {
    std::vector<int> tops;
    for (int n = 1; n <= LineCount(p); n++) tops.push_back(LineAt(p, n).top);
    return tops;
  }
  static int ScrollH(CVskPgView* p) {
    int16_t h = -1, v = -1;
    GetScrollValues(p->GetEngineDocument(), &h, &v, nullptr, nullptr);
    return h;
  }
  // The runs of inked columns of a line (gaps of more than three blank
  // columns part them), from the view's pixels.
  std::vector<Ink> InkOf(CWnd* p, const Line& l) {
    RECT client;
    p->GetClientRect(&client);
    std::vector<bool> inked(static_cast<size_t>(client.right), false);
    for (int x = 0; x < client.right; x++)
      for (int y = l.top; y < l.bottom && !inked[static_cast<size_t>(x)]; y++)
        inked[static_cast<size_t>(x)] = (fx.Pixel(p->m_hWnd, x, y) & 0xFFFFFF) != 0xFFFFFF;
    std::vector<Ink> spans;
    for (int x = 0; x < client.right;) {
      if (!inked[static_cast<size_t>(x)]) {
        x++;
        continue;
      }
      int last = x;
      for (int k = x; k < client.right && k <= last + 3; k++)
        if (inked[static_cast<size_t>(k)]) last = k;
      spans.push_back(Ink{x, last});
      x = last + 1;
    }
    return spans;
  }
  static std::vector<std::pair<int, int>> WordsOf(const std::string& text, const Line& l) {
    std::vector<std::pair<int, int>> words;
    for (int i = l.begin; i < l.end;) {
      while (i < l.end && std::isspace(static_cast<unsigned char>(text[static_cast<size_t>(i)]))) i++;
      int j = i;
      while (j < l.end && !std::isspace(static_cast<unsigned char>(text[static_cast<size_t>(j)]))) j++;
      if (j > i) words.emplace_back(i, j);
      i = j;
    }
    return words;
  }
  // The box around the highlight of the view's selection.
  static RECT HighlightBox(CWnd* p) {
    RECT box{0, 0, 0, 0};
    HRGN rgn = reinterpret_cast<HRGN>(p->SendMessage(RTM_GET_HIGHLIGHT_RGN, 0, 0));
    if (rgn != nullptr) {
      ::GetRgnBox(rgn, &box);
      ::DeleteObject(rgn);
    }
    return box;
  }
  // The line, its ink and the index of the word holding offset.
  bool Locate(CWnd* p, const std::string& text, int offset, Line* line, std::vector<Ink>* ink, size_t* word) {
    for (int n = 1; n <= LineCount(p); n++) {
      Line l = LineAt(p, n);
      if (offset < l.begin || offset >= l.end) continue;
      *line = l;
      *ink = InkOf(p, l);
      auto words = WordsOf(text, l);
      for (size_t k = 0; k < words.size(); k++)
        if (offset >= words[k].first && offset < words[k].second) *word = k;
      return ink->size() == words.size();
    }
    return false;
  }
};

TEST_F(DraftWalkTest, AJustifiedDraftIsWorkedSavedAndReopenedAsItWasLeft) {
  g_nStageGroup = 2;
  g_nStage = 9;
  app->m_nCurrentAssignment = 1;
  const std::string draft = UserFolder() + "DRAFT1.PGF";
  CVskPgView* pView = OpenWith(app->m_pLessonPageTemplate, draft);
  ASSERT_NE(pView, nullptr);
  Type(pView, std::string(kFirst) + "\r" + kSecond);
  const std::string text = Text(pView);
  const int second = static_cast<int>(std::string(kFirst).size()) + 1;
  Select(pView, 0, 0);
  pView->SendMessage(RTM_SET_JUSTIFICATION, TRUE, 3);
  pView->SendMessage(RTM_SET_LINE_SPACING, TRUE, 0);
  Select(pView, second, second);
  CRichText::SetSpacing(pView->m_hWnd, TRUE);
  Select(pView, static_cast<int>(text.size()), static_cast<int>(text.size()));
  fx.RunApp();
  fx.SavePicture(pView->GetParentFrame()->m_hWnd, "wordprocessor/draft-justified.png");

  // The page fits its window: the text never runs past the view's right
  // edge, and the view has not scrolled sideways.
  RECT client;
  pView->GetClientRect(&client);
  EXPECT_EQ(ScrollH(pView), 0) << "the left margin went out of view";
  for (int n = 1; n <= LineCount(pView); n++) {
    const Line l = LineAt(pView, n);
    CharRectRequest r{};
    r.offset = std::max(l.begin, l.end - 2);
    pView->SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LE(r.right, client.right) << "line " << n << " runs past the window";
  }

  // Double-clicks on the ink of each word of the stretched lines (the
  // paragraph's last line is not stretched) select that word.
  const int lines = LineCount(pView);
  ASSERT_GE(lines, 4);
  int words = 0;
  for (int n = 1; n <= lines; n++) {
    const Line l = LineAt(pView, n);
    if (l.end > second - 1 || l.end == static_cast<int>(text.size())) break;
    if (LineAt(pView, n + 1).begin >= second) break;
    const std::vector<Ink> ink = InkOf(pView, l);
    const auto w = WordsOf(text, l);
    ASSERT_EQ(ink.size(), w.size()) << "line " << n;
    for (size_t k = 0; k < w.size(); k++) {
      int letters = w[k].second;
      while (letters > w[k].first && std::ispunct(static_cast<unsigned char>(text[static_cast<size_t>(letters - 1)]))) letters--;
      fx.Advance(1000);
      fx.DoubleClick(pView->m_hWnd, POINT{(ink[k].left + ink[k].right) / 2, (l.top + l.bottom) / 2});
      const SelectionPair sel = Sel(pView);
      EXPECT_EQ(sel.start, w[k].first) << text.substr(static_cast<size_t>(w[k].first), static_cast<size_t>(w[k].second - w[k].first));
      EXPECT_GE(sel.end, letters);
      EXPECT_LE(sel.end, w[k].second + 1);
      words++;
    }
  }
  EXPECT_GT(words, 20);

  // Find "recieve": the found word's highlight covers its ink, and no more.
  Select(pView, 0, 0);
  Scripting::Dialog find;
  find.templateId = IDD_FIND;
  find.texts.push_back({IDC_FIND_TEXT, "recieve"});
  RECT found{0, 0, 0, 0};
  find.steps.push_back([&](HWND dlg) {
    ::SendMessageA(::GetDlgItem(dlg, IDC_FIND_NEXT), BM_CLICK, 0, 0);
    found = HighlightBox(pView);
  });
  find.button = IDCANCEL;
  script.ExpectDialog(find);
  Command(pView, ID_EDIT_FIND);
  EXPECT_TRUE(script.unexpected().empty());
  const int recieve = static_cast<int>(text.find("recieve"));
  Line line{};
  std::vector<Ink> ink;
  size_t at = 0;
  ASSERT_TRUE(Locate(pView, text, recieve, &line, &ink, &at));
  EXPECT_LE(found.left, ink[at].left);
  EXPECT_GT(found.right, ink[at].right) << "the Find highlight stops short of the word";
  if (at + 1 < ink.size()) { EXPECT_LT(found.right, ink[at + 1].left); }
  if (at > 0) { EXPECT_GT(found.left, ink[at - 1].right); }

  // The spell checker marks "becuase" by selecting it: the mark covers it.
  const int becuase = static_cast<int>(text.find("becuase"));
  Select(pView, becuase, becuase + 7);
  fx.RunApp();
  const RECT mark = HighlightBox(pView);
  ASSERT_TRUE(Locate(pView, text, becuase, &line, &ink, &at));
  EXPECT_LE(mark.left, ink[at].left);
  EXPECT_GT(mark.right, ink[at].right);
  if (at + 1 < ink.size()) { EXPECT_LT(mark.right, ink[at + 1].left); }
  if (at > 0) { EXPECT_GT(mark.left, ink[at - 1].right); }

  // Saved, closed and reopened: every line where it was, the margin in view.
  Select(pView, static_cast<int>(text.size()), static_cast<int>(text.size()));
  const std::vector<int> tops = LineTops(pView);
  const LRESULT spacing = pView->SendMessage(RTM_GET_LINE_SPACING);
  Command(pView, ID_FILE_SAVE);
  ASSERT_TRUE(CloseFrame(pView->GetParentFrame()));
  CVskPgView* pAgain = OpenWith(app->m_pLessonPageTemplate, draft);
  ASSERT_NE(pAgain, nullptr);
  fx.RunApp();
  fx.SavePicture(pAgain->GetParentFrame()->m_hWnd, "wordprocessor/draft-reopened.png");
  EXPECT_EQ(Text(pAgain), text);
  EXPECT_EQ(LineTops(pAgain), tops);
  EXPECT_EQ(pAgain->SendMessage(RTM_GET_LINE_SPACING), spacing);
  EXPECT_EQ(ScrollH(pAgain), 0);
  EXPECT_TRUE(CloseFrame(pAgain->GetParentFrame()));
}

// A draft saved while its view was scrolled sideways reopens at its left
// margin.
TEST_F(DraftWalkTest, ADraftSavedScrolledSidewaysReopensAtItsLeftMargin) {
  g_nStageGroup = 2;
  g_nStage = 9;
  app->m_nCurrentAssignment = 1;
  const std::string draft = UserFolder() + "DRAFT1.PGF";
  CVskPgView* pView = OpenWith(app->m_pLessonPageTemplate, draft);
  ASSERT_NE(pView, nullptr);
  Type(pView, kFirst);
  pView->SendMessage(WM_HSCROLL, SB_RIGHT);
  fx.RunApp();
  ASSERT_GT(ScrollH(pView), 0);
  Command(pView, ID_FILE_SAVE);
  ASSERT_TRUE(CloseFrame(pView->GetParentFrame()));
  CVskPgView* pAgain = OpenWith(app->m_pLessonPageTemplate, draft);
  ASSERT_NE(pAgain, nullptr);
  fx.RunApp();
  EXPECT_EQ(Text(pAgain), kFirst);
  EXPECT_EQ(ScrollH(pAgain), 0) << "reopened with the left margin out of view";
  EXPECT_TRUE(CloseFrame(pAgain->GetParentFrame()));
}

// Lines typed to the right edge of the text area, a key at a time, with
// blanks hanging at their ends: the caret stays inside the window, the page
// never scrolls sideways, and a click past such a line's end puts the caret
// at the text area's edge.
TEST_F(DraftWalkTest, TypingToTheRightEdgeKeepsTheLeftMarginInView) {
  g_nStageGroup = 2;
  g_nStage = 9;
  app->m_nCurrentAssignment = 1;
  CVskPgView* pView = OpenWith(app->m_pLessonPageTemplate, UserFolder() + "DRAFT1.PGF");
  ASSERT_NE(pView, nullptr);
  RECT client;
  pView->GetClientRect(&client);
  const std::string line = "Roses by the lake. More. Again and again. Xy. X Xy. Xy. X X X X ";
  const std::string typed = line + line + "Wide   blanks       at       the       edge      of      it.   ";
  for (size_t i = 0; i < typed.size(); i++) {
    Type(pView, typed.substr(i, 1));
    CharRectRequest r{};
    r.offset = static_cast<int>(i + 1);
    pView->SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
    ASSERT_EQ(ScrollH(pView), 0) << "scrolled sideways after typing " << i + 1 << " characters";
    ASSERT_LE(r.right, client.right) << "the caret left the window after " << i + 1 << " characters";
  }
  fx.RunApp();
  ASSERT_GE(LineCount(pView), 3);
  for (int n = 1; n < LineCount(pView); n++) {
    const Line l = LineAt(pView, n);
    fx.Advance(1000);  // a click of its own, not a double click
    fx.Click(pView->m_hWnd, POINT{client.right - 2, (l.top + l.bottom) / 2});
    fx.RunApp();
    POINT caret{-1, -1};
    ::GetCaretPos(&caret);
    EXPECT_EQ(Sel(pView).start, l.end) << "line " << n;
    EXPECT_EQ(ScrollH(pView), 0) << "line " << n;
    EXPECT_LT(caret.x, client.right) << "line " << n;
    EXPECT_GE(caret.y, l.top) << "line " << n;
    EXPECT_LT(caret.y, l.bottom) << "line " << n;
  }
  EXPECT_EQ(Text(pView), typed);
  Command(pView, ID_FILE_SAVE);
  EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
}

}  // namespace
