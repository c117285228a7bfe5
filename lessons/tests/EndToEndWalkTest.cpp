// One whole assignment as a student and the teacher meet it on the demo
// course: the demo student logs in through the login dialog, picks the
// firsthand biography from the assignments and takes it through the
// navigator from the Hello movie to Reflection and back to Publishing
// (movies ended by their own end notice, Try It Out answered, topic notes
// typed, Developing a Topic and Peer Editing answered, the organiser filled,
// the draft written in the word processor, then revised and proofread in
// the guidelines) and turns in all documents. Every file the class's DOCS
// folder receives is checked, and the instructor logs in and reads the
// turned-in draft. No message box comes up on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "classnet/windows/LoginView.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "media/MedSplit.h"
#include "media/MediaLeft.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/IntroView.h"
#include "app/PickAss.h"
#include "lessons/tests/LessonTestSupport.h"
#include "app/tests/NavigatorTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/TextPane.h"

// The movie decoder's threads outlive the test; the leak checker cannot
// stop them cleanly, so it is off for this program (address checks stay).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

void CaretToEnd(CWnd& control) {
  const auto n = static_cast<int32_t>(control.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  SelectionPair p{n, n};
  control.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&p));
}

class EndToEndWalkTest : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    MediaSetHostSoundOutput(false);
    // The demo course's lessons over the fixture's stand-in question files,
    // and the media center's content, as the installation has them.
    const fs::path resource = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE";
    InstallDemoLessons(demo.top());
    fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, resource / "MEDIAC");
    demo.MakeHostFolder("net/USERS/TEACH001");
  }

  // Starts the program; the login screen's own dialog is answered with the
  // user's name and password.
  void StartThroughLoginDialog(const TestUser& user) {
    g_idsStageBitmaps.idGuideBackground = IDB_GUIDE_BACKGROUND;
    g_idsStageBitmaps.idStageBanner = 107;
    app = std::make_unique<CRecordingApp>();
    CLoginView::EnableLoginDialogs(TRUE);
    Scripting scripting(fx);
    Scripting::Dialog login;
    login.templateId = IDD_LOGIN;
    login.texts = {
        {IDC_LOGIN_FIRST_NAME, user.first}, {IDC_LOGIN_LAST_NAME, user.last}, {IDC_LOGIN_PASSWORD, user.password}};
    scripting.ExpectDialog(login);
    ASSERT_TRUE(fx.Start(app.get()));
    fx.RunApp();
    CLoginView::EnableLoginDialogs(FALSE);
    EXPECT_TRUE(scripting.unexpected().empty());
    ASSERT_TRUE(Main()->IsUserLoggedIn());
    EXPECT_STREQ(Main()->m_strUserFirstName, user.first);
  }

  void Press(HWND hButton, CPoint at = CPoint(10, 8)) {
    // Far enough apart that two presses are never a double click.
    fx.AdvanceApp(600);
    fx.Click(hButton, at);
    fx.RunApp();
  }
  void PressNext() { Press(g_pWriteAss->GetDlgItem(ID_ASSIGNMENT_NEXT)->m_hWnd, CPoint(8, 8)); }
  void PressPrevious() { Press(g_pWriteAss->GetDlgItem(ID_ASSIGNMENT_PREVIOUS)->m_hWnd, CPoint(8, 8)); }

  // Lets the movie of the active movie screen play to its end; its end
  // notice does the rest. False when it did not end in time.
  bool PlayToEnd(int nStage) {
    for (int waited = 0; waited < 60000 && g_nStage == nStage; waited += 250) {
      auto* pView = DYNAMIC_DOWNCAST(CVidView, ActiveView());
      if (pView == nullptr || pView->m_bTextShown) return true;
      fx.AdvanceApp(250);
    }
    return g_nStage != nStage;
  }

  void Shot(const std::string& name) {
    fx.RunApp();
    fx.SavePicture(Main()->m_hWnd, "lessons-pictures/end-to-end-" + name + ".png");
  }
  void NoNewBoxes(const std::string& where) {
    for (; nBoxesSeen < fx.ShownBoxes().size(); ++nBoxesSeen)
      ADD_FAILURE() << where << ": " << fx.ShownBoxes()[nBoxesSeen].text;
  }
  // Answers every question of the active question screen (Developing a
  // Topic, Peer Editing): the typed replies and the questions as shown.
  void AnswerQuestions(int nStage, const std::string& stem, std::vector<std::string>& shown,
                       std::vector<std::string>& replies) {
    auto* pDoc = DYNAMIC_DOWNCAST(CPromptfvDoc, ActiveView()->GetDocument());
    ASSERT_NE(pDoc, nullptr);
    const int nCount = pDoc->m_nQuestionCount;
    ASSERT_GT(nCount, 0);
    for (int i = 0; i < nCount; ++i) {
      ASSERT_EQ(g_nStage, nStage);
      auto* pView = DYNAMIC_DOWNCAST(CPromptView, ActiveView());
      ASSERT_NE(pView, nullptr);
      EXPECT_EQ(std::string(pView->m_strQuestionLine),
                "Question " + std::to_string(i + 1) + " of " + std::to_string(nCount));
      shown.push_back(std::string(pDoc->m_arrDisplayedQuestions[i]));
      replies.push_back(stem + " " + std::to_string(i + 1) + ".");
      TypeIntoActive(replies.back());
      if (i == 0) Shot("stage-" + std::to_string(nStage));
      PressNext();
    }
  }
  static std::string Export(const std::vector<std::string>& shown, const std::vector<std::string>& replies) {
    std::string s = "Topic:\r\nNo Topic Chosen\r\n\r\n";
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i > 0) s += "\r\n\r\n";
      s += "Prompt #" + std::to_string(i + 1) + ":\r\n" + shown[i] + "\r\n\r\nReply:\r\n" + replies[i];
    }
    return s;
  }
  std::string Docs(const std::string& name) const { return ReadHost("net/CLASSES/ENG101/DOCS/STUDE002/" + name); }
  std::set<std::string> DocsNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host("net/CLASSES/ENG101/DOCS/STUDE002")))
      names.insert(entry.path().filename().string());
    return names;
  }
  // A document file's text as the engine reads it.
  std::string DocumentText(const std::string& hostPath) {
    WriteFileAt("N:\\USERS\\STUDE002\\READBACK.PGF", ReadHostPath(hostPath));
    CTextPane pane;
    EXPECT_TRUE(pane.Create(WS_CHILD | 0x1C4, CRect(0, 0, 300, 200), Main(), 4003));
    EXPECT_EQ(pane.LoadFile("N:\\USERS\\STUDE002\\READBACK.PGF", TRUE), CTextPane::kLoaded);
    return EngineText(pane);
  }
  static std::string ReadHostPath(const std::string& path) { return kestrane_testing::ReadFile(path); }
  void WriteFileAt(const std::string& windowsPath, const std::string& bytes) {
    std::ofstream out(HostOf(windowsPath.c_str()), std::ios::binary);
    out << bytes;
  }

  size_t nBoxesSeen = 0;
};

