// The assignment picker (see PickAss.h).
#include "app/PickAss.h"

#include "resources/resource.h"
#include "app/BitmapScreen.h"
#include "app/ClassroomApp.h"
#include "app/DeskView.h"
#include "base/windows/LessonRouting.h"
#include "app/MainFrame.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

enum : UINT { kBackground = IDB_PICK_BACKGROUND };

// One row per button: its control ID, the bitmaps for its released and pressed looks, and its
// top-left corner in the form's client pixels. A row's index is also the button's index in
// m_buttons, so the table and that array must keep the same order and length.
struct ButtonRow {
  UINT nID;
  UINT nUp, nDown;
  int x, y;
};
// In member order: the eight assignment buttons, then Previous and Help.
const ButtonRow kButtons[] = {
    {IDC_PICK_FIRST_BIOGRAPHY, IDB_PICK_FIRST_BIOGRAPHY_UP, IDB_PICK_FIRST_BIOGRAPHY_DOWN, 187, 58},
    {IDC_PICK_OBSERVATION, IDB_PICK_OBSERVATION_UP, IDB_PICK_OBSERVATION_DOWN, 187, 95},
    {IDC_PICK_CAUSE_EFFECT, IDB_PICK_CAUSE_EFFECT_UP, IDB_PICK_CAUSE_EFFECT_DOWN, 415, 58},
    {IDC_PICK_REPORT, IDB_PICK_REPORT_UP, IDB_PICK_REPORT_DOWN, 415, 95},
    {IDC_PICK_AUTOBIOGRAPHY, IDB_PICK_AUTOBIOGRAPHY_UP, IDB_PICK_AUTOBIOGRAPHY_DOWN, 187, 199},
    {IDC_PICK_STORY, IDB_PICK_STORY_UP, IDB_PICK_STORY_DOWN, 187, 235},
    {IDC_PICK_EVALUATION, IDB_PICK_EVALUATION_UP, IDB_PICK_EVALUATION_DOWN, 415, 199},
    {IDC_PICK_PROBLEM_SOLUTION, IDB_PICK_PROBLEM_SOLUTION_UP, IDB_PICK_PROBLEM_SOLUTION_DOWN, 415, 235},
    {IDC_PICK_PREVIOUS, IDB_PREVIOUS_UP, IDB_PREVIOUS_DOWN, 55, 351},
    {IDC_SCREEN_HELP, IDB_HELP_UP, IDB_HELP_DOWN, 9, 353},
};
// These two indexes must follow the last two rows of kButtons; a row inserted above them shifts
// both.
constexpr int kPreviousIndex = 8;
constexpr int kHelpIndex = 9;

struct PictureRow {
  UINT nID;
  int x, y;
};
// Row i is loaded into m_hPictures[i] and drawn at its x and y. The loading and drawing loops and
// the array in the header all use the count 5, so a new row means changing all of them.
const PictureRow kPictures[] = {{IDB_PICK_TITLE, 165, 0},
                                {IDB_PICK_HEADING_UPPER_LEFT, 187, 29},
                                {IDB_PICK_HEADING_LOWER_LEFT, 187, 170},
                                {IDB_PICK_HEADING_UPPER_RIGHT, 415, 29},
                                {IDB_PICK_HEADING_LOWER_RIGHT, 415, 170}};

}  // namespace

IMPLEMENT_DYNCREATE(CPickAss, CBitForm)

BEGIN_MESSAGE_MAP(CPickAss, CBitForm)
  ON_WM_ERASEBKGND()
  ON_BN_CLICKED(IDC_SCREEN_HELP, OnHelpButton)
  ON_BN_CLICKED(IDC_PICK_PREVIOUS, OnPrevious)
  ON_BN_CLICKED(IDC_PICK_FIRST_BIOGRAPHY, OnFirstBiography)
  ON_BN_CLICKED(IDC_PICK_OBSERVATION, OnObservation)
  ON_BN_CLICKED(IDC_PICK_CAUSE_EFFECT, OnCauseAndEffect)
  ON_BN_CLICKED(IDC_PICK_REPORT, OnReport)
  ON_BN_CLICKED(IDC_PICK_AUTOBIOGRAPHY, OnAutobiography)
  ON_BN_CLICKED(IDC_PICK_STORY, OnStory)
  ON_BN_CLICKED(IDC_PICK_EVALUATION, OnEvaluation)
  ON_BN_CLICKED(IDC_PICK_PROBLEM_SOLUTION, OnProblemAndSolution)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_COMMAND(ID_GUIDED_TOUR, OnGuidedTour)
  ON_BITMAP_SCREEN_ROUTING()
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CPickAss::CPickAss() : CBitForm(IDD_PICK_ASSIGNMENT) {}

