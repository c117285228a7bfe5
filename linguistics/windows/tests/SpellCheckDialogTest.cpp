// The spell-check dialog as a student meets it: the program started on a
// demo installation whose CD holds the English data, a "richtext" control
// holding the text, the Spell Checker command run and the dialog worked by
// scripted clicks and typing; the text read back through the control.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linguistics/windows/SpellCheckDlg.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/drives.h"
#include "resources/resource.h"
#include "app/tests/AppTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/VskPgView.h"

namespace {

const char* const kProofData = KESTRANE_DATA_DIR;
using kestrane_testing::Scripting;

// An editor over one "richtext" control in the main window.
class TestEditor final : public ISpellEditor {
 public:
  explicit TestEditor(CWnd* pParent) {
    HWND h = ::CreateWindowExA(0, TEXT_CONTROL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 170, 10, 420, 300,
                               pParent->m_hWnd, reinterpret_cast<HMENU>(4000), nullptr, nullptr);
    m_text.Attach(h);
  }
  ~TestEditor() {
    HWND h = m_text.Detach();
    if (h != nullptr) ::DestroyWindow(h);
  }
  HWND GetTextWindow() const override { return m_text.m_hWnd; }
  BOOL SelectRange(int nStart, int nEnd) override {
    Select(nStart, nEnd);
    return TRUE;
  }
  void InsertText(LPCSTR lpszText) override { Insert(lpszText); }
  void ScrollToCaret() override { ++m_nScrolls; }

  void Insert(const std::string& text) {
    std::vector<char> record(sizeof(int32_t) + text.size());
    const auto n = static_cast<int32_t>(text.size());
    std::memcpy(record.data(), &n, sizeof n);
    std::memcpy(record.data() + sizeof n, text.data(), text.size());
    m_text.SendMessage(RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));
  }
  std::string Text() {
    const auto n = static_cast<int32_t>(m_text.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
    std::string out(static_cast<size_t>(n), '\0');
    TextRangeRequest r{0, n, out.data()};
    m_text.SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r));
    return out;
  }
  void Select(int start, int end) {
    SelectionPair p{start, end};
    m_text.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&p));
  }
  SelectionPair Selection() {
    SelectionPair p{-1, -1};
    m_text.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
    return p;
  }

  CWnd m_text;
  int m_nScrolls = 0;
};

std::string ItemText(HWND dlg, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

// What the dialog showed at one stop.
struct Stop {
  std::string unknown;
  std::string changeTo;
  std::vector<std::string> suggestions;
};

Stop Read(HWND dlg) {
  Stop s{ItemText(dlg, IDC_SPELL_UNKNOWN_WORD), ItemText(dlg, IDC_SPELL_CHANGE_TO), {}};
  HWND list = ::GetDlgItem(dlg, IDC_SPELL_SUGGESTIONS);
  const auto n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char line[256] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    s.suggestions.emplace_back(line);
  }
  return s;
}

void ClickButton(HWND dlg, int id) {
  HWND button = ::GetDlgItem(dlg, id);
  RECT rc;
  ::GetClientRect(button, &rc);
  Scripting::Click(button, {rc.right / 2, rc.bottom / 2});
}

class SpellCheckDialogTest : public ShellAppTest {
 protected:
  void SetUp() override {
    WriteClassroom();
    const std::filesystem::path proof = std::filesystem::path(demo.top()) / "cd/KESTRANE/RESOURCE/PROOF";
    for (const auto& entry : std::filesystem::directory_iterator(kProofData)) {
      if (entry.path().filename() == skipFile) continue;
      std::filesystem::path target = proof / entry.path().filename();
      std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
      if (entry.path().filename() == truncateFile)
        std::filesystem::resize_file(target, std::filesystem::file_size(target) / 3);
    }
    CSpellCheckDlg::EndSession();  // each test opens the session on its own data
    Start();
    LogInAs(kStudent);
    editor = std::make_unique<TestEditor>(Main());
  }
  void TearDown() override {
    editor.reset();
    ShellAppTest::TearDown();
  }

