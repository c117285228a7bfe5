// The audio guide screens (see Audview.h).
#include "lessons/Audview.h"

#include "lessons/StageProtocol.h"
#include "lessons/TryDoc.h"
#include "platform/win32/media/media.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/WaitCursor.h"

namespace {
// The pause sleeps in slices this long, so a quit request ends it soon.
constexpr DWORD kPauseSliceMs = 10;
}  // namespace

// The pause shortens as the processor gets faster: 2500 ms for 386, 1000 for 486, 500 for 586.
// Every other value gives no pause, including the 0 that WaitBeforeSound passes when there is no
// application object.
DWORD AudioPauseMs(WORD wProcessorType) {
  switch (wProcessorType) {
    case 386: return 2500;
    case 486: return 1000;
    case 586: return 500;
    default: return 0;
  }
}

// ---- CAudview ----

IMPLEMENT_DYNCREATE(CAudview, CGuidbmp)

BEGIN_MESSAGE_MAP(CAudview, CGuidbmp)
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_MESSAGE(WM_PLAY_GUIDE_SOUND, OnPlayGuideSound)
END_MESSAGE_MAP()

CAudview::CAudview() : CAudview(IDD_GUIDE_VIEW) {}
CAudview::CAudview(UINT nIDTemplate) : CGuidbmp(nIDTemplate) { m_bShowPictures = TRUE; }
CAudview::~CAudview() = default;

// The first call silences whatever is still playing. SND_ASYNC returns at once, so the flags below
// are set while the sound runs. Clearing m_bPlayOnActivate is what makes the sound play once: a
// later activation finds it FALSE and stays silent.
void CAudview::PlaySound() {
  ::sndPlaySoundA(nullptr, SND_ASYNC);
  ::sndPlaySoundA(m_strSoundFile, SND_ASYNC);
  m_bSoundStopped = FALSE;
  m_bPlayOnActivate = FALSE;
}

void CAudview::StopSound() {
  // The null call would silence a sound started elsewhere in the program too, so it is made only
  // after PlaySound has run on this view. A sound that ended by itself leaves the flag FALSE, and
  // the extra call then does no harm.
  if (m_bSoundStopped) return;
  ::sndPlaySoundA(nullptr, SND_ASYNC);
  m_bSoundStopped = TRUE;
}

// Holds up the calling thread until the pause is over. The clock starts before OnIdle, so time
// spent on idle work counts towards the pause instead of lengthening it.
void CAudview::WaitBeforeSound() {
  HCURSOR hOld = ShowWaitCursor();
  const DWORD dwStart = ::GetTickCount();
  CShellApp* pApp = GetShellApp();
  const DWORD dwPause = AudioPauseMs(pApp != nullptr ? pApp->m_wProcessorType : 0);
  if (pApp != nullptr) pApp->OnIdle(0);
  for (;;) {
    const DWORD dwNow = ::GetTickCount();
    // When the tick count wraps to zero, dwNow is below dwStart and the reversed difference is
    // huge: start 4294967290 and now 5 give 4294967285, which ends the pause at once.
    const DWORD dwElapsed = dwNow >= dwStart ? dwNow - dwStart : dwStart - dwNow;
    if (dwElapsed >= dwPause) break;
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue, so posted input waits for the main loop. The
    // quit is posted again so that the loop still receives it after the pause.
    if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT) {
      ::PostQuitMessage(1);
      break;
    }
    ::Sleep(kPauseSliceMs);
  }
  RestoreCursor(hOld);
}

// The stage is reported before the base class handles the activation; the hint and the sound come
// after it. The sound is posted, not played here, so it starts once activation has finished and
// messages are handled again.
void CAudview::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) {
    AskFrameForHint(this);
    if (m_bPlayOnActivate) {
      WaitBeforeSound();
      PostMessage(WM_PLAY_GUIDE_SOUND, 0, 0);
    }
  }
  // Stops the sound only when this view is the one losing activation.
  if (!bActivate && pDeactiveView == this) StopSound();
}

void CAudview::SetupForAssignment() {
  LoadPictureOrClose(&m_hDib, g_idsStageBitmaps.idAudioBackground);
  LoadPictureOrClose(&m_hPicture, g_idsStageBitmaps.idDraftingGuidePicture);
  LoadPictureOrClose(&m_hBanner, g_idsStageBitmaps.idStageBanner);
  // Only stage 9 sets the title and the page names. A prefix of 1FB- gives 1FB-TDG for the top
  // page, while the bottom page PREWN is the same for every assignment.
  if (m_nStage == 9) {
    if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Drafting: Guide");
    m_strTopTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "TDG." + kLessonFileExt;
    m_strBottomTextFile = g_strLessonTextDir + "PREWN." + kLessonFileExt;
  }
  m_ptBackground = CPoint(12, 12);
  m_ptPicture = CPoint(239, 12);
  m_ptBanner = CPoint(12, 229);
  m_bShowPictures = FALSE;  // this screen's painting draws all three regardless
  m_strSoundFile = g_strLessonAudioDir + g_strDraftGuideSound;
}

