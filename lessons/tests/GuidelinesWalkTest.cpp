// Revising: Guidelines and Proofreading: Guidelines as a student meets them,
// over a draft already written: every guideline of the course CD's file in
// turn, the explanation over the draft, typing, a word made bold through the
// font dialog, the handbook opened at the rule's topic, the spell check
// replacing a misspelled word, and Next past the last guideline opening the
// next stage; the draft read back from disk. Also the draft's safety: a file
// the pane cannot read is never written over, and a save that fails keeps
// the old draft and asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/tests/LessonTestSupport.h"
#include "linguistics/windows/SpellCheckDlg.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/user/scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "base/Folders.h"
#include "app/MainFrame.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/TextPane.h"

using kestrane_testing::Scripting;

namespace {

std::string ReadHostFile(const std::string& hostPath) { return kestrane_testing::ReadFile(hostPath); }

std::string HostPath(const CString& windowsPath) {
  char buffer[1024] = {};
  KernelWindowsPathToHost(windowsPath, buffer, sizeof buffer);
  return buffer;
}

std::string PaneText(CWnd& pane) {
  const auto n = static_cast<int32_t>(pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  std::string out(static_cast<size_t>(n), '\0');
  TextRangeRequest r{0, n, out.data()};
  if (n > 0) pane.SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r));
  return out;
}

void Select(CWnd& pane, int start, int end) {
  SelectionPair p{start, end};
  pane.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&p));
}

bool BoldOver(CWnd& pane, int start, int end) {
  Select(pane, start, end);
  uint32_t uniform = 0;
  const auto bits = static_cast<uint32_t>(pane.SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform)));
  return (bits & 1) != 0 && (uniform & 1) != 0;
}

class GuidelinesWalkTest : public LessonTest {
 protected:
  CString DraftPath() const { return g_strStudentAssignmentDir + g_strDraftFile; }

