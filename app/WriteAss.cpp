// The navigator's window, its buttons and its frame (see WriteAss.h). The
// stage windows are in WriteAssStages.cpp, the tool commands in
// WriteAssCommands.cpp.
#include "app/WriteAss.h"

#include <algorithm>

#include "platform/win32/media/media.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "base/windows/ShellWindowMessages.h"

// Runs a side strip of buttons from which the user moves between the stages of a lesson.
// OnInitialUpdate copies the current assignment number into the view, loads and places the
// buttons, and posts WM_OPEN_FIRST_STAGE so that the first stage opens afterwards. A press on a
// group button tracks a popup menu, and the menu object's destructor puts the button back. Closing
// runs through the frame's OnSysCommand, which has the view close its listed windows before the
// strip itself goes. The globals g_nStageGroup and g_nStage hold the current position, with group
// 0 meaning that no assignment is active.
CWriteAss* g_pWriteAss = nullptr;
UINT g_nWaveDeviceId = 0;

namespace {

constexpr char kVideoLoading[] = "Please wait while video loads...";
constexpr char kNoTitle[] = "No Title Load";
constexpr char kMciErrorCaption[] = "MCI Error";
constexpr char kUnknownMciError[] = "Unknow Error";

// The controls of IDD_NAVIGATOR: faces and places.
struct ButtonPlace {
  UINT nID;
  // Bitmap resource ids of the two faces; DrawItem picks between them each time a group button is
  // drawn.
  UINT nUp, nDown;
  // Top left corner in the navigator's client area, in pixels. The table holds no size, because
  // PlaceButton leaves the size as it is.
  int x, y;
};
// The six group buttons, in group order (Introduction first).
const ButtonPlace kGroupButtons[6] = {
    {IDC_NAV_INTRODUCTION, IDB_NAV_INTRODUCTION_UP, IDB_NAV_INTRODUCTION_DOWN, 7, 80},
    {IDC_NAV_PREWRITING, IDB_NAV_PREWRITING_UP, IDB_NAV_PREWRITING_DOWN, 7, 110},
    {IDC_NAV_DRAFTING, IDB_NAV_DRAFTING_UP, IDB_NAV_DRAFTING_DOWN, 7, 140},
    {IDC_NAV_REVISING, IDB_NAV_REVISING_UP, IDB_NAV_REVISING_DOWN, 7, 170},
    {IDC_NAV_PROOFREADING, IDB_NAV_PROOFREADING_UP, IDB_NAV_PROOFREADING_DOWN, 7, 200},
    {IDC_NAV_PUBLISHING, IDB_NAV_PUBLISHING_UP, IDB_NAV_PUBLISHING_DOWN, 7, 230},
};
const ButtonPlace kIntroScreenButton = {ID_NAV_INTRO, IDB_INTRO_UP, IDB_INTRO_DOWN, 11, 265};
const ButtonPlace kDeskButton = {ID_NAV_DESK, IDB_DESK_UP, IDB_DESK_DOWN, 81, 265};
const ButtonPlace kHelpButton = {ID_NAV_HELP, IDB_HELP_UP, IDB_HELP_DOWN, 9, 353};
const ButtonPlace kPreviousButton = {ID_ASSIGNMENT_PREVIOUS, IDB_PREVIOUS_UP, IDB_PREVIOUS_DOWN, 55, 351};
const ButtonPlace kNextButton = {ID_ASSIGNMENT_NEXT, IDB_NEXT_UP, IDB_NEXT_DOWN, 118, 351};

// Falls back to a fixed text when MCI has no description for the code, so the box is never empty.
// The box is shown without an owner while there is no main window.
void ShowMciError(MCIERROR nError) {
  char text[256] = {};
  if (!::mciGetErrorString(nError, text, sizeof text) || text[0] == '\0') lstrcpynA(text, kUnknownMciError, sizeof text);
  AfxShowMessageBox(AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr, text, kMciErrorCaption,
                    MB_OK | MB_ICONEXCLAMATION);
}

void OpenWaveDevice() {
  MCI_OPEN_PARMS parms = {};
  // With MCI_OPEN_TYPE_ID the field carries a numeric device type instead of a pointer to a name,
  // hence the cast. Dropping that flag would make MCI read the number as a string address.
  parms.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(MCI_DEVTYPE_WAVEFORM_AUDIO));
  const MCIERROR nError =
      ::mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&parms));
  if (nError != 0) {
    ShowMciError(nError);
    return;
  }
  // Stored only after a successful open. After a failure the id keeps the 0 the constructor gave
  // it, and CloseWaveDevice then has nothing to do.
  g_nWaveDeviceId = parms.wDeviceID;
}

