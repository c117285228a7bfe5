// The bitmap screens' shared helpers (see BitmapScreen.h).
#include "app/BitmapScreen.h"

#include "platform/win32/media/media.h"
#include "resources/resource.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "app/PickAss.h"
#include "base/Folders.h"
#include "base/windows/ShellWindowMessages.h"

namespace {
constexpr UINT kTooltipDelayMs = 250;
constexpr int kRightPictureX = 165;
// The Help picture button of both screens.
}  // namespace

// The result points into the caller's own table, so it is valid only as long as that table; an
// empty table gives null.
const ScreenHotSpot* FindHotSpot(const ScreenHotSpot* pSpots, size_t nSpots, POINT pt) {
  for (size_t i = 0; i < nSpots; ++i) {
    if (::PtInRect(&pSpots[i].rc, pt)) return &pSpots[i];
  }
  return nullptr;
}

void AddHotSpotTools(CToolTipCtrl& tip, CWnd* pView, const ScreenHotSpot* pSpots, size_t nSpots, UINT nFirstToolId) {
  UINT nToolId = nFirstToolId;
  for (size_t i = 0; i < nSpots; ++i) {
    // A spot without a tip uses up no id: with nFirstToolId 10 and three spots whose second has
    // nTipId 0, the tools get 10 and 11, so a tool id is not a table index.
    if (pSpots[i].nTipId == 0) continue;
    tip.AddTool(pView, pSpots[i].nTipId, &pSpots[i].rc, nToolId++);
  }
  tip.Activate(TRUE);
  // With one argument the call sets the automatic delay, from which the control derives the
  // others: 250 ms to appear, 2500 ms to stay, 50 ms between tools.
  tip.SetDelayTime(kTooltipDelayMs);
}

void RelayToTooltip(CToolTipCtrl& tip, CWnd* pView, const MSG* pMsg) {
  // Messages can arrive before ShowScreen has created the tooltip window.
  if (tip.m_hWnd == nullptr) return;
  switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      // The copy lets hwnd be replaced without changing the message the caller goes on to
      // dispatch.
      MSG copy = *pMsg;
      copy.hwnd = pView->m_hWnd;
      tip.RelayEvent(&copy);
      break;
    }
    default:
      break;
  }
}

