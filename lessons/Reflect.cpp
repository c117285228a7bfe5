// The reflection screen (see Reflect.h).
#include "lessons/Reflect.h"

#include <cstdint>
#include <string>

#include "lessons/Guidbmp.h"
#include "lessons/StageProtocol.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/File.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/EditPrinting.h"
#include "base/Folders.h"
#include "base/ShellMessage.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/WaitCursor.h"
#include "wordprocessor/SafeSave.h"

namespace {

constexpr char kCannotOpen[] = "Can not open:\r\n";
constexpr char kCannotRead[] = "Can not open: ";
constexpr char kForSaving[] = "\r\nfor saving.";
constexpr char kCannotSave[] = "Can not save:\r\n";
constexpr char kKeptUnread[] =
    "\r\n\r\nYour earlier answers are kept in that file as they are. Answers typed here now are not saved over them.";
constexpr char kNotSavedOverUnread[] =
    "Your answers were not saved, because the reflection file could not be read and is kept as it is:\r\n";
// The answer box's selection as the user left it when it last lost the
// focus (kept on the box itself, marked so that 0..0 is told from none),
// and the box's own procedure, which the one below passes every message to.
constexpr char kLeftSelection[] = "ReflectLeftSelection";
constexpr char kBoxProcedure[] = "ReflectBoxProcedure";
constexpr uint64_t kLeftSelectionMark = uint64_t{1} << 40;

LRESULT CALLBACK AnswerBoxProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC pPrevious = reinterpret_cast<WNDPROC>(::GetProp(hWnd, kBoxProcedure));
  if (nMsg == WM_KILLFOCUS) {
    DWORD nStart = 0, nEnd = 0;
    ::SendMessageA(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
    const uint64_t left = kLeftSelectionMark | (static_cast<uint64_t>(nEnd & 0xFFFFF) << 20) | (nStart & 0xFFFFF);
    ::SetProp(hWnd, kLeftSelection, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(left)));
  } else if (nMsg == EM_SETSEL && wParam == 0 && static_cast<int>(lParam) == -1 && ::GetFocus() != hWnd) {
    // The focus coming back through the form (after another window had the
    // activation) selects the whole answer, so the next key would replace
    // it: the caret and selection the user left come back instead.
    const uint64_t left = reinterpret_cast<uintptr_t>(::RemoveProp(hWnd, kLeftSelection));
    if (left & kLeftSelectionMark) {
      wParam = static_cast<WPARAM>(left & 0xFFFFF);
      lParam = static_cast<LPARAM>((left >> 20) & 0xFFFFF);
    }
  } else if (nMsg == WM_NCDESTROY) {
    ::RemoveProp(hWnd, kLeftSelection);
    ::RemoveProp(hWnd, kBoxProcedure);
    ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pPrevious));
  }
  return pPrevious != nullptr ? ::CallWindowProc(pPrevious, hWnd, nMsg, wParam, lParam) : ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNCREATE(CReflect, CFormView)

BEGIN_MESSAGE_MAP(CReflect, CFormView)
  ON_WM_DESTROY()
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
  ON_WM_CTLCOLOR()
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopyCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopyCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditCopyCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateSelectAll)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_MESSAGE(WM_SAVE_FOR_CLOSE, OnSaveForClose)
END_MESSAGE_MAP()

CReflect::CReflect() : CFormView(IDD_REFLECTION), m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}

CReflect::~CReflect() = default;

void CReflect::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REFLECTION_EDIT, m_editReflection);
  DDX_Text(pDX, IDC_REFLECTION_EDIT, m_strReflection);
}

CString CReflect::ReflectionPath() { return g_strStudentAssignmentDir + g_strReflectFile; }

