// The empty documents behind the bitmap screens and stage screens (CDibDoc)
// and behind the navigator (CAssDoc): they hold nothing, are never saved
// under a name (Save and Save a Copy are greyed) and answer every save with
// success. A stage screen that keeps a student's file of its own (the
// reflection) writes it when its window closes, through its view. CDibDoc
// keeps the view swapping of the switchable document.
#pragma once

#include "platform/afx/afxwin.h"
#include "base/windows/SwitchView.h"

class CDibDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CDibDoc)
 public:
  CDibDoc();
  ~CDibDoc() override = default;
  BOOL OnNewDocument() override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  // ID_COMMIT_EDITS (exit, turn-in) reaches the views: a stage screen that
  // keeps a student's file (the reflection) writes what was typed.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnUpdateFileSave(CCmdUI* pCmdUI);
  // A close or the program's end: a stage screen that keeps a student's
  // file writes it now (SaveViewsForClose); FALSE keeps the window open.
  BOOL SaveModified() override;

  // Set and read by the media center and the example form: the picture
  // screen was opened from a media stage.
  BOOL m_bFromMediaStage = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CAssDoc : public CDibDoc {
  DECLARE_DYNCREATE(CAssDoc)
 public:
  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;

 protected:
  DECLARE_MESSAGE_MAP()
};