  // Runs the Spell Checker command with the dialog worked by `actions`, one
  // per stop (each records the stop first); the stops seen.
  std::vector<Stop> Check(Scripting& scripting, std::vector<std::function<void(HWND)>> actions) {
    auto stops = std::make_shared<std::vector<Stop>>();
    Scripting::Dialog d;
    d.caption = "Check Spelling";
    d.button = 0;
    d.stepMs = 40;
    for (auto& action : actions)
      d.steps.push_back([stops, action](HWND dlg) {
        stops->push_back(Read(dlg));
        action(dlg);
      });
    scripting.ExpectDialog(d);
    CSpellCheckDlg* pDialog = nullptr;
    RunSpellCheck(editor.get(), pDialog);
    EXPECT_EQ(pDialog, nullptr);
    return *stops;
  }

  std::string skipFile;
  std::string truncateFile;
  std::unique_ptr<TestEditor> editor;
};

auto Press(int id) {
  return [id](HWND dlg) { ClickButton(dlg, id); };
}
[[maybe_unused]] auto TypeAndReplace(const std::string& text) {
  return [text](HWND dlg) {
    ::SetDlgItemTextA(dlg, IDC_SPELL_CHANGE_TO, text.c_str());
    ClickButton(dlg, IDC_SPELL_REPLACE);
  };
}
[[maybe_unused]] auto ChooseSuggestionAndReplace(int index) {
  return [index](HWND dlg) {
    HWND list = ::GetDlgItem(dlg, IDC_SPELL_SUGGESTIONS);
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SPELL_SUGGESTIONS, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    ClickButton(dlg, IDC_SPELL_REPLACE);
  };
}

const std::string kLong(120, 'q');

// The whole text with the caret in it: every kind of answer used once, the
// caret put back moved by the replacements before it only.
TEST_F(SpellCheckDialogTest, AStudentChecksTheWholeText) {
  const std::string text = "Teh dog will recieve 1995 bones from A1 zorp and don\x92t caf\xe9 " + kLong + " teh end teh.";
  editor->Insert(text);
  const int caret = static_cast<int>(text.find("and"));
  editor->Select(caret, caret);
  Scripting scripting(fx);
  auto firstStop = [this](HWND dlg) {
    fx.SavePicture(dlg, "linguistics/spellcheck-dialog.png");
    ChooseSuggestionAndReplace(1)(dlg);
  };
  const auto stops = Check(scripting, {firstStop, Press(IDC_SPELL_REPLACE), TypeAndReplace("A-one"),
                                       Press(IDC_SPELL_IGNORE), Press(IDC_SPELL_REPLACE), TypeAndReplace("Q"), Press(IDC_SPELL_IGNORE_ALL)});
  const std::vector<std::string> unknown = {"Teh", "recieve", "A1", "zorp", "caf\xe9", std::string(99, 'q'), "teh"};
  ASSERT_EQ(stops.size(), unknown.size());
  for (size_t i = 0; i < stops.size(); ++i) {
    EXPECT_EQ(stops[i].unknown, unknown[i]) << i;
    ASSERT_FALSE(stops[i].suggestions.empty()) << i;
    // The first suggestion is proposed; none gives the unknown word itself.
    if (stops[i].suggestions[0] == "No suggestions")
      EXPECT_EQ(stops[i].changeTo, unknown[i]) << i;
    else
      EXPECT_EQ(stops[i].changeTo, stops[i].suggestions[0]) << i;
  }
  // The first stop proposes "The" and the student takes the next word of
  // the list instead.
  EXPECT_EQ(stops[0].suggestions[0], "The");
  ASSERT_GE(stops[0].suggestions.size(), 2u);
  const std::string chosen = stops[0].suggestions[1];
  EXPECT_NE(chosen, "The");
  EXPECT_EQ(stops[1].changeTo, "receive");
  EXPECT_EQ(stops[4].changeTo, "cafe");
  EXPECT_EQ(stops[5].suggestions, std::vector<std::string>{"No suggestions"});
  // Ignore All on the first "teh" passed over the second and ended the check.
  EXPECT_EQ(editor->Text(), chosen + " dog will receive 1995 bones from A-one zorp and don\x92t cafe Q teh end teh.");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The spell check is complete."});
  const SelectionPair after = editor->Selection();
  // Before the caret "Teh" became the chosen word and "A1" became "A-one" (3 more).
  const int moved = static_cast<int>(chosen.size()) - 3 + 3;
  EXPECT_EQ(after.start, caret + moved);
  EXPECT_EQ(after.end, caret + moved);
  EXPECT_GE(editor->m_nScrolls, 6);
  EXPECT_TRUE(scripting.unexpected().empty());
}

