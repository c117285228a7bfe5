// CFormView: a view made from a dialog template, created as a child of its
// frame, with data exchange (UpdateData(FALSE) at initial update) and the
// dialog manager's keyboard handling (Tab between controls). A form is a
// scroll view whose total size is its template's: a window smaller than the
// template scrolls, and ResizeParentToFit sizes the frame to the form.
#pragma once

#include "platform/afx/Dialog.h"
#include "platform/afx/ScrollView.h"

class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 public:
  using CWnd::Create;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, void* pContext = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  explicit CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) {}
  explicit CFormView(LPCDLGTEMPLATE lpTemplate) : m_lpDialogTemplate(lpTemplate) {}
  LPCTSTR m_lpszTemplateName = nullptr;
  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
};