  // The course CD's guidelines files and the program folder's handbook.
  void InstallContent() {
    for (const CString& name : {g_strReviseGuidelinesFile, g_strProofGuidelinesFile})
      WriteFile(g_strLessonPromptDir + name,
                ReadHostFile(std::string(KESTRANE_LESSON_CONTENT) + "/PROMPTS/FIRSTBIO/" + static_cast<LPCTSTR>(name)));
    for (const char* help : {"HANDBOOK.HLP", "HELP.HLP"})
      WriteFile(HelpFolder() + help, ReadHostFile(std::string(KESTRANE_PROGRAM_CONTENT) + "/HELP/" + help));
  }
  CString HelpFolder() const { return GetHelpFolder(app->Roots()); }
  // The CD's spelling data, where the spell checker looks for it.
  void InstallSpellingData() {
    const CString lexicon = SpellingLexiconPath();
    const std::filesystem::path proof = HostPath(lexicon.Left(lexicon.ReverseFind('\\') + 1));
    std::filesystem::create_directories(proof);
    for (const auto& entry : std::filesystem::directory_iterator(KESTRANE_PROOF_DATA))
      std::filesystem::copy_file(entry.path(), proof / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    CSpellCheckDlg::EndSession();
  }

  // A document draft with the text, written through a pane as the word
  // processor writes one.
  void WriteDraft(const std::string& text) { WriteDraftDocument(DraftPath(), text); }

  // The draft on disk read back through a fresh pane: its text, and whether
  // a range of it is bold.
  struct Draft {
    std::string text;
    bool bold = false;
  };
  Draft ReadDraft(int boldStart = 0, int boldEnd = 0) { return ReadDocument(DraftPath(), boldStart, boldEnd); }
  Draft ReadDocument(const CString& path, int boldStart = 0, int boldEnd = 0) {
    Draft d;
    CTextPane pane;
    EXPECT_TRUE(pane.Create(WS_CHILD | 0x1C4, CRect(0, 0, 300, 200), Main(), 4002));
    EXPECT_EQ(pane.LoadFile(path, TRUE), CTextPane::kLoaded);
    d.text = PaneText(pane);
    if (boldEnd > boldStart) d.bold = BoldOver(pane, boldStart, boldEnd);
    return d;
  }

  // As the navigator opens stage 12 (revising) or 16 (proofreading).
  CGuidDoc* OpenGuidelines(bool bRevising) {
    g_nStageGroup = bRevising ? 4 : 5;
    g_nStage = bRevising ? 12 : 16;
    app->m_pNextViewClass = nullptr;
    const CString path = DraftPath();
    const bool bExists = FileExists(path) != FALSE;
    auto* pDoc = static_cast<CGuidDoc*>(app->m_pGuidelinesTemplate->OpenDocumentFile(bExists ? static_cast<LPCTSTR>(path) : nullptr));
    if (pDoc == nullptr) return nullptr;
    pDoc->SetGuidelinesFile(bRevising ? g_strReviseGuidelinesFile : g_strProofGuidelinesFile);
    pDoc->ActivateGuidelineView();
    pDoc->UpdateAllViews(nullptr);
    if (!bExists) {
      pDoc->SetPathName(path, FALSE);
      pDoc->SetModifiedFlag(TRUE);
    }
    fx.RunApp();
    return pDoc;
  }
  CGuidLine* View() const { return static_cast<CGuidLine*>(ActiveView()); }
  std::string Label() const {
    CString s;
    View()->GetDlgItemText(IDC_GUIDELINE_LABEL, s);
    return std::string(s);
  }
  std::string HandbookItem() const {
    char text[64] = {};
    ::GetMenuStringA(::GetMenu(Main()->GetSafeHwnd()), ID_OPEN_HANDBOOK, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  std::string Caption() const {
    CString s;
    ActiveChild()->GetWindowText(s);
    return std::string(s);
  }
  void Command(UINT nID) {
    ActiveChild()->SendMessage(WM_COMMAND, nID, 0);
    fx.RunApp();
  }
};

const char kDraft[] = "My aunt Lena keeps bees behind her house.\rShe talks to them every morning.";

TEST_F(GuidelinesWalkTest, RevisingStepsThroughEveryGuidelineAndSavesTheEditedDraft) {
  OpenAssignment(1);
  InstallContent();
  WriteDraft(kDraft);
  CGuidDoc* pDoc = OpenGuidelines(true);
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CGuidLine)));
  EXPECT_EQ(Caption(), "Revising: Guidelines");
  const int nCount = pDoc->m_nGuidelineCount;
  ASSERT_EQ(nCount, 7) << "the course CD's revising guidelines";
  ASSERT_EQ(pDoc->m_astrExplanations.GetSize(), 7);
  EXPECT_EQ(Label(), "Question 1 of 7");
  EXPECT_EQ(HandbookItem(), "Show &Explanation");
  EXPECT_EQ(PaneText(View()->m_wndDraft), kDraft);
  EXPECT_EQ(std::string(pDoc->GetPathName()), std::string(DraftPath()));
  Picture("revising-guidelines");
  // The draft beside the guidelines is not printed from here (the word
  // processor prints it): File > Print stays disabled.
  {
    CCmdUI ui;
    ui.m_nID = ID_FILE_PRINT;
    ui.DoUpdate(ActiveChild(), TRUE);
    EXPECT_FALSE(ui.m_bEnabled);
  }

  // The explanation lies over the draft, 2 pixels inside it.
  {
    Scripting scripting(fx);
    std::string text;
    CRect rcDialog;
    Scripting::Dialog dialog;
    dialog.templateId = IDD_EXPLANATION;
    dialog.steps.push_back([&](HWND dlg) {
      char buf[1024] = {};
      ::GetDlgItemTextA(dlg, IDC_EXPLANATION_TEXT, buf, sizeof buf);
      text = buf;
      ::GetWindowRect(dlg, &rcDialog);
      fx.SavePicture(dlg, "lessons-pictures/revising-explanation.png");
    });
    scripting.ExpectDialog(dialog);
    ::SendMessageA(View()->m_hWnd, WM_COMMAND, IDC_GUIDELINE_EXPLAIN, 0);
    fx.RunApp();
    EXPECT_EQ(text, std::string(pDoc->m_astrExplanations[0]));
    EXPECT_NE(text.find("\r\n"), std::string::npos) << "the explanation keeps its lines";
    CRect rcPane;
    View()->m_wndDraft.GetWindowRect(&rcPane);
    EXPECT_EQ(rcDialog, CRect(rcPane.left + 2, rcPane.top + 2, rcPane.right - 2, rcPane.bottom - 2));
    EXPECT_TRUE(scripting.unexpected().empty());
  }

