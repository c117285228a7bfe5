// CADJPageDoc: the document of the journal, read-a-document and class
// announcement windows. Its mode is the application's m_nAdjunctDocMode at
// the moment it was created: 0 read a document, 1 journal, 2 read class
// announcements, 3 post a class announcement. The journal and a posted
// announcement are written to their preset paths without asking when their
// text was changed or their file does not exist yet (an unchanged one is
// never rewritten); the
// reading modes have nothing to save and close without a question.
#pragma once

#include "wordprocessor/windows/VeskTextDoc.h"

class CADJPageDoc : public CTextEditDoc {
  DECLARE_DYNCREATE(CADJPageDoc)
 public:
  CADJPageDoc();
  ~CADJPageDoc() override;

  enum Mode { kReadDocument = 0, kJournal = 1, kReadAnnouncements = 2, kPostAnnouncement = 3 };
  int m_nMode;

  // The journal and posting modes write their file; the reading modes do not.
  bool IsWritingMode() const { return m_nMode == kJournal || m_nMode == kPostAnnouncement; }

  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  BOOL SaveModified() override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;

  void OnFileSave();
  void OnUpdateWritingMode(CCmdUI* pCmdUI);

 protected:
  DECLARE_MESSAGE_MAP()
};
