// The navigator's test fixture (see NavigatorTestSupport.h).
#include "app/tests/NavigatorTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/testing/Files.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "base/tests/BmpFiles.h"

// Lays out the course and student folders the navigator reads, then drives a running navigator
// through window messages and reports what its windows show. SetUp runs first, so the question
// files and assignment folders exist before a test opens anything. The helpers share the global
// navigator pointer and the application object, and those that send commands or close windows run
// the message loop before returning, so a test can check the result straight away. Host paths lie
// under the demo folder, where "net" stands for the N: drive.
void NavigatorTest::SetUp() {
  ScreenTest::SetUp();
  for (const AssignmentRow& row : ASSIGNMENT_TABLE) {
    std::string folder = row.pszFolder;
    folder.pop_back();  // the trailing backslash
    const std::string prompts = "cd/KESTRANE/RESOURCE/LESSONS/PROMPTS/" + folder + "/";
    demo.MakeHostFolder(prompts);
    // Two questions: the question screens have a step inside their stage.
    for (const char* kind : {"DT", "PE", "RL", "FL"})
      demo.WriteHostFile(prompts + row.pszPrefix + kind + ".PRM",
                         "Questions\r\nTOPICSON\r\nFirst question?\r\n\r\nWhy.\r\n\r\nSecond question?\r\n\r\nWhy.");
    demo.MakeHostFolder("net/USERS/STUDE002/" + folder);
  }
  // The report's Try It Out draws each question step over a picture file.
  const std::string pictures = "cd/KESTRANE/RESOURCE/LESSONS/GRAPHICS/REPORT/";
  demo.MakeHostFolder(pictures);
  // The zero is part of the literal, so k = 3 gives 1RI-TO03.BMP; the pattern holds only for
  // one-digit numbers.
  for (int k = 1; k <= 6; ++k)
    demo.WriteHostFile(pictures + "1RI-TO0" + std::to_string(k) + ".BMP", MakeBmpFile({40, 24}, 360, 200));
  demo.MakeHostFolder("net/CLASSES/ENG101/CHAT");
  demo.MakeHostFolder("net/CLASSES/ENG101/DOCS/STUDE002");
}

CWriteAss* NavigatorTest::OpenNavigator(int nAssignment) {
  // As the picker and the tools do: the bitmap screens go, the new
  // navigator comes.
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  Main()->CloseDeskScreens();
  // The assignment number and the cleared view class are set before the document is opened,
  // because opening takes no argument that could carry them.
  app->m_nCurrentAssignment = nAssignment;
  app->m_pNextViewClass = nullptr;
  app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return g_pWriteAss;
}

// Without a navigator the command is dropped silently, so a test should check that one is open
// before relying on an effect.
void NavigatorTest::Command(UINT nID) {
  if (g_pWriteAss == nullptr) return;
  g_pWriteAss->SendMessage(WM_COMMAND, nID, 0);
  fx.RunApp();
}

// Only queues the answer. It has to be called before the command that raises the dialog, on a
// scripting object that is still alive when the dialog appears.
void NavigatorTest::ExpectPeerDialog(kestrane_testing::Scripting& scripting, int nButton) {
  kestrane_testing::Scripting::Dialog dialog;
  dialog.templateId = IDD_PEER_EDIT_START;
  dialog.button = nButton;
  scripting.ExpectDialog(dialog);
}

void NavigatorTest::StageCommand(int nStage, int nPeerAnswer) {
  kestrane_testing::Scripting scripting(fx);
  // Only a stage 13 with no window open asks.
  if (nStage == 13 && g_pWriteAss != nullptr) {
    bool bOpen = false;
    for (CMDIChildWnd* pFrame : g_pWriteAss->m_listStageFrames) bOpen = bOpen || CWriteAss::GetStageOfFrame(pFrame) == 13;
    if (!bOpen) ExpectPeerDialog(scripting, nPeerAnswer);
  }
  // Relies on the stage command IDs being consecutive from Hello: stage 1 adds 0, stage 13 adds
  // 12.
  Command(ID_STAGE_HELLO + nStage - 1);
  EXPECT_TRUE(scripting.unexpected().empty()) << "stage " << nStage;
}