  // Typing at the end of the draft, then "Lena" made bold in the font dialog.
  CTextPane& pane = View()->m_wndDraft;
  const std::string draft = kDraft;
  pane.SetFocus();
  Select(pane, static_cast<int>(draft.size()), static_cast<int>(draft.size()));
  fx.TypeText(" They never sting her.");
  const std::string edited = draft + " They never sting her.";
  ASSERT_EQ(PaneText(pane), edited);
  const int lena = static_cast<int>(draft.find("Lena"));
  Select(pane, lena, lena + 4);
  {
    Scripting scripting(fx);
    LOGFONTA lf{};
    pane.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
    lf.lfWeight = 700;
    scripting.AnswerFontDialog(lf);
    Command(ID_FORMAT_FONT);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  EXPECT_TRUE(BoldOver(pane, lena, lena + 4));
  EXPECT_FALSE(BoldOver(pane, 0, 2)) << "the bold spread past the word";

  // Paragraph format: the first paragraph centred.
  {
    Scripting scripting(fx);
    Select(pane, 0, 0);
    Scripting::Dialog paragraph;
    paragraph.templateId = IDD_PARAGRAPH_FORMAT;
    paragraph.steps = {[](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDC_PARA_CENTER), BM_CLICK, 0, 0); }};
    scripting.ExpectDialog(paragraph);
    Command(ID_PARAGRAPH_FORMAT);
    EXPECT_EQ(CRichText::GetJustification(pane.m_hWnd), 1);
    EXPECT_TRUE(scripting.unexpected().empty());
  }

  // Assignment Help: the first assignment's topic in the program's help.
  HelpRecorderEnable(true);
  Command(ID_CONTEXT_HELP);
  ASSERT_EQ(HelpRecorderRequests().size(), 1u);
  EXPECT_EQ(HelpRecorderRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(HelpRecorderRequests()[0].data, 992u);
  EXPECT_EQ(HelpRecorderRequests()[0].topic, "assignment-1");
  HelpRecorderEnable(false);

  // Next through every guideline: the navigator's Next, or the menu.
  for (int n = 2; n <= nCount; ++n) {
    if (n % 2 == 0)
      ActiveView()->PostMessage(0x0405, 0, 0);
    else
      ActiveChild()->PostMessage(WM_COMMAND, ID_NEXT_GUIDELINE, 0);
    fx.RunApp();
    EXPECT_EQ(Label(), "Question " + std::to_string(n) + " of 7");
    EXPECT_EQ(pDoc->m_nCurrentGuideline, n - 1);
  }
  Picture("revising-guidelines-last");

  // Past the last: Peer Editing is asked for (the navigator's start dialog
  // for it is cancelled) and the window closes, saving.
  bool bPeerAsked = false;
  {
    Scripting scripting(fx);
    Scripting::Dialog start;
    start.templateId = IDD_PEER_EDIT_START;
    start.steps = {[&](HWND) { bPeerAsked = true; }};
    start.button = IDCANCEL;
    scripting.ExpectDialog(start);
    ActiveView()->PostMessage(0x0405, 0, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  for (const auto& box : fx.ShownBoxes()) ADD_FAILURE() << box.text;
  EXPECT_TRUE(bPeerAsked) << "the navigator's Peer Editing start dialog";
  EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
  const Draft saved = ReadDraft(lena, lena + 4);
  EXPECT_EQ(saved.text, edited);
  EXPECT_TRUE(saved.bold);
}

// A guidelines file the course CD lacks is named once, not passed over in
// silence, and not named again each time the screen comes back.
TEST_F(GuidelinesWalkTest, AMissingGuidelinesFileIsNamedOnce) {
  OpenAssignment(1);
  WriteFile(g_strStudentAssignmentDir + "KEEP", "");
  const size_t before = fx.ShownBoxes().size();
  CGuidDoc* pDoc = OpenGuidelines(true);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->m_nGuidelineCount, 0);
  pDoc->ActivateGuidelineView();
  fx.RunApp();
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text,
            std::string("Cannot read the guidelines file:\r\n") + static_cast<LPCTSTR>(g_strLessonPromptDir) +
                static_cast<LPCTSTR>(g_strReviseGuidelinesFile));
}

