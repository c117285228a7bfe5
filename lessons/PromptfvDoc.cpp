// The prompt document (see PromptfvDoc.h).
#include "lessons/PromptfvDoc.h"

#include <vector>

#include "lessons/PromptFile.h"
#include "lessons/PromptView.h"
#include "platform/afx/AfxRes.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/File.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "base/windows/ShellServices.h"
#include "base/WaitCursor.h"
#include "wordprocessor/SafeSave.h"

IMPLEMENT_DYNCREATE(CPromptfvDoc, CDocument)

BEGIN_MESSAGE_MAP(CPromptfvDoc, CDocument)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveCopy)
END_MESSAGE_MAP()

namespace {

constexpr char kNewTopic[] = "Your Topic";

// Every prompt view of the document, in view order.
template <typename F>
void ForEachPromptView(CDocument* pDoc, F f) {
  POSITION pos = pDoc->GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = pDoc->GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CPromptView))) f(static_cast<CPromptView*>(pView));
  }
}

}  // namespace

CString PromptCannotSaveQuestion(const CString& strPath) {
  return "Can not save your current work at the default path:\r\n" + strPath +
         "\r\nDo you want to close this document without saving?";
}

CString PromptRepliesUnreadable(const CString& strPath) {
  return "Your replies could not be read, so they are kept in that file as they are and nothing is saved over "
         "them:\r\n" + strPath;
}

void CPromptfvDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (!bSaving && e != nullptr && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
    AfxMessageBox(PromptRepliesUnreadable(lpszPathName != nullptr ? CString(lpszPathName) : GetPathName()),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

CPromptfvDoc::CPromptfvDoc() = default;
CPromptfvDoc::~CPromptfvDoc() = default;

void CPromptfvDoc::ActivatePromptView() {
  POSITION pos = GetFirstViewPosition();
  CView* pView = pos != nullptr ? GetNextView(pos) : nullptr;
  if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(CPromptView))) return;
  CFrameWnd* pFrame = pView->GetParentFrame();
  CShellFrame* pMain = GetShellFrame();
  if (pFrame != nullptr && pMain != nullptr) pMain->MDIActivate(pFrame);
  static_cast<CPromptView*>(pView)->LoadQuestions();
}

void CPromptfvDoc::PositionViewFrames() {
  ForEachPromptView(this, [](CPromptView* pView) { pView->MoveFrameToStandardRect(); });
}

void CPromptfvDoc::CloseAllPromptViews() {
  ForEachPromptView(this, [](CPromptView* pView) {
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != nullptr) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  });
}

void CPromptfvDoc::OnCommitEdits() {
  ForEachPromptView(this, [](CPromptView* pView) { pView->StoreReply(); });
}

