// CMedDoc: the media center's document. It holds no file: it records the
// stage pair the media center serves (0 and 0 when it was opened on its own),
// the kind the content pane shows and the palette every item button draws
// with (the left pane's, stored there at its initial update).
#pragma once

#include "platform/afx/afxwin.h"

class CMedDoc : public CDocument {
  DECLARE_DYNCREATE(CMedDoc)
 public:
  CMedDoc();
  ~CMedDoc() override = default;
  BOOL OnNewDocument() override;
  void Serialize(CArchive&) override {}

  void OnUpdateFileSave(CCmdUI* pCmdUI);
  // ID_COMMIT_EDITS (exit, turn-in) reaches the views: the topic notes are
  // written when they were changed.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // A close or the program's end: the topic notes are written now, through
  // the left pane (SaveViewsForClose); FALSE keeps the window open.
  BOOL SaveModified() override;

  int m_nStageGroup;
  int m_nStage;
  int m_nMediaKind;
  CPalette* m_hPalette;

 protected:
  DECLARE_MESSAGE_MAP()
};
