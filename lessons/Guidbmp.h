// CGuidbmp: the bitmap guide screen of Prewriting (stage 5) and
// Proofreading (stage 15): background, stage picture, banner and two
// read-only lesson pages (what the stage is about, what to do next). It is
// also the base of the other guide screens (audio guides, Try It Out
// questions), which reuse its members, painting and two-pane creation.
//
// Every stage view follows the same protocol (StageProtocol.h): it records
// the stage pair when it is made, reports its activation to the navigator,
// answers its idle hint, opens Assignment Help, and asks its frame to close
// when a picture it needs is missing.
#pragma once

#include "lessons/PaneStyles.h"
#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"

class CGuidbmp : public CBitForm {
  DECLARE_DYNCREATE(CGuidbmp)
 public:
  CGuidbmp();
  ~CGuidbmp() override;

  void DoDataExchange(CDataExchange* pDX) override {}
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  virtual void CreateTextPanes(const CString& strTop, const CString& strBottom);

  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

  // Loads a resource picture; a missing one asks the frame to close.
  void LoadPictureOrClose(HGLOBAL* phSlot, UINT nID);
  // The window colours and background brush, read at the initial update.
  void ReadColours();

  int m_nStageGroup;
  int m_nStage;
  COLORREF m_clrWindow = 0;
  COLORREF m_clrText = 0;
  CBrush m_brushBackground;
  CPoint m_ptBackground{0, 0};
  CPoint m_ptPicture{0, 0};
  CPoint m_ptBanner{0, 0};
  BOOL m_bShowPictures = FALSE;
  HGLOBAL m_hPicture = nullptr;
  HGLOBAL m_hBanner = nullptr;
  CString m_strTopTextFile;
  CString m_strBottomTextFile;
  CTextPane m_paneTop;
  CTextPane m_paneBottom;

 protected:
  explicit CGuidbmp(UINT nIDTemplate);
  DECLARE_MESSAGE_MAP()
};

// Creates a page pane and, when it was created, loads the page read-only.
void CreatePagePane(CTextPane& pane, CWnd* pParent, const RECT& rc, UINT nID, const CString& strPath,
                    DWORD dwStyle = kReadOnlyPaneStyle);
