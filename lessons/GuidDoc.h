// CGuidDoc: the document of Revising: Guidelines and Proofreading:
// Guidelines. It holds the current assignment's guidelines (read from the
// lesson prompt folder, GuidelinesFile.h) and carries the student's draft
// (nDRAFT.PGF) as its path name. It never reads or writes the draft itself:
// the view's pane does, and every save of the document is the view saving
// its pane over the draft (through a temporary file, so a failed save keeps
// the old draft whole).
//
// The draft is saved when the framework asks (closing, exit) and it was
// changed in the pane: an unchanged draft is never rewritten (a missing one
// is made by the first close). A save that fails while the window closes asks
// whether to close without saving. A draft changed on disk since the pane
// read it (saved from another desktop) is only written over after the
// framework's question; after No a close asks whether to close without
// saving or go back to the draft. A draft the pane could not read (not a
// document, or one whose reading failed part-way) is never written over.
#pragma once

#include "platform/afx/afxwin.h"

class CGuidLine;

class CGuidDoc : public CDocument {
  DECLARE_DYNCREATE(CGuidDoc)
 public:
  CGuidDoc();
  ~CGuidDoc() override;

  // ---- Set-up by the navigator, in this order ----
  void SetGuidelinesFile(const CString& strName) { m_strGuidelinesFile = strName; }
  // Activates the first view's frame and has it read the guidelines.
  void ActivateGuidelineView();

  // ---- For the view ----
  // Reads the guidelines file from the lesson prompt folder (the caller has
  // checked that it exists). An unreadable file leaves what was there.
  BOOL ReadGuidelinesFile();
  void SetGuidelinesTitle(const CString& strTitle) { m_strGuidelinesTitle = strTitle; }
  // The first guidelines view, or null.
  CGuidLine* GetGuidelineView() const;

  // ---- Framework ----
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // Saves the pane over the document's own path, whatever the argument.
  // FALSE after the framework's message when the save failed.
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  BOOL SaveModified() override;
  // The save of a close or exit: TRUE when saved, or when the save was
  // declined at the changed-draft question and the student then chose to
  // close without saving.
  BOOL SaveForClose();
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  void Serialize(CArchive&) override {}

  void OnFileSave();
  void OnFileSaveCopy();
  void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

  short m_nGuidelineCount = 0;
  short m_nCurrentGuideline = 0;
  CString m_strGuidelinesFile;
  CString m_strGuidelinesTitle;
  CStringArray m_astrGuidelines;
  CStringArray m_astrExplanations;

 protected:
  // Set by SaveForClose when the student went back to the draft.
  BOOL m_bStayOpen = FALSE;
  DECLARE_MESSAGE_MAP()
};

// The question asked when the guidelines window cannot save at its close.
CString GuidelinesCannotSaveQuestion(const CString& strPath);

// Save a Copy's name rule. From the name chosen in the save dialog and the
// filter chosen (1 documents, 2 text files): the name to write, upper-cased,
// with ".PGF" or ".TXT" put on a name that has no extension (by the filter);
// FALSE for any other extension (the copy is refused). *pbText tells whether
// the copy is plain text (a ".TXT" name) or a document (".PGF").
BOOL GuidelinesCopyName(const CString& strChosen, int nFilterIndex, CString& strName, BOOL* pbText);

// Messages of the guidelines screens.
extern const char kCopyExtensionRequired[];
extern const char kOverwriteQuestionTail[];
// Told when the draft exists but the pane cannot read it whole (damaged,
// cut short, or not a document).
CString DraftUnreadableMessage(const CString& strPath);
