// CReflect: the Publishing: Reflect stage, a lesson page of reflection
// questions above an edit in which the student answers. The answers live
// in the reflection file (the assignment number + "REFLECT.TXT" in the
// student's assignment folder): the edit's bytes with CR LF line ends and
// no terminator. Read when the screen opens; written when it closes after
// a change, through a temporary file renamed over the old one. A file saved
// meanwhile from another desktop is written over only after the framework's
// question (the document notes the file as read); after No, the close asks
// whether to close without saving or go back to the answers.
//
// A reflection file that exists but could not be read is never written
// over (the student is told when the screen opens and again when typed text
// is not saved); a save that fails while the window closes offers Retry.
//
// File > Print prints the answers, one line every 100 units from the top,
// starting a new page whenever the next line would pass the page.
#pragma once

#include "lessons/PaneStyles.h"
#include "platform/afx/afxwin.h"
#include "resources/resource.h"

class CReflect : public CFormView {
  DECLARE_DYNCREATE(CReflect)
 public:
  CReflect();
  ~CReflect() override;

  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnDraw(CDC*) override {}
  // The control File > Print prints.
  virtual CWnd* GetPrintEdit();
  // The reflection file's bytes to and from m_strReflection and the edit.
  void Serialize(CArchive& ar) override;

  // Reads the file into the edit; FALSE (after telling the student) when
  // it could not be read.
  BOOL LoadReflection(CString strPath);
  // Writes the edit's text to the file; the answer of the message box shown
  // on failure (nBoxType), IDOK on success.
  int SaveReflection(CString strPath, UINT nBoxType = MB_OK);
  // The reflection file of the current assignment.
  static CString ReflectionPath();
  static CString UpperPath(CString strPath);
  // WM_SAVE_FOR_CLOSE (the document's SaveModified: a close or the
  // program's end): writes changed answers now; 1 keeps the window open
  // when the student went back to them after declining to write over a
  // file saved meanwhile from another desktop.
  LRESULT OnSaveForClose(WPARAM wParam, LPARAM lParam);

  void OnDestroy();
  // ID_COMMIT_EDITS (the program ending, a turn-in): changed answers are
  // written at once, so what is turned in is what the box shows.
  void OnCommitEdits();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnEditCut();
  void OnEditCopy();
  void OnEditClear();
  void OnEditPaste();
  void OnEditUndo();
  void OnSelectAll();
  void OnUpdateEditCopyCut(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditUndo(CCmdUI* pCmdUI);
  void OnUpdateSelectAll(CCmdUI* pCmdUI);
  void OnFilePrint();
  void OnUpdateFilePrint(CCmdUI* pCmdUI);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  void OnContextHelp();

  CEdit m_editReflection;
  CString m_strReflection;
  int m_nStageGroup;
  int m_nStage;
  COLORREF m_clrWindow = 0;
  COLORREF m_clrText = 0;
  CBrush m_brushBackground;
  CTextPane m_paneLesson;
  // The file exists but could not be read: it is kept as it is.
  BOOL m_bFileUnreadable = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};