TEST_F(EndToEndWalkTest, TheFirsthandBiographyFromHelloToTurnInAndTheTeacherReadsTheDraft) {
  StartThroughLoginDialog(kStudent);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
  Shot("opening");

  // Go to Assignments, then the firsthand biography: the navigator greets
  // with the Hello movie.
  Press(ActiveView()->GetDlgItem(IDC_GO_ASSIGNMENTS)->m_hWnd);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
  Shot("assignments");
  Press(ActiveView()->GetDlgItem(IDC_PICK_FIRST_BIOGRAPHY)->m_hWnd, CPoint(30, 10));
  ASSERT_EQ(app->m_nCurrentAssignment, 1);
  ASSERT_NE(g_pWriteAss, nullptr);
  ASSERT_EQ(g_nStage, 1);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CHookVid)));
  fx.AdvanceApp(300);
  Shot("hello");

  // Hello ends by itself and opens the Introduction guide in its place.
  ASSERT_TRUE(PlayToEnd(1)) << "the Hello movie did not end";
  ASSERT_EQ(g_nStage, 2);
  EXPECT_EQ(OpenStages(), std::vector<int>{2});
  ASSERT_TRUE(PlayToEnd(2)) << "the Introduction guide's movie did not end";
  EXPECT_TRUE(static_cast<CVidView*>(ActiveView())->m_bTextShown) << "the guide's pages show when its movie ended";
  Shot("intro-guide");
  NoNewBoxes("Introduction");

  // Try It Out: Next steps through it; its question is answered right.
  PressNext();
  ASSERT_EQ(g_nStage, 3);
  bool bAnswered = false;
  for (int guard = 0; guard < 8 && g_nStage == 3; ++guard) {
    if (auto* pTry = DYNAMIC_DOWNCAST(CTryView, ActiveView()); pTry != nullptr && !bAnswered) {
      Scripting scripting(fx);
      std::string result;
      Scripting::Dialog feedback;
      feedback.templateId = IDD_FEEDBACK;
      feedback.steps.push_back([&](HWND dlg) {
        char text[64] = {};
        ::GetDlgItemTextA(dlg, IDOK, text, sizeof text);
        result = text;
        fx.SavePicture(Main()->m_hWnd, "lessons-pictures/end-to-end-try-it-out.png");
      });
      scripting.ExpectDialog(feedback);
      CWnd* pButton = pTry->GetDlgItem(static_cast<int>(kTryAnswerIds[1]));
      ASSERT_NE(pButton, nullptr);
      CRect rc;
      pButton->GetClientRect(&rc);
      Press(pButton->m_hWnd, rc.CenterPoint());
      EXPECT_EQ(result, "Right!");
      EXPECT_TRUE(scripting.unexpected().empty());
      bAnswered = true;
    }
    PressNext();
  }
  EXPECT_TRUE(bAnswered);

  // Example: a statement shows its passage and note.
  ASSERT_EQ(g_nStage, 4);
  auto* pExample = DYNAMIC_DOWNCAST(CExampleView, ActiveView());
  ASSERT_NE(pExample, nullptr);
  Press(pExample->m_abtnStatement[1].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(pExample->CheckedStatement(), 2);
  EXPECT_GT(static_cast<int>(EngineText(pExample->m_paneNote).size()), 0);
  Shot("example");
  PressNext();
  ASSERT_EQ(g_nStage, 5);
  PressNext();
  NoNewBoxes("Introduction and Prewriting guide");

  // Choosing A Topic: the topic notes in the media center's left pane.
  ASSERT_EQ(g_nStage, 6);
  auto* pMedia = dynamic_cast<CMedSplit*>(ActiveChild());
  ASSERT_NE(pMedia, nullptr);
  auto* pLeft = dynamic_cast<CMediaLeft*>(pMedia->m_wndColumns.GetPane(0, 0));
  ASSERT_NE(pLeft, nullptr);
  CWnd* pNotes = pLeft->GetDlgItem(IDC_MEDIA_NOTES);
  ASSERT_NE(pNotes, nullptr);
  Press(pNotes->m_hWnd, CPoint(20, 10));
  const std::string notes = "My grandmother Rosa";
  fx.TypeText(notes);
  fx.PressKey(VK_RETURN);
  fx.TypeText("She fixes bicycles.");
  const std::string notesFile = notes + "\r\nShe fixes bicycles.";
  Shot("choosing-topic");
  PressNext();

  // Developing a Topic: every question answered; past the last one the
  // organiser opens.
  ASSERT_EQ(g_nStage, 7);
  std::vector<std::string> developShown, developReplies;
  AnswerQuestions(7, "Develop reply", developShown, developReplies);
  NoNewBoxes("Prewriting");

  // Organizing Ideas: every box the firsthand biography shows.
  ASSERT_EQ(g_nStage, 8);
  auto* pOrgFrame = dynamic_cast<COrgSplit*>(ActiveChild());
  ASSERT_NE(pOrgFrame, nullptr);
  auto* pForm = static_cast<COrgEd*>(pOrgFrame->m_wndSplitter.GetPane(1, 0));
  // The first box clicked, each next one reached with Tab (the form
  // scrolls it into view).
  std::vector<std::string> boxes(7);
  fx.Click(pForm->GetDlgItem(IDC_ORG_FIRST_FIELD)->m_hWnd, CPoint(5, 5));
  for (int i = 0; i < 7; ++i) {
    CWnd* pField = pForm->GetDlgItem(IDC_ORG_FIRST_FIELD + i);
    ASSERT_NE(pField, nullptr);
    if (!pField->IsWindowVisible()) continue;
    if (i > 0) fx.PressKey(VK_TAB);
    ASSERT_EQ(::GetFocus(), pField->m_hWnd) << "box " << i + 1;
    boxes[static_cast<size_t>(i)] = "Box " + std::to_string(i + 1) + " about Rosa";
    fx.TypeText(boxes[static_cast<size_t>(i)]);
  }
  EXPECT_TRUE(boxes[6].empty()) << "the firsthand biography has six boxes";
  Shot("organiser");
  PressNext();
  ASSERT_EQ(g_nStage, 9);
  PressNext();

  // Drafting: the draft typed in the word processor.
  ASSERT_EQ(g_nStage, 10);
  const std::string typed1 = "My grandmother Rosa fixes bicycles.";
  const std::string typed2 = "Her shop smells of oil and rubber.";
  TypeIntoActive(typed1);
  fx.PressKey(VK_RETURN);
  TypeIntoActive(typed2);
  std::string draft = typed1 + "\r" + typed2;
  EXPECT_EQ(EngineText(*ActiveView()), draft);
  Shot("drafting");
  PressNext();
  NoNewBoxes("Drafting");

  // Revising: the guide's movie ends; the guidelines over the draft; the
  // revision typed at the end; past the last guideline Peer Editing asks
  // and starts a new reply document.
  ASSERT_EQ(g_nStage, 11);
  ASSERT_TRUE(PlayToEnd(11)) << "the Revising guide's movie did not end";
  PressNext();
  ASSERT_EQ(g_nStage, 12);
  auto* pRevise = DYNAMIC_DOWNCAST(CGuidLine, ActiveView());
  ASSERT_NE(pRevise, nullptr);
  EXPECT_EQ(EngineText(pRevise->m_wndDraft), draft);
  pRevise->m_wndDraft.SetFocus();
  CaretToEnd(pRevise->m_wndDraft);
  const std::string revision = " She taught me to be patiant.";
  fx.TypeText(revision);
  draft += revision;
  EXPECT_EQ(EngineText(pRevise->m_wndDraft), draft);
  Shot("revising-guidelines");
  {
    auto* pGuide = static_cast<CGuidDoc*>(pRevise->GetDocument());
    const int nCount = pGuide->m_nGuidelineCount;
    ASSERT_GT(nCount, 1);
    for (int n = 1; n < nCount; ++n) PressNext();
    EXPECT_EQ(pGuide->m_nCurrentGuideline, nCount - 1);
    Scripting scripting(fx);
    ExpectPeerDialog(scripting, IDOK);
    PressNext();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  ASSERT_EQ(g_nStage, 13);
  EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
  std::vector<std::string> peerShown, peerReplies;
  AnswerQuestions(13, "Peer reply", peerShown, peerReplies);
  ASSERT_EQ(g_nStage, 14);
  Shot("tips");
  PressNext();
  ASSERT_EQ(g_nStage, 15);
  PressNext();
  NoNewBoxes("Revising");

  // Proofreading: the misspelling mended by typing over it; past the last
  // rule Publishing opens.
  ASSERT_EQ(g_nStage, 16);
  auto* pProof = DYNAMIC_DOWNCAST(CGuidLine, ActiveView());
  ASSERT_NE(pProof, nullptr);
  EXPECT_EQ(EngineText(pProof->m_wndDraft), draft);
  {
    const auto at = static_cast<int32_t>(draft.find("patiant"));
    SelectionPair p{at, at + 7};
    pProof->m_wndDraft.SetFocus();
    pProof->m_wndDraft.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&p));
    fx.TypeText("patient");
    draft.replace(static_cast<size_t>(at), 7, "patient");
  }
  EXPECT_EQ(EngineText(pProof->m_wndDraft), draft);
  Shot("proofreading-guidelines");
  {
    const int nCount = static_cast<CGuidDoc*>(pProof->GetDocument())->m_nGuidelineCount;
    ASSERT_GT(nCount, 1);
    for (int n = 0; n < nCount; ++n) PressNext();
  }
  ASSERT_EQ(g_nStage, 17);
  EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty());
  NoNewBoxes("Proofreading");

  // Reflection, then back to Publishing (Previous saves the reflection).
  PressNext();
  ASSERT_EQ(g_nStage, 18);
  auto* pReflect = DYNAMIC_DOWNCAST(CReflect, ActiveView());
  ASSERT_NE(pReflect, nullptr);
  pReflect->m_editReflection.SetFocus();
  fx.TypeText("Interviewing Rosa was the best part.");
  fx.PressKey(VK_RETURN);
  fx.TypeText("Next time I will ask more questions.");
  const std::string reflection = "Interviewing Rosa was the best part.\r\nNext time I will ask more questions.";
  Shot("reflection");
  PressPrevious();
  ASSERT_EQ(g_nStage, 17);
  EXPECT_EQ(OpenStages(), std::vector<int>{17});
  auto* pPublish = DYNAMIC_DOWNCAST(CPubbmp, ActiveView());
  ASSERT_NE(pPublish, nullptr);
  Press(pPublish->GetDlgItem(IDC_TURN_IN_ALL)->m_hWnd);
  Shot("publishing");
  NoNewBoxes("Publishing");

  // What the teacher receives: the six files, nothing else.
  EXPECT_EQ(DocsNames(), (std::set<std::string>{"1CHOOSE.TXT", "1DEVELOP.TXT", "1DRAFT.PGF", "1ORGANIZ.ORG",
                                                "1PEERED.TXT", "1REFLECT.TXT"}));
  EXPECT_EQ(Docs("1CHOOSE.TXT"), notesFile);
  EXPECT_EQ(Docs("1REFLECT.TXT"), reflection);
  EXPECT_EQ(Docs("1DEVELOP.TXT"), Export(developShown, developReplies));
  EXPECT_EQ(Docs("1PEERED.TXT"), Export(peerShown, peerReplies));
  std::string organiser;
  for (const std::string& box : boxes) organiser += static_cast<char>(box.size()) + box;
  EXPECT_EQ(Docs("1ORGANIZ.ORG"), organiser);
  EXPECT_EQ(Docs("1DRAFT.PGF"), ReadHost("net/USERS/STUDE002/FIRSTBIO/1DRAFT.PGF")) << "a whole copy";
  EXPECT_EQ(DocumentText(Host("net/CLASSES/ENG101/DOCS/STUDE002/1DRAFT.PGF")), draft);
  NoNewBoxes("the student's walk");

  // The instructor logs in and reads the turned-in draft.
  fx.CloseAll();
  app.reset();
  StartThroughLoginDialog(kInstructor);
  nBoxesSeen = std::min(nBoxesSeen, fx.ShownBoxes().size());
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\CLASSES\\ENG101\\DOCS\\STUDE002\\1DRAFT.PGF");
    // The opening screen's spot for reading a document.
    Press(ActiveView()->m_hWnd, CPoint(557, 295));
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  CADJPageDoc* pRead = nullptr;
  for (CDocument* pDoc : Documents(app->m_pAdjunctDocTemplate))
    if (static_cast<CADJPageDoc*>(pDoc)->m_nMode == 0) pRead = static_cast<CADJPageDoc*>(pDoc);
  ASSERT_NE(pRead, nullptr);
  EXPECT_STREQ(pRead->GetPathName(), "N:\\CLASSES\\ENG101\\DOCS\\STUDE002\\1DRAFT.PGF");
  const std::vector<CView*> views = Views(pRead);
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(EngineText(*views[0]), draft);
  Shot("teacher-reads-draft");
  NoNewBoxes("the teacher's reading");
}