// Does nothing for id 0, so it may be called after a failed open or a second time after a
// successful close. The id is cleared only when MCI confirms the close.
void CloseWaveDevice() {
  if (g_nWaveDeviceId == 0) return;
  const MCIERROR nError = ::mciSendCommand(g_nWaveDeviceId, MCI_CLOSE, 0, 0);
  if (nError != 0) {
    ShowMciError(nError);
    return;
  }
  g_nWaveDeviceId = 0;
}

// Moves and enables one control; a control missing from the dialog is skipped. The zero width and
// height are ignored because of SWP_NOSIZE.
void PlaceButton(CWnd* pParent, const ButtonPlace& place) {
  if (CWnd* pButton = pParent->GetDlgItem(place.nID)) {
    pButton->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pButton->EnableWindow(TRUE);
  }
}

}  // namespace

// ---- CStageButton ----

BEGIN_MESSAGE_MAP(CStageButton, CDibButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CStageButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  // Any one of three states gives the down face: the button is pressed, its menu is open, or its
  // group is current. A button without a down bitmap keeps its up face in all of them.
  const bool bDown = (lpDIS->itemState & ODS_SELECTED) != 0 || m_bMenuOpen || m_bUseAlternate;
  DrawDib(pDC, bDown && m_hDibDown != nullptr ? m_hDibDown : m_hDibUp, 0, 0);
}

// Runs the whole life of the menu within one call. The base class handles the press first, then
// the menu is looked up by control id in STAGE_GROUP_TABLE and tracked at the button's top right
// corner.
void CStageButton::OnLButtonDown(UINT nFlags, CPoint point) {
  CDibButton::OnLButtonDown(nFlags, point);
  m_bMenuOpen = TRUE;
  CRect rc;
  GetWindowRect(&rc);
  UINT nMenu = 0;
  for (const StageGroupRow& row : STAGE_GROUP_TABLE) {
    if (row.nButtonControl == static_cast<UINT>(GetDlgCtrlID())) nMenu = row.nPopupMenu;
  }
  // Declared before the checks on purpose: its destructor calls OnMenuClosed when this function
  // ends, so m_bMenuOpen is reset even when no table row matched or the menu failed to load.
  CStagePopupMenu menu(this);
  // The down face shows while the menu is open.
  Invalidate();
  // Paints the down face at once; Invalidate alone would only mark the button for a later paint,
  // after tracking has begun.
  UpdateWindow();
  if (nMenu != 0 && menu.LoadMenu(nMenu)) {
    // The main window owns the menu, so the chosen stage command goes to it and not to this
    // button.
    if (CMenu* pPopup = menu.GetSubMenu(0))
      pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.right, rc.top, AfxGetMainWnd());
  }
}

void CStageButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The button's own handling of the double click presses it as a click
  // does; the menu then opens as for a single press.
  OnLButtonDown(nFlags, point);
}

// Posted rather than sent, so the change of focus is complete before OnShowCurrentStage runs.
void CStageButton::OnKillFocus(CWnd* pNewWnd) {
  CDibButton::OnKillFocus(pNewWnd);
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_SHOW_CURRENT_STAGE, 0, 0);
}

void CStageButton::OnMenuClosed() {
  // Cleared before the redraw below, or DrawItem would still choose the down face. When the button
  // has the focus, the SetFocus call also leads to OnKillFocus, which posts WM_SHOW_CURRENT_STAGE.
  m_bMenuOpen = FALSE;
  if (CWnd* pParent = GetParent()) {
    pParent->SetFocus();
    // The button may not have had the focus; its face changes all the same.
    RedrawInParent();
  }
}

