// The bitmap screens' test fixture (see ScreenTestSupport.h).
#include "app/tests/ScreenTestSupport.h"

#include "platform/win32/controls/controls.h"
#include "base/windows/AssignmentContext.h"
#include "resources/resource.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/media/recorder.h"
#include "base/windows/ShellWindowMessages.h"
#include "classnet/windows/LoginView.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"

BOOL CRecordingApp::PreTranslateMessage(MSG* pMsg) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != nullptr && pMsg->hwnd == pMain->m_hWnd) {
    if (pMsg->message == WM_RUN_COMMAND) m_requests.push_back(static_cast<UINT>(pMsg->wParam));
    if (pMsg->message == WM_HANDBOOK_REQUEST) m_requests.push_back(pMsg->message);
    // The class tools are recorded and kept from the main frame: their
    // dialogs are tested with the class network's windows, and here an
    // unanswered modal dialog would only stall the screen tests.
    if (pMsg->message == WM_ADD_NEW_CLASSES || pMsg->message == WM_MODIFY_CLASS_INFO ||
        pMsg->message == WM_CHANGE_USERS_INFO) {
      m_requests.push_back(pMsg->message);
      return TRUE;
    }
  }
  return CClassroomApp::PreTranslateMessage(pMsg);
}

void ScreenTest::SetUp() {
  WriteClassroom();
  HelpRecorderEnable(true);
  MediaRecorderEnable(true);
  MediaSetHostSoundOutput(false);
}

void ScreenTest::TearDown() {
  ShellAppTest::TearDown();
  HelpRecorderEnable(false);
  MediaRecorderEnable(false);
}

void ScreenTest::StartAndLogIn(const TestUser& user) {
  // Guide screens opened outside an assignment need the background and
  // banner the navigator sets for every assignment.
  g_idsStageBitmaps.idGuideBackground = IDB_GUIDE_BACKGROUND;
  g_idsStageBitmaps.idStageBanner = IDB_STAGE_BANNER;
  app = std::make_unique<CRecordingApp>();
  ASSERT_TRUE(fx.Start(app.get()));
  LogInAs(user);
}

CView* ScreenTest::OpenScreen(CRuntimeClass* pViewClass) {
  // The screen opens alone, as the screens themselves open each other: the
  // one before closes (the idle pass puts the opening screen back meanwhile).
  Main()->CloseDeskScreens();
  fx.RunApp();
  Main()->CloseDeskScreens();
  app->m_pNextViewClass = pViewClass;
  app->m_pDeskTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return ActiveView();
}

namespace {
HWND FindVisibleTooltip() {
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND h, LPARAM lParam) -> BOOL {
        char name[32] = {};
        ::GetClassNameA(h, name, sizeof name);
        if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && ::IsWindowVisible(h)) {
          *reinterpret_cast<HWND*>(lParam) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}
}  // namespace

bool ScreenTest::TooltipShows() const { return FindVisibleTooltip() != nullptr; }

std::vector<std::string> ScreenTest::SoundNames() const {
  std::vector<std::string> names;
  for (const SoundRecord& sound : MediaRecorderGet().sounds) names.push_back(sound.name);
  return names;
}

void ScreenTest::DrawTooltipIntoMainWindow() const {
  HWND hTip = FindVisibleTooltip();
  if (hTip == nullptr) return;
  RECT tip, main;
  ::GetWindowRect(hTip, &tip);
  ::GetWindowRect(Main()->m_hWnd, &main);
  HDC hFrom = ::GetWindowDC(hTip);
  HDC hTo = ::GetWindowDC(Main()->m_hWnd);
  ::BitBlt(hTo, tip.left - main.left, tip.top - main.top, tip.right - tip.left, tip.bottom - tip.top, hFrom, 0, 0,
           SRCCOPY);
  ::ReleaseDC(Main()->m_hWnd, hTo);
  ::ReleaseDC(hTip, hFrom);
}
