// CPromptfvDoc: the document of Developing a Topic and Peer Editing. It
// reads the prompt question file named by the navigator (PromptFile.h),
// keeps the student's replies, and stores them in the reply document (.DXT,
// the framework's archive encoding: label, topic, question count, current
// question, question file name, question file title, replies) with a
// plain-text export (.TXT) beside it on every successful save.
//
// The document saves when it is asked to close and a reply was changed (or
// its file does not exist yet), without asking: replies left as they were
// are not rewritten. A save that fails at the close asks whether to close
// without saving. A reply document saved meanwhile from another desktop is
// only written over after the framework's question; after No, a close asks
// whether to close without saving or go back to the replies.
#pragma once

#include "platform/afx/afxwin.h"

class CArchive;

class CPromptfvDoc : public CDocument {
  DECLARE_DYNCREATE(CPromptfvDoc)
 public:
  CPromptfvDoc();
  ~CPromptfvDoc() override;

  // ---- Set-up by the navigator ----
  void SetPromptFile(const CString& strName) { m_strPromptFile = strName; }
  void ActivatePromptView();
  void PositionViewFrames();
  void CloseAllPromptViews();
  // ID_COMMIT_EDITS: every prompt view stores its pending reply.
  void OnCommitEdits();

  // ---- For the view ----
  // Reads the question file from the lesson prompt folder. FALSE (after a
  // message naming the file) when it cannot be read; the document then
  // keeps what it had, stored replies included.
  BOOL ReadPromptFile();
  void BuildDisplayedQuestions();
  void SetPromptTitle(const CString& strTitle) { m_strPromptTitle = strTitle; }

  // ---- Files ----
  void Serialize(CArchive& ar) override;
  // Writes the text export layout (storing archives only).
  void WriteTextExport(CArchive& ar);
  // The export's path for a reply document's path: only the extension of
  // the file name is replaced by TXT (".TXT" is appended when the name has
  // none).
  static CString TextExportPath(const CString& strDocPath);
  // Writes the export beside the saved reply document (temporary file,
  // flushed, renamed over the old one). FALSE after a message on failure;
  // the old export then stays whole.
  BOOL WriteTextExportFile(LPCTSTR lpszDocPath);

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  BOOL SaveModified() override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  // A reply document that is damaged (its reader refuses it whole) is named
  // as such: the stage does not open, so nothing is ever saved over it.
  void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
  void OnFileSaveCopy();

  BOOL m_bNewDocument = FALSE;
  BOOL m_bTopicsOn = FALSE;
  CString m_strLabel;
  CString m_strTopic;
  short m_nQuestionCount = 0;
  short m_nCurrentQuestion = 0;
  CString m_strPromptFile;
  CString m_strPromptTitle;
  CStringArray m_arrQuestions;
  CStringArray m_arrDisplayedQuestions;
  CStringArray m_arrExplanations;
  CStringArray m_arrReplies;

 protected:
  // Set when a close's save was declined and the student went back.
  BOOL m_bStayOpen = FALSE;
  DECLARE_MESSAGE_MAP()
};

// The message shown when a reply document is damaged and is not opened.
CString PromptRepliesUnreadable(const CString& strPath);
// The question asked when the prompt window cannot save at its close.
CString PromptCannotSaveQuestion(const CString& strPath);