void NavigatorTest::CloseStageWindows() {
  if (g_pWriteAss != nullptr) g_pWriteAss->CloseAllStageFrames();
  fx.RunApp();
}

// The mark is meant for comparing before and after a move. An empty result can mean either no
// active view or a screen without steps.
std::string NavigatorTest::StepMark() const {
  CView* pView = ActiveView();
  if (pView == nullptr) return std::string();
  if (auto* pTry = DYNAMIC_DOWNCAST(CTryDoc, pView->GetDocument())) return "step " + std::to_string(pTry->m_nStep);
  if (auto* pPrompt = DYNAMIC_DOWNCAST(CPromptView, pView)) return std::string(pPrompt->m_strQuestionLine);
  if (auto* pGuide = DYNAMIC_DOWNCAST(CGuidDoc, pView->GetDocument()))
    return "guideline " + std::to_string(pGuide->m_nCurrentGuideline);
  return std::string();
}

void NavigatorTest::TypeIntoActive(const std::string& text) {
  CView* pView = ActiveView();
  if (pView == nullptr) return;
  if (auto* pPrompt = DYNAMIC_DOWNCAST(CPromptView, pView))
    pPrompt->m_editReply.SetFocus();
  else
    pView->SetFocus();
  fx.TypeText(text);
  fx.RunApp();
}

std::string NavigatorTest::HostOf(const CString& path) const {
  std::string relative(path);
  // Drops the three characters of the drive prefix, so N:\USERS\A.TXT becomes net/USERS/A.TXT once
  // the slashes are turned. The match is case-sensitive, and a path without the prefix only has
  // its slashes turned.
  if (relative.rfind("N:\\", 0) == 0) relative = "net/" + relative.substr(3);
  for (char& c : relative)
    if (c == '\\') c = '/';
  return Host(relative);
}

void NavigatorTest::BlockDraftSave(bool bBlock) {
  CDocument* pDraft = DraftDocument();
  ASSERT_NE(pDraft, nullptr);
  const std::string path = HostOf(pDraft->GetPathName());
  // Runs for both values of bBlock, so any draft already on disk is deleted too, not just a
  // blocking folder.
  std::filesystem::remove_all(path);
  if (bBlock) std::filesystem::create_directories(path + "/in-the-way");
}

std::vector<CMDIChildWnd*> NavigatorTest::AllChildren() const {
  std::vector<CMDIChildWnd*> children;
  // Walks the client's children from the top of the window order down, so the result follows
  // stacking, not the order of opening.
  for (HWND h = ::GetWindow(Main()->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h))) children.push_back(pChild);
  }
  return children;
}

size_t NavigatorTest::StageWindowCount() const {
  size_t n = 0;
  // Frames whose stage is 0, such as tool windows, are left out. This counts real child windows,
  // while OpenStages reads the navigator's own list.
  for (CMDIChildWnd* pChild : AllChildren()) n += CWriteAss::GetStageOfFrame(pChild) != 0 ? 1 : 0;
  return n;
}

std::vector<int> NavigatorTest::OpenStages() const {
  std::vector<int> stages;
  if (g_pWriteAss == nullptr) return stages;
  for (CMDIChildWnd* pFrame : g_pWriteAss->m_listStageFrames) stages.push_back(CWriteAss::GetStageOfFrame(pFrame));
  return stages;
}

CDocument* NavigatorTest::DraftDocument() const {
  // The lesson page template is searched first, so its document wins when both templates have one
  // open.
  for (CDocTemplate* pTemplate : {app->m_pLessonPageTemplate, app->m_pGuidelinesTemplate}) {
    const std::vector<CDocument*> docs = Documents(pTemplate);
    if (!docs.empty()) return docs[0];
  }
  return nullptr;
}

std::string NavigatorTest::ReadHost(const std::string& relative) const {
  return kestrane_testing::ReadFile(Host(relative));
}

void NavigatorTest::SavePicture(const std::string& name) {
  // Lets pending messages run first, so the picture shows the settled window.
  fx.RunApp();
  fx.SavePicture(Main()->m_hWnd, "shell/navigator-" + name + ".png");
}

std::string Loaded(UINT nID) {
  CString text;
  AfxLoadString(nID, text);
  return std::string(text);
}
