// CTryView: the question screen of Try It Out. The step's page, a heading
// picture, labels and up to eight answer buttons with captions from the
// Try It Out document; an answer highlights its button, plays its sound and
// opens CFeedbackDlg ("Right!" or "Try Again" with the explanation). In
// the Story assignment the student clicks a sentence of a passage instead;
// in Problem and Solution one step shows the notes typed during the movie.
// Every assignment has its own layout (TryLayout).
#pragma once

#include "lessons/Audview.h"
#include "lessons/TextButton.h"

class CTryDoc;

struct TryButtonPlace {
  UINT nID;
  int x, y;
  UINT idUp, idDown;
};

// The layout of a question step of an assignment.
struct TryLayout {
  UINT idBackground;  // 0: a picture file (assignment 6)
  CPoint ptBackground;
  UINT idHeading;  // 0: none
  CPoint ptHeading;
  UINT idLabel1, idLabel2;  // 0: none
  CPoint ptLabel1, ptLabel2;
  // Question pane: left, top, right (negative: client right minus it), bottom.
  int paneLeft, paneTop, paneRightInset, paneBottom;
  int nButtons;
  TryButtonPlace buttons[8];
};
TryLayout GetTryLayout(int nAssignment, int nStep);
// The feedback window's rectangle in the view, for a client right edge.
CRect FeedbackRect(int nAssignment, int nClientRight);
// The answer a click in assignment 4's passage chooses (1 to 4), with the
// sentence it bolds.
int PassageAnswer(int nStep, int nCaretEnd, int& nBoldStart, int& nBoldEnd);

class CFeedbackDlg : public CDialog {
 public:
  explicit CFeedbackDlg(CView* pParentView);
  ~CFeedbackDlg() override;
  void SetExplanation(const CString& strText) { m_strExplanation = strText; }
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CView* m_pParentView;
  COLORREF m_clrWindow = 0;
  COLORREF m_clrText = 0;
  CBrush m_brushBackground;
  CString m_strResult;
  CString m_strExplanation;
  CFont m_font;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CTryView : public CAudview {
  DECLARE_DYNCREATE(CTryView)
 public:
  CTryView();
  ~CTryView() override;
  CTryDoc* GetDocument() const;

  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  CWnd* GetPrintEdit() override { return &m_editReply; }

  void CreateStepPane();
  void CheckAnswer(int nAnswer, BOOL bFromButton);
  // Draws the passage pane (and the view around it) again, at once.
  void RepaintPassage();

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnAnswer(UINT nID);
  void OnReplay();
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  LRESULT OnNextStep(WPARAM wParam, LPARAM lParam);
  LRESULT OnPreviousStep(WPARAM wParam, LPARAM lParam);

  CEdit m_editReply;
  CPoint m_ptLabel1{0, 0};
  CPoint m_ptLabel2{0, 0};
  CTextButton m_abtnAnswer[8];
  CString m_strAnswerKey;
  HGLOBAL m_hLabel2 = nullptr;
  CTextPane m_paneQuestion;
  CTextPane m_paneSecond;
  CRect m_rcSecondPane{0, 0, 0, 0};
  BOOL m_bCreatingSecondPane = FALSE;

 protected:
  int Assignment() const;
  DECLARE_MESSAGE_MAP()
};

// The control ids of answers 1 to 8.
extern const UINT kTryAnswerIds[8];
