// CView: a child window showing a document. It joins its document when it
// is created from a creation context, draws through OnDraw, takes part in
// activation (OnActivateView when the frame's active view changes) and
// passes the commands it does not handle on to its document.
#pragma once

#include "platform/afx/CreateContext.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/Wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT, CFrameWnd*) {}
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  // Asks for the printer (the print dialog, or the default printer for a
  // direct print) and the pages; FALSE when the user cancels or there is no
  // printer DC. Views call it from OnPreparePrinting.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;

  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  void OnPaint();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  LRESULT OnInitialUpdateMsg(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
  }
  // Printing (ID_FILE_PRINT; a view may map ID_FILE_PRINT_DIRECT here too):
  // OnPreparePrinting, OnBeginPrinting, StartDoc, then for each page
  // OnPrepareDC (which may end the job), StartPage, OnPrint, EndPage; then
  // EndDoc (AbortDoc after a failure) and OnEndPrinting.
  void OnFilePrint();

  CDocument* m_pDocument = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};
