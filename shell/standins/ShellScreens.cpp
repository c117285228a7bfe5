// Stand-in: the shell's navigator (see ShellScreens.h).
#include "shell/standins/ShellScreens.h"

#include "resources/resource.h"
#include "shell/ClassroomApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellWindowMessages.h"

CWriteAss* g_pWriteAss = nullptr;
int g_nStandinCommitSequence = 0;

IMPLEMENT_DYNCREATE(CLeftPal, CPalWnd)
IMPLEMENT_DYNAMIC(CPlainScreen, CView)
IMPLEMENT_DYNCREATE(CWriteAss, CPlainScreen)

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

// The stand-in keeps every command that reaches it (posted by the lesson
// frames' routing or routed to it as the active view) and handles none.
BOOL CWriteAss::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == CN_COMMAND && pHandlerInfo == nullptr && 
      ((nID >= ID_STAGE_HELLO && nID <= ID_START_OVER) || nID == ID_FILE_OPEN))
    m_commands.push_back(nID);
  return CPlainScreen::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
