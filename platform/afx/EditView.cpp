// CEditView: the edit control's class and styles; painting left to it.
#include "platform/afx/EditView.h"

IMPLEMENT_DYNCREATE(CEditView, CView)

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = "Edit";
  cs.style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL;
  return CView::PreCreateWindow(cs);
}

BEGIN_MESSAGE_MAP(CEditView, CView)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