// A draft reopened in the guidelines' pane shows from its first letter. The
// student types a paragraph into the pane (the caret at the end of lines
// that reach the pane's right edge, where a view drawn at 9/10 used to
// scroll sideways), the draft is saved and read back into the same pane:
// nothing is scrolled sideways and every line starts at the left margin.
class DraftMarginTest : public NavigatorTest {
 protected:
  static std::array<int32_t, 2> ScrollPos(CWnd& pane) {
    std::array<int32_t, 2> vh{-1, -1};
    pane.SendMessage(RTM_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(vh.data()));
    return vh;
  }
};

TEST_F(DraftMarginTest, ADraftTypedToTheRightEdgeReopensFromItsFirstLetter) {
  StartAndLogIn(kStudent);
  demo.MakeHostFolder("net/USERS/STUDE002/FIRSTBIO");
  const char* path = "N:\\USERS\\STUDE002\\FIRSTBIO\\1DRAFT.PGF";
  std::string text = "Mary fixes bicycles.";
  for (int i = 0; i < 4; ++i) text += " Every Saturday she opened the shop early and worked until the sun went down.";
  // The guidelines' draft pane: x 12 to the view's width less 12, y 104 to 347.
  const CRect rcPane(CPoint(12, 104), CSize(427, 243));
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | 0x1C4;
  {
    CTextPane writer;
    ASSERT_TRUE(writer.Create(kStyle, rcPane, Main(), 4001));
    writer.LoadFile(nullptr, FALSE);
    writer.SetFocus();
    fx.TypeText(text);
    EXPECT_EQ(EngineText(writer), text);
    EXPECT_EQ(ScrollPos(writer)[1], 0) << "typing scrolled the draft sideways";
    ASSERT_GT(SaveControlToFile(writer.m_hWnd, path, true), 0);
  }
  CTextPane reader;
  ASSERT_TRUE(reader.Create(kStyle, rcPane, Main(), 4002));
  ASSERT_EQ(reader.LoadFile(path, FALSE), CTextPane::kLoaded);
  fx.RunApp();
  fx.SavePicture(Main()->m_hWnd, "lessons-pictures/draft-margin-reopened.png");
  EXPECT_EQ(ScrollPos(reader)[1], 0) << "reopened scrolled sideways";
  // The text under a point just inside the pane's left edge (the point is
  // given as y, x) is the start of a line: no letter is hidden left of it.
  CRect client;
  reader.GetClientRect(&client);
  for (int y = 10; y < client.bottom - 10; y += 7) {
    const auto offset = static_cast<int32_t>(reader.SendMessage(RTM_OFFSET_FROM_POINT, 0, MAKELPARAM(y, 1)));
    ASSERT_GE(offset, 0);
    ASSERT_LE(static_cast<size_t>(offset), text.size());
    // Below the last line the point gives the text's end.
    if (static_cast<size_t>(offset) == text.size()) continue;
    EXPECT_TRUE(offset == 0 || text[static_cast<size_t>(offset) - 1] == ' ')
        << "at y " << y << " the line starts inside a word: " << text.substr(static_cast<size_t>(offset), 12);
  }
}

}  // namespace
