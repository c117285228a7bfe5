// The desk (see DeskView.h).
#include "shell/app/DeskView.h"

#include <iterator>

#include "resources/resource.h"
#include "shell/app/BitmapScreen.h"
#include "shell/app/ClassroomApp.h"
#include "shell/app/IntroView.h"
#include "shell/common/LessonRouting.h"
#include "shell/app/MainFrame.h"
#include "shell/app/PickAss.h"
#include "shell/common/ShellWindowMessages.h"

namespace {

// Shows the desk as two pictures side by side, with four bitmap buttons over the left one and
// clickable areas over the right one. One table drives both the tooltips and the clicks: a button
// release is looked up there, and its action either runs a case in the view or is posted to the
// main window as a command. The pictures and buttons are loaded during the initial update, before
// the tooltip is created and given its tools.
enum : UINT {
  kPreviousButton = 1079,
  kHelpButton = 1081,
  kNextButton = 1082,
  kAssignmentsButton = 1083,
  kLeftPicture = 172,
  kRightPicture = 174,
  kRightPictureX = 165,
  kFirstToolId = 100050,
};

// Actions other than posting a command (those carry the command id).
enum : int {
  // Negative values cannot coincide with command ids, which share the same field of the table.
  kOpenIntro = -1,
  kOpenPicker = -2,
  kHandbook = -3,
  kBibliographyMaker = -4,
  kPlayLamp = -5,
  kPlayPopcorn = -6,
};

// Order matters where rectangles overlap, as the first match wins. The point (400, 92) lies in
// both a dictionary and a handbook rectangle and opens the dictionary; (505, 100) lies in both
// handbook and lamp and opens the handbook.
const ScreenHotSpot kHotSpots[] = {
    {{525, 30, 625, 55}, 2231, kOpenIntro},
    {{550, 10, 600, 30}, 2231, kOpenIntro},
    {{365, 0, 510, 50}, 2220, ID_DICTIONARY},
    {{365, 55, 518, 70}, 2221, ID_DICTIONARY},
    {{370, 70, 435, 95}, 2221, ID_DICTIONARY},
    {{435, 70, 470, 80}, 2221, ID_DICTIONARY},
    {{470, 70, 500, 75}, 2221, ID_DICTIONARY},
    {{380, 90, 515, 128}, 2222, kHandbook},
    {{470, 85, 515, 90}, 2222, kHandbook},
    {{165, 200, 241, 280}, 2223, ID_FILE_OPEN},
    {{241, 162, 317, 245}, 2223, ID_FILE_OPEN},
    {{317, 145, 395, 210}, 2223, ID_FILE_OPEN},
    {{400, 140, 500, 250}, 2224, kBibliographyMaker},
    {{500, 75, 625, 200}, 0, kPlayLamp},
    {{165, 355, 205, 475}, 2225, ID_JOURNAL},
    {{205, 355, 260, 420}, 2225, ID_JOURNAL},
    {{165, 310, 225, 355}, 2225, ID_JOURNAL},
    {{260, 290, 460, 475}, 2203, kOpenPicker},
    {{350, 265, 460, 290}, 2203, kOpenPicker},
    {{540, 310, 640, 475}, 0, kPlayPopcorn},
};

}  // namespace

IMPLEMENT_DYNCREATE(CDeskView, CBitForm)

BEGIN_MESSAGE_MAP(CDeskView, CBitForm)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(kHelpButton, OnHelpButton)
  ON_BN_CLICKED(kPreviousButton, OnPrevious)
  ON_BN_CLICKED(kNextButton, OnGoToAssignments)
  ON_BN_CLICKED(kAssignmentsButton, OnGoToAssignments)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnGoToAssignments)
  ON_COMMAND(ID_GUIDED_TOUR, OnGuidedTour)
  ON_WM_DESTROY()
  ON_COMMAND(ID_HANDBOOK, OnHandbook)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_WM_LBUTTONDOWN()
  ON_BITMAP_SCREEN_ROUTING()
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CDeskView::CDeskView() : CBitForm(IDD_DESK_VIEW) {}

CDeskView::~CDeskView() {
  if (m_hRightDib != nullptr) ::GlobalFree(m_hRightDib);
}