// The window check keeps a button whose window was destroyed while the menu was open from being
// asked to redraw.
CStagePopupMenu::~CStagePopupMenu() {
  if (m_pOwner != nullptr && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->OnMenuClosed();
}

// ---- CWriteAss: the window ----

IMPLEMENT_DYNCREATE(CWriteAss, CBitForm)

BEGIN_MESSAGE_MAP(CWriteAss, CBitForm)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_MBUTTONUP, OnOtherButtonUp)
  ON_MESSAGE(WM_RBUTTONUP, OnOtherButtonUp)
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_CLOSE_EMPTY_PALETTE, OnCloseEmptyPalette)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  // Stages (WriteAssStages.cpp).
  ON_MESSAGE(WM_SHOW_CURRENT_STAGE, OnShowCurrentStage)
  ON_MESSAGE(WM_OPEN_FIRST_STAGE, OnOpenFirstStage)
  ON_COMMAND_RANGE(ID_STAGE_HELLO, ID_STAGE_REFLECTION, OnStageCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_STAGE_HELLO, ID_STAGE_REFLECTION, OnUpdateLessonCommand)
  ON_UPDATE_COMMAND_UI(ID_START_OVER, OnUpdateLessonCommand)
  ON_COMMAND(ID_ASSIGNMENT_NEXT, OnNext)
  ON_COMMAND(ID_ASSIGNMENT_PREVIOUS, OnPrevious)
  // Other commands (WriteAssCommands.cpp).
  ON_COMMAND(ID_NAV_DESK, OnNavDesk)
  ON_COMMAND(ID_NAV_INTRO, OnNavIntro)
  ON_COMMAND(ID_NAV_HELP, OnNavHelp)
  ON_COMMAND(ID_CONTEXT_HELP, OnAssignmentHelp)
  ON_COMMAND(ID_MEDIA_CENTER, OnMediaCenter)
  ON_COMMAND(ID_WORD_PROCESSOR, OnWordProcessor)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnWritingAssignments)
  ON_COMMAND(ID_MESSAGES, OnMessages)
  ON_COMMAND(ID_CONFERENCING, OnConferencing)
  ON_COMMAND(ID_DICTIONARY, OnDictionary)
  ON_COMMAND(ID_JOURNAL, OnJournal)
  ON_MESSAGE(WM_OPEN_JOURNAL, OnOpenJournal)
  ON_COMMAND(ID_READ_DOCUMENT, OnReadDocumentCommand)
  ON_MESSAGE(WM_READ_DOCUMENT, OnReadDocument)
  ON_COMMAND(ID_ANNOUNCEMENTS, OnAnnouncements)
  ON_COMMAND(ID_POST_ANNOUNCEMENTS, OnPostAnnouncements)
  ON_MESSAGE(WM_OPEN_ANNOUNCEMENTS, OnOpenAnnouncements)
  ON_COMMAND(ID_TURN_IN_DOCUMENT, OnTurnInDocument)
  ON_COMMAND(ID_CONFERENCE_TRANSCRIPT, OnConferenceTranscript)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_GUIDED_TOUR, OnGuidedTour)
  ON_COMMAND_RANGE(ID_ADD_NEW_CLASSES, ID_MODIFY_CLASS_INFO, OnClassToolCommand)
  ON_COMMAND_RANGE(ID_CHANGE_USERS_INFO, ID_CHANGE_USERS_INFO, OnClassToolCommand)
  ON_UPDATE_COMMAND_UI(ID_ADD_NEW_CLASSES, OnUpdateAdministratorTool)
  ON_UPDATE_COMMAND_UI(ID_MODIFY_CLASS_INFO, OnUpdateAdministratorTool)
  ON_UPDATE_COMMAND_UI(ID_CHANGE_USERS_INFO, OnUpdateInstructorTool)
  ON_UPDATE_COMMAND_UI(ID_POST_ANNOUNCEMENTS, OnUpdateInstructorTool)
  ON_UPDATE_COMMAND_UI(ID_CONFERENCE_TRANSCRIPT, OnUpdateInstructorTool)
  ON_COMMAND(ID_START_OVER, OnStartOver)
