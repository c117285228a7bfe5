// The opening screen (see IntroView.h).
#include "shell/app/IntroView.h"

#include <iterator>

#include "resources/resource.h"
#include "shell/app/BitmapScreen.h"
#include "shell/app/ClassroomApp.h"
#include "shell/app/DeskView.h"
#include "shell/common/LessonRouting.h"
#include "shell/app/MainFrame.h"
#include "shell/app/PickAss.h"
#include "shell/common/ShellWindowMessages.h"

namespace {

// Shows a picture in two parts and turns mouse clicks on it into screen changes, a sound or
// commands for the main window. OnInitialUpdate loads the pictures, places the buttons and
// registers kHotSpots with the tooltip; OnLButtonUp looks up the click in the same table, so one
// entry governs both the tip's area and the action. OnLButtonDown has to take the mouse capture
// first, because a release without it is ignored. Buttons and menu commands arrive through the
// message map instead.
enum : UINT {
  kNextButton = 1078,
  kHelpButton = 1081,
  kAssignmentsButton = 1083,
  kLeftPicture = 177,
  kRightPicture = 173,
  kRightPictureX = 165,
  kFirstToolId = 100000,
};

// Actions other than posting a command (those carry the command id).
enum : int { kOpenDesk = -1, kStartTour = -2, kPlayOwl = -3 };

// Rectangles are in client coordinates. Negative actions are handled in OnLButtonUp, and any other
// value is posted as a command id. Some rectangles overlap: (490, 280) lies in both the third
// ID_MEDIA_CENTER entry and the ID_READ_DOCUMENT entry, so FindHotSpot decides which one wins.
const ScreenHotSpot kHotSpots[] = {
    {{420, 335, 640, 475}, 2200, kOpenDesk},
    {{420, 40, 515, 190}, 2201, ID_MEDIA_CENTER},
    {{420, 190, 505, 250}, 2201, ID_MEDIA_CENTER},
    {{420, 250, 495, 300}, 2201, ID_MEDIA_CENTER},
    {{275, 160, 365, 200}, 2202, kStartTour},
    {{265, 200, 375, 250}, 2202, kStartTour},
    {{295, 70, 330, 140}, 0, kPlayOwl},
    {{520, 55, 640, 120}, 2207, ID_MESSAGES},
    {{520, 121, 640, 180}, 2208, ID_ANNOUNCEMENTS},
    {{220, 255, 270, 300}, 2204, ID_CONFERENCING},
    {{485, 270, 640, 320}, 2206, ID_READ_DOCUMENT},
    {{500, 200, 640, 260}, 2205, ID_TURN_IN_DOCUMENT},
};

}  // namespace

IMPLEMENT_DYNCREATE(CIntroView, CBitForm)

BEGIN_MESSAGE_MAP(CIntroView, CBitForm)
  ON_WM_ERASEBKGND()
  ON_BN_CLICKED(kNextButton, OnNext)
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(kHelpButton, OnHelpButton)
  ON_BN_CLICKED(kAssignmentsButton, OnGoToAssignments)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnGoToAssignments)
  ON_COMMAND(ID_GUIDED_TOUR, OnGuidedTour)
  ON_WM_DESTROY()
  ON_COMMAND(ID_HANDBOOK, OnHandbook)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateFileClose)
  ON_WM_LBUTTONDOWN()
  ON_BITMAP_SCREEN_ROUTING()
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CIntroView::CIntroView() : CBitForm(IDD_INTRO_VIEW) {}

CIntroView::~CIntroView() {
  if (m_hRightDib != nullptr) ::GlobalFree(m_hRightDib);
}

