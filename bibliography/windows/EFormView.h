// CEFormView: the base of the twelve entry forms in the lower pane of the
// bibliography window. It makes the document's store current when a form
// is activated, runs the edit commands on the focused edit control, keeps
// the focused field in sight when Tab moves through a form taller than its
// pane, and scrolls the form by the page keys and its vertical scroll bar
// (the forms are taller than the pane).
#pragma once

#include "platform/afx/afxwin.h"

class CBibDoc;

// "Rev. ed.": the edition a book gets from its "Revised Edition" box.
extern const CString g_strRevisedEdition;

class CEFormView : public CFormView {
  DECLARE_DYNAMIC(CEFormView)
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnInitialUpdate() override;

  CBibDoc* GetBibDoc() const;
  void ResetFocusSelection();
  void ScrollFocusIntoView();
  // Scrolls the form to a vertical position (pixels from its top).
  void ScrollFormTo(int y);
  int GetFormScrollPos() const;

  void OnEditCut();
  void OnEditCopy();
  void OnEditClear();
  void OnEditPaste();
  void OnEditUndo();
  void OnUpdateEditCut(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditUndo(CCmdUI* pCmdUI);
  void OnSize(UINT nType, int cx, int cy);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

 protected:
  explicit CEFormView(UINT nIDTemplate);
  // The height of the form's controls (pixels), whatever its scrolling.
  int ContentHeight() const;
  void UpdateScrollBar();
  // Exchanges the name rows of one group (ids of the last and first names).
  static void ExchangeRows(CDataExchange* pDX, const int* lastIds, const int* firstIds, CString* last, CString* first,
                           int rows);
  // The "Revised Edition" box (IDC_BIB_REVISED) and the edition edit
  // (IDC_BIB_EDITION).
  void ExchangeEdition(CDataExchange* pDX, CString& edition, int& revised);
  void OnRevisedEdition();
  virtual CString* EditionField() { return nullptr; }

  DECLARE_MESSAGE_MAP()
};

// The ids of the name rows, shared by every form that has them.
extern const int kAuthorLastIds[4], kAuthorFirstIds[4];
extern const int kEditorLastIds[4], kEditorFirstIds[4];
extern const int kTranslatorLastIds[4], kTranslatorFirstIds[4];
extern const int kBookAuthorLastIds[4], kBookAuthorFirstIds[4];
extern const int kProducerLastIds[2], kProducerFirstIds[2];
extern const int kDirectorLastIds[2], kDirectorFirstIds[2];
extern const int kPerformerLastIds[2], kPerformerFirstIds[2];
