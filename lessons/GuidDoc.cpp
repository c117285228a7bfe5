// The guidelines document (see GuidDoc.h).
#include "lessons/GuidDoc.h"

#include <cstring>
#include <set>
#include <string>

#include "lessons/GuidLine.h"
#include "lessons/GuidelinesFile.h"
#include "platform/afx/AfxRes.h"
#include "platform/afx/core/File.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/TextUtils.h"

IMPLEMENT_DYNCREATE(CGuidDoc, CDocument)

BEGIN_MESSAGE_MAP(CGuidDoc, CDocument)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveCopy)
END_MESSAGE_MAP()

const char kCopyExtensionRequired[] = "A filename extension of .pgf or .txt is required.";
const char kOverwriteQuestionTail[] = " already exists.  Do you wish to overwrite the existing file?";

namespace {

// The save dialog's title ("Save As") and its two filters, in this order.
constexpr UINT kSaveAsTitle = AFX_IDS_SAVEFILE;
constexpr char kCopyFilters[] = "Word Processing (*.pgf)|*.pgf|Text files (*.txt)|*.txt||";
constexpr int kTextFilter = 2;

bool EndsWith(const CString& s, const char* tail) {
  const int n = static_cast<int>(std::strlen(tail));
  return s.GetLength() >= n && s.Right(n) == tail;
}

// Where the file name starts in a path (after its last separator).
int FileNameStart(const CString& strPath) {
  for (int i = strPath.GetLength() - 1; i >= 0; --i)
    if (strPath[i] == '\\' || strPath[i] == '/' || strPath[i] == ':') return i + 1;
  return 0;
}

}  // namespace

CString GuidelinesCannotSaveQuestion(const CString& strPath) {
  return "Can not save your current work at the default path:\r\n" + strPath +
         "\r\nDo you want to close this document without saving?";
}

CString DraftUnreadableMessage(const CString& strPath) {
  return "Your draft could not be opened:\r\n" + strPath +
         "\r\nIt is damaged or is not a document this program can read, so it will be left as it is and nothing "
         "typed here will be saved over it.";
}

BOOL GuidelinesCopyName(const CString& strChosen, int nFilterIndex, CString& strName, BOOL* pbText) {
  strName = strChosen;
  strName.MakeUpper();
  if (!EndsWith(strName, ".PGF") && !EndsWith(strName, ".TXT")) {
    // Only a name with no extension of its own gets the filter's; a "." in a
    // folder name is not an extension.
    const CString strFile = strName.Mid(FileNameStart(strName));
    const int nDot = strFile.ReverseFind('.');
    if (nDot <= 0) strName += nFilterIndex == kTextFilter ? ".TXT" : ".PGF";
  }
  if (EndsWith(strName, ".TXT")) {
    if (pbText != nullptr) *pbText = TRUE;
    return TRUE;
  }
  if (EndsWith(strName, ".PGF")) {
    if (pbText != nullptr) *pbText = FALSE;
    return TRUE;
  }
  return FALSE;
}

CGuidDoc::CGuidDoc() = default;
CGuidDoc::~CGuidDoc() = default;

CGuidLine* CGuidDoc::GetGuidelineView() const {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CGuidLine))) return static_cast<CGuidLine*>(pView);
  }
  return nullptr;
}

void CGuidDoc::ActivateGuidelineView() {
  POSITION pos = GetFirstViewPosition();
  CView* pView = pos != nullptr ? GetNextView(pos) : nullptr;
  if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(CGuidLine))) return;
  CFrameWnd* pFrame = pView->GetParentFrame();
  CShellFrame* pMain = GetShellFrame();
  if (pFrame != nullptr && pMain != nullptr) pMain->MDIActivate(pFrame);
  static_cast<CGuidLine*>(pView)->LoadGuidelines();
}

BOOL CGuidDoc::ReadGuidelinesFile() {
  const CString strPath = g_strLessonPromptDir + m_strGuidelinesFile;
  // A guidelines file that is missing or cannot be read is named to the
  // user once in the program's run; the screen keeps what it had.
  if (m_strGuidelinesFile.IsEmpty()) return TRUE;
  static std::set<std::string> reported;
  auto report = [&] {
    if (reported.insert(static_cast<LPCTSTR>(strPath)).second)
      AfxMessageBox("Cannot read the guidelines file:\r\n" + strPath, MB_OK | MB_ICONEXCLAMATION);
  };
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) {
    report();
    return TRUE;
  }
  GuidelineList list;
  try {
    list = ReadGuidelines([&](char* pBuf, UINT n) { return file.Read(pBuf, n); });
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    report();
    return TRUE;
  }
  file.Abort();
  SetGuidelinesTitle(list.strTitle);
  const int nCount = static_cast<int>(list.guidelines.size());
  m_nGuidelineCount = static_cast<short>(nCount);
  m_astrGuidelines.SetSize(nCount);
  m_astrExplanations.SetSize(static_cast<int>(list.explanations.size()));
  for (int i = 0; i < nCount; ++i) m_astrGuidelines[i] = list.guidelines[static_cast<size_t>(i)];
  for (size_t i = 0; i < list.explanations.size(); ++i) m_astrExplanations[static_cast<int>(i)] = list.explanations[i];
  if (m_nCurrentGuideline < 0 || m_nCurrentGuideline >= m_nGuidelineCount) m_nCurrentGuideline = 0;
  return TRUE;
}