END_MESSAGE_MAP()

CWriteAss::CWriteAss() : CBitForm(IDD_NAVIGATOR) {
  g_strLessonVideoDir.Empty();
  g_strLessonAudioDir.Empty();
  g_strLessonPromptDir.Empty();
  g_strLessonTextDir.Empty();
  const CClassroomApp* pApp = GetClassroomApp();
  // Group 1 is the Introduction group; 0 stands for a navigator opened without an assignment.
  // OnInitialUpdate sets the group again by the same rule.
  g_nStageGroup = pApp != nullptr && pApp->m_nCurrentAssignment != 0 ? 1 : 0;
  g_nStage = 0;
  // Must come before OpenWaveDevice, which leaves the id untouched when the open fails.
  g_nWaveDeviceId = 0;
  OpenWaveDevice();
}

CWriteAss::~CWriteAss() {
  CloseWaveDevice();
  if (m_hTitleDib != nullptr) ::GlobalFree(m_hTitleDib);
  // Covers a navigator destroyed without passing through CLeftPal::OnSysCommand, which otherwise
  // clears the number.
  if (CClassroomApp* pApp = GetClassroomApp()) pApp->m_nCurrentAssignment = 0;
  // Nothing may reach a navigator that is gone.
  if (g_pWriteAss == this) g_pWriteAss = nullptr;
}

// Hands m_nAssignment on, so that member must be set before the call. Without the application
// object or the main frame it returns and sets nothing up.
void CWriteAss::SetupForAssignment() {
  CClassroomApp* pApp = GetClassroomApp();
  CMainFrame* pMain = GetMainFrame();
  if (pApp == nullptr || pMain == nullptr) return;
  SetupAssignmentContext(m_nAssignment, pApp->Roots(), pMain->GetUserFolder());
}