void CReflect::OnInitialUpdate() {
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Publishing: Reflect");
  m_clrWindow = ::GetSysColor(COLOR_WINDOW);
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  if (m_brushBackground.GetSafeHandle() == nullptr) m_brushBackground.CreateSolidBrush(m_clrWindow);
  CFormView::OnInitialUpdate();
  const CShellApp* pApp = GetShellApp();
  CFrameWnd* pFrame = GetParentFrame();
  if (pApp != nullptr && pFrame != nullptr)
    pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                         pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  CRect rc;
  GetClientRect(&rc);
  if (m_editReflection.GetSafeHwnd() != nullptr)
    m_editReflection.SetWindowPos(nullptr, 12, 144, rc.Width() - 24, rc.Height() - 156, SWP_NOZORDER);
  CreatePagePane(m_paneLesson, this, CRect(12, 12, rc.right - 12, 142), IDC_REFLECTION_LESSON,
                 g_strLessonTextDir + g_strCommonPrefix + "RP.PGF");
  const CString path = ReflectionPath();
  if (FileExists(path) && !LoadReflection(path)) m_bFileUnreadable = TRUE;
  // The file as read (or that there is none yet) is what a save must find
  // there, else it asks: the document keeps the note.
  if (CDocument* pDoc = GetDocument()) pDoc->NoteFileStamp(UpperPath(path));
  if (m_editReflection.GetSafeHwnd() != nullptr) {
    m_editReflection.SetModify(FALSE);
    m_editReflection.SetFocus();
    const int nEnd = m_editReflection.GetWindowTextLength();
    m_editReflection.SetSel(nEnd, nEnd);
    // The box remembers its selection whenever it loses the focus.
    const HWND hEdit = m_editReflection.GetSafeHwnd();
    if (::GetProp(hEdit, kBoxProcedure) == nullptr) {
      const LONG_PTR pPrevious = ::SetWindowLongPtr(hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnswerBoxProc));
      ::SetProp(hEdit, kBoxProcedure, reinterpret_cast<HANDLE>(pPrevious));
    }
  }
}

void CReflect::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    std::string bytes;
    char buffer[4096];
    UINT nRead;
    while ((nRead = ar.Read(buffer, sizeof buffer)) > 0) bytes.append(buffer, nRead);
    // The answer box cannot hold a zero byte and the program never writes
    // one: a file holding one is damaged, and is refused rather than shown
    // (and later saved) cut at the zero.
    if (bytes.find('\0') != std::string::npos) AfxThrowArchiveException(CArchiveException::badIndex);
    m_strReflection = CString(bytes.data(), static_cast<int>(bytes.size()));
    UpdateData(FALSE);
  } else {
    UpdateData(TRUE);
    ar.Write(static_cast<LPCSTR>(m_strReflection), static_cast<UINT>(m_strReflection.GetLength()));
  }
}

BOOL CReflect::LoadReflection(CString strPath) {
  strPath.MakeUpper();
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) {
    ShellMessageBox(CString(kCannotOpen) + strPath + kKeptUnread);
    return FALSE;
  }
  const HCURSOR hOld = ShowWaitCursor();
  BOOL bRead = TRUE;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    bRead = FALSE;
  }
  RestoreCursor(hOld);
  if (!bRead) ShellMessageBox(CString(kCannotRead) + strPath + kKeptUnread);
  return bRead;
}

int CReflect::SaveReflection(CString strPath, UINT nBoxType) {
  strPath.MakeUpper();
  if (m_bFileUnreadable) return ShellMessageBox(CString(kNotSavedOverUnread) + strPath, MB_OK);
  // Answers saved meanwhile from another desktop are not written over
  // without asking; No writes nothing.
  CDocument* pDoc = GetDocument();
  if (pDoc != nullptr && !pDoc->ConfirmOverwriteIfChanged(strPath)) return IDNO;
  int nAnswer = IDOK;
  const BOOL bSaved = WriteReplacingFile(
      strPath, [this](CArchive& ar) { Serialize(ar); },
      [&](CException*, UINT nPrompt) {
        nAnswer = nPrompt == AFX_IDP_INVALID_FILENAME
                      ? ShellMessageBox(CString(kCannotOpen) + strPath + kForSaving, nBoxType)
                      : ShellMessageBox(CString(kCannotSave) + strPath, nBoxType);
      });
  if (bSaved && pDoc != nullptr) pDoc->NoteFileStamp(strPath);
  if (bSaved && m_editReflection.GetSafeHwnd() != nullptr) m_editReflection.SetModify(FALSE);
  return bSaved ? IDOK : nAnswer;
}

CString CReflect::UpperPath(CString strPath) {
  strPath.MakeUpper();
  return strPath;
}