TEST_F(GuidelinesWalkTest, PreviousBeforeTheFirstGuidelineOpensTheGuide) {
  OpenAssignment(1);
  InstallContent();
  WriteFile(g_strStudentAssignmentDir + "KEEP", "");  // the assignment folder, as the navigator makes it
  for (bool bRevising : {true, false}) {
    ASSERT_NE(OpenGuidelines(bRevising), nullptr);
    ActiveView()->PostMessage(0x0406, 0, 0);
    fx.RunApp();
    EXPECT_EQ(ActiveStage(), StageOf(bRevising ? ID_STAGE_REVISING_GUIDE : ID_STAGE_PROOFREADING_GUIDE)) << "the navigator opened the stage asked for";
    EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
  }
  // No draft before: closing made it (an empty document).
  EXPECT_TRUE(Exists(DraftPath()));
  EXPECT_EQ(ReadDraft().text, "");
}

TEST_F(GuidelinesWalkTest, ProofreadingOpensTheHandbookAndChecksTheSpelling) {
  OpenAssignment(1);
  InstallContent();
  InstallSpellingData();
  const std::string draft = "My aunt has a big garden.\rShe will recieve the seeds today.";
  WriteDraft(draft);

  CGuidDoc* pDoc = OpenGuidelines(false);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Caption(), "Proofreading: Guidelines");
  ASSERT_GT(pDoc->m_nGuidelineCount, 1);
  EXPECT_EQ(Label(), "Question 1 of " + std::to_string(pDoc->m_nGuidelineCount));
  EXPECT_EQ(HandbookItem(), "&Open Handbook");
  Picture("proofreading-guidelines");

  // Explain (the menu item, then the button on the next rule) opens the
  // handbook at each rule's topic.
  HelpRecorderEnable(true);
  Command(ID_OPEN_HANDBOOK);
  ActiveView()->PostMessage(0x0405, 0, 0);
  fx.RunApp();
  ::SendMessageA(View()->m_hWnd, WM_COMMAND, IDC_GUIDELINE_EXPLAIN, 0);
  fx.RunApp();
  const auto& requests = HelpRecorderRequests();
  ASSERT_EQ(requests.size(), 2u);
  const std::vector<std::pair<ULONG_PTR, std::string>> expected = {{100, "capital-letters"}, {110, "end-marks"}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(requests[i].file, std::string(HelpFolder()) + "HANDBOOK.HLP");
    EXPECT_EQ(requests[i].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(requests[i].data, expected[i].first);
    EXPECT_TRUE(requests[i].result);
    EXPECT_EQ(requests[i].topic, expected[i].second);
  }
  HelpRecorderEnable(false);

  // Spell Checker: the one unknown word, replaced by the first suggestion.
  {
    Scripting scripting(fx);
    std::string unknown;
    Scripting::Dialog dialog;
    dialog.caption = "Check Spelling";
    dialog.button = 0;
    dialog.stepMs = 40;
    dialog.steps.push_back([&](HWND dlg) {
      char word[128] = {};
      ::GetDlgItemTextA(dlg, IDC_SPELL_UNKNOWN_WORD, word, sizeof word);
      unknown = word;
      fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/proofreading-spelling.png");
      fx.SavePicture(dlg, "lessons-pictures/proofreading-spelling-dialog.png");
      HWND button = ::GetDlgItem(dlg, IDC_SPELL_REPLACE);
      RECT rc;
      ::GetClientRect(button, &rc);
      Scripting::Click(button, {rc.right / 2, rc.bottom / 2});
    });
    scripting.ExpectDialog(dialog);
    const size_t before = fx.ShownBoxes().size();
    Command(ID_SPELL_CHECK);
    EXPECT_EQ(unknown, "recieve");
    EXPECT_TRUE(scripting.unexpected().empty());
    ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, "The spell check is complete.");
  }
  const std::string corrected = "My aunt has a big garden.\rShe will receive the seeds today.";
  EXPECT_EQ(PaneText(View()->m_wndDraft), corrected);

  // Closing saves the corrected draft.
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
  EXPECT_EQ(ReadDraft().text, corrected);
}