// The order matters: the assignment number is copied first, since SetupForAssignment and the
// choice of buttons depend on it, and the first stage is only requested once the buttons are in
// place.
void CWriteAss::OnInitialUpdate() {
  // The background is painted around the buttons, never over them: a
  // repaint of the navigator that comes after a button's own (a palette
  // realised on activation while a stage menu is open) would otherwise
  // leave that button covered by the background picture.
  ModifyStyle(0, WS_CLIPCHILDREN);
  CClassroomApp* pApp = GetClassroomApp();
  // The view keeps its own copy because the application's number is cleared while the view still
  // exists, at the start of closing. OnEraseBkgnd goes by this copy and so keeps drawing the title
  // until the end.
  m_nAssignment = pApp != nullptr ? pApp->m_nCurrentAssignment : 0;
  const bool bAssignment = m_nAssignment != 0;
  if (bAssignment) {
    g_nStageGroup = 1;
    m_btnIntro.m_bUseAlternate = TRUE;
  } else {
    g_nStageGroup = 0;
    g_nStage = 0;
  }
  g_pWriteAss = this;
  m_nTitleX = 7;
  m_nTitleY = 5;
  // Frees the title of an earlier call, so running this function again does not leak it. The
  // pointer is then cleared, so a failed load leaves no freed handle for the destructor.
  if (m_hTitleDib != nullptr) ::GlobalFree(m_hTitleDib);
  m_hTitleDib = nullptr;

  // Without its background the navigator goes again (the rest still runs).
  if (!LoadBitmapResource(&m_hDib, IDB_NAVIGATOR_BACKGROUND)) GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  SetupForAssignment();

  if (bAssignment) {
    if (!LoadBitmapResource(&m_hTitleDib, g_idsStageBitmaps.idNavigatorTitle)) {
      if (pApp != nullptr) pApp->ShowMessage(kNoTitle);
    }
    // The table counts from 0 and GroupButton from 1: g = 2 takes the Drafting row and loads it
    // into GroupButton(3), which is m_btnDraft.
    for (int g = 0; g < 6; ++g) {
      GroupButton(g + 1)->LoadBitmaps(kGroupButtons[g].nID, this, m_pPalette, kGroupButtons[g].nUp,
                                      kGroupButtons[g].nDown);
    }
    m_btnNext.LoadBitmaps(kNextButton.nID, this, m_pPalette, kNextButton.nUp, kNextButton.nDown);
  } else {
    // Without an assignment there are no stages to choose, so the six group buttons and Next are
    // hidden and get no bitmaps here.
    for (const ButtonPlace& place : kGroupButtons) {
      if (CWnd* pButton = GetDlgItem(place.nID)) pButton->ShowWindow(SW_HIDE);
    }
    if (CWnd* pNext = GetDlgItem(kNextButton.nID)) pNext->ShowWindow(SW_HIDE);
  }
  m_btnHelp.LoadBitmaps(kHelpButton.nID, this, m_pPalette, kHelpButton.nUp, kHelpButton.nDown);
  m_btnPrevious.LoadBitmaps(kPreviousButton.nID, this, m_pPalette, kPreviousButton.nUp, kPreviousButton.nDown);
  m_btnIntroScreen.LoadBitmaps(kIntroScreenButton.nID, this, m_pPalette, kIntroScreenButton.nUp,
                               kIntroScreenButton.nDown);
  m_btnDesk.LoadBitmaps(kDeskButton.nID, this, m_pPalette, kDeskButton.nUp, kDeskButton.nDown);

  if (bAssignment) {
    for (const ButtonPlace& place : kGroupButtons) PlaceButton(this, place);
  }
  for (const ButtonPlace* pPlace : {&kIntroScreenButton, &kDeskButton, &kHelpButton, &kPreviousButton})
    PlaceButton(this, *pPlace);
  if (bAssignment) {
    PlaceButton(this, kNextButton);
    m_btnIntro.m_bUseAlternate = TRUE;
  }

  CBitForm::OnInitialUpdate();

  // Puts the frame beneath its sibling windows without moving, resizing or activating it, so it
  // does not cover a window already open.
  if (CFrameWnd* pFrame = GetParentFrame()) {
    ::SetWindowPos(pFrame->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
  }
  if (pApp != nullptr) pApp->OnIdle(0);
  if (bAssignment) {
    // With 0 as the message id, the text in lParam is shown as it stands.
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(kVideoLoading));
    // Posted, so this function finishes before OnOpenFirstStage starts to open a window.
    PostMessage(WM_OPEN_FIRST_STAGE, 0, 0);
  }
}

void CWriteAss::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Maps group numbers 1 to 6 to their buttons and gives null for anything else, including the 0 of
// a navigator without an assignment. ReleaseGroupButton relies on that null.
CStageButton* CWriteAss::GroupButton(int nGroup) {
  CStageButton* buttons[6] = {&m_btnIntro, &m_btnPrewrite, &m_btnDraft, &m_btnRevise, &m_btnProof, &m_btnPublish};
  return nGroup >= 1 && nGroup <= 6 ? buttons[nGroup - 1] : nullptr;
}

BOOL CWriteAss::OnEraseBkgnd(CDC* pDC) {
  DrawDib(pDC, m_hDib, 0, 0);
  if (m_nAssignment != 0) DrawDib(pDC, m_hTitleDib, m_nTitleX, m_nTitleY);
  // TRUE tells Windows that the background is done, so it does not erase over the pictures just
  // drawn.
  return TRUE;
}

void CWriteAss::OnLButtonDown(UINT, CPoint) {
  Default();
  // With the capture held, the release reaches OnLButtonUp even when the mouse has left the
  // navigator by then.
  SetCapture();
}

void CWriteAss::OnLButtonUp(UINT, CPoint point) {
  Default();
  // Without the capture the press did not begin here, and the release is not treated as a click. A
  // release outside the client area cancels the click but still gives the capture up.
  if (::GetCapture() != m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) PostMessage(WM_SHOW_CURRENT_STAGE, 0, 0);
  ::ReleaseCapture();
}

