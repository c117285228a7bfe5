// The movie screens (see VidView.h).
#include "lessons/VidView.h"

#include <cstdlib>

#include "lessons/Audview.h"
#include "lessons/Guidbmp.h"
#include "lessons/StageProtocol.h"
#include "lessons/TryDoc.h"
#include "platform/win32/media/media.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/WaitCursor.h"

namespace {
// The pause before a movie sleeps in slices this long between looks at the messages.
constexpr DWORD kMoviePauseSliceMs = 10;
}  // namespace

// Maps a CPU type number to the pause, in milliseconds, that WaitForMovieWindow makes before the
// movie plays. Slower processors get longer: 386 gives 1000 and 586 gives 250. Other values,
// including the 0 passed when there is no application object, give no pause.
DWORD MoviePauseMs(WORD wProcessorType) {
  switch (wProcessorType) {
    case 386: return 1000;
    case 486: return 500;
    case 586: return 250;
    default: return 0;
  }
}

// Topics lie 1000 apart from 11700 up: assignment 1 gives 11700, assignment 3 gives 13700,
// assignment 8 gives 18700. The range is not checked here; CGuidVid::OnContextHelp calls it only
// for 1 to 8.
UINT RevisingGuideHelpTopic(int nAssignment) { return 11700u + 1000u * static_cast<UINT>(nAssignment - 1); }

// ---- CVidView ----

IMPLEMENT_DYNCREATE(CVidView, CBitForm)

BEGIN_MESSAGE_MAP(CVidView, CBitForm)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
  ON_MESSAGE(WM_REALIZE_PALETTE, OnRealizePalette)
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_START_MOVIE, OnStartMovie)
END_MESSAGE_MAP()

CVidView::CVidView() : CVidView(IDD_GUIDE_VIEW) {}

// The stage group and stage are copied from the globals at construction, so this view keeps
// reporting the stage it was made for even if the globals move on later. The double-click time
// comes from the application's profile, with 452 ms as the default.
CVidView::CVidView(UINT nIDTemplate) : CBitForm(nIDTemplate), m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {
  CWinApp* pApp = AfxGetApp();
  m_nDoubleClickTime = pApp != nullptr ? static_cast<int>(pApp->GetProfileInt("Windows", "DoubleClickSpeed", 452)) : 452;
}

CVidView::~CVidView() {
  // Only a movie this view opened is closed: another screen may use an
  // alias of the same name.
  if (m_bOpened) SendMovieCommand("close %s");
  // The view owns this global memory block, which the SetupForAssignment overrides load into
  // m_hPicture.
  if (m_hPicture != nullptr) ::GlobalFree(m_hPicture);
}

// pszFormat must hold exactly one %s, which the alias fills: with the alias "try", "pause %s"
// becomes "pause try". bCallback passes this window as the one to be told, which a command with
// "notify" needs for MM_MCINOTIFY to arrive here. The result is the MCI error, 0 for success.
MCIERROR CVidView::SendMovieCommand(LPCTSTR pszFormat, LPSTR pszReturn, UINT nReturn, BOOL bCallback) {
  CString strCommand;
  strCommand.Format(pszFormat, static_cast<LPCTSTR>(m_strAlias));
  return ::mciSendStringA(strCommand, pszReturn, nReturn, bCallback ? GetSafeHwnd() : nullptr);
}

// A failed load does not stop the caller: the method returns normally after CloseViewFrame, so the
// rest of the setup still runs.
void CVidView::LoadPictureOrClose(HGLOBAL* phSlot, UINT nID) {
  if (!LoadBitmapResource(phSlot, nID)) CloseViewFrame(this);
}

void CVidView::ReadColours() {
  m_clrWindow = ::GetSysColor(COLOR_WINDOW);
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  // The brush is made only once, because CreateSolidBrush needs a CBrush with no handle attached.
  if (m_brushBackground.GetSafeHandle() == nullptr) m_brushBackground.CreateSolidBrush(m_clrWindow);
}

// A length of 0 means not known yet; OpenMovie fills it in. The overrides call this first and then
// set the alias, movie file, pictures and positions.
void CVidView::SetupForAssignment() { m_nMovieLength = 0; }

void CVidView::OnInitialUpdate() {
  // Must come first: it sets m_strMovieFile, which the preload below needs.
  SetupForAssignment();
  // The movie opens once the screen is painted; the back end reads it and
  // decodes its first frame while the screen is made and painted.
  if (!m_strMovieFile.IsEmpty()) ::MediaPreloadMovieFile(m_strMovieFile);
  CBitForm::OnInitialUpdate();
  ReadColours();
}