// While the spell checker's dialog is up, the unknown word in the draft is
// shown inverted where its text is drawn: the draft pane shows its text
// reduced, and the highlight must be placed through the same reduction. Judged
// on the pane's own pixels: the solid part of the highlight is found, every
// text pixel of its columns on its line lies inside it (the word shows
// inverted, not half hidden under a block), and no solid block stands
// anywhere else.
TEST_F(GuidelinesWalkTest, TheUnknownWordIsHighlightedOverItsTextWhileTheSpellCheckIsUp) {
  OpenAssignment(1);
  InstallContent();
  InstallSpellingData();
  WriteDraft("My aunt has a big garden.\rShe will recieve the seeds today.");
  ASSERT_NE(OpenGuidelines(false), nullptr);
  HWND pane = View()->m_wndDraft.GetSafeHwnd();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(::GetFocus(), pane);

  struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
  };
  std::string unknown;
  Box solid;
  int wordPixelsOutside = -1, lightInside = 0;
  {
    Scripting scripting(fx);
    Scripting::Dialog dialog;
    dialog.caption = "Check Spelling";
    dialog.button = IDCANCEL;
    dialog.steps.push_back([&](HWND dlg) {
      char word[128] = {};
      ::GetDlgItemTextA(dlg, IDC_SPELL_UNKNOWN_WORD, word, sizeof word);
      unknown = word;
      RECT rc;
      ::GetClientRect(pane, &rc);
      const int w = rc.right, h = rc.bottom;
      std::vector<int> level(static_cast<size_t>(w * h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const COLORREF c = fx.Pixel(pane, x, y);
          level[static_cast<size_t>(y * w + x)] = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
        }
      auto dark = [&](int x, int y) { return level[static_cast<size_t>(y * w + x)] < 100; };
      // Solid: a pixel whose 5x5 neighbourhood is dark (text strokes are
      // thinner than that).
      for (int y = 2; y + 2 < h; ++y)
        for (int x = 2; x + 2 < w; ++x) {
          bool all = true;
          for (int dy = -2; dy <= 2 && all; ++dy)
            for (int dx = -2; dx <= 2 && all; ++dx) all = dark(x + dx, y + dy);
          if (!all) continue;
          solid.left = std::min(solid.left, x - 2), solid.right = std::max(solid.right, x + 3);
          solid.top = std::min(solid.top, y - 2), solid.bottom = std::max(solid.bottom, y + 3);
        }
      if (solid.Empty()) return;
      // The text line the highlight stands on: the dark rows next to it in
      // its columns belong to the word when the highlight is misplaced.
      wordPixelsOutside = 0;
      for (int x = solid.left; x < solid.right; ++x) {
        for (int y = std::max(0, solid.top - 8); y < solid.top; ++y) wordPixelsOutside += dark(x, y);
        for (int y = solid.bottom; y < std::min(h, solid.bottom + 8); ++y) wordPixelsOutside += dark(x, y);
        for (int y = solid.top; y < solid.bottom; ++y) lightInside += level[static_cast<size_t>(y * w + x)] > 160;
      }
    });
    scripting.ExpectDialog(dialog);
    Command(ID_SPELL_CHECK);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  EXPECT_EQ(unknown, "recieve");
  ASSERT_FALSE(solid.Empty()) << "no highlight in the draft";
  EXPECT_EQ(wordPixelsOutside, 0) << "the word's text reaches out of its highlight " << solid.left << "," << solid.top << "-"
                                  << solid.right << "," << solid.bottom;
  // The word's letters show, light on the dark highlight.
  EXPECT_GT(lightInside, 40);
  // One word wide, one line high.
  EXPECT_LT(solid.right - solid.left, 80);
  EXPECT_LT(solid.bottom - solid.top, 40);
}

// A draft the pane cannot read (damaged, plain text under the draft's
// name, or a document cut short, whose reading fails part-way) is told
// about, shows nothing, takes no typing, and stays byte for byte through
// Save and closing.
TEST_F(GuidelinesWalkTest, ADraftThatCannotBeReadIsNeverWrittenOver) {
  OpenAssignment(1);
  InstallContent();
  std::vector<std::pair<const char*, std::string>> drafts = {
      {"damaged", std::string("\x00\x01garbage\xff\xfe", 11) + std::string(300, '\x7f')},
      {"plain text", "Dear diary,\r\nThis is only text.\r\n"},
  };
  WriteDraft(kDraft);
  const std::string whole = ReadFile(DraftPath());
  drafts.emplace_back("cut to half", whole.substr(0, whole.size() / 2));
  drafts.emplace_back("last byte cut", whole.substr(0, whole.size() - 1));
  for (const auto& [kind, bytes] : drafts) {
    SCOPED_TRACE(kind);
    WriteFile(DraftPath(), bytes);
    const size_t before = fx.ShownBoxes().size();
    CGuidDoc* pDoc = OpenGuidelines(true);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, std::string(DraftUnreadableMessage(DraftPath())));
    CTextPane& pane = View()->m_wndDraft;
    EXPECT_EQ(PaneText(pane), "");
    pane.SetFocus();
    fx.TypeText("new words");
    EXPECT_EQ(PaneText(pane), "") << "the pane took typing";
    Command(ID_FILE_SAVE);
    EXPECT_EQ(fx.ShownBoxes().size(), before + 2) << "Save says why nothing was saved";
    ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
    EXPECT_EQ(ReadFile(DraftPath()), bytes);
  }
}

