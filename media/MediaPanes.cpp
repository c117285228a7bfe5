// The interview, example and sound panes (see MediaPanes.h).
#include "media/MediaPanes.h"

#include <cstdint>
#include <cstdlib>

#include "lessons/ExampleView.h"
#include "media/MedDoc.h"
#include "platform/win32/media/media.h"
#include "platform/win32/user/strings.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/ShellMessage.h"
#include "base/windows/SwitchView.h"
#include "base/WaitCursor.h"

namespace {

// Size of each buffer here that holds an MCI command, an MCI answer or an error text.
constexpr int kCommandLength = 260;
// The movie stands at the right edge of the 640-pixel main window.
constexpr int kMainWidth = 640;

// The parent's window handle goes in as a decimal number. Once the movie is open, the other
// commands name it by its alias, not its path.
constexpr char kOpenFormat[] = "open %s alias %s parent %d style child type QTWVideo";
constexpr char kCueFormat[] = "cue %s output to start";
constexpr char kWindowStatusFormat[] = "status %s window handle";
// Sent in this order by OnOpenItem; "play" stands last so the palette, the controller and the
// frame are set before the movie runs.
constexpr const char* kStartFormats[] = {"realize %s background", "set %s use movie controller on",
                                         "set %s growbox off", "play %s"};
constexpr char kStopFormat[] = "stop %s";
constexpr char kCloseFormat[] = "close %s";

// Each interview pane's alias number.
int g_nNextInterviewAlias = 1;

void ShowMciError(MCIERROR error) {
  char text[kCommandLength] = {};
  mciGetErrorString(error, text, sizeof text);
  ShellMessageBox(text);
}

}  // namespace

// ---- CMedRInterview ----

IMPLEMENT_DYNCREATE(CMedRInterview, CMediaRight)

BEGIN_MESSAGE_MAP(CMedRInterview, CMediaRight)
  ON_MESSAGE(WM_BUILD_MEDIA_PANE, OnBuildPane)
  ON_MESSAGE(WM_OPEN_MEDIA_ITEM, OnOpenItem)
END_MESSAGE_MAP()

CMedRInterview::CMedRInterview() : CMediaRight(IDD_MEDIA_INTERVIEWS) {
  // The first pane made gets "Interview1", the next "Interview2"; a number is not given back when
  // its pane goes.
  m_strAlias.Format("Interview%d", g_nNextInterviewAlias++);
}

CMedRInterview::~CMedRInterview() {
  // A non-null m_hMovieWnd is the mark that the alias is open. MCI would otherwise keep the movie
  // after its pane is gone.
  if (m_hMovieWnd != nullptr) SendMovieCommand(kCloseFormat);
}

// pszFormat must hold exactly one %s. kOpenFormat takes three values, so OpenMovie formats it
// itself.
MCIERROR CMedRInterview::SendMovieCommand(const char* pszFormat, LPSTR pszReturn, UINT nReturn) {
  char command[kCommandLength] = {};
  wsprintf(command, pszFormat, static_cast<LPCSTR>(m_strAlias));
  return mciSendString(command, pszReturn, nReturn, nullptr);
}

LRESULT CMedRInterview::OnBuildPane(WPARAM, LPARAM) {
  const CString folder = MediaFolder() + "VIDEO\\";
  // The callback runs only inside this call, so it may capture the local folder by reference. It
  // leaves hWnd null, and the base then finds each button by its control id.
  return BuildItemButtons(kMediaInterviews, [&](int i, CPalette* pPalette) {
    const MediaInterviewRow& row = MEDIA_INTERVIEW_TABLE[i];
    m_aItems[i].CreateFromFiles(row.nID, this, pPalette, folder + row.pszThumb, CString(), CString());
    return MediaItemPlace{row.nID, row.pt};
  });
}

LRESULT CMedRInterview::OnOpenItem(WPARAM, LPARAM lParam) {
  const auto* pRequest = reinterpret_cast<const MediaItemRequest*>(lParam);
  if (pRequest == nullptr) return 0;
  const HCURSOR hOld = ShowWaitCursor();
  m_strMoviePath = *pRequest->pPath;
  m_strCaption = *pRequest->pCaption;
  // Whatever movie was open stops and its window goes.
  if (m_hMovieWnd != nullptr) {
    // Each movie of this pane uses the same alias, and MCI refuses to open an alias already in
    // use, so the old movie must close first. Clearing the handle keeps the pane marked as empty
    // if OpenMovie then fails.
    SendMovieCommand(kCloseFormat);
    m_hMovieWnd = nullptr;
  }
  if (OpenMovie()) {
    // Results are not checked: a command that fails does not keep the later ones from being sent.
    for (const char* pszFormat : kStartFormats) SendMovieCommand(pszFormat);
    KeepMovieAtRightEdge();
  }
  RestoreCursor(hOld);
  return 0;
}

