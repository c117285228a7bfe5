// The navigator's stage windows: the list of open stage windows and the
// reports that keep it, the 18 stage commands, Next and Previous, and the
// peer-editing archives (see WriteAss.h).
//
// The student's draft is shown by three stages (Word Processor and the two
// Guidelines stages) and is open in one window only: opening one of them
// first asks the windows of the other two to close, and when one of those
// stays open (its save cancelled) that window is brought up instead.
//
// Stages whose window holds a student file (7, 10, 12, 13, 16) find their
// open window even while the navigator is hidden behind a bitmap screen:
// the hidden windows are shown again and that window brought up, so a
// student file is never open in two windows. The other stages open a
// second window then.
#include <algorithm>

#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "base/Folders.h"
#include "app/MainFrame.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/WriteAss.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "media/MedDoc.h"
#include "media/MedSplit.h"
#include "media/MedTopView.h"
#include "media/MediaLeft.h"
#include "media/MediaRight.h"
#include "wordprocessor/windows/ADJFrame.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/windows/AutoTextFrm.h"
#include "wordprocessor/windows/TextLessonDoc.h"
#include "wordprocessor/windows/VeskTextDoc.h"
#include "wordprocessor/windows/VeskTextFrm.h"
#include "wordprocessor/windows/VskPgView.h"

namespace {

constexpr char kNoDevelopQuestions[] = "Cannot find Develop Topic question file: ";
constexpr char kNoPeerQuestions[] = "Cannot find Peer Editing question file: ";
constexpr char kCannotDeleteArchive[] = "Could not delete old peer editing archive file:\r\n";
constexpr char kCannotDeleteArchiveText[] = "Could not delete old peer editing archive text file:\r\n";
constexpr char kCannotArchive[] = "Could not archive old peer editing file as:\r\n";
constexpr char kCannotArchiveText[] = "Could not archive old peer editing text file as:\r\n";
constexpr int kLastArchive = 999;

bool HoldsStudentFile(int nStage) {
  return nStage == 7 || nStage == 10 || nStage == 12 || nStage == 13 || nStage == 16;
}
bool IsSteppedStage(int nStage) {
  return nStage == 3 || nStage == 7 || nStage == 12 || nStage == 13 || nStage == 16;
}

CString DraftPath() { return g_strStudentAssignmentDir + g_strDraftFile; }

// The window a message box about to show must leave in sight, and the
// hook that moves the box off it.
HWND g_hKeepInSight = nullptr;
HHOOK g_hPlacingHook = nullptr;
// The gap kept between the box and the window it leaves in sight.
constexpr int kInSightGap = 4;

LRESULT CALLBACK PlaceBoxOffAnswer(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_ACTIVATE && g_hKeepInSight != nullptr && ::IsWindow(g_hKeepInSight)) {
    const HWND hBox = reinterpret_cast<HWND>(wParam);
    RECT box{}, keep{}, overlap{};
    ::GetWindowRect(hBox, &box);
    ::GetWindowRect(g_hKeepInSight, &keep);
    if (::GetWindow(hBox, GW_OWNER) != nullptr && ::IntersectRect(&overlap, &box, &keep)) {
      // Above the window when there is room, else below it.
      const int nHeight = box.bottom - box.top;
      int y = keep.top - kInSightGap - nHeight;
      if (y < 0) y = keep.bottom + kInSightGap;
      ::SetWindowPos(hBox, nullptr, box.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    g_hKeepInSight = nullptr;
  }
  return ::CallNextHookEx(g_hPlacingHook, nCode, wParam, lParam);
}

// Shows the message in a box that stands clear of hKeepInSight (when
// given), so what the student typed there stays visible under it.
void ShowMessageClearOf(const CString& text, UINT nType, HWND hKeepInSight) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  g_hKeepInSight = hKeepInSight;
  g_hPlacingHook = hKeepInSight != nullptr ? ::SetWindowsHookEx(WH_CBT, PlaceBoxOffAnswer, nullptr, 0) : nullptr;
  pApp->ShowMessage(text, nType);
  if (g_hPlacingHook != nullptr) ::UnhookWindowsHookEx(g_hPlacingHook);
  g_hPlacingHook = nullptr;
  g_hKeepInSight = nullptr;
}

// A name nothing on disk uses (a file, a folder or anything else).
bool NameIsFree(const CString& path) { return ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES; }

}  // namespace

