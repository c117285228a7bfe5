// Find and Replace as a user works them: the search range (the selection,
// or the whole text from a caret), Match Case, Up and Down, the four end
// messages, replacing only the match the last search found, and a longer
// replacement keeping the range over the same text.
#include <cstring>

#include "resources/resource.h"
#include "wordprocessor/windows/FindReplaceDlg.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

using kestrane_testing::Scripting;

constexpr char kText[] = "a cat, A Cat, a CAT.";

class FindReplaceTest : public WordProcessorTest {
 protected:
  void SetUp() override {
    WordProcessorTest::SetUp();
    pView = OpenNew();
    ASSERT_NE(pView, nullptr);
    SetText(kText);
  }
  void SetText(const std::string& text) {
    pView->SendMessage(RTM_SELECT_ALL, TRUE);
    pView->SendMessage(WM_CLEAR);
    pView->InsertText(text.c_str());
    fx.RunApp();
  }
  struct Run {
    std::vector<std::pair<int, int>> selections;  // after each press
    std::vector<std::string> messages;            // shown during the run
  };
  // Opens the dialog, fills it, presses the buttons in order (recording the
  // view's selection after each) and cancels it.
  Run Work(UINT nTemplate, const std::string& find, const std::string& replace, bool matchCase, bool up,
           const std::vector<int>& presses) {
    Run run;
    const size_t boxesBefore = fx.ShownBoxes().size();
    Scripting::Dialog d;
    d.templateId = static_cast<int>(nTemplate);
    d.texts.push_back({IDC_FIND_TEXT, find});
    if (nTemplate == IDD_REPLACE) d.texts.push_back({IDC_REPLACE_TEXT, replace});
    d.steps.push_back([=](HWND dlg) {
      ::CheckDlgButton(dlg, IDC_FIND_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
      ::CheckRadioButton(dlg, IDC_FIND_UP, IDC_FIND_DOWN, up ? IDC_FIND_UP : IDC_FIND_DOWN);
    });
    for (int id : presses)
      d.steps.push_back([this, id, &run](HWND dlg) {
        ::SendMessageA(::GetDlgItem(dlg, id), BM_CLICK, 0, 0);
        const SelectionPair sel = Sel(pView);
        run.selections.emplace_back(sel.start, sel.end);
      });
    d.button = IDCANCEL;
    script.ExpectDialog(d);
    Command(pView, nTemplate == IDD_FIND ? ID_EDIT_FIND : ID_EDIT_REPLACE);
    for (size_t i = boxesBefore; i < fx.ShownBoxes().size(); ++i) run.messages.push_back(fx.ShownBoxes()[i].text);
    EXPECT_TRUE(script.unexpected().empty());
    return run;
  }
  using Sels = std::vector<std::pair<int, int>>;
  using Texts = std::vector<std::string>;
  CVskPgView* pView = nullptr;
};

TEST_F(FindReplaceTest, OpeningAtACaretSearchesTheWholeTextAndCancelPutsTheCaretBack) {
  Select(pView, 4, 4);
  std::pair<int, int> inside{-1, -1};
  Scripting::Dialog d;
  d.templateId = IDD_FIND;
  d.steps = {[&](HWND) { inside = {Sel(pView).start, Sel(pView).end}; }};
  d.button = IDCANCEL;
  script.ExpectDialog(d);
  Command(pView, ID_EDIT_FIND);
  EXPECT_EQ(inside, std::make_pair(0, static_cast<int>(std::strlen(kText))));
  EXPECT_EQ(Sel(pView).start, 4);
  EXPECT_EQ(Sel(pView).end, 4);
  // Find is offered only when there is text.
  EXPECT_TRUE(Enabled(pView, ID_EDIT_FIND));
  SetText("");
  EXPECT_FALSE(Enabled(pView, ID_EDIT_FIND));
}

TEST_F(FindReplaceTest, FindNextFollowsCaseDirectionAndRangeAndSaysWhereItStopped) {
  const int end = static_cast<int>(std::strlen(kText));
  constexpr int F = IDC_FIND_NEXT;
  const struct {
    const char* name;
    std::pair<int, int> start;  // the selection before opening
    const char* find;
    bool matchCase, up;
    Sels selections;
    Texts messages;
  } cases[] = {
      {"down with Match Case", {0, 0}, "cat", true, false, {{2, 5}, {2, 5}}, {kEndOfDocument}},
      {"down without case", {0, 0}, "cat", false, false, {{2, 5}, {9, 12}, {16, 19}, {16, 19}}, {kEndOfDocument}},
      {"a capital find text without case", {0, 0}, "CAT", false, false, {{2, 5}}, {}},
      {"up from the end stops at the nearest match", {end, end}, "cat", false, true, {{16, 19}, {9, 12}, {2, 5}, {2, 5}},
       {kStartOfDocument}},
      {"up with Match Case", {end, end}, "Cat", true, true, {{9, 12}, {9, 12}}, {kStartOfDocument}},
      {"down within a selection", {7, 14}, "cat", false, false, {{9, 12}, {9, 12}}, {kEndOfSelection}},
      {"a match running past the selection is not found", {7, 11}, "cat", false, false, {{7, 11}}, {kEndOfSelection}},
      {"up within a selection", {0, 12}, "cat", false, true, {{9, 12}, {2, 5}, {2, 5}}, {kStartOfSelection}},
      {"no match at all", {3, 3}, "dog", false, false, {{0, end}}, {kEndOfDocument}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(pView, c.start.first, c.start.second);
    const Run run = Work(IDD_FIND, c.find, "", c.matchCase, c.up, std::vector<int>(c.selections.size(), F));
    EXPECT_EQ(run.selections, c.selections);
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(Text(pView), kText);
  }
}

TEST_F(FindReplaceTest, ReplaceActsOnlyOnTheMatchTheLastSearchFound) {
  constexpr int R = IDC_FIND_REPLACE, F = IDC_FIND_NEXT;
  // Pressed twice: the first press finds, the second replaces and finds on.
  Select(pView, 0, 0);
  Run run = Work(IDD_REPLACE, "cat", "dog", false, false, {R, R});
  EXPECT_EQ(run.selections, (Sels{{2, 5}, {9, 12}}));
  EXPECT_EQ(Text(pView), "a dog, A Cat, a CAT.");

  // After a search that failed the whole range is selected; Replace must not
  // put the replacement over it.
  SetText(kText);
  Select(pView, 0, 0);
  run = Work(IDD_REPLACE, "zebra", "x", false, false, {F, R});
  EXPECT_EQ(Text(pView), kText);
  EXPECT_EQ(run.messages, (Texts{kEndOfDocument, kEndOfDocument}));

  // A selection the user changed since the search is not the match.
  SetText(kText);
  Select(pView, 0, 0);
  run = Work(IDD_REPLACE, "cat", "dog", false, false, {F});
  Select(pView, 0, 1);
  run = Work(IDD_REPLACE, "cat", "dog", false, false, {R});
  EXPECT_EQ(Text(pView), kText);
}

TEST_F(FindReplaceTest, ALongerReplacementKeepsTheRangeOverTheSameText) {
  constexpr int R = IDC_FIND_REPLACE;
  // The range "a cat, A Cat" grows with each replacement, so its second
  // match is still inside it.
  Select(pView, 0, 12);
  const Run run = Work(IDD_REPLACE, "cat", "tiger", false, false, {R, R, R});
  EXPECT_EQ(Text(pView), "a tiger, A tiger, a CAT.");
  EXPECT_EQ(run.selections, (Sels{{2, 5}, {11, 14}, {16, 16}}));
  EXPECT_EQ(run.messages, (Texts{kEndOfSelection}));
}

TEST_F(FindReplaceTest, ReplacingUpwardsDoesNotFindTheInsertedText) {
  SetText("xx cat");
  Select(pView, 6, 6);
  const Run run = Work(IDD_REPLACE, "cat", "catcat", false, true, {IDC_FIND_REPLACE, IDC_FIND_REPLACE});
  EXPECT_EQ(Text(pView), "xx catcat");
  EXPECT_EQ(run.messages, (Texts{kStartOfDocument}));
}

TEST_F(FindReplaceTest, AReplacementOfAnyLengthGoesInWhole) {
  const std::string longer(150, 'z');
  Select(pView, 0, 0);
  Work(IDD_REPLACE, "cat", longer, true, false, {IDC_FIND_REPLACE, IDC_FIND_REPLACE});
  EXPECT_EQ(Text(pView), "a " + longer + ", A Cat, a CAT.");
  // The find text takes at most 50 characters.
  Scripting::Dialog d;
  d.templateId = IDD_FIND;
  std::string kept;
  d.steps = {[&](HWND dlg) {
    ::SetFocus(::GetDlgItem(dlg, IDC_FIND_TEXT));
    Scripting::Type(std::string(60, 'q'));
  },
             [&](HWND dlg) {
               char buffer[100] = "";
               ::GetDlgItemTextA(dlg, IDC_FIND_TEXT, buffer, sizeof buffer);
               kept = buffer;
             }};
  d.button = IDCANCEL;
  script.ExpectDialog(d);
  Command(pView, ID_EDIT_FIND);
  EXPECT_EQ(kept.size(), 50u);
}

TEST_F(FindReplaceTest, BothDialogsOfferMatchCase) {
  for (UINT nTemplate : {static_cast<UINT>(IDD_FIND), static_cast<UINT>(IDD_REPLACE)}) {
    std::string caption;
    Scripting::Dialog d;
    d.templateId = static_cast<int>(nTemplate);
    d.steps = {[&](HWND dlg) {
      char text[64] = "";
      ::GetDlgItemTextA(dlg, IDC_FIND_MATCH_CASE, text, sizeof text);
      caption = text;
    }};
    d.button = IDCANCEL;
    script.ExpectDialog(d);
    Command(pView, nTemplate == IDD_FIND ? ID_EDIT_FIND : ID_EDIT_REPLACE);
    EXPECT_EQ(caption, "Match &Case") << nTemplate;
  }
}

}  // namespace
