// The opening screen (see IntroView.h).
#include "app/IntroView.h"

#include <iterator>

#include "resources/resource.h"
#include "app/BitmapScreen.h"
#include "app/ClassroomApp.h"
#include "app/DeskView.h"
#include "base/windows/LessonRouting.h"
#include "app/MainFrame.h"
#include "app/PickAss.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

// Shows a picture of a room as the starting point for the desk, the tour and the class commands.
// The spot table and the message map are the two ways in: spots with a negative code end in
// OnSpotAction, while buttons and menu commands reach their handlers directly. Both OnNext and the
// desktop spot open CDeskView, whose Previous button leads back here. Activation also switches the
// tooltips on again.
enum : UINT {
  kIntroLeftPicture = IDB_INTRO_LEFT,
  kIntroRightPicture = IDB_INTRO_RIGHT,
  kIntroFirstToolId = 100000,
};

// Actions other than posting a command (those carry the command id).
enum : int { kOpenDesk = -1, kStartTour = -2, kPlayOwl = -3 };

// Rows with the same tip and action together outline one object: the media center narrows
// downwards, its right edge going from 515 to 505 to 495. The owl has 0 in place of a tip id and
// only plays a sound.
const ScreenHotSpot kIntroHotSpots[] = {
    {{420, 335, 640, 475}, IDS_TIP_DESKTOP, kOpenDesk},
    {{420, 40, 515, 190}, IDS_TIP_MEDIA_CENTER, ID_MEDIA_CENTER},
    {{420, 190, 505, 250}, IDS_TIP_MEDIA_CENTER, ID_MEDIA_CENTER},
    {{420, 250, 495, 300}, IDS_TIP_MEDIA_CENTER, ID_MEDIA_CENTER},
    {{275, 160, 365, 200}, IDS_TIP_GUIDED_TOUR, kStartTour},
    {{265, 200, 375, 250}, IDS_TIP_GUIDED_TOUR, kStartTour},
    {{295, 70, 330, 140}, 0, kPlayOwl},
    {{520, 55, 640, 120}, IDS_TIP_MESSAGES, ID_MESSAGES},
    {{520, 121, 640, 180}, IDS_TIP_ANNOUNCEMENTS, ID_ANNOUNCEMENTS},
    {{220, 255, 270, 300}, IDS_TIP_CONFERENCING, ID_CONFERENCING},
    {{485, 270, 640, 320}, IDS_TIP_READ_DOCUMENT, ID_READ_DOCUMENT},
    {{500, 200, 640, 260}, IDS_TIP_TURN_IN, ID_TURN_IN_DOCUMENT},
};

}  // namespace

IMPLEMENT_DYNCREATE(CIntroView, CHotSpotScreen)

// (Pictures, clicks, Help, the tour and the handbook: the hot-spot screen's
// map.)
BEGIN_MESSAGE_MAP(CIntroView, CHotSpotScreen)
  ON_BN_CLICKED(IDC_INTRO_NEXT, OnNext)
  ON_BN_CLICKED(IDC_GO_ASSIGNMENTS, OnGoToAssignments)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnGoToAssignments)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateFileClose)
  ON_BITMAP_SCREEN_ROUTING()
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CIntroView::CIntroView() : CHotSpotScreen(IDD_INTRO_VIEW, kIntroHotSpots, std::size(kIntroHotSpots), kIntroFirstToolId) {}

void CIntroView::OnInitialUpdate() {
  // Has to precede the LoadBitmaps calls, which are passed m_pPalette.
  LoadPictures(kIntroLeftPicture, kIntroRightPicture);
  m_btnHelp.LoadBitmaps(IDC_SCREEN_HELP, this, m_pPalette, IDB_HELP_UP, IDB_HELP_DOWN);
  m_btnNext.LoadBitmaps(IDC_INTRO_NEXT, this, m_pPalette, IDB_NEXT_UP, IDB_NEXT_DOWN);
  m_btnAssignments.LoadBitmaps(IDC_GO_ASSIGNMENTS, this, m_pPalette, IDB_GO_ASSIGNMENTS_UP, IDB_GO_ASSIGNMENTS_DOWN);
  const ButtonPlace places[] = {{IDC_INTRO_NEXT, 118, 351}, {IDC_GO_ASSIGNMENTS, 9, 290}, {IDC_SCREEN_HELP, 9, 353}};
  // Comes last, once the three buttons named in the table have their bitmaps.
  ShowScreen(places, std::size(places));
}

void CIntroView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CHotSpotScreen::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // The base class has done its part by now. The handle test covers an activation while the
  // tooltip control has no window, since Activate needs one; the view test leaves out activations
  // meant for another view.
  if (bActivate && pActivateView == this && m_tooltip.m_hWnd != nullptr) m_tooltip.Activate(TRUE);
}

void CIntroView::OnNext() { OpenBitmapScreen(this, RUNTIME_CLASS(CDeskView)); }

// The active view is asked before its document and frame, so this answer keeps File Close disabled
// while the opening screen is active.
void CIntroView::OnUpdateFileClose(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CIntroView::OnSpotAction(int nAction) {
  switch (nAction) {
    case kOpenDesk:
      OpenBitmapScreen(this, RUNTIME_CLASS(CDeskView));
      break;
    case kStartTour:
      // Starts the tour program directly; if WinExec answers below 32, LaunchGuidedTour itself
      // tells the user, so there is no result to check.
      LaunchGuidedTour();
      break;
    case kPlayOwl:
      PlayScreenSound("OWL.WAV");
      break;
    default:
      break;
  }
}

LRESULT CIntroView::OnGetStatusHint(WPARAM, LPARAM lParam) { return FillStatusHint(lParam, IDS_HINT_INTRO); }
