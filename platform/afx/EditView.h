// CEditView: a view that is an "Edit" control (multi-line, with scroll
// bars), for text panes; the control paints and handles keys itself.
#pragma once

#include "platform/afx/Controls.h"
#include "platform/afx/View.h"

class CEditView : public CView {
  DECLARE_DYNCREATE(CEditView)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  ~CEditView() override { m_edit.m_hWnd = nullptr; }
  // The control's calls, through a wrapper of the same window that is not in
  // the handle map (the view itself is).
  CEdit& GetEditCtrl() const {
    m_edit.m_hWnd = m_hWnd;
    return m_edit;
  }
  void OnDraw(CDC*) override {}
  void OnPaint() { CWnd::OnPaint(); }
  BOOL OnEraseBkgnd(CDC* pDC) { return CWnd::OnEraseBkgnd(pDC); }

 protected:
  mutable CEdit m_edit;
  DECLARE_MESSAGE_MAP()
};