// Opens the movie as a child window of this view, moves it to m_ptMovie without changing its size,
// and records its length and rectangle. On failure the MCI error text is shown and FALSE returned,
// with nothing left open under the alias.
BOOL CVidView::OpenMovie() {
  char szError[260];
  CString strOpen;
  strOpen.Format("open %s alias %s parent %d style child type QTWVideo", static_cast<LPCTSTR>(m_strMovieFile),
                 static_cast<LPCTSTR>(m_strAlias), static_cast<int>(reinterpret_cast<INT_PTR>(GetSafeHwnd())));
  MCIERROR err = ::mciSendStringA(strOpen, nullptr, 0, nullptr);
  if (err != 0) {
    ::mciGetErrorStringA(err, szError, sizeof szError);
    AfxMessageBox(szError);
    return FALSE;
  }
  // Set as soon as the alias exists, so that the destructor closes it. The failure path below
  // closes the alias itself and clears the flag, so it is not closed twice.
  m_bOpened = TRUE;
  SendMovieCommand("cue %s output to start");
  char szAnswer[260] = {};
  err = SendMovieCommand("status %s window handle", szAnswer, sizeof szAnswer);
  if (err != 0) {
    ::mciGetErrorStringA(err, szError, sizeof szError);
    AfxMessageBox(szError);
    SendMovieCommand("close %s");
    m_bOpened = FALSE;
    return FALSE;
  }
  // MCI answers with the window handle as decimal text, so it is parsed back into a number and
  // cast.
  m_hMovieWnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(szAnswer, nullptr, 10)));
  ::SetWindowPos(m_hMovieWnd, nullptr, m_ptMovie.x, m_ptMovie.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  char szLength[64] = {};
  // If the length can't be read it stays 0, and Play then starts from the beginning each time.
  if (SendMovieCommand("status %s length", szLength, sizeof szLength) == 0)
    m_nMovieLength = static_cast<int>(std::strtol(szLength, nullptr, 10));
  CRect rc;
  ::GetWindowRect(m_hMovieWnd, &rc);
  // GetWindowRect gives screen coordinates; OnLButtonUp compares m_rcMovie with points in client
  // coordinates.
  ScreenToClient(&rc);
  m_rcMovie = rc;
  return TRUE;
}

// Holds the start back for MoviePauseMs while still handling messages and idle work, so the screen
// can finish painting. Pumping messages means other handlers can run during the wait, even one
// that destroys this view; OnStartMovie allows for that.
void CVidView::WaitForMovieWindow() {
  HCURSOR hOld = ShowWaitCursor();
  const DWORD dwStart = ::GetTickCount();
  CShellApp* pApp = GetShellApp();
  const DWORD dwPause = MoviePauseMs(pApp != nullptr ? pApp->m_wProcessorType : 0);
  if (pApp != nullptr) {
    pApp->OnIdle(0);
    pApp->OnIdle(1);
  }
  for (;;) {
    const DWORD dwNow = ::GetTickCount();
    // If the tick count wraps to zero during the wait, this difference comes out huge and the
    // pause simply ends early.
    const DWORD dwElapsed = dwNow >= dwStart ? dwNow - dwStart : dwStart - dwNow;
    // Tested before any message is looked at, so a pause of 0 leaves the loop on its first pass.
    if (dwElapsed >= dwPause) break;
    MSG msg;
    // The message is only looked at here; PumpMessage takes it off the queue and dispatches it.
    if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // A quit request ends the wait and is posted again, so that the application's main loop gets
      // to act on it.
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(1);
        break;
      }
      if (pApp != nullptr) pApp->PumpMessage();
    } else {
      ::Sleep(kMoviePauseSliceMs);
    }
    if (pApp != nullptr) pApp->OnIdle(0);
  }
  // The pause was there so the movie's window would be on the screen before
  // the movie plays; on today's processors it is 0, so the window is
  // painted here instead (its cued first frame), whatever the processor.
  if (::IsWindow(m_hMovieWnd) && ::IsWindowVisible(m_hMovieWnd)) ::UpdateWindow(m_hMovieWnd);
  RestoreCursor(hOld);
}