// A selection: only its words are checked, and it is put back with its end
// moved by the replacements.
TEST_F(SpellCheckDialogTest, ASelectionIsCheckedAlone) {
  const std::string text = "Teh recieve wrods here teh.";
  editor->Insert(text);
  const int start = static_cast<int>(text.find("recieve"));
  const int end = static_cast<int>(text.find(" here"));
  editor->Select(start, end);
  Scripting scripting(fx);
  const auto stops = Check(scripting, {Press(IDC_SPELL_REPLACE), TypeAndReplace("wordings")});
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].unknown, "recieve");
  EXPECT_EQ(stops[1].unknown, "wrods");
  EXPECT_EQ(editor->Text(), "Teh receive wordings here teh.");
  const SelectionPair after = editor->Selection();
  EXPECT_EQ(after.start, start);
  EXPECT_EQ(after.end, end + 3);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The spell check is complete."});
}

// Close ends the check without the completion message; a text of numbers
// and punctuation ends it at once; an empty text shows no dialog.
TEST_F(SpellCheckDialogTest, HowACheckEnds) {
  struct Case {
    const char* text;
    bool close;
    size_t stops;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"1995, 42 & 7.", false, 0, {"The spell check is complete."}},
      {"Zorp and blick.", true, 1, {}},
      {"", false, 0, {}},
  };
  for (const Case& c : cases) {
    editor = std::make_unique<TestEditor>(Main());
    editor->Insert(c.text);
    Scripting scripting(fx);
    const size_t before = BoxTexts().size();
    std::vector<std::function<void(HWND)>> actions;
    if (c.close) actions.push_back(Press(IDCANCEL));
    const auto stops = Check(scripting, actions);
    EXPECT_EQ(stops.size(), c.stops) << c.text;
    const std::vector<std::string> all = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.boxes) << c.text;
    EXPECT_EQ(editor->Text(), c.text);
  }
}

// Ignore All remembers 19 words: the 20th ignored word is met again.
TEST_F(SpellCheckDialogTest, IgnoreAllRemembersNineteenWords) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "zq" + std::string(1, static_cast<char>('a' + i)) + "x ";
  text += "zqax zqtx";
  editor->Insert(text);
  Scripting scripting(fx);
  std::vector<std::function<void(HWND)>> actions(22, Press(IDC_SPELL_IGNORE_ALL));
  const auto stops = Check(scripting, actions);
  ASSERT_EQ(stops.size(), 21u);
  EXPECT_EQ(stops.back().unknown, "zqtx");
}

// Data missing or damaged: the check says so and never claims to be complete.
struct DamagedData {
  const char* skip;
  const char* truncate;
};
class SpellCheckDataTest : public SpellCheckDialogTest, public ::testing::WithParamInterface<DamagedData> {
 protected:
  void SetUp() override {
    skipFile = GetParam().skip;
    truncateFile = GetParam().truncate;
    SpellCheckDialogTest::SetUp();
  }
};

TEST_P(SpellCheckDataTest, TheCheckSaysItCouldNotRun) {
  const std::string text = "Teh dog will recieve bones.";
  editor->Insert(text);
  Scripting scripting(fx);
  const auto stops = Check(scripting, {Press(IDC_SPELL_IGNORE), Press(IDC_SPELL_IGNORE), Press(IDC_SPELL_IGNORE)});
  EXPECT_TRUE(stops.empty());
  EXPECT_EQ(editor->Text(), text);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  if (*GetParam().skip) {
    EXPECT_EQ(boxes[0], "Can not find dictionary: " + std::string(SpellingLexiconPath()));
    EXPECT_TRUE(scripting.unexpected().empty());
  } else {
    EXPECT_NE(boxes[0], "The spell check is complete.");
    EXPECT_NE(boxes[0].find("not"), std::string::npos) << boxes[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Lexicon, SpellCheckDataTest,
                         ::testing::Values(DamagedData{"USA19.LEX", ""}, DamagedData{"", "USA19.LEX"}));

}  // namespace

// The word processor's Spell Checker over a document made for practice: the
// dialog stops at each unknown word in order, every kind of answer is used
// once, and the saved document holds the corrections.
std::string ControlText(CWnd* pControl) {
  const auto n = static_cast<int32_t>(pControl->SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  std::string out(static_cast<size_t>(n), '\0');
  TextRangeRequest r{0, n, out.data()};
  pControl->SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r));
  return out;
}