void CIntroView::OnInitialUpdate() {
  // A missing picture closes the screen once it has shown.
  if (!LoadBitmapResource(&m_hDib, kLeftPicture)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  if (!LoadBitmapResource(&m_hRightDib, kRightPicture)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);

  m_btnHelp.LoadBitmaps(kHelpButton, this, m_pPalette, 190, 191);
  m_btnNext.LoadBitmaps(kNextButton, this, m_pPalette, 187, 189);
  m_btnAssignments.LoadBitmaps(kAssignmentsButton, this, m_pPalette, 196, 195);

  const struct {
    UINT nID;
    int x, y;
  } places[] = {{kNextButton, 118, 351}, {kAssignmentsButton, 9, 290}, {kHelpButton, 9, 353}};
  for (const auto& place : places) {
    if (CWnd* pButton = GetDlgItem(place.nID)) {
      // SWP_NOSIZE makes Windows ignore the two zeros, so the button moves but keeps its size.
      pButton->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      pButton->EnableWindow(TRUE);
    }
  }

  CBitForm::OnInitialUpdate();

  // The tooltip window must exist before tools can be added to it.
  m_tooltip.Create(this);
  AddHotSpotTools(m_tooltip, this, kHotSpots, std::size(kHotSpots), kFirstToolId);
}

void CIntroView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // Activation can come before OnInitialUpdate has created the tooltip, hence the window handle
  // test.
  if (bActivate && pActivateView == this && m_tooltip.m_hWnd != nullptr) m_tooltip.Activate(TRUE);
}

BOOL CIntroView::PreTranslateMessage(MSG* pMsg) {
  // Messages for the child buttons carry the button's own handle and are not relayed.
  if (pMsg->hwnd == m_hWnd) RelayToTooltip(m_tooltip, this, pMsg);
  return CBitForm::PreTranslateMessage(pMsg);
}

// Paints both pictures, the right one last so that it covers the left from x = 165 on. Returning
// TRUE tells Windows that the background is done.
BOOL CIntroView::OnEraseBkgnd(CDC* pDC) {
  DrawDib(pDC, m_hDib, 0, 0);
  DrawDib(pDC, m_hRightDib, kRightPictureX, 0);
  return TRUE;
}

void CIntroView::OnNext() { OpenBitmapScreen(this, RUNTIME_CLASS(CDeskView)); }

void CIntroView::OnGoToAssignments() { OpenBitmapScreen(this, RUNTIME_CLASS(CPickAss)); }

void CIntroView::OnHelpButton() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_CONTENTS);
}

void CIntroView::OnGuidedTour() { LaunchGuidedTour(); }

void CIntroView::OnDestroy() { CBitForm::OnDestroy(); }

void CIntroView::OnHandbook() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_HANDBOOK_REQUEST, 0, 0);
}

void CIntroView::OnContextHelp() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
}

void CIntroView::OnUpdateFileClose(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CIntroView::OnLButtonDown(UINT, CPoint) {
  Default();
  // With the capture held, the release arrives here even if the pointer has left the window.
  SetCapture();
}

void CIntroView::OnLButtonUp(UINT, CPoint point) {
  Default();
  // Only a press that began on this screen acts.
  if (::GetCapture() != m_hWnd) return;
  ::ReleaseCapture();
  CRect client;
  GetClientRect(&client);
  // A captured release can lie outside the client area, even at negative coordinates, so dragging
  // out before letting go cancels the click.
  if (!client.PtInRect(point)) return;
  // For example, (300, 100) falls in the kPlayOwl rectangle and plays the sound, while (600, 100)
  // posts ID_MESSAGES.
  const ScreenHotSpot* pSpot = FindHotSpot(kHotSpots, std::size(kHotSpots), point);
  if (pSpot == nullptr) return;
  switch (pSpot->nAction) {
    case kOpenDesk:
      OpenBitmapScreen(this, RUNTIME_CLASS(CDeskView));
      break;
    case kStartTour:
      LaunchGuidedTour();
      break;
    case kPlayOwl:
      PlayScreenSound("OWL.WAV");
      break;
    default:
      if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_RUN_COMMAND, static_cast<WPARAM>(pSpot->nAction), 0);
      break;
  }
}

LRESULT CIntroView::OnGetStatusHint(WPARAM, LPARAM lParam) { return FillStatusHint(lParam, IDS_HINT_INTRO); }