// Starts the movie in two steps, chosen by wParam. 0, from the first erase, opens and shows the
// movie, waits, then posts 1, which plays it. 2, from CTryVid, opens and shows it but leaves
// playing to the movie controller.
LRESULT CVidView::OnStartMovie(WPARAM wParam, LPARAM) {
  const BOOL bFirst = m_bFirstPaint;
  // Cleared before OpenMovie, whose error box can cause a repaint; OnEraseBkgnd would otherwise
  // post another start. A movie that fails to open is therefore not tried again by later paints.
  m_bFirstPaint = FALSE;
  if (wParam != 1) {
    if (!OpenMovie()) return 0;
    SendMovieCommand("realize %s background", nullptr, 0, TRUE);
    if (m_bController) {
      SendMovieCommand("set %s use movie controller on", nullptr, 0, TRUE);
      SendMovieCommand("set %s growbox off", nullptr, 0, TRUE);
    }
    SendMovieCommand("cue %s output to start");
  }
  if (bFirst) {
    SendMovieCommand("window %s state show");
    if (wParam != 2) {
      // The handle is copied because messages pumped during the wait can destroy this view. After
      // the wait only the copy is used, and only if it is still a window.
      HWND hSelf = GetSafeHwnd();
      WaitForMovieWindow();
      if (::IsWindow(hSelf)) ::PostMessageA(hSelf, WM_START_MOVIE, 1, 0);
    }
  } else {
    // "notify" makes MCI send MM_MCINOTIFY at the end of the movie, which leads to OnMciNotify and
    // Stop.
    SendMovieCommand("play %s notify", m_szMciResult, sizeof m_szMciResult, TRUE);
  }
  return 1;
}

void CVidView::Pause() { SendMovieCommand("pause %s", m_szMciResult, sizeof m_szMciResult, TRUE); }

// Resumes from the current position, or starts again from 0 if the movie is at its end. With a
// length of 3000, position 1200 resumes and position 3000 restarts. It also restarts if the
// position can't be read.
void CVidView::Play() {
  char szPosition[64] = {};
  bool bResume = false;
  if (SendMovieCommand("status %s position", szPosition, sizeof szPosition) == 0) {
    unsigned long nPosition = std::strtoul(szPosition, nullptr, 10);
    bResume = nPosition < static_cast<unsigned long>(static_cast<unsigned>(m_nMovieLength));
  }
  SendMovieCommand(bResume ? "play %s notify" : "play %s from 0 notify", m_szMciResult, sizeof m_szMciResult, TRUE);
}

void CVidView::Stop() { SendMovieCommand("stop %s", m_szMciResult, sizeof m_szMciResult, TRUE); }

// True only if the view's own frame is the active MDI child; with no main frame or no active child
// it is false.
static bool IsActiveChildOf(CView* pView) {
  CShellFrame* pMain = GetShellFrame();
  if (pMain == nullptr) return false;
  CMDIChildWnd* pActive = pMain->MDIGetActive();
  return pActive != nullptr && pActive == pView->GetParentFrame();
}

// Clicks on the movie go to the movie's own window, not to this view, so they are caught here
// before dispatch. One click pauses and a second within the double-click time plays. The message
// is still passed on afterwards.
BOOL CVidView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_LBUTTONDOWN && m_hMovieWnd != nullptr && pMsg->hwnd == m_hMovieWnd && m_bActive &&
      IsActiveChildOf(this)) {
    const DWORD dwTime = pMsg->time;
    const DWORD dwGap = dwTime >= m_dwLastClick ? dwTime - m_dwLastClick : m_dwLastClick - dwTime;
    // With 452 ms, clicks at 10000 and 10300 are 300 apart and so play. The time is then reset to
    // 0, which means no earlier click, so a third click at 10400 pauses instead of counting as
    // another double click.
    if (m_dwLastClick != 0 && dwGap < static_cast<DWORD>(m_nDoubleClickTime)) {
      m_dwLastClick = 0;
      Play();
    } else {
      Pause();
      m_dwLastClick = dwTime;
    }
  }
  return CBitForm::PreTranslateMessage(pMsg);
}

LRESULT CVidView::OnMciNotify(WPARAM wParam, LPARAM) {
  // MCI also notifies when a play is aborted or superseded by another command; only a real end
  // counts. A movie that ends behind another child window is ignored too.
  if (wParam == MCI_NOTIFY_SUCCESSFUL && IsActiveChildOf(this)) Stop();
  return 1;
}

void CVidView::OnLButtonDown(UINT nFlags, CPoint point) {
  Default();
  // Capture brings the button release here even if the mouse has left the view, and shows
  // OnLButtonUp that the press began here.
  SetCapture();
}

