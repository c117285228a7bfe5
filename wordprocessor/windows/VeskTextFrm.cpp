// The word-processor frame (see VeskTextFrm.h).
#include "wordprocessor/windows/VeskTextFrm.h"

#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/LessonRouting.h"
#include "base/windows/ShellServices.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/DibDoc.h"
#include "base/windows/SwitchView.h"
#include "wordprocessor/windows/TextEditView.h"

// Extends an MDI child window with a small step around the base handling of move, close,
// status-text and destroy messages. Derived frames can vary it through two virtuals while the
// message handling stays here: the view calls ApplyDocumentMode during its initial update, and
// IdleHintId is asked when the idle message arrives.
IMPLEMENT_DYNCREATE(CVeskTextFrm, CMDIChildWnd)

namespace {
// The word processor's idle hint: how to reach the handbook, dictionary and
// thesaurus.
constexpr int kWordProcessorHint = 4;
}  // namespace

BEGIN_MESSAGE_MAP(CVeskTextFrm, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SYSCOMMAND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateAlwaysEnabled)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CVeskTextFrm::CVeskTextFrm() = default;
CVeskTextFrm::~CVeskTextFrm() = default;

// Leaves the caller's int untouched, so the 0 that CVskPgView passes in stands and its locking
// step is skipped.
void CVeskTextFrm::ApplyDocumentMode(int*) {}

void CVeskTextFrm::ActivateFrame(int nCmdShow) {
  CMDIChildWnd::ActivateFrame(nCmdShow);
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != nullptr && pFrame->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, nullptr);
}

UINT CVeskTextFrm::IdleHintId() const { return static_cast<UINT>(g_idsStatusHints[kWordProcessorHint]); }

void CVeskTextFrm::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

// The framework's close check sees only its own modified flag, which typing
// never sets: it is brought up to date from the control first.
void CVeskTextFrm::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of nID itself, so they are masked off: 0xF063 still counts as
  // SC_CLOSE, 0xF060.
  if ((nID & 0xFFF0) == SC_CLOSE) {
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CTextEditView))) static_cast<CTextEditView*>(pView)->SyncModifiedFlag();
  }
  CMDIChildWnd::OnSysCommand(nID, lParam);
}

LRESULT CVeskTextFrm::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CMDIChildWnd::OnSetMessageString(wParam, lParam);
  CString hint;
  if (const UINT id = IdleHintId(); id != 0) AfxLoadString(id, hint);
  // Text in lParam is shown as it stands, and the framework expects wParam to be 0 with it.
  return CMDIChildWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void CVeskTextFrm::OnDestroy() {
  CShellFrame* pMain = GetShellFrame();
  // The navigator gets the pointer before the base call, while the frame still exists. Without a
  // navigator the idle message is posted, so it is handled after this handler has returned.
  if (CNavigatorLink* pNavigator = pMain != nullptr ? pMain->Navigator() : nullptr)
    pNavigator->StageFrameClosed(this);
  else if (pMain != nullptr)
    pMain->PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  CMDIChildWnd::OnDestroy();
}

void CVeskTextFrm::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