// The handles start as null, so a screen destroyed before its pictures were loaded frees nothing.
CPickAss::~CPickAss() {
  for (HGLOBAL hPicture : m_hPictures) {
    if (hPicture != nullptr) ::GlobalFree(hPicture);
  }
}

void CPickAss::OnInitialUpdate() {
  // A missing picture closes the screen once it has shown.
  if (!LoadBitmapResource(&m_hDib, kBackground)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  for (int i = 0; i < 5; ++i) {
    if (!LoadBitmapResource(&m_hPictures[i], kPictures[i].nID))
      GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  // Taken over in the order IDC_PICK_FIRST_BIOGRAPHY .. IDC_PICK_PROBLEM_SOLUTION, Help, Previous; placed in the
  // order IDC_PICK_FIRST_BIOGRAPHY .. IDC_PICK_PROBLEM_SOLUTION, Previous, Help.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, kHelpIndex, kPreviousIndex})
    m_buttons[i].LoadBitmaps(kButtons[i].nID, this, m_pPalette, kButtons[i].nUp, kButtons[i].nDown);
  // Buttons are found by control ID, and one missing from the dialog template is skipped.
  // SWP_NOSIZE makes the two zeros count for nothing, so each button keeps its present size.
  for (const ButtonRow& row : kButtons) {
    if (CWnd* pButton = GetDlgItem(row.nID)) {
      pButton->SetWindowPos(nullptr, row.x, row.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      pButton->EnableWindow(TRUE);
    }
  }
  CBitForm::OnInitialUpdate();
}

// The background goes first because the title and headings lie on top of it. Returning TRUE tells
// Windows the erasing is done, so no background brush is painted over the pictures.
BOOL CPickAss::OnEraseBkgnd(CDC* pDC) {
  DrawDib(pDC, m_hDib, 0, 0);
  for (int i = 0; i < 5; ++i) DrawDib(pDC, m_hPictures[i], kPictures[i].x, kPictures[i].y);
  return TRUE;
}

void CPickAss::OnHelpButton() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_CONTENTS);
}

void CPickAss::OnPrevious() { OpenBitmapScreen(this, RUNTIME_CLASS(CDeskView)); }

// Hands the request to the main window as an ordinary command, unlike the Help button, which opens
// the help contents directly.
void CPickAss::OnContextHelp() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
}

void CPickAss::OnGuidedTour() { LaunchGuidedTour(); }

// The number comes from the handlers in the header and is not the button's position: the third
// button, cause and effect, passes 5. With 2 current, choosing 2 only shows the windows and closes
// the picker, while choosing 5 also replaces the navigator.
void CPickAss::ChooseAssignment(int n) {
  CClassroomApp* pApp = GetClassroomApp();
  CMainFrame* pMain = GetMainFrame();
  if (pApp == nullptr || pMain == nullptr) return;
  // Painting is held back while the children reappear, so they come up together instead of one by
  // one.
  pMain->LockWindowUpdate();
  pMain->ShowAllChildren();
  pMain->UnlockWindowUpdate();
  if (pApp->m_nCurrentAssignment != n) {
    pMain->CloseAssignmentPalette();
    // A stage window may refuse to close (its save cancelled), keeping the
    // old navigator open: the assignment then stays what it was.
    if (pMain->FindAssignmentPalette() == nullptr) {
      // Both members are set before the document is opened, so whatever runs during the opening
      // already finds the new number and no view class left from an earlier request.
      pApp->m_nCurrentAssignment = n;
      pApp->m_pNextViewClass = nullptr;
      if (pApp->m_pAssignmentTemplate != nullptr) pApp->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
    }
  }
  // The picker closes even when the old navigator stayed open. The message is sent, not posted, so
  // the frame and this view may be destroyed before it returns; no member may be touched after it.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

LRESULT CPickAss::OnGetStatusHint(WPARAM, LPARAM lParam) { return FillStatusHint(lParam, IDS_HINT_PICKER); }