void CVidView::OnLButtonUp(UINT nFlags, CPoint point) {
  Default();
  if (::GetCapture() == GetSafeHwnd()) {
    CRect rcClient;
    GetClientRect(&rcClient);
    // Only a release on the background around the movie stops it. One on the movie, or dragged
    // outside the view, does nothing.
    if (!m_rcMovie.PtInRect(point) && rcClient.PtInRect(point)) Stop();
    ::ReleaseCapture();
  }
}

HBRUSH CVidView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(m_clrWindow);
    pDC->SetTextColor(m_clrText);
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  }
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CVidView::OnRealizePalette(WPARAM wParam, LPARAM lParam) {
  if (m_hDib != nullptr && m_pPalette != nullptr) {
    // wParam names the window that caused the palette change. If that is another window, this view
    // realizes its colours as a background one.
    BOOL bBackground = wParam != 0 && reinterpret_cast<HWND>(wParam) != GetSafeHwnd();
    if (RealizeFormPalette(bBackground) != 0) OnUpdate(nullptr, 0, nullptr);
  }
  return 0;
}

BOOL CVidView::OnEraseBkgnd(CDC* pDC) {
  BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  if (m_bFirstPaint) {
    if (CFrameWnd* pFrame = GetParentFrame()) {
      pFrame->ActivateFrame();
      AskFrameForHint(this);
    }
    // Posted rather than called, so that this paint can finish before the movie is opened.
    PostMessage(WM_START_MOVIE, 0, 0);
  }
  return bResult;
}

// Leaving the view pauses an opened movie, and coming back does not restart it here. m_bActive
// lets PreTranslateMessage act on movie clicks only between activation and deactivation.
void CVidView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) {
    AskFrameForHint(this);
    m_bActive = TRUE;
  }
  if (!bActivate && pDeactiveView == this) {
    m_bActive = FALSE;
    // The view can lose activation before WM_START_MOVIE is handled, when the alias does not exist
    // yet.
    if (m_bOpened) Pause();
  }
}

// ---- CHookVid ----

IMPLEMENT_DYNCREATE(CHookVid, CVidView)

BEGIN_MESSAGE_MAP(CHookVid, CVidView)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

void CHookVid::SetupForAssignment() {
  CVidView::SetupForAssignment();
  LoadPictureOrClose(&m_hDib, IDB_HELLO_BACKGROUND);
  m_ptBackground = CPoint(58, 25);
  m_strAlias = "hook";
  m_strMovieFile = g_strLessonVideoDir + g_strHelloMovie;
  m_ptMovie = CPoint(97, 64);
}

void CHookVid::OnInitialUpdate() {
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Introduction: Hello");
  CVidView::OnInitialUpdate();
}

// Ending the Hello movie leaves the screen altogether: the introduction guide opens and this frame
// closes, without a stop command. An opened movie is closed by the base destructor.
void CHookVid::Stop() {
  OpenIntroGuide();
  CloseViewFrame(this);
}

void CHookVid::OnContextHelp() { ShowAssignmentHelp(DefaultAssignmentHelpTopic()); }

LRESULT CHookVid::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IDS_HINT_HELLO_VIDEO);
  return 0;
}

// ---- CGuidVid ----

IMPLEMENT_DYNCREATE(CGuidVid, CVidView)

BEGIN_MESSAGE_MAP(CGuidVid, CVidView)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CGuidVid::~CGuidVid() {
  if (m_hBanner != nullptr) ::GlobalFree(m_hBanner);
}

// Stage group 1 is the Introduction guide; any other group gets the Revising one, with its own
// movie, texts and heading picture. In the Revising guide the bottom text uses the common prefix,
// so it is shared between assignments, while the top text has the assignment's prefix.
void CGuidVid::SetupForAssignment() {
  CVidView::SetupForAssignment();
  LoadPictureOrClose(&m_hDib, IDB_VIDEO_GUIDE_BACKGROUND);
  LoadPictureOrClose(&m_hBanner, g_idsStageBitmaps.idStageBanner);
  m_ptBackground = CPoint(12, 12);
  if (m_nStageGroup == 1) {
    m_strAlias = "introguide";
    m_strMovieFile = g_strLessonVideoDir + g_strIntroGuideMovie;
    m_strTopTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "HG." + kLessonFileExt;
    m_strBottomTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "HGWN." + kLessonFileExt;
  } else {
    LoadPictureOrClose(&m_hPicture, g_idsStageBitmaps.idVideoGuidePicture);
    m_strAlias = "reviseguide";
    m_strMovieFile = g_strLessonVideoDir + g_strReviseGuideMovie;
    m_strTopTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "RG." + kLessonFileExt;
    m_strBottomTextFile = g_strLessonTextDir + g_strCommonPrefix + "RGWN." + kLessonFileExt;
  }
  m_ptMovie = CPoint(35, 35);
  m_ptPicture = CPoint(239, 12);
  m_ptBanner = CPoint(12, 229);
}