// A save that cannot write its temporary file keeps the old draft whole:
// File > Save reports it; closing asks, and No keeps the window and the
// typed text; Yes closes without saving.
TEST_F(GuidelinesWalkTest, ASaveThatFailsKeepsTheOldDraftAndAsks) {
  OpenAssignment(1);
  InstallContent();
  WriteDraft(kDraft);
  const std::string original = ReadFile(DraftPath());
  ASSERT_NE(OpenGuidelines(true), nullptr);
  const CString blocker = DraftPath() + ".~" + std::to_string(::GetCurrentProcessId()).c_str();
  ASSERT_TRUE(::CreateDirectoryA(blocker, nullptr));
  CTextPane& pane = View()->m_wndDraft;
  pane.SetFocus();
  Select(pane, 0, 0);
  fx.TypeText("Today ");

  size_t before = fx.ShownBoxes().size();
  Command(ID_FILE_SAVE);
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_EQ(ReadFile(DraftPath()), original);

  before = fx.ShownBoxes().size();
  fx.AnswerMessageBoxes({IDOK, IDNO});
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  ASSERT_EQ(fx.ShownBoxes().size(), before + 2);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string(GuidelinesCannotSaveQuestion(DraftPath())));
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CGuidLine)));
  EXPECT_EQ(PaneText(View()->m_wndDraft), "Today " + std::string(kDraft));
  EXPECT_EQ(ReadFile(DraftPath()), original);

  fx.AnswerMessageBoxes({IDOK, IDYES});
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
  EXPECT_EQ(ReadFile(DraftPath()), original);
  ::RemoveDirectoryA(blocker);
}

// Save a Copy: a text copy holds the pane's characters with CR LF line ends;
// a document copy reads back; a name that gets its extension and exists is
// asked about; another extension is refused; the draft keeps its name.
TEST_F(GuidelinesWalkTest, SaveACopyAsTextOrDocument) {
  OpenAssignment(1);
  InstallContent();
  WriteDraft(kDraft);
  CGuidDoc* pDoc = OpenGuidelines(true);
  ASSERT_NE(pDoc, nullptr);
  const CString folder = Main()->GetUserFolder();
  Scripting scripting(fx);

  scripting.AnswerFileDialog(std::string(folder) + "essay", 2);
  Command(ID_FILE_SAVE_AS);
  EXPECT_EQ(ReadFile(folder + "ESSAY.TXT"),
            "My aunt Lena keeps bees behind her house.\r\nShe talks to them every morning.");

  scripting.AnswerFileDialog(std::string(folder) + "essay", 1);
  Command(ID_FILE_SAVE_AS);
  ASSERT_TRUE(Exists(folder + "ESSAY.PGF"));
  EXPECT_EQ(ReadDocument(folder + "ESSAY.PGF").text, kDraft);

  // Again as "essay" with the text filter: ESSAY.TXT exists; No keeps it.
  WriteFile(folder + "ESSAY.TXT", "keep me");
  size_t before = fx.ShownBoxes().size();
  fx.AnswerMessageBoxes({IDNO});
  scripting.AnswerFileDialog(std::string(folder) + "essay", 2);
  Command(ID_FILE_SAVE_AS);
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string(folder) + "ESSAY.TXT" + kOverwriteQuestionTail);
  EXPECT_EQ(ReadFile(folder + "ESSAY.TXT"), "keep me");

  before = fx.ShownBoxes().size();
  scripting.AnswerFileDialog(std::string(folder) + "essay.doc", 1);
  Command(ID_FILE_SAVE_AS);
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, kCopyExtensionRequired);
  EXPECT_FALSE(Exists(folder + "ESSAY.DOC"));
  EXPECT_EQ(std::string(pDoc->GetPathName()), std::string(DraftPath()));
  EXPECT_TRUE(scripting.unexpected().empty());
}