// Needs m_ptBanner from SetupForAssignment: with the banner at 229 the top pane ends at 228, just
// above it.
void CAudview::CreateTextPanes(const CString& strTop, const CString& strBottom) {
  CRect rc;
  GetClientRect(&rc);
  CreatePagePane(m_paneTop, this, CRect(239, 40, rc.right - 6, m_ptBanner.y - 1), IDC_PANE_TOP, strTop);
  CreatePagePane(m_paneBottom, this, CRect(12, 247, rc.right - 12, rc.bottom - 6), IDC_PANE_BOTTOM, strBottom);
}

BOOL CAudview::OnEraseBkgnd(CDC* pDC) {
  BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
  DrawDib(pDC, m_hBanner, m_ptBanner.x, m_ptBanner.y);
  return bResult;
}

void CAudview::OnLButtonUp(UINT nFlags, CPoint point) {
  StopSound();
  // Default passes the click on with its original parameters, so normal handling still takes
  // place.
  Default();
}

void CAudview::OnContextHelp() { ShowAssignmentHelp(DefaultAssignmentHelpTopic()); }

LRESULT CAudview::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IDS_HINT_AUDIO);
  return 0;
}

LRESULT CAudview::OnPlayGuideSound(WPARAM, LPARAM) {
  PlaySound();
  return 0;
}

// ---- CTryAud ----

IMPLEMENT_DYNCREATE(CTryAud, CAudview)

BEGIN_MESSAGE_MAP(CTryAud, CAudview)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
  ON_MESSAGE(WM_PREVIOUS_STEP, OnPreviousStep)
  ON_MESSAGE(WM_PLAY_STEP_SOUND, OnPlayStepSound)
END_MESSAGE_MAP()

CTryAud::CTryAud() : CAudview(IDD_GUIDE_VIEW) {}
CTryAud::~CTryAud() = default;

// The cast is unchecked: this view must be attached to a CTryDoc, and the handlers below use the
// result without a null test.
CTryDoc* CTryAud::GetDocument() const { return static_cast<CTryDoc*>(m_pDocument); }

void CTryAud::SetupForAssignment() {
  LoadPictureOrClose(&m_hDib, g_idsStageBitmaps.idAudioBackground);
  LoadPictureOrClose(&m_hPicture, g_idsStageBitmaps.idTryAudioPicture);
  LoadPictureOrClose(&m_hBanner, g_idsStageBitmaps.idStageBanner);
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Introduction: Try It Out");
  m_ptBackground = CPoint(12, 12);
  m_ptPicture = CPoint(239, 12);
  m_ptBanner = CPoint(12, 247);
  m_bShowPictures = TRUE;
  m_strSoundFile = g_strLessonAudioDir + g_strTryItOutSound;
}

// Page names come from the document, not from SetupForAssignment. The sound is posted so that the
// panes exist before it starts.
void CTryAud::OnInitialUpdate() {
  SetupForAssignment();
  ReadColours();
  CBitForm::OnInitialUpdate();
  CTryDoc* pDoc = GetDocument();
  CreateTextPanes(pDoc->m_strPageFile, pDoc->m_strSecondPageFile);
  PostMessage(WM_PLAY_STEP_SOUND, 0, 0);
}

void CTryAud::CreateTextPanes(const CString& strTop, const CString& strBottom) {
  CRect rc;
  GetClientRect(&rc);
  CreatePagePane(m_paneTop, this, CRect(239, 40, rc.right - 12, 248), IDC_PANE_TOP, strTop);
  CreatePagePane(m_paneBottom, this, CRect(12, 282, rc.right - 12, rc.bottom - 12), IDC_PANE_BOTTOM, strBottom);
}

void CTryAud::OnContextHelp() { ShowHelpContext(static_cast<UINT>(GetDocument()->m_idHelp)); }

LRESULT CTryAud::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, static_cast<UINT>(GetDocument()->m_idHint));
  return 0;
}

LRESULT CTryAud::OnNextStep(WPARAM, LPARAM) {
  // The document moves while the view still holds its pointer; closing the frame comes last, and
  // nothing touches the view afterwards.
  GetDocument()->NextStep();
  CloseViewFrame(this);
  return 1;
}

LRESULT CTryAud::OnPreviousStep(WPARAM, LPARAM) {
  GetDocument()->PreviousStep();
  CloseViewFrame(this);
  return 1;
}

LRESULT CTryAud::OnPlayStepSound(WPARAM, LPARAM) {
  // Plays without WaitBeforeSound, and through PlaySound also clears m_bPlayOnActivate.
  PlaySound();
  return 1;
}