void CGuidVid::OnInitialUpdate() {
  if (CWnd* pFrame = GetParent())
    pFrame->SetWindowText(m_nStageGroup == 1 ? "Introduction: Guide" : "Revising: Guide");
  CVidView::OnInitialUpdate();
  CRect rc;
  GetClientRect(&rc);
  // The Revising guide draws its heading picture at y 12, 20 high, so it ends at 32 and the text
  // starts below it at 40. The Introduction has no such picture and starts at 12.
  const int nTop = m_nStageGroup == 1 ? 12 : 40;
  CreatePagePane(m_paneTop, this, CRect(239, nTop, rc.right - 6, 188), IDC_PANE_TOP, m_strTopTextFile,
                 kHiddenReadOnlyPaneStyle);
  // Both panes are created hidden; Stop shows them.
  CreatePagePane(m_paneBottom, this, CRect(12, 247, rc.right - 12, rc.bottom - 6), IDC_PANE_BOTTOM,
                 m_strBottomTextFile, kHiddenReadOnlyPaneStyle);
}

BOOL CGuidVid::OnEraseBkgnd(CDC* pDC) {
  BOOL bResult = CVidView::OnEraseBkgnd(pDC);
  if (m_nStageGroup != 1) DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
  // The banner belongs to the bottom text, so it is left out until Stop has shown the panes.
  if (m_bTextShown) DrawDib(pDC, m_hBanner, m_ptBanner.x, m_ptBanner.y);
  return bResult;
}

void CGuidVid::OnLButtonUp(UINT nFlags, CPoint point) { CVidView::OnLButtonUp(nFlags, point); }

// The first stop also reveals the two texts; later ones only stop the movie. The invalidated areas
// are erased again, and OnEraseBkgnd then draws the banner because m_bTextShown is already set.
void CGuidVid::Stop() {
  if (!m_bTextShown) {
    m_bTextShown = TRUE;
    if (m_paneTop.GetSafeHwnd() != nullptr) m_paneTop.ShowWindow(SW_SHOW);
    if (m_paneBottom.GetSafeHwnd() != nullptr) m_paneBottom.ShowWindow(SW_SHOW);
    if (m_nStageGroup != 1) {
      CRect rcPicture(m_ptPicture.x, m_ptPicture.y, m_ptPicture.x + 442, m_ptPicture.y + 20);
      InvalidateRect(&rcPicture, TRUE);
    }
    // The banner covers y 229 to 243, just above the bottom pane, which starts at 247.
    CRect rcBanner(m_ptBanner.x, m_ptBanner.y, m_ptBanner.x + 442, m_ptBanner.y + 14);
    InvalidateRect(&rcBanner, TRUE);
  }
  CVidView::Stop();
}

void CGuidVid::OnContextHelp() {
  int n = CurrentAssignment();
  // Only stage group 4 with an assignment from 1 to 8 has its own topic here, for example 13700
  // for assignment 3.
  if (m_nStageGroup == 4 && n >= 1 && n <= 8)
    ShowAssignmentHelp(RevisingGuideHelpTopic(n));
  else
    ShowAssignmentHelp(DefaultAssignmentHelpTopic());
}

LRESULT CGuidVid::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, m_nStageGroup == 1 ? IDS_HINT_INTRO_VIDEO : IDS_HINT_VIDEO);
  return 0;
}

// ---- CTryVid ----

IMPLEMENT_DYNCREATE(CTryVid, CVidView)

BEGIN_MESSAGE_MAP(CTryVid, CVidView)
  ON_WM_ERASEBKGND()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
  ON_MESSAGE(WM_PREVIOUS_STEP, OnPreviousStep)
END_MESSAGE_MAP()

CTryVid::CTryVid() : CVidView(IDD_TRY_VIDEO) {}

// The cast is unchecked, so this view must be attached to a CTryDoc.
CTryDoc* CTryVid::GetDocument() const { return static_cast<CTryDoc*>(m_pDocument); }

