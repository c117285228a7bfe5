// The desk (see DeskView.h).
#include "app/DeskView.h"

#include <iterator>

#include "resources/resource.h"
#include "app/BitmapScreen.h"
#include "app/ClassroomApp.h"
#include "app/IntroView.h"
#include "base/windows/LessonRouting.h"
#include "app/MainFrame.h"
#include "app/PickAss.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

// Turns clicks on a picture of a desk into commands, other screens, sounds or the Bibliography
// Maker. The constructor hands the spot table to CHotSpotScreen; OnInitialUpdate then loads
// pictures and buttons and ends by showing them. A spot carries either a command id or a negative
// code, and OnSpotAction carries out the negative ones. The picture buttons go through the message
// map instead, where Next and Go to Assignments share one handler.
enum : UINT {
  kDeskLeftPicture = IDB_DESK_LEFT,
  kDeskRightPicture = IDB_DESK_RIGHT,
  kDeskFirstToolId = 100050,
};

// Actions other than posting a command (those carry the command id).
enum : int {
  // These codes share a field with command ids, so they must stay negative and distinct. They hold
  // for this view only: -1 opens CIntroView here, but CDeskView in IntroView.cpp.
  kOpenIntro = -1,
  kOpenPicker = -2,
  kHandbook = -3,
  kBibliographyMaker = -4,
  kPlayLamp = -5,
  kPlayPopcorn = -6,
};

// An object with an uneven outline takes several rows with the same tip and action: the word
// processor climbs in three, from x 165 to 241, 241 to 317 and 317 to 395. A dictionary row and a
// handbook row overlap at x 380 to 435, y 90 to 95, so treat the row order as significant.
const ScreenHotSpot kDeskHotSpots[] = {
    {{525, 30, 625, 55}, IDS_TIP_KESTRANE, kOpenIntro},
    {{550, 10, 600, 30}, IDS_TIP_KESTRANE, kOpenIntro},
    {{365, 0, 510, 50}, IDS_TIP_THESAURUS, ID_DICTIONARY},
    {{365, 55, 518, 70}, IDS_TIP_DICTIONARY, ID_DICTIONARY},
    {{370, 70, 435, 95}, IDS_TIP_DICTIONARY, ID_DICTIONARY},
    {{435, 70, 470, 80}, IDS_TIP_DICTIONARY, ID_DICTIONARY},
    {{470, 70, 500, 75}, IDS_TIP_DICTIONARY, ID_DICTIONARY},
    {{380, 90, 515, 128}, IDS_TIP_HANDBOOK, kHandbook},
    {{470, 85, 515, 90}, IDS_TIP_HANDBOOK, kHandbook},
    {{165, 200, 241, 280}, IDS_TIP_WORD_PROCESSOR, ID_FILE_OPEN},
    {{241, 162, 317, 245}, IDS_TIP_WORD_PROCESSOR, ID_FILE_OPEN},
    {{317, 145, 395, 210}, IDS_TIP_WORD_PROCESSOR, ID_FILE_OPEN},
    {{400, 140, 500, 250}, IDS_TIP_BIBLIOGRAPHY, kBibliographyMaker},
    {{500, 75, 625, 200}, 0, kPlayLamp},
    {{165, 355, 205, 475}, IDS_TIP_JOURNAL, ID_JOURNAL},
    {{205, 355, 260, 420}, IDS_TIP_JOURNAL, ID_JOURNAL},
    {{165, 310, 225, 355}, IDS_TIP_JOURNAL, ID_JOURNAL},
    {{260, 290, 460, 475}, IDS_TIP_WRITING_ASSIGNMENTS, kOpenPicker},
    {{350, 265, 460, 290}, IDS_TIP_WRITING_ASSIGNMENTS, kOpenPicker},
    {{540, 310, 640, 475}, 0, kPlayPopcorn},
};

}  // namespace

IMPLEMENT_DYNCREATE(CDeskView, CHotSpotScreen)

// (Pictures, clicks, Help, the tour and the handbook: the hot-spot screen's
// map.)
BEGIN_MESSAGE_MAP(CDeskView, CHotSpotScreen)
  ON_BN_CLICKED(IDC_DESK_PREVIOUS, OnPrevious)
  ON_BN_CLICKED(IDC_DESK_NEXT, OnGoToAssignments)
  ON_BN_CLICKED(IDC_GO_ASSIGNMENTS, OnGoToAssignments)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnGoToAssignments)
  ON_BITMAP_SCREEN_ROUTING()
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CDeskView::CDeskView() : CHotSpotScreen(IDD_DESK_VIEW, kDeskHotSpots, std::size(kDeskHotSpots), kDeskFirstToolId) {}

void CDeskView::OnInitialUpdate() {
  // The buttons are given m_pPalette as it stands after this call, so the pictures come first.
  LoadPictures(kDeskLeftPicture, kDeskRightPicture);
  m_btnHelp.LoadBitmaps(IDC_SCREEN_HELP, this, m_pPalette, IDB_HELP_UP, IDB_HELP_DOWN);
  m_btnPrevious.LoadBitmaps(IDC_DESK_PREVIOUS, this, m_pPalette, IDB_PREVIOUS_UP, IDB_PREVIOUS_DOWN);
  m_btnNext.LoadBitmaps(IDC_DESK_NEXT, this, m_pPalette, IDB_NEXT_UP, IDB_NEXT_DOWN);
  m_btnAssignments.LoadBitmaps(IDC_GO_ASSIGNMENTS, this, m_pPalette, IDB_GO_ASSIGNMENTS_UP, IDB_GO_ASSIGNMENTS_DOWN);
  // Entries name their button by control id, so their order need not follow the loading order
  // above.
  const ButtonPlace places[] = {
      {IDC_GO_ASSIGNMENTS, 9, 290}, {IDC_DESK_NEXT, 118, 353}, {IDC_DESK_PREVIOUS, 55, 351}, {IDC_SCREEN_HELP, 9, 353}};
  ShowScreen(places, std::size(places));
}

void CDeskView::OnPrevious() { OpenBitmapScreen(this, RUNTIME_CLASS(CIntroView)); }

void CDeskView::OnSpotAction(int nAction) {
  switch (nAction) {
    case kOpenIntro:
      OpenBitmapScreen(this, RUNTIME_CLASS(CIntroView));
      break;
    case kOpenPicker:
      OpenBitmapScreen(this, RUNTIME_CLASS(CPickAss));
      break;
    case kHandbook:
      OnHandbook();
      break;
    // With a user logged in, RunBibliographyMaker goes through PrepareForTool, which sends
    // SC_CLOSE to desk screens, and then waits in a modal dialog. Nothing of the view is used
    // after it returns.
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
      break;
  }
}

LRESULT CDeskView::OnGetStatusHint(WPARAM, LPARAM lParam) { return FillStatusHint(lParam, IDS_HINT_DESK); }