void OpenBitmapScreen(CView* pFrom, CRuntimeClass* pViewClass) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pApp->m_pDeskTemplate == nullptr) return;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != nullptr) pMain->LockWindowUpdate();
  // The desk template is shared by different screens, so the wanted view class has to be set here
  // before the document opens.
  pApp->m_pNextViewClass = pViewClass;
  pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  if (pMain != nullptr) pMain->UnlockWindowUpdate();
  // Sent, not posted: the close is handled before this returns, so pFrom may be gone and callers
  // must not use it afterwards.
  if (CFrameWnd* pFrame = pFrom->GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PlayScreenSound(LPCTSTR lpszName) {
  ::sndPlaySound(nullptr, SND_ASYNC);
  const CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  // No separator is added after the folder, so it has to end in a backslash itself.
  const CString path = GetMediaCenterFolder(pApp->Roots()) + "AUDIO\\" + lpszName;
  ::sndPlaySound(path, SND_ASYNC);
}

LRESULT FillStatusHint(LPARAM lParam, UINT nHintId) {
  if (auto* pHint = reinterpret_cast<CString*>(lParam)) AfxLoadString(nHintId, *pHint);
  return 0;
}

// ---- The opening screen and the desk ----

IMPLEMENT_DYNAMIC(CHotSpotScreen, CBitForm)

BEGIN_MESSAGE_MAP(CHotSpotScreen, CBitForm)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDOWN()
  ON_BN_CLICKED(IDC_SCREEN_HELP, OnHelpButton)
  ON_COMMAND(ID_GUIDED_TOUR, OnGuidedTour)
  ON_WM_DESTROY()
  ON_COMMAND(ID_HANDBOOK, OnHandbook)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

CHotSpotScreen::CHotSpotScreen(UINT nIDTemplate, const ScreenHotSpot* pSpots, size_t nSpots, UINT nFirstToolId)
    : CBitForm(nIDTemplate), m_pSpots(pSpots), m_nSpots(nSpots), m_nFirstToolId(nFirstToolId) {}

CHotSpotScreen::~CHotSpotScreen() {
  if (m_hRightDib != nullptr) ::GlobalFree(m_hRightDib);
}

// Call this only once the view sits in a frame, because a failed load sends its close request
// there.
void CHotSpotScreen::LoadPictures(UINT nLeftPicture, UINT nRightPicture) {
  // A missing picture closes the screen once it has shown.
  if (!LoadBitmapResource(&m_hDib, nLeftPicture)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  if (!LoadBitmapResource(&m_hRightDib, nRightPicture)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CHotSpotScreen::ShowScreen(const ButtonPlace* pPlaces, size_t nPlaces) {
  for (size_t i = 0; i < nPlaces; ++i) {
    if (CWnd* pButton = GetDlgItem(static_cast<int>(pPlaces[i].nID))) {
      // The zero width and height are ignored because of SWP_NOSIZE; the buttons keep their
      // template size.
      pButton->SetWindowPos(nullptr, pPlaces[i].x, pPlaces[i].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      pButton->EnableWindow(TRUE);
    }
  }

  CBitForm::OnInitialUpdate();

  // The control must exist before it can be given tools.
  m_tooltip.Create(this);
  AddHotSpotTools(m_tooltip, this, m_pSpots, m_nSpots, m_nFirstToolId);
}

BOOL CHotSpotScreen::PreTranslateMessage(MSG* pMsg) {
  // Messages for child buttons are left out: their coordinates are relative to the button and
  // would match the wrong spot.
  if (pMsg->hwnd == m_hWnd) RelayToTooltip(m_tooltip, this, pMsg);
  return CBitForm::PreTranslateMessage(pMsg);
}

BOOL CHotSpotScreen::OnEraseBkgnd(CDC* pDC) {
  DrawDib(pDC, m_hDib, 0, 0);
  DrawDib(pDC, m_hRightDib, kRightPictureX, 0);
  // TRUE tells Windows the background is done, so nothing else erases the area outside the
  // pictures.
  return TRUE;
}

void CHotSpotScreen::OnHelpButton() {
  // WinHelp is virtual, so this reaches CClassroomApp's override, which supplies the help file's
  // path.
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_CONTENTS);
}

void CHotSpotScreen::OnGuidedTour() { LaunchGuidedTour(); }

void CHotSpotScreen::OnDestroy() { CBitForm::OnDestroy(); }

void CHotSpotScreen::OnHandbook() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_HANDBOOK_REQUEST, 0, 0);
}

void CHotSpotScreen::OnContextHelp() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
}

void CHotSpotScreen::OnGoToAssignments() { OpenBitmapScreen(this, RUNTIME_CLASS(CPickAss)); }

void CHotSpotScreen::OnLButtonDown(UINT, CPoint) {
  Default();
  // Capture brings the button release here even when the mouse has left the window.
  SetCapture();
}

void CHotSpotScreen::OnLButtonUp(UINT, CPoint point) {
  Default();
  // Only a press that began on this screen acts.
  if (::GetCapture() != m_hWnd) return;
  ::ReleaseCapture();
  CRect client;
  GetClientRect(&client);
  // Under capture the point can lie outside the client area, even at negative coordinates;
  // dragging off the screen cancels the click.
  if (!client.PtInRect(point)) return;
  const ScreenHotSpot* pSpot = FindHotSpot(m_pSpots, m_nSpots, point);
  if (pSpot == nullptr) return;
  // For example, -1 goes to OnSpotAction at once, while 0 and above are posted to the main window
  // and run after this handler returns.
  if (pSpot->nAction < 0)
    OnSpotAction(pSpot->nAction);
  else if (CWnd* pMain = AfxGetMainWnd())
    pMain->PostMessage(WM_RUN_COMMAND, static_cast<WPARAM>(pSpot->nAction), 0);
}
