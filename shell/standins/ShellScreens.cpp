// Stand-in: the shell's navigator (see ShellScreens.h).
#include "shell/standins/ShellScreens.h"

#include "resources/resource.h"
#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellWindowMessages.h"

CWriteAss* g_pWriteAss = nullptr;
int g_nStandinCommitSequence = 0;

IMPLEMENT_DYNCREATE(CLeftPal, CPalWnd)
IMPLEMENT_DYNAMIC(CPlainScreen, CView)
IMPLEMENT_DYNCREATE(CWriteAss, CPlainScreen)

BOOL CLeftPal::s_bRefuseClose = FALSE;

BEGIN_MESSAGE_MAP(CLeftPal, CPalWnd)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

void CLeftPal::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == SC_CLOSE && s_bRefuseClose) return;
  CPalWnd::OnSysCommand(nID, lParam);
}

// ---- Plain screens ----

BEGIN_MESSAGE_MAP(CPlainScreen, CView)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

void CPlainScreen::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ScreenColor());
  const CString caption = Caption();
  if (caption.IsEmpty()) return;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->DrawText(caption, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CPlainScreen::OnGetStatusHint(WPARAM, LPARAM lParam) {
  if (auto* pHint = reinterpret_cast<CString*>(lParam)) *pHint = Hint();
  return 0;
}

CWriteAss::CWriteAss() { g_pWriteAss = this; }
CWriteAss::~CWriteAss() {
  if (g_pWriteAss == this) g_pWriteAss = nullptr;
}

void CWriteAss::RequestChoosingTopicReport() {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr || pMain->m_hWndMDIClient == nullptr) return;
  for (HWND h = ::GetWindow(pMain->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
    ::SendMessageA(h, WM_REPORT_STAGE, 0, 0);
}

void CWriteAss::OnInitialUpdate() {
  CPlainScreen::OnInitialUpdate();
  CClassroomApp* pApp = GetClassroomApp();
  CMainFrame* pMain = GetMainFrame();
  if (pApp == nullptr || pMain == nullptr) return;
  m_nAssignment = pApp->m_nCurrentAssignment;
  SetupAssignmentContext(m_nAssignment, pApp->Roots(), pMain->GetUserFolder());
}

// The commands the lesson frames forward and the stage commands.
BEGIN_MESSAGE_MAP(CWriteAss, CPlainScreen)
  ON_COMMAND_RANGE(ID_STAGE_HELLO, ID_STAGE_REFLECTION, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_START_OVER, ID_START_OVER, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_FILE_OPEN, ID_FILE_OPEN, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_DICTIONARY, ID_DICTIONARY, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_GUIDED_TOUR, ID_GUIDED_TOUR, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_TURN_IN_DOCUMENT, ID_TURN_IN_DOCUMENT, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_JOURNAL, ID_JOURNAL, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_READ_DOCUMENT, ID_READ_DOCUMENT, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_ANNOUNCEMENTS, ID_ANNOUNCEMENTS, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_MESSAGES, ID_MESSAGES, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_CONFERENCING, ID_CONFERENCING, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_WRITING_ASSIGNMENTS, ID_WRITING_ASSIGNMENTS, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_WORD_PROCESSOR, ID_WORD_PROCESSOR, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_MEDIA_CENTER, ID_MEDIA_CENTER, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_POST_ANNOUNCEMENTS, ID_POST_ANNOUNCEMENTS, OnNavigatorCommand)
  ON_COMMAND_RANGE(ID_CONFERENCE_TRANSCRIPT, ID_CONFERENCE_TRANSCRIPT, OnNavigatorCommand)
END_MESSAGE_MAP()
