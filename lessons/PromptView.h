// CPromptView: the screen of Developing a Topic and Peer Editing. One
// question of its CPromptfvDoc at a time, drawn over the form, the
// student's reply in a box below it, the question line ("Question n of m")
// and an Explain button. Next and Previous (the navigator's buttons or the
// Questions menu) move through the questions; past either end the view
// opens the neighbouring stage and closes its own frame, which saves.
//
// Also here: CClipboardEdit (the reply box: Edit Copy and Paste work on
// it), CExplanationDlg (the explanation over the reply box; the guidelines
// reuse it) and CPeerEditStartDlg (New, Continue or Cancel before Peer
// Editing opens).
#pragma once

#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"

class CPromptfvDoc;

class CClipboardEdit : public CEdit {
 public:
  ~CClipboardEdit() override = default;
  void OnEditCopy() { SendMessage(WM_COPY, 0, 0); }
  void OnEditPaste() { SendMessage(WM_PASTE, 0, 0); }

 protected:
  DECLARE_MESSAGE_MAP()
};

class CExplanationDlg : public CDialog {
 public:
  explicit CExplanationDlg(CWnd* pParent = nullptr);
  ~CExplanationDlg() override;
  void SetPlacement(const RECT& rc) {
    m_rcPlacement = rc;
    m_bPlaced = TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CEdit m_editText;
  CString m_strText;
  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  CBrush m_brWindow;
  BOOL m_bPlaced = FALSE;
  RECT m_rcPlacement{};
  CFont m_font;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The Peer Editing start dialog (IDD_PEER_EDIT_START): New answers IDOK, Continue
// kPeerEditContinue, Cancel IDCANCEL.
constexpr UINT kPeerEditContinue = IDC_PEER_CONTINUE;
class CPeerEditStartDlg : public CDialog {
 public:
  explicit CPeerEditStartDlg(CWnd* pParent = nullptr) : CDialog(IDD_PEER_EDIT_START, pParent) {}
  void OnContinue() { EndDialog(IDC_PEER_CONTINUE); }

 protected:
  DECLARE_MESSAGE_MAP()
};

class CPromptView : public CBitForm {
  DECLARE_DYNCREATE(CPromptView)
 public:
  CPromptView();
  ~CPromptView() override;

  CPromptfvDoc* GetDocument() const;

  void LoadQuestions();
  void StoreReply();
  void MoveFrameToStandardRect();
  void GoToQuestion(short n);
  void NextQuestion();
  void PreviousQuestion();
  void ShowExplanation();

  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;

  LRESULT OnNextStep(WPARAM, LPARAM);
  LRESULT OnPreviousStep(WPARAM, LPARAM);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  void OnAssignmentHelp();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CClipboardEdit m_editReply;
  CString m_strQuestionLine;
  int m_nStageGroup;
  int m_nStage;
  char m_szQuestionCount[50] = {};
  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  CBrush m_brWindow;
  RECT m_rcQuestion{12, 12, 352, 102};
  CDibButton m_btnExplain;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The help topic of a prompt screen: Developing a Topic (stage group 2) or
// Peer Editing, for assignment 1 to 8; 0 with no assignment.
UINT PromptHelpTopic(int nStageGroup, int nAssignment);