BOOL CPromptfvDoc::ReadPromptFile() {
  const CString strPath = g_strLessonPromptDir + m_strPromptFile;
  CFile file;
  CFileException fe;
  PromptQuestions read;
  bool bRead = false;
  if (file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &fe)) {
    try {
      read = ReadPromptQuestions([&](char* pBuf, UINT n) { return file.Read(pBuf, n); });
      bRead = true;
    } catch (CException* e) {
      e->Delete();
    }
    file.Abort();
  }
  if (!bRead) {
    // The document keeps its questions and every stored reply, so a save
    // writes the replies back unchanged.
    AfxMessageBox("Cannot read the question file:\r\n" + strPath, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  SetPromptTitle(read.strTitle);
  m_bTopicsOn = read.bTopicsOn;
  const int nCount = static_cast<int>(read.questions.size());
  m_nQuestionCount = static_cast<short>(nCount);
  m_arrQuestions.SetSize(nCount);
  m_arrExplanations.SetSize(nCount);
  m_arrDisplayedQuestions.SetSize(nCount);
  m_arrReplies.SetSize(nCount);
  for (int i = 0; i < nCount; ++i) {
    m_arrQuestions[i] = read.questions[static_cast<size_t>(i)];
    m_arrExplanations[i] = read.explanations[static_cast<size_t>(i)];
  }
  if (m_nCurrentQuestion >= m_nQuestionCount || m_nCurrentQuestion < 0) m_nCurrentQuestion = 0;
  BuildDisplayedQuestions();
  return TRUE;
}

void CPromptfvDoc::BuildDisplayedQuestions() {
  m_arrDisplayedQuestions.SetSize(m_nQuestionCount);
  for (int i = 0; i < m_nQuestionCount && i < m_arrQuestions.GetSize(); ++i) {
    const CString& strQuestion = m_arrQuestions[i];
    if (!m_bTopicsOn) {
      m_arrDisplayedQuestions[i] = strQuestion;
      continue;
    }
    // Each '*' of the question becomes the quoted topic; the topic itself is
    // never searched.
    CString strShown;
    for (int c = 0; c < strQuestion.GetLength(); ++c) {
      if (strQuestion[c] == '*')
        strShown += "\"" + m_strTopic + "\"";
      else
        strShown += strQuestion[c];
    }
    m_arrDisplayedQuestions[i] = strShown;
  }
}

void CPromptfvDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strLabel << m_strTopic;
    ar << static_cast<WORD>(m_nQuestionCount) << static_cast<WORD>(m_nCurrentQuestion);
    ar << m_strPromptFile << m_strPromptTitle;
    m_arrReplies.Serialize(ar);
  } else {
    // Everything is read and checked before the document takes any of it:
    // a reply document is read whole or refused (an archive exception, so
    // the framework's open fails and nothing is ever saved over it).
    CString strLabel, strTopic, strPromptFile, strPromptTitle;
    WORD wCount = 0;
    WORD wCurrent = 0;
    ReadArchiveText(ar, strLabel);
    ReadArchiveText(ar, strTopic);
    ar >> wCount >> wCurrent;
    ReadArchiveText(ar, strPromptFile);
    ReadArchiveText(ar, strPromptTitle);
    // The count is a 16-bit signed number; the program writes one reply for
    // each question (the reply list is sized to the count whenever the
    // questions are read), so a list of another length, or bytes after it,
    // is a damaged count or length. The stored current question is not
    // checked: it is set to 0 whatever it holds.
    const short nCount = static_cast<short>(wCount);
    if (nCount < 0 || ar.ReadCount() != static_cast<DWORD>(nCount))
      AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<CString> replies(static_cast<size_t>(nCount));
    for (CString& strReply : replies) ReadArchiveText(ar, strReply);
    ExpectArchiveEnd(ar);
    m_strLabel = strLabel;
    m_strTopic = strTopic;
    m_strPromptFile = strPromptFile;
    m_strPromptTitle = strPromptTitle;
    m_nQuestionCount = nCount;
    m_nCurrentQuestion = 0;
    m_arrQuestions.SetSize(m_nQuestionCount);
    m_arrDisplayedQuestions.SetSize(m_nQuestionCount);
    m_arrExplanations.SetSize(m_nQuestionCount);
    m_arrReplies.SetSize(m_nQuestionCount);
    for (int i = 0; i < nCount; ++i) m_arrReplies[i] = replies[static_cast<size_t>(i)];
  }
}

void CPromptfvDoc::WriteTextExport(CArchive& ar) {
  if (!ar.IsStoring()) return;
  auto put = [&](const CString& s) { ar.Write(static_cast<LPCTSTR>(s), static_cast<UINT>(s.GetLength())); };
  put("Topic:\r\n");
  put(m_strTopic == kNewTopic ? CString("No Topic Chosen") : m_strTopic);
  put("\r\n\r\n");
  for (int i = 1; i <= m_nQuestionCount; ++i) {
    if (i > 1) put("\r\n\r\n");
    CString strNumber;
    strNumber.Format("Prompt #%d:\r\n", i);
    put(strNumber);
    if (i - 1 < m_arrDisplayedQuestions.GetSize()) put(m_arrDisplayedQuestions[i - 1]);
    put("\r\n\r\nReply:\r\n");
    if (i - 1 < m_arrReplies.GetSize()) put(m_arrReplies[i - 1]);
  }
}

