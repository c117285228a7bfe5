// The media center's test fixture (see MediaTestSupport.h).
#include "media/tests/MediaTestSupport.h"

#include <filesystem>

#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "base/tests/DemoInstall.h"

namespace fs = std::filesystem;

namespace {
// A plain function, since the observer hook takes no fixture instance; it therefore appends to the
// static list behind Reports(). The frame pointer is stored raw and does not keep the frame alive.
void NoteReport(CFrameWnd* pFrame, int nStageGroup, int nStage) {
  MediaTest::Reports().push_back({pFrame, nStageGroup, nStage});
}
}  // namespace

// The list is a function-local static shared by all tests in the process, so SetUp has to empty
// it.
std::vector<StageReport>& MediaTest::Reports() {
  static std::vector<StageReport> reports;
  return reports;
}

void MediaTest::SetUp() {
  ScreenTest::SetUp();
  Reports().clear();
  SetMediaStageObserver(NoteReport);
}

void MediaTest::TearDown() {
  // Detached before the base class tears down, so nothing reported during that teardown is
  // recorded.
  SetMediaStageObserver(nullptr);
  ScreenTest::TearDown();
  MediaResetForTests();
  // The stage globals belong to the process: the next test starts clean.
  g_nStageGroup = 0;
  g_nStage = 0;
}

void MediaTest::StartProgram(bool bDemoMedia) {
  if (bDemoMedia) {
    demo.MakeHostFolder("cd/KESTRANE/RESOURCE");
    // The link must exist before the program starts. create_directory_symlink throws if MEDIAC is
    // already there, so a test that builds its own MEDIAC folder passes false.
    fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, demo.top() + "/cd/KESTRANE/RESOURCE/MEDIAC");
  }
  StartAndLogIn(kStudent);
  Main()->CloseDeskScreens();
  fx.RunApp();
}

CMedSplit* MediaTest::OpenAlone() {
  app->m_pNextViewClass = nullptr;
  // The flag is raised only around the open call, so later opens are not taken for a tool's.
  app->m_bOpeningTool = TRUE;
  app->m_pMediaTemplate->OpenDocumentFile(nullptr);
  app->m_bOpeningTool = FALSE;
  fx.RunApp();
  return dynamic_cast<CMedSplit*>(ActiveChild());
}

void MediaTest::OpenNavigator(int nAssignment) {
  app->m_nCurrentAssignment = nAssignment;
  app->m_pNextViewClass = nullptr;
  app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
}

CMedSplit* MediaTest::OpenInStage(int nAssignment) {
  // A navigator already on this assignment is reused. The stage globals are set after this step
  // and before the media document opens.
  if (g_pWriteAss == nullptr || app->m_nCurrentAssignment != nAssignment) OpenNavigator(nAssignment);
  g_nStageGroup = 2;
  g_nStage = 6;
  app->m_pNextViewClass = nullptr;
  app->m_pMediaTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return dynamic_cast<CMedSplit*>(ActiveChild());
}

CMedTopView* MediaTest::Banner(CMedSplit* pFrame) {
  return dynamic_cast<CMedTopView*>(pFrame->m_wndBanner.GetPane(0, 0));
}

CMediaLeft* MediaTest::Left(CMedSplit* pFrame) {
  return dynamic_cast<CMediaLeft*>(pFrame->m_wndColumns.GetPane(0, 0));
}

void MediaTest::DoubleClickItem(CMedSplit* pFrame, int nID) {
  CWnd* pItem = Content(pFrame)->GetDlgItem(nID);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_NE(pItem, nullptr) << nID;
  // A user scrolls the item into view first.
  if (auto* pPane = dynamic_cast<CMediaRight*>(Content(pFrame))) {
    CRect rc, client;
    pItem->GetWindowRect(&rc);
    pPane->ScreenToClient(&rc);
    pPane->GetClientRect(&client);
    // rc.top is relative to the visible pane, so the current scroll is added: scrolled to 40 with
    // the item at 350, the target is 384, which puts the item 6 pixels below the top edge.
    if (rc.top < 0 || rc.bottom > client.bottom) pPane->ScrollToY(pPane->GetScrollY() + rc.top - 6);
    fx.RunApp();
  }
  // Far enough from any click before, so the two clicks pair only with
  // each other.
  fx.AdvanceApp(1000);
  fx.DoubleClick(pItem->m_hWnd, POINT{20, 20});
}

void MediaTest::ClickKind(CMedSplit* pFrame, int nKind) {
  // Relies on the kind buttons having consecutive ids in the order of the kind values.
  CWnd* pButton = Left(pFrame)->GetDlgItem(IDC_MEDIA_FIRST_KIND + nKind);
  ASSERT_NE(pButton, nullptr);
  fx.Click(pButton->m_hWnd, POINT{8, 8});
}

std::string MediaTest::StatusText() const {
  CString text;
  Main()->m_wndStatusBar.GetPaneText(0, text);
  return static_cast<LPCTSTR>(text);
}

std::vector<std::string> MediaTest::TakeBoxes() {
  std::vector<std::string> boxes;
  const auto& shown = fx.ShownBoxes();
  // The shown list keeps growing, so m_nBoxesTaken marks where to resume: with 5 shown and 3
  // taken, this returns the last 2.
  for (size_t i = m_nBoxesTaken; i < shown.size(); ++i) boxes.push_back(shown[i].text);
  m_nBoxesTaken = shown.size();
  return boxes;
}

std::vector<std::string> MediaTest::MciCommands() {
  std::vector<std::string> commands;
  // Commands that failed are listed too.
  for (const MciRecord& record : MediaRecorderGet().commands) commands.push_back(record.command);
  return commands;
}

std::string MediaTest::Picture(const std::string& name) {
  // Pending messages run first so the picture shows the finished painting.
  fx.RunApp();
  return fx.SavePicture(Main()->m_hWnd, "media/" + name + ".png");
}
