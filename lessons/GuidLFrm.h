// CGuidLFrm: the frame of the guidelines screens. It sends the Guidelines
// menu's commands (Next, Previous, Explain or Open Handbook, Spell Checker)
// to its guidelines view, offers the Edit commands on the view's draft pane
// when the view leaves them, routes the shared lesson commands to the
// navigator and the main frame, keeps its caption (the view sets it), sits
// on the standard lesson rectangle and never left of the navigator strip,
// and tells the navigator when it closes.
#pragma once

#include "platform/afx/afxwin.h"

class CGuidLine;

class CGuidLFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGuidLFrm)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // The frame becomes the active child while it is being made, before it
  // knows its template's menu; once it does, the main window takes that
  // menu (the Guidelines popup) if the frame is still the active one.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
  // Moves the frame to the standard lesson rectangle.
  virtual void PositionFrame();

  void OnNextGuideline();
  void OnPreviousGuideline();
  void OnOpenHandbook();
  void OnSpellCheck();
  void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditUndo();
  void OnSelectAll();
  void OnUpdateEditCopy(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditUndo(CCmdUI* pCmdUI);
  void OnUpdateSelectAll(CCmdUI* pCmdUI);
  void OnWindowPosChanging(WINDOWPOS* pPos);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 protected:
  // The active view when it is a guidelines view, else null.
  CGuidLine* ActiveGuideline();
  // The active guidelines view's pane when it has the keyboard focus.
  CWnd* FocusedPane();
  DECLARE_MESSAGE_MAP()
};