BOOL CGuidDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }

BOOL CGuidDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  // The view's pane reads the draft; the document only carries its path.
  SetPathName(lpszPathName);
  return TRUE;
}

void CGuidDoc::SetPathName(LPCTSTR lpszPathName, BOOL) { CDocument::SetPathName(lpszPathName, FALSE); }

BOOL CGuidDoc::OnSaveDocument(LPCTSTR) {
  CGuidLine* pView = GetGuidelineView();
  if (pView == nullptr) return TRUE;
  // A draft the pane could not read stays as it is on disk.
  if (!pView->CanSaveOverDraft()) return TRUE;
  const CString strPath = GetPathName();
  // A draft saved meanwhile from another desktop is not written over
  // without asking; No writes nothing and keeps the pane's text.
  if (!ConfirmOverwriteIfChanged(strPath)) return FALSE;
  try {
    pView->SaveDraft(strPath);
  } catch (CException* e) {
    ReportSaveLoadException(strPath, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  NoteFileStamp(strPath);
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CGuidDoc::SaveForClose() {
  TakeOverwriteDeclined();
  if (OnSaveDocument(GetPathName())) return TRUE;
  if (!TakeOverwriteDeclined()) return FALSE;
  // No at the changed-draft question: the box after it decides, and going
  // back keeps the window open without the failed-save question.
  if (AskCloseKeepingTheirs(GetPathName())) {
    // Closed without saving: the pane's text is let go.
    if (CGuidLine* pView = GetGuidelineView()) pView->MarkDraftModified(FALSE);
    return TRUE;
  }
  m_bStayOpen = TRUE;
  return FALSE;
}

BOOL CGuidDoc::SaveModified() {
  // A document the navigator has not given its path yet has no draft.
  if (GetPathName().IsEmpty()) return TRUE;
  // Only a draft that was changed here is written: a window opened and
  // closed without an edit leaves the draft on disk as it was. A draft that
  // does not exist yet is made by the first close, as the navigator marked
  // the new document.
  CGuidLine* pView = GetGuidelineView();
  if (pView == nullptr) return TRUE;
  const BOOL bNewDraft = IsModified() && !FileExists(GetPathName());
  if (!pView->IsDraftModified() && !bNewDraft) return TRUE;
  return SaveForClose();
}

BOOL CGuidDoc::CanCloseFrame(CFrameWnd* pFrame) {
  BOOL bCanClose = FALSE;
  m_bStayOpen = FALSE;
  try {
    bCanClose = CDocument::CanCloseFrame(pFrame);
  } catch (CException* e) {
    e->Delete();
    bCanClose = FALSE;
  }
  if (bCanClose) return TRUE;
  // The student chose to go back to the draft: nothing failed to ask about.
  if (m_bStayOpen) {
    m_bStayOpen = FALSE;
    return FALSE;
  }
  return AfxMessageBox(GuidelinesCannotSaveQuestion(GetPathName()), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CGuidDoc::OnFileSave() {
  CGuidLine* pView = GetGuidelineView();
  if (pView == nullptr) return;
  if (!pView->CanSaveOverDraft()) {
    AfxMessageBox(DraftUnreadableMessage(GetPathName()), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  OnSaveDocument(GetPathName());
}

void CGuidDoc::OnFileSaveCopy() {
  CGuidLine* pView = GetGuidelineView();
  if (pView == nullptr) return;
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  CString strChosen = "*.pgf";
  int nFilterIndex = 1;
  CString strExtension;
  if (!pApp->PromptFileName(strChosen, kSaveAsTitle, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, kCopyFilters,
                            nullptr, &nFilterIndex, &strExtension, nullptr))
    return;
  CString strName;
  BOOL bText = FALSE;
  if (!GuidelinesCopyName(strChosen, nFilterIndex, strName, &bText)) {
    AfxMessageBox(kCopyExtensionRequired, MB_OK);
    return;
  }
  // The save dialog has already asked about the name as chosen; a name that
  // got its extension here is asked about now.
  CString strChosenUpper = strChosen;
  strChosenUpper.MakeUpper();
  if (strName != strChosenUpper && FileExists(strName) &&
      AfxMessageBox(strName + kOverwriteQuestionTail, MB_YESNO) != IDYES)
    return;
  // Never a copy over the draft the pane could not read.
  CString strDraft = GetPathName();
  strDraft.MakeUpper();
  if (!pView->CanSaveOverDraft() && strName == strDraft) {
    AfxMessageBox(DraftUnreadableMessage(GetPathName()), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A copy is only a copy: the draft itself stays as changed as it was, so
  // closing the window still saves it.
  const BOOL bDraftModified = pView->IsDraftModified();
  // A copy over the draft itself is a save of it: asked as one.
  if (!ConfirmOverwriteIfChanged(strName)) {
    TakeOverwriteDeclined();
    return;
  }
  try {
    if (bText)
      pView->SaveDraftText(strName);
    else
      pView->SaveDraft(strName);
    NoteFileStamp(strName);
  } catch (CException* e) {
    ReportSaveLoadException(strName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
  }
  if (strName != strDraft) pView->MarkDraftModified(bDraftModified);
}