// ---- The list of stage windows ----

int CWriteAss::GetStageOfFrame(CFrameWnd* pFrame) {
  if (pFrame == nullptr) return 0;
  CView* pView = pFrame->GetActiveView();
  if (pView == nullptr) return 0;
  if (auto* p = DYNAMIC_DOWNCAST(CVidView, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(CGuidbmp, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(COrgEd, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(COrgView, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(CVskPgView, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(CPromptView, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(CGuidLine, pView)) return p->m_nStage;
  if (auto* p = DYNAMIC_DOWNCAST(CReflect, pView)) return p->m_nStage;
  if (pView->IsKindOf(RUNTIME_CLASS(CMedTopView)) || pView->IsKindOf(RUNTIME_CLASS(CMediaLeft)) ||
      pView->IsKindOf(RUNTIME_CLASS(CMediaRight))) {
    if (auto* pDoc = DYNAMIC_DOWNCAST(CMedDoc, pFrame->GetActiveDocument())) return pDoc->m_nStage;
  }
  return 0;
}

void CWriteAss::StageActivated(CFrameWnd* pFrameWnd, int nStageGroup, int nStage) {
  CMDIChildWnd* pFrame = DYNAMIC_DOWNCAST(CMDIChildWnd, pFrameWnd);
  // A window that records no stage (a tool) is never listed and leaves the
  // current stage alone.
  if (nStage < 1 || nStage > 18) return;
  if (pFrame != nullptr && ::IsWindow(m_hWnd)) {
    m_listStageFrames.erase(std::remove(m_listStageFrames.begin(), m_listStageFrames.end(), pFrame),
                            m_listStageFrames.end());
    m_listStageFrames.push_back(pFrame);
  }
  g_nStageGroup = nStageGroup;
  g_nStage = nStage;
  UpdateGroupButtons();
}

void CWriteAss::StageFrameClosed(CFrameWnd* pFrameWnd) {
  CMDIChildWnd* pFrame = DYNAMIC_DOWNCAST(CMDIChildWnd, pFrameWnd);
  const auto it = std::find(m_listStageFrames.begin(), m_listStageFrames.end(), pFrame);
  if (it == m_listStageFrames.end()) return;
  const bool bWasCurrent = it + 1 == m_listStageFrames.end();
  m_listStageFrames.erase(it);
  if (!m_listStageFrames.empty()) {
    // The window activated before it is current again, even when the window
    // the framework activates next is no stage window (the navigator).
    const int nStage = bWasCurrent ? GetStageOfFrame(m_listStageFrames.back()) : 0;
    if (nStage >= 1 && nStage <= 18) {
      g_nStageGroup = STAGE_TABLE[nStage - 1].nGroup;
      g_nStage = nStage;
      UpdateGroupButtons();
    }
    return;
  }
  ReleaseGroupButton();
  g_nStageGroup = 0;
  g_nStage = 0;
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

CMDIChildWnd* CWriteAss::FindStageFrame(int nStage) {
  PruneStageFrames();
  for (CMDIChildWnd* pFrame : m_listStageFrames) {
    if (GetStageOfFrame(pFrame) == nStage) return pFrame;
  }
  return nullptr;
}

BOOL CWriteAss::ActivateStageFrame(int nStage) {
  if (!IsWindowVisible()) return FALSE;
  CMDIChildWnd* pFrame = FindStageFrame(nStage);
  if (pFrame == nullptr) return FALSE;
  pFrame->BringWindowToTop();
  return TRUE;
}

BOOL CWriteAss::CloseStageFrame(int nStage) {
  CMDIChildWnd* pFrame = FindStageFrame(nStage);
  if (pFrame == nullptr) return FALSE;
  pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;
}

void CWriteAss::RequestChoosingTopicReport() {
  if (CMDIChildWnd* pFrame = FindStageFrame(6)) pFrame->SendMessage(WM_REPORT_STAGE, 0, 0);
}

void CWriteAss::OpenIntroGuide() { OpenStage(2); }

void CWriteAss::BringUpStageFrame(CMDIChildWnd* pFrame) {
  if (!IsWindowVisible()) {
    if (CMainFrame* pMain = GetMainFrame()) {
      pMain->LockWindowUpdate();
      pMain->ShowAllChildren();
      pMain->UnlockWindowUpdate();
    }
  }
  pFrame->BringWindowToTop();
}

LRESULT CWriteAss::OnShowCurrentStage(WPARAM, LPARAM) {
  // Not while one of the navigator's buttons is held down (it holds the
  // mouse): the stage window coming up would take the keyboard focus from
  // that button, which then lets the mouse go and loses its click. A press
  // asks for this itself (the stage-group button it takes the focus from
  // does); the held button's release asks again once its click has run.
  const HWND hCapture = ::GetCapture();
  if (hCapture != nullptr && ::IsChild(m_hWnd, hCapture)) return 0;
  if (IsWindowVisible()) {
    if (CMDIChildWnd* pFrame = FindStageFrame(g_nStage)) pFrame->BringWindowToTop();
  }
  return 0;
}

LRESULT CWriteAss::OnOpenFirstStage(WPARAM, LPARAM) {
  OpenStage(1);
  return 0;
}

void CWriteAss::OnUpdateLessonCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nAssignment != 0); }

// ---- The stage commands ----

void CWriteAss::OnStageCommand(UINT nID) { OpenStage(static_cast<int>(nID - ID_STAGE_HELLO) + 1); }

CDocument* CWriteAss::OpenThroughTemplate(CMultiDocTemplate* pTemplate, CRuntimeClass* pViewClass, LPCTSTR lpszPath) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pTemplate == nullptr) return nullptr;
  pApp->m_pNextViewClass = pViewClass;
  return pTemplate->OpenDocumentFile(lpszPath);
}

void CWriteAss::OpenStage(int nStage) {
  if (nStage < 1 || nStage > 18) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;

  // An open window of the stage is only brought up.
  if (HoldsStudentFile(nStage)) {
    if (CMDIChildWnd* pFrame = FindStageFrame(nStage)) {
      BringUpStageFrame(pFrame);
      return;
    }
  } else if (ActivateStageFrame(nStage)) {
    return;
  }

  switch (nStage) {
    case 7:
      OnStageDevelopingTopic();
      return;
    case 10:
      OnStageWordProcessor();
      return;
    case 12:
      OnStageRevisingGuidelines();
      return;
    case 13:
      OnStagePeerEditing();
      return;
    case 16:
      OnStageProofreadingGuidelines();
      return;
    default:
      break;
  }

  g_nStageGroup = STAGE_TABLE[nStage - 1].nGroup;
  g_nStage = nStage;
  struct Opening {
    CMultiDocTemplate* pTemplate;
    CRuntimeClass* pView;
  };
  Opening opening = {pApp->m_pStageTemplate, nullptr};
  switch (nStage) {
    case 1: opening.pView = RUNTIME_CLASS(CHookVid); break;
    case 2: opening.pView = RUNTIME_CLASS(CGuidVid); break;
    case 3: {
      const int n = pApp->m_nCurrentAssignment;
      if (n < 1 || n > 8) return;
      opening = {pApp->m_pTryItOutTemplate,
                 ASSIGNMENT_TABLE[n - 1].bTryItOutVideo ? RUNTIME_CLASS(CTryVid) : RUNTIME_CLASS(CTryView)};
      break;
    }
    case 4: opening.pView = RUNTIME_CLASS(CExampleView); break;
    case 5: opening.pView = RUNTIME_CLASS(CGuidbmp); break;
    case 6: opening = {pApp->m_pMediaTemplate, nullptr}; break;
    case 8: opening = {pApp->m_pOrganizerTemplate, nullptr}; break;
    case 9: opening.pView = RUNTIME_CLASS(CAudview); break;
    case 11: opening.pView = RUNTIME_CLASS(CGuidVid); break;
    case 14: opening.pView = RUNTIME_CLASS(CWordPTip); break;
    case 15: opening.pView = RUNTIME_CLASS(CGuidbmp); break;
    case 17: opening.pView = RUNTIME_CLASS(CPubbmp); break;
    case 18: opening.pView = RUNTIME_CLASS(CReflect); break;
    default: return;
  }
  OpenThroughTemplate(opening.pTemplate, opening.pView, nullptr);
}

void CWriteAss::OpenPromptStage(const CString& strReplyFile, const CString& strQuestionName,
                                LPCTSTR lpszMissingMessage) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  if (FileExists(strReplyFile)) {
    OpenThroughTemplate(pApp->m_pPromptTemplate, nullptr, strReplyFile);
    return;
  }
  const CString question = g_strLessonPromptDir + strQuestionName;
  if (!FileExists(question)) {
    ShowAppMessage(lpszMissingMessage + question);
    return;
  }
  auto* pDoc = DYNAMIC_DOWNCAST(CPromptfvDoc, OpenThroughTemplate(pApp->m_pPromptTemplate, nullptr, nullptr));
  if (pDoc == nullptr) return;
  pDoc->SetPromptFile(strQuestionName);
  pDoc->ActivatePromptView();
  pDoc->UpdateAllViews(nullptr, 0);
  pDoc->PositionViewFrames();
  pDoc->SetPathName(strReplyFile, FALSE);
  pDoc->SetModifiedFlag(TRUE);
}

void CWriteAss::OnStageDevelopingTopic() {
  g_nStageGroup = 2;
  g_nStage = 7;
  OpenPromptStage(g_strStudentAssignmentDir + g_strDevelopFile, g_strDevelopPromptFile, kNoDevelopQuestions);
}

CMDIChildWnd* CWriteAss::CloseOtherDraftWindows(int nStage) {
  // In the order the draft stages name each other: 10 closes 12 then 16,
  // 12 closes 10 then 16, 16 closes 10 then 12.
  for (int nOther : {10, 12, 16}) {
    if (nOther == nStage) continue;
    while (CMDIChildWnd* pFrame = FindStageFrame(nOther)) {
      const HWND hFrame = pFrame->m_hWnd;
      pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      if (::IsWindow(hFrame) && CWnd::FromHandlePermanent(hFrame) == pFrame) return pFrame;
      PruneStageFrames();
    }
  }
  return nullptr;
}

void CWriteAss::OnStageWordProcessor() {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  if (CMDIChildWnd* pStaying = CloseOtherDraftWindows(10)) {
    BringUpStageFrame(pStaying);
    return;
  }
  g_nStageGroup = 3;
  g_nStage = 10;
  const CString draft = DraftPath();
  if (FileExists(draft)) {
    OpenThroughTemplate(pApp->m_pLessonPageTemplate, nullptr, draft);
    return;
  }
  // A new draft carries its path, so the first save writes it.
  if (CDocument* pDoc = OpenThroughTemplate(pApp->m_pLessonPageTemplate, nullptr, nullptr)) {
    pDoc->SetPathName(draft, FALSE);
    pDoc->SetModifiedFlag(TRUE);
  }
}

void CWriteAss::OpenGuidelinesStage(int nStage) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  if (CMDIChildWnd* pStaying = CloseOtherDraftWindows(nStage)) {
    BringUpStageFrame(pStaying);
    return;
  }
  g_nStageGroup = nStage == 12 ? 4 : 5;
  g_nStage = nStage;
  const CString draft = DraftPath();
  const bool bExists = FileExists(draft) != FALSE;
  auto* pDoc =
      DYNAMIC_DOWNCAST(CGuidDoc, OpenThroughTemplate(pApp->m_pGuidelinesTemplate, nullptr, bExists ? draft : CString()));
  if (pDoc == nullptr) return;
  pDoc->SetGuidelinesFile(nStage == 12 ? g_strReviseGuidelinesFile : g_strProofGuidelinesFile);
  pDoc->ActivateGuidelineView();
  pDoc->UpdateAllViews(nullptr, 0);
  if (!bExists) {
    pDoc->SetPathName(draft, FALSE);
    pDoc->SetModifiedFlag(TRUE);
  }
}

void CWriteAss::OnStageRevisingGuidelines() { OpenGuidelinesStage(12); }
void CWriteAss::OnStageProofreadingGuidelines() { OpenGuidelinesStage(16); }

void CWriteAss::OnStagePeerEditing() {
  const CString reply = g_strStudentAssignmentDir + g_strPeerEditFile;
  const CString text = g_strStudentAssignmentDir + g_strAssignmentNumber + "PEERED.TXT";
  CPeerEditStartDlg dlg(AfxGetMainWnd());
  const INT_PTR nAnswer = dlg.DoModal();
  if (nAnswer == IDOK) {
    if (FileExists(reply)) ArchivePeerEditing(reply, text);
  } else if (nAnswer != IDC_PEER_CONTINUE) {
    return;
  }
  g_nStageGroup = 4;
  g_nStage = 13;
  OpenPromptStage(reply, g_strPeerPromptFile, kNoPeerQuestions);
}

void CWriteAss::ArchivePeerEditing(const CString& strReplyFile, const CString& strTextFile) {
  const CString base = g_strStudentAssignmentDir + g_strAssignmentNumber + "PEER";
  auto names = [&](int k, CString& dxt, CString& txt) {
    CString number;
    number.Format("%d", k);
    dxt = base + number + ".DXT";
    txt = base + number + ".TXT";
  };
  // The first number whose two names are both free: an archive is never
  // replaced while a number is left.
  CString dxt, txt;
  int k = 1;
  for (; k <= kLastArchive; ++k) {
    names(k, dxt, txt);
    if (NameIsFree(dxt) && NameIsFree(txt)) break;
  }
  if (k > kLastArchive) {
    // Every number taken: the first archive makes room.
    names(1, dxt, txt);
    if (!NameIsFree(dxt) && !::DeleteFileA(dxt)) ShowAppMessage(kCannotDeleteArchive + dxt);
    if (!NameIsFree(txt) && !::DeleteFileA(txt)) ShowAppMessage(kCannotDeleteArchiveText + txt);
  }
  // Renames never replace a file.
  if (!::MoveFileA(strReplyFile, dxt)) ShowAppMessage(kCannotArchive + dxt);
  // A reply set never exported has no text file to keep.
  if (!NameIsFree(strTextFile) && !::MoveFileA(strTextFile, txt)) ShowAppMessage(kCannotArchiveText + txt);
}

// ---- Next and Previous ----

void CWriteAss::OnNext() {
  PruneStageFrames();
  if (m_listStageFrames.empty() || g_nStage < 1 || g_nStage > 18) return;
  const int nStage = g_nStage;
  if (IsSteppedStage(nStage)) {
    if (CView* pView = m_listStageFrames.back()->GetActiveView()) pView->PostMessage(WM_NEXT_STEP, 0, 0);
    return;
  }
  if (nStage == 18) {
    CString text;
    AfxLoadString(IDS_END_OF_ASSIGNMENT, text);
    // The reflection's answer stays in sight under the message (its window
    // closes, saving the answer, once the message is answered).
    HWND hAnswer = nullptr;
    if (auto* pReflect = DYNAMIC_DOWNCAST(CReflect, m_listStageFrames.back()->GetActiveView()))
      hAnswer = pReflect->m_editReflection.GetSafeHwnd();
    ShowMessageClearOf(text, MB_OK | MB_ICONINFORMATION, hAnswer);
  } else {
    OpenStage(nStage + 1);
  }
  CloseStageFrame(nStage);
}

void CWriteAss::OnPrevious() {
  if (m_nAssignment == 0) OnNavIntro();
  PruneStageFrames();
  if (m_listStageFrames.empty() || g_nStage < 2 || g_nStage > 18) return;
  const int nStage = g_nStage;
  if (IsSteppedStage(nStage)) {
    if (CView* pView = m_listStageFrames.back()->GetActiveView()) pView->PostMessage(WM_PREVIOUS_STEP, 0, 0);
    return;
  }
  OpenStage(nStage - 1);
  // Whatever the command did (a cancelled dialog, a missing question file).
  CloseStageFrame(nStage);
}