TEST_F(SpellCheckDialogTest, AStudentChecksAWordProcessorDocument) {
  const std::string path = std::string(static_cast<LPCTSTR>(Main()->GetUserFolder())) + "SPELLING.PGF";
  char host[1024] = {};
  ASSERT_NE(KernelWindowsPathToHost(path.c_str(), host, sizeof host), 0u);
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::filesystem::copy_file(KESTRANE_SPELLING_DOCUMENT, host, std::filesystem::copy_options::overwrite_existing);
  auto open = [this, &path]() -> CView* {
    app->m_pNextViewClass = nullptr;
    CDocument* pDoc = app->m_pWordProcessorTemplate->OpenDocumentFile(path.c_str());
    fx.RunApp();
    if (pDoc == nullptr) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    return pDoc->GetNextView(pos);
  };
  CView* pView = open();
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CVskPgView)));
  std::string expected = ControlText(pView);
  ASSERT_NE(expected.find("recieve"), std::string::npos);

  Scripting scripting(fx);
  auto stops = std::make_shared<std::vector<Stop>>();
  auto record = [stops](std::function<void(HWND)> action) {
    return [stops, action](HWND dlg) {
      stops->push_back(Read(dlg));
      action(dlg);
    };
  };
  auto chooseThe = [](HWND dlg) {
    HWND list = ::GetDlgItem(dlg, IDC_SPELL_SUGGESTIONS);
    const auto at = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("The"));
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SPELL_SUGGESTIONS, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    ClickButton(dlg, IDC_SPELL_REPLACE);
  };
  Scripting::Dialog d;
  d.caption = "Check Spelling";
  d.button = 0;
  d.stepMs = 40;
  d.steps = {record(chooseThe), record(Press(IDC_SPELL_REPLACE)), record(TypeAndReplace("A-one")), record(Press(IDC_SPELL_IGNORE)),
             record(TypeAndReplace("Q")), record(Press(IDC_SPELL_IGNORE_ALL))};
  scripting.ExpectDialog(d);
  pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_SPELL_CHECK, 0);
  fx.RunApp();

  const std::vector<std::string> unknown = {"Teh", "recieve", "A1", "caf\xe9", std::string(99, 'q'), "teh"};
  ASSERT_EQ(stops->size(), unknown.size());
  for (size_t i = 0; i < unknown.size(); ++i) EXPECT_EQ((*stops)[i].unknown, unknown[i]) << i;
  EXPECT_EQ((*stops)[1].changeTo, "receive");
  // "the" is offered at once; the engine's ranking puts a word of equal
  // overlap that also sounds closer ("heth") beside it.
  const auto& teh = (*stops)[5].suggestions;
  ASSERT_GE(teh.size(), 2u);
  EXPECT_TRUE(teh[0] == "the" || teh[1] == "the") << ::testing::PrintToString(teh);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The spell check is complete."});
  auto replace = [&expected](const std::string& from, const std::string& to) {
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("Teh", "The");
  replace("recieve", "receive");
  replace("A1", "A-one");
  replace(std::string(120, 'q'), "Q");
  EXPECT_EQ(ControlText(pView), expected);
  EXPECT_TRUE(scripting.unexpected().empty());

  // Saved and opened again: the corrections are in the file.
  pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  fx.RunApp();
  pView->GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  CView* pAgain = open();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(ControlText(pAgain), expected);
  EXPECT_EQ(BoxTexts().size(), 1u);
}