BOOL CMedRInterview::OpenMovie() {
  CWnd* pMain = AfxGetMainWnd();
  // Window handles carry only 32 significant bits, so the cast to int for %d loses nothing.
  // Without a main window the parent is 0.
  const int nParent = pMain != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(pMain->m_hWnd)) : 0;
  char command[kCommandLength] = {};
  wsprintf(command, kOpenFormat, static_cast<LPCSTR>(m_strMoviePath), static_cast<LPCSTR>(m_strAlias), nParent);
  MCIERROR error = mciSendString(command, nullptr, 0, nullptr);
  if (error != 0) {
    ShowMciError(error);
    return FALSE;
  }
  SendMovieCommand(kCueFormat);
  char answer[kCommandLength] = {};
  // MCI answers with the movie window's handle written as decimal text.
  error = SendMovieCommand(kWindowStatusFormat, answer, sizeof answer);
  if (error != 0) {
    ShowMciError(error);
    // The alias is open by now but m_hMovieWnd is still null, so neither the destructor nor the
    // next OnOpenItem would close it; it has to be closed here.
    SendMovieCommand(kCloseFormat);
    return FALSE;
  }
  // For example, the answer "1234" becomes the handle 0x4D2.
  HWND hMovie = reinterpret_cast<HWND>(static_cast<intptr_t>(std::atoi(answer)));
  m_hMovieWnd = hMovie;
  ::SetWindowPos(hMovie, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ::SetWindowLongA(hMovie, GWL_STYLE, ::GetWindowLongA(hMovie, GWL_STYLE) | WS_CAPTION | WS_SYSMENU);
  ::SetWindowLongA(hMovie, GWL_EXSTYLE,
                   (::GetWindowLongA(hMovie, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_TOPMOST)) | WS_EX_MDICHILD);
  RECT rc{};
  ::GetWindowRect(hMovie, &rc);
  ::SetWindowTextA(hMovie, m_strCaption);
  ::SetWindowPos(hMovie, HWND_TOP, kMainWidth - rc.right, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return TRUE;
}

void CMedRInterview::KeepMovieAtRightEdge() {
  // The movie controller, switched on after the window was placed, makes
  // the window larger; it is put back against the right edge so none of
  // it stands past the main window.
  if (!::IsWindow(m_hMovieWnd)) return;
  RECT rc{};
  ::GetWindowRect(m_hMovieWnd, &rc);
  // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
  // client coordinates, so the parent's client origin is subtracted.
  POINT origin{0, 0};
  ::ClientToScreen(::GetParent(m_hMovieWnd), &origin);
  // With rc.left 420, rc.right 760 and origin.x 100, the width is 340 and x is 300; the window
  // stands at 320, so it moves 20 pixels left. Its height on the screen is kept.
  const int x = kMainWidth - (rc.right - rc.left);
  if (rc.left - origin.x != x)
    ::SetWindowPos(m_hMovieWnd, nullptr, x, rc.top - origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMedRInterview::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CMediaRight::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // Stopped, not closed: the window stays open, and activating the pane again does not restart the
  // movie.
  if (!bActivate && pDeactiveView == this && m_hMovieWnd != nullptr) SendMovieCommand(kStopFormat);
}

// ---- CMedRExam ----

IMPLEMENT_DYNCREATE(CMedRExam, CMediaRight)

BEGIN_MESSAGE_MAP(CMedRExam, CMediaRight)
  ON_MESSAGE(WM_BUILD_MEDIA_PANE, OnBuildPane)
  ON_MESSAGE(WM_OPEN_MEDIA_ITEM, OnOpenItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMedRExam::CMedRExam() : CMediaRight(IDD_MEDIA_EXAMPLES) {}

LRESULT CMedRExam::OnBuildPane(WPARAM, LPARAM) {
  // One thumbnail serves all the example buttons.
  const CString thumb = MediaFolder() + "TEXT\\TEXT.BMP";
  return BuildItemButtons(kMediaExamples, [&](int i, CPalette* pPalette) {
    const MediaExampleRow& row = MEDIA_EXAMPLE_TABLE[i];
    m_aItems[i].CreateFromFiles(row.nID, this, pPalette, thumb, CString(), CString());
    return MediaItemPlace{row.nID, row.pt};
  });
}

LRESULT CMedRExam::OnOpenItem(WPARAM, LPARAM lParam) {
  const auto* pRequest = reinterpret_cast<const MediaItemRequest*>(lParam);
  if (pRequest == nullptr) return 0;
  m_strCaption = *pRequest->pCaption;
  // Both globals are set before OpenDocumentFile below, so they are in place while the form is
  // being made.
  g_strExamplePath = *pRequest->pPath;
  // The type by the caption (exactly); 1 when none matches.
  g_nExampleType = 1;
  // Captions come from the string table, so the match follows the text shown. If two rows had the
  // same caption, the first would win.
  for (const MediaExampleRow& row : MEDIA_EXAMPLE_TABLE) {
    CString caption;
    caption.LoadString(row.nCaption);
    if (caption == m_strCaption) {
      g_nExampleType = row.nType;
      break;
    }
  }
  // One example window from this pane at a time.
  if (IsWindowStillOpen(RUNTIME_CLASS(CGuidWnd), m_pExampleFrame, m_hExampleFrame))
    m_pExampleFrame->SendMessage(WM_CLOSE, 0, 0);
  // Cleared before the early returns below, so a failed opening leaves no stale frame behind.
  m_pExampleFrame = nullptr;
  m_hExampleFrame = nullptr;
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr || pApp->m_pStageTemplate == nullptr) return 0;
  // Names the view class for the document about to open, so it must be set before
  // OpenDocumentFile.
  pApp->m_pNextViewClass = RUNTIME_CLASS(CMCExamForm);
  m_pExampleDoc = pApp->m_pStageTemplate->OpenDocumentFile(nullptr);
  if (m_pExampleDoc == nullptr) return 0;
  const CMedDoc* pDoc = GetMediaDoc();
  // A nonzero stage group means the media center is serving as a stage; on its own the flag is
  // left untouched.
  if (pDoc != nullptr && pDoc->m_nStageGroup != 0)
    if (auto* pDibDoc = dynamic_cast<CDibDoc*>(m_pExampleDoc)) pDibDoc->m_bFromMediaStage = TRUE;
  // The frame is reached through the document's views. If no view is of either class,
  // m_pExampleFrame stays null and this pane will not close that window later.
  POSITION pos = m_pExampleDoc->GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = m_pExampleDoc->GetNextView(pos);
    if (pView->IsKindOf(RUNTIME_CLASS(CMCExamForm)) || pView->IsKindOf(RUNTIME_CLASS(CSwitchView))) {
      m_pExampleFrame = pView->GetParentFrame();
      break;
    }
  }
  if (m_pExampleFrame != nullptr) {
    // Kept beside the pointer because IsWindowStillOpen needs both to tell this frame from a later
    // one at the same address.
    m_hExampleFrame = m_pExampleFrame->m_hWnd;
    m_pExampleFrame->BringWindowToTop();
  }
  return 0;
}

// Switching to another kind destroys this pane, and its example window goes with it. The user may
// have closed that window already, hence the check before the pointer is used.
void CMedRExam::OnDestroy() {
  if (IsWindowStillOpen(RUNTIME_CLASS(CGuidWnd), m_pExampleFrame, m_hExampleFrame))
    m_pExampleFrame->SendMessage(WM_CLOSE, 0, 0);
  CMediaRight::OnDestroy();
}

// ---- CMedRAud ----

IMPLEMENT_DYNCREATE(CMedRAud, CMediaRight)

BEGIN_MESSAGE_MAP(CMedRAud, CMediaRight)
  ON_MESSAGE(WM_BUILD_MEDIA_PANE, OnBuildPane)
  ON_MESSAGE(WM_OPEN_MEDIA_ITEM, OnOpenItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMedRAud::CMedRAud() : CMediaRight(IDD_MEDIA_SOUNDS) {}

LRESULT CMedRAud::OnBuildPane(WPARAM, LPARAM) {
  return BuildItemButtons(kMediaSounds, [&](int i, CPalette* pPalette) {
    const MediaSoundRow& row = MEDIA_SOUND_TABLE[i];
    m_aItems[i].CreateFromResources(row.nID, this, pPalette, IDB_MEDIA_SOUND_ITEM, 0, 0);
    return MediaItemPlace{row.nID, row.pt};
  });
}

LRESULT CMedRAud::OnOpenItem(WPARAM, LPARAM lParam) {
  // Here lParam points to a bare file name, not to a MediaItemRequest as in the other two panes.
  const auto* pName = reinterpret_cast<const CString*>(lParam);
  if (pName == nullptr) return 0;
  const CString path = MediaFolder() + "AUDIO\\" + *pName;
  // A null name stops the sound now playing. SND_ASYNC lets the next call return while the new
  // sound plays.
  sndPlaySound(nullptr, SND_ASYNC);
  sndPlaySound(path, SND_ASYNC);
  return 0;
}

void CMedRAud::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CMediaRight::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // Any deactivation call silences the sound, whichever view is named in it.
  if (!bActivate) sndPlaySound(nullptr, SND_ASYNC);
}

void CMedRAud::OnDestroy() {
  // An asynchronous sound would otherwise play on after the pane is gone.
  sndPlaySound(nullptr, SND_ASYNC);
  CMediaRight::OnDestroy();
}