// ---- The keyboard after a box ---------------------------------------------------

// How a student closes a box or a window.
enum class Way { kMouse, kEnter, kEscape, kAltF4, kCloseBox };
const char* WayName(Way way) {
  switch (way) {
    case Way::kMouse: return "mouse";
    case Way::kEnter: return "Enter";
    case Way::kEscape: return "Esc";
    case Way::kAltF4: return "Alt+F4";
    case Way::kCloseBox: return "close box";
  }
  return "?";
}

// The close box of a window, in its client coordinates (found where the
// caption answers HTCLOSE).
bool CloseBoxPoint(HWND h, POINT* client) {
  RECT rc;
  ::GetWindowRect(h, &rc);
  for (int y = rc.top; y < rc.top + 32; ++y)
    for (int x = rc.right - 1; x > rc.right - 64; --x)
      if (::SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        POINT p{x, y};
        ::ScreenToClient(h, &p);
        *client = p;
        return true;
      }
  return false;
}

// Input that closes the window `h` the given way (queued; the loop running
// takes it from there).
void QueueClose(Way way, HWND h) {
  switch (way) {
    case Way::kMouse: {
      HWND button = ::GetDlgItem(h, IDCANCEL);
      if (button == nullptr || !::IsWindowVisible(button)) button = ::GetDlgItem(h, IDOK);
      if (button == nullptr) return;
      RECT rc;
      ::GetClientRect(button, &rc);
      Scripting::Click(button, {rc.right / 2, rc.bottom / 2});
      return;
    }
    case Way::kEnter: Scripting::Key(VK_RETURN); return;
    case Way::kEscape: Scripting::Key(VK_ESCAPE); return;
    case Way::kAltF4: Scripting::Key(VK_F4, kestrane_testing::kAlt); return;
    case Way::kCloseBox: {
      POINT p{};
      if (CloseBoxPoint(h, &p)) Scripting::Click(h, p);
      return;
    }
  }
}

// Every modal window (dialog, message box, common dialog) is closed the
// chosen way by input, as a student closes it; one still open after that is
// recorded and cancelled so the walk goes on.
struct CloseEveryBox {
  static inline kestrane_testing::AppFixture* fx = nullptr;
  static inline Way way = Way::kEscape;
  static inline std::vector<std::string> seen, leftOpen;
  static void Hook(const UserModalInfo* info) {
    HWND h = info->hwnd;
    if (h == nullptr) return;
    seen.push_back(info->caption + (info->text.empty() ? "" : ": " + info->text));
    UserCommonDialogCall* call = info->kind == kUserModalCommonDialog ? info->common : nullptr;
    fx->At(60, [h] {
      if (::IsWindow(h)) QueueClose(way, h);
    });
    fx->At(3000, [h, call, caption = info->caption] {
      if (!::IsWindow(h)) return;
      leftOpen.push_back(caption);
      if (call != nullptr && !call->done) UserCancelCommonDialog(call);
      else ::EndDialog(h, IDCANCEL);
    });
  }
};