CString CPromptfvDoc::TextExportPath(const CString& strDocPath) {
  CString strPath = strDocPath;
  strPath.MakeUpper();
  int nName = 0;
  for (int i = strPath.GetLength() - 1; i >= 0; --i) {
    if (strPath[i] == '\\' || strPath[i] == '/' || strPath[i] == ':') {
      nName = i + 1;
      break;
    }
  }
  int nDot = strPath.ReverseFind('.');
  if (nDot < nName) return strPath + ".TXT";
  return strPath.Left(nDot + 1) + "TXT";
}

BOOL CPromptfvDoc::WriteTextExportFile(LPCTSTR lpszDocPath) {
  const CString strExport = TextExportPath(lpszDocPath);
  return WriteReplacingFile(
      strExport, [&](CArchive& ar) { WriteTextExport(ar); },
      [&](CException* e, UINT nIDPrompt) { ReportSaveLoadException(strExport, e, TRUE, nIDPrompt); });
}

BOOL CPromptfvDoc::OnNewDocument() {
  m_bTopicsOn = FALSE;
  if (!CDocument::OnNewDocument()) return FALSE;
  m_nQuestionCount = 0;
  m_nCurrentQuestion = 0;
  m_strTopic = kNewTopic;
  m_bNewDocument = TRUE;
  m_strLabel.Empty();
  return TRUE;
}

BOOL CPromptfvDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  HCURSOR hOld = ShowWaitCursor();
  m_bNewDocument = FALSE;
  BOOL bOpened = CDocument::OnOpenDocument(lpszPathName);
  RestoreCursor(hOld);
  return bOpened;
}

BOOL CPromptfvDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  OnCommitEdits();
  if (!CDocument::OnSaveDocument(lpszPathName)) return FALSE;
  // A failed export is reported; the reply document is saved all the same.
  WriteTextExportFile(lpszPathName);
  return TRUE;
}

BOOL CPromptfvDoc::SaveModified() {
  // A document the navigator has not given its path yet has no stage file:
  // the framework's own question decides (it asks only when modified).
  if (GetPathName().IsEmpty()) return CDocument::SaveModified();
  // A reply typed but not yet stored counts: it is stored first.
  OnCommitEdits();
  // Only what changed is written: replies left as they were keep their
  // files as they are. A reply document that does not exist yet is made by
  // the first close.
  if (!IsModified() && FileExists(GetPathName())) return TRUE;
  TakeOverwriteDeclined();
  if (OnSaveDocument(GetPathName())) return TRUE;
  if (!TakeOverwriteDeclined()) return FALSE;
  // No at the question about replies saved meanwhile from another desktop:
  // the box after it decides between closing without saving and going back
  // to the replies (no failed-save question follows: nothing failed).
  if (AskCloseKeepingTheirs(GetPathName())) return TRUE;
  m_bStayOpen = TRUE;
  return FALSE;
}

BOOL CPromptfvDoc::CanCloseFrame(CFrameWnd* pFrame) {
  BOOL bCanClose = FALSE;
  m_bStayOpen = FALSE;
  try {
    bCanClose = CDocument::CanCloseFrame(pFrame);
  } catch (CFileException* e) {
    e->Delete();
    bCanClose = FALSE;
  }
  if (bCanClose) return TRUE;
  if (m_bStayOpen) {
    m_bStayOpen = FALSE;
    return FALSE;
  }
  return AfxMessageBox(PromptCannotSaveQuestion(GetPathName()), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CPromptfvDoc::OnFileSaveCopy() {
  CShellFrame* pMain = GetShellFrame();
  if (pMain != nullptr) ::SetCurrentDirectoryA(pMain->GetUserFolder());
  DoSave(nullptr);
}
