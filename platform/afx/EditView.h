// CEditView: a view that is an "Edit" control (multi-line, with scroll
// bars), for text panes; the control paints and handles keys itself.
#pragma once

#include <vector>

#include "platform/afx/Controls.h"
#include "platform/afx/GdiObjects.h"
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

  // Printing: the control's text in its font (scaled to the printer),
  // wrapped at blanks to the page's width and broken into pages; as many
  // pages as the text needs. The page keeps a margin of three quarters of
  // an inch inside the printable area (the built-in PDF printer's area is
  // the whole sheet).
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPaint() { CWnd::OnPaint(); }
  BOOL OnEraseBkgnd(CDC* pDC) { return CWnd::OnEraseBkgnd(pDC); }

 protected:
  mutable CEdit m_edit;

 private:
  CFont m_printerFont;
  int m_nPrintLineHeight = 0;
  int m_nPrintLinesPerPage = 1;
  std::vector<CString> m_printLines;
  DECLARE_MESSAGE_MAP()
};