LRESULT CWriteAss::OnOtherButtonUp(WPARAM, LPARAM) {
  const LRESULT result = Default();
  PostMessage(WM_SHOW_CURRENT_STAGE, 0, 0);
  return result;
}

void CWriteAss::OnSetFocus(CWnd* pOldWnd) { CBitForm::OnSetFocus(pOldWnd); }

// Closes the navigator once its last stage window is gone. The list is pruned first, because an
// entry for a vanished frame would keep the navigator open. Without an assignment an empty list is
// normal and nothing closes.
LRESULT CWriteAss::OnCloseEmptyPalette(WPARAM, LPARAM) {
  PruneStageFrames();
  const CClassroomApp* pApp = GetClassroomApp();
  if (pApp != nullptr && pApp->m_nCurrentAssignment != 0 && m_listStageFrames.empty()) {
    // The close is sent, so this view may already be destroyed when the call returns; no member
    // may be used after it.
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

// The hint travels back through the caller's CString, whose address is in lParam; the result is 0
// either way. A null address is ignored.
LRESULT CWriteAss::OnGetStatusHint(WPARAM, LPARAM lParam) {
  if (auto* pHint = reinterpret_cast<CString*>(lParam)) {
    const CClassroomApp* pApp = GetClassroomApp();
    AfxLoadString(pApp != nullptr && pApp->m_nCurrentAssignment != 0 ? IDS_HINT_NAVIGATOR : IDS_HINT_NAVIGATOR_EMPTY,
                  *pHint);
  }
  return 0;
}

// Makes the button of g_nStageGroup the only one shown down. Buttons already in the right state
// are skipped to avoid flicker: going from group 2 to group 3 redraws just those two.
void CWriteAss::UpdateGroupButtons() {
  if (g_nStageGroup < 1 || g_nStageGroup > 6) return;
  for (int g = 1; g <= 6; ++g) {
    CStageButton* pButton = GroupButton(g);
    const BOOL bCurrent = g == g_nStageGroup;
    if (pButton->m_bUseAlternate == bCurrent) continue;
    pButton->m_bUseAlternate = bCurrent;
    if (::IsWindow(pButton->m_hWnd)) pButton->RedrawInParent();
  }
}

// Raises the current group's button but leaves g_nStageGroup alone, so the next UpdateGroupButtons
// puts it down again.
void CWriteAss::ReleaseGroupButton() {
  CStageButton* pButton = GroupButton(g_nStageGroup);
  if (pButton == nullptr || !pButton->m_bUseAlternate) return;
  pButton->m_bUseAlternate = FALSE;
  if (::IsWindow(pButton->m_hWnd)) pButton->RedrawInParent();
}

// Brings pending paints to the screen now instead of waiting for the message loop, then runs one
// idle pass. Buttons that have no window are skipped.
void CWriteAss::RefreshButtons() {
  UpdateWindow();
  CWnd* buttons[] = {&m_btnIntro,       &m_btnPrewrite, &m_btnDraft, &m_btnRevise,   &m_btnProof, &m_btnPublish,
                     &m_btnIntroScreen, &m_btnDesk,     &m_btnNext,  &m_btnPrevious, &m_btnHelp};
  for (CWnd* pButton : buttons) {
    if (::IsWindow(pButton->m_hWnd)) pButton->UpdateWindow();
  }
  if (CWinApp* pApp = AfxGetApp()) pApp->OnIdle(0);
}

// Works from the tail of the list. Each pass either returns FALSE or removes the frame it handled,
// so the loop ends; an empty list gives TRUE at once.
BOOL CWriteAss::CloseAllStageFrames() {
  PruneStageFrames();
  while (!m_listStageFrames.empty()) {
    CMDIChildWnd* pFrame = m_listStageFrames.back();
    // Saved before the close, since the frame object may be deleted by it. Afterwards pFrame is
    // only compared, and the lookup by handle guards against a handle that Windows has given to
    // another window.
    const HWND hFrame = pFrame->m_hWnd;
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    if (::IsWindow(hFrame) && CWnd::FromHandlePermanent(hFrame) == pFrame) {
      // Its save was cancelled: it stays open, listed, and so does the
      // navigator with the older windows.
      return FALSE;
    }
    // A frame that went without telling the navigator leaves the list here.
    m_listStageFrames.erase(std::remove(m_listStageFrames.begin(), m_listStageFrames.end(), pFrame),
                            m_listStageFrames.end());
  }
  return TRUE;
}

// Keeps just the listed frames that are still children of the MDI client window. Without a main
// frame nothing counts as live and the list ends up empty.
void CWriteAss::PruneStageFrames() {
  CMainFrame* pMain = GetMainFrame();
  std::vector<CMDIChildWnd*> live;
  if (pMain != nullptr && ::IsWindow(pMain->m_hWndMDIClient)) {
    for (HWND h = ::GetWindow(pMain->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      // The cast is unchecked, which is enough because these pointers serve only for comparison;
      // do not call through them.
      if (CWnd* pWnd = CWnd::FromHandlePermanent(h)) live.push_back(static_cast<CMDIChildWnd*>(pWnd));
    }
  }
  // Compared as pointers only: a frame that is gone is never touched.
  m_listStageFrames.erase(std::remove_if(m_listStageFrames.begin(), m_listStageFrames.end(),
                                         [&](CMDIChildWnd* p) {
                                           return std::find(live.begin(), live.end(), p) == live.end();
                                         }),
                          m_listStageFrames.end());
}

// ---- CLeftPal ----

IMPLEMENT_DYNCREATE(CLeftPal, CPalWnd)

BEGIN_MESSAGE_MAP(CLeftPal, CPalWnd)
  ON_WM_SYSCOMMAND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

BOOL CLeftPal::PreCreateWindow(CREATESTRUCT& cs) {
  // Replaces the whole style rather than adding to it, which drops the caption, the border and the
  // system menu.
  cs.style = WS_CHILD;
  // No caption shows it; the Window menu lists the navigator by this name.
  cs.lpszName = "Navigator";
  return CPalWnd::PreCreateWindow(cs);
}

void CLeftPal::PositionFrame() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return;
  CRect client;
  // A client rectangle starts at 0, 0, so the frame goes to the top left corner of its parent at a
  // fixed size, whatever the size of the main window.
  pMain->GetClientRect(&client);
  ::SetWindowPos(m_hWnd, nullptr, client.left, client.top, 165, 420, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLeftPal::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of the command itself, so they are masked off for the
  // comparison. 0xF060 is a plain SC_CLOSE and goes on; 0xF063 also matches here but is dropped by
  // the next test.
  if ((nID & 0xFFF0) == SC_CLOSE) {
    // As every bitmap frame: only the program's own plain close counts.
    if ((nID & 0x000F) != 0) return;
    if (auto* pNavigator = DYNAMIC_DOWNCAST(CWriteAss, GetActiveView())) {
      // A stage window that stays open keeps the navigator and the
      // assignment with it.
      if (!pNavigator->CloseAllStageFrames()) return;
    }
    // Cleared only after every stage window agreed to close. From here on OnCloseEmptyPalette
    // finds no assignment and does not send a second close.
    if (CClassroomApp* pApp = GetClassroomApp()) pApp->m_nCurrentAssignment = 0;
  }
  CPalWnd::OnSysCommand(nID, lParam);
}

// Replaces only the idle message by the navigator's own hint; other messages pass unchanged. The
// hint goes on as text with id 0, and the local string lives until that call returns.
LRESULT CLeftPal::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  const CClassroomApp* pApp = GetClassroomApp();
  CString hint;
  AfxLoadString(pApp != nullptr && pApp->m_nCurrentAssignment != 0 ? IDS_HINT_NAVIGATOR : IDS_HINT_NAVIGATOR_EMPTY,
                hint);
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void CLeftPal::OnDestroy() {
  CPalWnd::OnDestroy();
  // Otherwise the hint bar keeps this navigator's hint: the screen left
  // active gives its own once the navigator is gone.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}
