// The movie screens: CVidView plays one movie file as a child window of the
// view through MCI command strings ("QTWVideo" device). The movie opens at
// the first paint, starts after a processor-dependent pause (which pumps
// messages, so the screen can be closed meanwhile), pauses on a click on
// it, resumes on a double click, and stops on a click beside it or at its
// end. CHookVid (Hello) then opens the Introduction guide and closes;
// CGuidVid (video guides) reveals its lesson pages; CTryVid (Try It Out
// movie step) shows the movie controller and, for assignment 8, a notes box.
#pragma once

#include "lessons/PaneStyles.h"
#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"

constexpr UINT WM_START_MOVIE = 0x0401;

class CTryDoc;

// The pause before a movie plays, by processor type.
DWORD MoviePauseMs(WORD wProcessorType);

class CVidView : public CBitForm {
  DECLARE_DYNCREATE(CVidView)
 public:
  CVidView();
  ~CVidView() override;

  void DoDataExchange(CDataExchange* pDX) override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  virtual void Pause();
  virtual void Play();
  virtual void Stop();

  BOOL OpenMovie();
  void WaitForMovieWindow();
  // Sends one command with the alias in place of %s.
  MCIERROR SendMovieCommand(LPCTSTR pszFormat, LPSTR pszReturn = nullptr, UINT nReturn = 0, BOOL bCallback = FALSE);

  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  LRESULT OnStartMovie(WPARAM wParam, LPARAM lParam);

  int m_nStageGroup;
  int m_nStage;
  COLORREF m_clrWindow = 0;
  COLORREF m_clrText = 0;
  CBrush m_brushBackground;
  HWND m_hMovieWnd = nullptr;
  CPoint m_ptMovie{39, 39};
  CPoint m_ptBackground{0, 0};
  CRect m_rcMovie{0, 0, 0, 0};
  BOOL m_bFirstPaint = TRUE;
  DWORD m_dwLastClick = 0;
  int m_nDoubleClickTime = 452;
  HGLOBAL m_hPicture = nullptr;
  BOOL m_bActive = FALSE;
  int m_nMovieLength = 0;
  char m_szMciResult[260] = {};
  CString m_strMovieFile;
  CString m_strAlias;
  BOOL m_bController = FALSE;
  BOOL m_bTextShown = FALSE;
  // The movie was opened by this view (only then is it closed by it).
  BOOL m_bOpened = FALSE;

 protected:
  explicit CVidView(UINT nIDTemplate);
  void LoadPictureOrClose(HGLOBAL* phSlot, UINT nID);
  void ReadColours();
  DECLARE_MESSAGE_MAP()
};

class CHookVid : public CVidView {
  DECLARE_DYNCREATE(CHookVid)
 public:
  CHookVid() = default;
  void OnInitialUpdate() override;
  void SetupForAssignment() override;
  void Stop() override;
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CGuidVid : public CVidView {
  DECLARE_DYNCREATE(CGuidVid)
 public:
  CGuidVid() = default;
  ~CGuidVid() override;
  void OnInitialUpdate() override;
  void SetupForAssignment() override;
  void Stop() override;
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

  CPoint m_ptPicture{0, 0};
  CPoint m_ptBanner{0, 0};
  HGLOBAL m_hBanner = nullptr;
  CString m_strTopTextFile;
  CString m_strBottomTextFile;
  CTextPane m_paneTop;
  CTextPane m_paneBottom;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CTryVid : public CVidView {
  DECLARE_DYNCREATE(CTryVid)
 public:
  CTryVid();
  CTryDoc* GetDocument() const;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  CWnd* GetPrintEdit() override { return &m_editReply; }
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  LRESULT OnNextStep(WPARAM wParam, LPARAM lParam);
  LRESULT OnPreviousStep(WPARAM wParam, LPARAM lParam);

  CEdit m_editReply;
  CPoint m_ptPicture{0, 0};
  CTextPane m_paneTop;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The Revising video guide's help topic for an assignment.
UINT RevisingGuideHelpTopic(int nAssignment);