// After every box and window the guidelines open over the draft, closed
// every way, the keys typed next reach the draft where its caret was, and the
// next click in the draft moves the caret there. (The form's first tab stop,
// the Show Explanation button, took the keyboard back when the window was
// activated again, so letters were lost and a blank opened the explanation.)
TEST_F(GuidelinesWalkTest, TheKeyboardComesBackToTheDraftAfterEveryBoxClosedEveryWay) {
  OpenAssignment(1);
  InstallContent();
  InstallSpellingData();
  const std::string clean = "My aunt has a big garden.";
  const std::string misspelled = "She will recieve the seeds.";
  WriteDraft(clean);
  HelpViewerSetWindowWithoutDisplay(true);
  AfxSetShowMessageBox(nullptr);  // the real message boxes, closed by input
  CloseEveryBox::fx = &fx;
  const UserModalHook previous = UserSetModalHook(&CloseEveryBox::Hook);

  struct Box {
    const char* name;
    bool revising;
    std::string text;
    std::function<void()> open;
    bool byEnter;  // Enter closes it
  };
  auto command = [this](UINT id) { return [this, id] { Command(id); }; };
  auto explainButton = [this] {
    CWnd* button = View()->GetDlgItem(IDC_GUIDELINE_EXPLAIN);
    ASSERT_NE(button, nullptr);
    CRect rc;
    button->GetClientRect(&rc);
    fx.Click(button->GetSafeHwnd(), {rc.Width() / 2, rc.Height() / 2});
  };
  const std::vector<Box> boxes = {
      {"spell checker", true, misspelled, command(ID_SPELL_CHECK), true},
      {"\"The spell check is complete.\"", true, clean, command(ID_SPELL_CHECK), true},
      {"explanation", true, clean, explainButton, true},
      {"font", true, clean, command(ID_FORMAT_FONT), true},
      {"paragraph format", true, clean, command(ID_PARAGRAPH_FORMAT), true},
      {"save a copy", true, clean, command(ID_FILE_SAVE_AS), false},
      {"handbook", false, clean, explainButton, false},
  };
  const Way ways[] = {Way::kMouse, Way::kEnter, Way::kEscape, Way::kAltF4, Way::kCloseBox};

  int open = -1;  // 1 revising, 0 proofreading
  for (const Box& box : boxes) {
    if (open != static_cast<int>(box.revising)) {
      if (open >= 0) {
        ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        fx.RunApp();
      }
      ASSERT_NE(OpenGuidelines(box.revising), nullptr);
      open = static_cast<int>(box.revising);
    }
    for (Way way : ways) {
      const bool bHandbook = std::string(box.name) == "handbook";
      if (way == Way::kEnter && !box.byEnter) continue;
      if (bHandbook && way == Way::kMouse) continue;  // its mouse way is the close box
      SCOPED_TRACE(std::string(box.name) + " closed by " + WayName(way));
      CloseEveryBox::way = way;
      CloseEveryBox::seen.clear();
      CloseEveryBox::leftOpen.clear();
      CWnd& pane = View()->m_wndDraft;
      // The box's draft, the keyboard in it, the caret at its end.
      Select(pane, 0, static_cast<int>(pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0)));
      pane.SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(box.text.c_str()));
      pane.SetFocus();
      fx.RunApp();
      Select(pane, static_cast<int>(box.text.size()), static_cast<int>(box.text.size()));

      box.open();
      if (bHandbook) {
        HWND viewer = HelpViewerWindow();
        ASSERT_NE(viewer, nullptr);
        ASSERT_EQ(::GetActiveWindow(), viewer);
        if (way == Way::kCloseBox) {
          POINT p{};
          ASSERT_TRUE(CloseBoxPoint(viewer, &p));
          fx.Click(viewer, p);
        } else if (way == Way::kEscape) {
          fx.PressKey(VK_ESCAPE);
        } else {
          fx.PressKey(VK_F4, kestrane_testing::kAlt);
        }
        EXPECT_EQ(HelpViewerWindow(), nullptr) << "the handbook stayed open";
      } else {
        EXPECT_FALSE(CloseEveryBox::seen.empty()) << "no box opened";
      }
      fx.RunApp();
      EXPECT_TRUE(CloseEveryBox::leftOpen.empty()) << CloseEveryBox::leftOpen.front();

      // Typed at once: at the caret, where it was.
      fx.TypeText("Zq");
      EXPECT_EQ(PaneText(pane).substr(0, box.text.size() + 2), box.text + "Zq");
      // The next click moves the caret (to the start of the draft) and the
      // keys follow it.
      fx.Click(pane.GetSafeHwnd(), {2, 2});
      SelectionPair sel{-1, -1};
      pane.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
      EXPECT_EQ(sel.start, 0) << "the click after the box did not land";
      fx.TypeText("Wx");
      EXPECT_EQ(PaneText(pane).substr(0, 2), "Wx");
      EXPECT_EQ(::GetFocus(), pane.GetSafeHwnd());
    }
  }
  UserSetModalHook(previous);
  HelpViewerSetWindowWithoutDisplay(false);
}

}  // namespace