LRESULT CReflect::OnSaveForClose(WPARAM, LPARAM) {
  // Answers over a file that could not be read are told about when the
  // window goes (OnDestroy).
  if (m_bFileUnreadable || m_editReflection.GetSafeHwnd() == nullptr || !m_editReflection.GetModify()) return 0;
  CDocument* pDoc = GetDocument();
  if (pDoc != nullptr) pDoc->TakeOverwriteDeclined();
  const CString path = ReflectionPath();
  int nAnswer;
  while ((nAnswer = SaveReflection(path, MB_RETRYCANCEL | MB_ICONEXCLAMATION)) == IDRETRY) {
  }
  if (nAnswer == IDOK) return 0;
  // No at the changed-file question: the box after it, whose default goes
  // back to the answers.
  if (pDoc != nullptr && pDoc->TakeOverwriteDeclined() && !CDocument::AskCloseKeepingTheirs(UpperPath(path)))
    return 1;
  // Closed without saving (their file kept, or Cancel after a failed
  // write): the window goes without trying again.
  m_editReflection.SetModify(FALSE);
  return 0;
}

void CReflect::OnDestroy() {
  // Changed answers go back to their file; a failure offers another try
  // rather than losing them.
  if (m_editReflection.GetSafeHwnd() != nullptr && m_editReflection.GetModify()) {
    const CString path = ReflectionPath();
    while (SaveReflection(path, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY) {
    }
  }
  CFormView::OnDestroy();
}

void CReflect::OnCommitEdits() {
  // Answers typed over a file that could not be read are told about once,
  // when the window goes.
  if (m_bFileUnreadable || m_editReflection.GetSafeHwnd() == nullptr || !m_editReflection.GetModify()) return;
  // A file saved meanwhile from another desktop is left to the close, which
  // asks before writing over it.
  CDocument* pDoc = GetDocument();
  if (pDoc != nullptr && pDoc->IsFileChangedSinceNoted(UpperPath(ReflectionPath()))) return;
  SaveReflection(ReflectionPath(), MB_OK | MB_ICONEXCLAMATION);
}

void CReflect::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate && pActivateView == this) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (m_editReflection.GetSafeHwnd() != nullptr) m_editReflection.SetFocus();
}

HBRUSH CReflect::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(m_clrWindow);
    pDC->SetTextColor(m_clrText);
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  }
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- Edit commands: to whichever window has the focus ----

namespace {
void SendToFocus(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(nMessage, wParam, lParam);
}
// The focus window when it is an edit control (checked on the first five
// letters of its class name), else null.
CWnd* FocusEdit() {
  CWnd* pFocus = CWnd::GetFocus();
  return IsEditControl(pFocus) ? pFocus : nullptr;
}
}  // namespace

void CReflect::OnEditCut() { SendToFocus(WM_CUT); }
void CReflect::OnEditCopy() { SendToFocus(WM_COPY); }
void CReflect::OnEditClear() { SendToFocus(WM_CLEAR); }
void CReflect::OnEditPaste() { SendToFocus(WM_PASTE); }
void CReflect::OnEditUndo() { SendToFocus(EM_UNDO); }
void CReflect::OnSelectAll() { SendToFocus(EM_SETSEL, 0, static_cast<LPARAM>(-1)); }

void CReflect::OnUpdateEditCopyCut(CCmdUI* pCmdUI) {
  if (CWnd::GetFocus() == nullptr) return;
  CWnd* pEdit = FocusEdit();
  DWORD nStart = 0, nEnd = 0;
  if (pEdit != nullptr) pEdit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  pCmdUI->Enable(pEdit != nullptr && nEnd > nStart);
}

void CReflect::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  if (CWnd::GetFocus() == nullptr) return;
  pCmdUI->Enable(FocusEdit() != nullptr && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CReflect::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  if (CWnd::GetFocus() == nullptr) return;
  CWnd* pEdit = FocusEdit();
  pCmdUI->Enable(pEdit != nullptr && pEdit->SendMessage(EM_CANUNDO) != 0);
}

void CReflect::OnUpdateSelectAll(CCmdUI* pCmdUI) {
  if (CWnd::GetFocus() == nullptr) return;
  CWnd* pEdit = FocusEdit();
  pCmdUI->Enable(pEdit != nullptr && pEdit->GetWindowTextLength() > 0);
}

// ---- Printing ----

CWnd* CReflect::GetPrintEdit() { return m_editReflection.GetSafeHwnd() != nullptr ? &m_editReflection : nullptr; }

void CReflect::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPrintEditLines(GetPrintEdit())); }

void CReflect::OnFilePrint() { PrintEditLines(GetPrintEdit()); }

LRESULT CReflect::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IDS_HINT_REFLECTION);
  return 0;
}

void CReflect::OnContextHelp() { ShowAssignmentHelp(DefaultAssignmentHelpTopic()); }