void CDeskView::OnInitialUpdate() {
  // A missing picture closes the screen once it has shown.
  if (!LoadBitmapResource(&m_hDib, kLeftPicture)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  if (!LoadBitmapResource(&m_hRightDib, kRightPicture)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);

  m_btnHelp.LoadBitmaps(kHelpButton, this, m_pPalette, 190, 191);
  m_btnPrevious.LoadBitmaps(kPreviousButton, this, m_pPalette, 194, 193);
  m_btnNext.LoadBitmaps(kNextButton, this, m_pPalette, 187, 189);
  m_btnAssignments.LoadBitmaps(kAssignmentsButton, this, m_pPalette, 196, 195);

  const struct {
    UINT nID;
    int x, y;
  } places[] = {{kAssignmentsButton, 9, 290}, {kNextButton, 118, 353}, {kPreviousButton, 55, 351}, {kHelpButton, 9, 353}};
  for (const auto& place : places) {
    if (CWnd* pButton = GetDlgItem(place.nID)) {
      // SWP_NOSIZE makes the two zeros for width and height ignored, so each button keeps its size
      // and only moves.
      pButton->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      pButton->EnableWindow(TRUE);
    }
  }

  CBitForm::OnInitialUpdate();

  m_tooltip.Create(this);
  // Eighteen of the twenty spots have a tip, so the tool ids run from 100050 to 100067; the lamp
  // and the popcorn have none.
  AddHotSpotTools(m_tooltip, this, kHotSpots, std::size(kHotSpots), kFirstToolId);
}

BOOL CDeskView::PreTranslateMessage(MSG* pMsg) {
  // Messages for child windows such as the buttons are left out: their mouse coordinates are
  // relative to the child and would hit the wrong spots.
  if (pMsg->hwnd == m_hWnd) RelayToTooltip(m_tooltip, this, pMsg);
  return CBitForm::PreTranslateMessage(pMsg);
}

BOOL CDeskView::OnEraseBkgnd(CDC* pDC) {
  DrawDib(pDC, m_hDib, 0, 0);
  // The table's leftmost spots start at this same x of 165, so moving the picture means shifting
  // the rectangles too.
  DrawDib(pDC, m_hRightDib, kRightPictureX, 0);
  return TRUE;
}

void CDeskView::OnPrevious() { OpenBitmapScreen(this, RUNTIME_CLASS(CIntroView)); }

void CDeskView::OnGoToAssignments() { OpenBitmapScreen(this, RUNTIME_CLASS(CPickAss)); }

void CDeskView::OnHelpButton() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_CONTENTS);
}

void CDeskView::OnGuidedTour() { LaunchGuidedTour(); }

void CDeskView::OnDestroy() { CBitForm::OnDestroy(); }

void CDeskView::OnHandbook() {
  // Posted, so the current click or command handler finishes before the main window acts on the
  // request.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_HANDBOOK_REQUEST, 0, 0);
}

void CDeskView::OnContextHelp() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
}

void CDeskView::OnLButtonDown(UINT, CPoint) {
  Default();
  // With the capture held, the release reaches this view even when the mouse has left it, and
  // OnLButtonUp can tell that the press began here.
  SetCapture();
}

void CDeskView::OnLButtonUp(UINT, CPoint point) {
  Default();
  // Only a press that began on this screen acts.
  if (::GetCapture() != m_hWnd) return;
  ::ReleaseCapture();
  CRect client;
  GetClientRect(&client);
  // The capture also delivers releases from outside the window, with coordinates that may be
  // negative. Only the release point is looked up, so pressing on one spot and letting go on
  // another runs the second one's action.
  if (!client.PtInRect(point)) return;
  const ScreenHotSpot* pSpot = FindHotSpot(kHotSpots, std::size(kHotSpots), point);
  if (pSpot == nullptr) return;
  switch (pSpot->nAction) {
    case kOpenIntro:
      OpenBitmapScreen(this, RUNTIME_CLASS(CIntroView));
      break;
    case kOpenPicker:
      OpenBitmapScreen(this, RUNTIME_CLASS(CPickAss));
      break;
    case kHandbook:
      OnHandbook();
      break;
    case kBibliographyMaker:
      // The desk stays open; the result does not matter here.
      if (CMainFrame* pMain = GetMainFrame()) pMain->RunBibliographyMaker();
      break;
    case kPlayLamp:
      PlayScreenSound("LAMP.WAV");
      break;
    case kPlayPopcorn:
      PlayScreenSound("POPCORN.WAV");
      break;
    default:
      // The action is itself the command id. A release at (200, 400) finds the first journal
      // rectangle and posts ID_JOURNAL.
      if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_RUN_COMMAND, static_cast<WPARAM>(pSpot->nAction), 0);
      break;
  }
}

LRESULT CDeskView::OnGetStatusHint(WPARAM, LPARAM lParam) { return FillStatusHint(lParam, IDS_HINT_DESK); }