void CTryVid::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_TRY_NOTES, m_editReply); }

void CTryVid::SetupForAssignment() {
  CVidView::SetupForAssignment();
  LoadPictureOrClose(&m_hPicture, IDB_TRY_HEADING);
  m_strAlias = "try";
  m_strMovieFile = g_strLessonVideoDir + g_strTryItOutMovie;
  // Assignment 8 has the notes box, so the movie sits at the left with the page text beside it. In
  // the others the text runs across the top and the movie is below.
  if (CurrentAssignment() == 8) {
    LoadPictureOrClose(&m_hDib, IDB_TRY_MOVIE_FRAME_WIDE);
    m_ptBackground = CPoint(6, 12);
    m_ptPicture = CPoint(268, 12);
    m_ptMovie = CPoint(30, 35);
  } else {
    LoadPictureOrClose(&m_hDib, IDB_TRY_MOVIE_FRAME);
    m_ptPicture = CPoint(12, 12);
    m_ptBackground = CPoint(79, 103);
    m_ptMovie = CPoint(106, 127);
  }
}

void CTryVid::OnInitialUpdate() {
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Introduction: Try It Out");
  // Read by OnStartMovie, which turns the controller on once the movie is open.
  m_bController = TRUE;
  CVidView::OnInitialUpdate();
  CRect rc;
  GetClientRect(&rc);
  const bool bNotes = CurrentAssignment() == 8;
  CRect rcPane = bNotes ? CRect(268, 40, rc.right - 1, 200) : CRect(12, 36, rc.right - 3, 102);
  CreatePagePane(m_paneTop, this, rcPane, IDC_PANE_TOP, GetDocument()->m_strPageFile);
  // Only assignment 8 places and shows the notes box, filled with what the document kept from
  // before.
  if (bNotes && m_editReply.GetSafeHwnd() != nullptr) {
    m_editReply.SetWindowText(GetDocument()->m_strReply);
    m_editReply.SetWindowPos(nullptr, 6, 246, 449, 132, SWP_NOZORDER | SWP_NOREDRAW);
    m_editReply.ShowWindow(SW_SHOW);
  }
  if (m_bFirstPaint) {
    AskFrameForHint(this);
    // This class's OnEraseBkgnd does not start the movie, so the start is posted here. The value 2
    // opens and shows it without playing.
    PostMessage(WM_START_MOVIE, 2, 0);
  }
}

// In assignment 8 the notes live in the document while the view is inactive: they are stored on
// deactivation and put back on activation.
void CTryVid::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bNotes = CurrentAssignment() == 8 && m_editReply.GetSafeHwnd() != nullptr;
  if (bNotes) {
    if (bActivate && pActivateView == this)
      m_editReply.SetWindowText(GetDocument()->m_strReply);
    else if (!bActivate && pDeactiveView == this)
      m_editReply.GetWindowText(GetDocument()->m_strReply);
  }
  CVidView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // The notes shown again (coming back from the next step) have the caret
  // after them: the focus given to the box selects the whole text, and the
  // first key typed would replace every note.
  if (bNotes && bActivate && pActivateView == this) {
    const int nEnd = m_editReply.GetWindowTextLength();
    m_editReply.SetSel(nEnd, nEnd);
  }
}

BOOL CTryVid::OnEraseBkgnd(CDC* pDC) {
  // Calls CBitForm directly, passing over CVidView's version, which would post a start that plays
  // the movie by itself.
  BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
  return bResult;
}

void CTryVid::OnContextHelp() { ShowHelpContext(static_cast<UINT>(GetDocument()->m_idHelp)); }

LRESULT CTryVid::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, static_cast<UINT>(GetDocument()->m_idHint));
  return 0;
}

LRESULT CTryVid::OnNextStep(WPARAM, LPARAM) {
  // The notes typed so far go with the document before the step moves.
  if (CurrentAssignment() == 8 && m_editReply.GetSafeHwnd() != nullptr)
    m_editReply.GetWindowText(GetDocument()->m_strReply);
  // The step moves while this view still exists, because GetDocument reads the view's document
  // pointer; closing the frame comes last.
  GetDocument()->NextStep();
  CloseViewFrame(this);
  return 1;
}

LRESULT CTryVid::OnPreviousStep(WPARAM, LPARAM) {
  GetDocument()->PreviousStep();
  CloseViewFrame(this);
  return 1;
}
