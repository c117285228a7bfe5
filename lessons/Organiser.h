// The Organizing Ideas stage: COrgSplit (the frame with a locked two-row
// splitter), COrgView (top row: the instruction page), COrgEd (bottom row:
// the organiser picture with drawn labels and up to seven text boxes) and
// COrgDoc, which reads and writes the organizer file (the seven boxes'
// texts as archive strings, 1089 to 1095 in order).
//
// The typed text is never lost: the file is written on every way the
// window goes (its close box, File > Close, the navigator moving on, the
// end of the program) and when the program commits its documents, through
// a temporary file renamed over the old one; a save that fails at the close
// asks whether to close without saving (No keeps the window). A file that
// exists but cannot be read is never written over.
#pragma once

#include <functional>

#include "lessons/PaneStyles.h"
#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"
#include "base/windows/LockSplit.h"
#include "base/windows/ShellWindowMessages.h"

constexpr int kOrgFields = 7;

struct OrgField {
  UINT nID;
  int x, y, cx, cy;
};
struct OrgLabel {
  int left, top, right, bottom;
};
struct OrgLayout {
  int nFields;
  OrgField fields[7];
  int nLabels;              // label slots read (0..6)
  bool labelUsed[7];        // which label indexes have a text slot
  OrgLabel labels[7];
  int idFirstLabel;
};
OrgLayout GetOrgLayout(int nAssignment);
// Reads the organizer file's texts in field order (nFields archive
// strings and nothing after them), then hands each to `put`. A short,
// long or damaged file throws the archive's exception before any text is
// handed on: the boxes are filled whole or not at all.
void ReadOrganizerTexts(CArchive& ar, int nFields, const std::function<void(int, const CString&)>& put);
UINT OrganizerHelpTopic(int nAssignment);

class COrgEd;

// The question asked at close when the organizer file could not be read
// and something was typed into it.
CString OrganizerUnreadableAtClose(const CString& strPath);
// The question asked at close when the typed text could not be saved.
CString OrganizerCannotSaveQuestion(const CString& strPath);

class COrgDoc : public CDocument {
  DECLARE_DYNCREATE(COrgDoc)
 public:
  void Serialize(CArchive&) override {}
  BOOL LoadOrganizerFile(const CString& strPath, COrgEd* pForm);
  // TRUE when nothing needed saving or the file was written. A file saved
  // meanwhile from another desktop is written over only after the
  // framework's question (FALSE after No, nothing written).
  BOOL SaveOrganizerFile(const CString& strPath, COrgEd* pForm);
  // After No at that question, for a close or exit: the box after it. TRUE
  // closes without saving (the typing is let go); FALSE goes back.
  BOOL CloseKeepingTheirs(COrgEd* pForm);
  // The organizer file's name as it is written (upper-cased).
  static CString OrganizerTarget(const CString& strPath);
  // When the organizer file could not be read and something was typed:
  // asks whether to save it under another name and does so. FALSE when the
  // window should stay open (Cancel, or no name given, or the save failed).
  BOOL OfferSaveOfUnreadable(COrgEd* pForm);
  // Asked when the window closes (by any way) and when the program ends
  // (Exit, the main window's close box, the end of the session): writes
  // what was typed, offers another name over an unreadable file, and asks
  // whether to close without saving when the save failed.
  BOOL SaveModified() override;
  void OnCommitEdits();
  void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  COrgEd* FindForm();

 protected:
  DECLARE_MESSAGE_MAP()
};

class COrgSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(COrgSplit)
 public:
  COrgSplit() = default;
  ~COrgSplit() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  // Writes what was typed, then the framework's close.
  void OnClose();
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecalcSplitters(WPARAM wParam, LPARAM lParam);
  void OnAssignmentHelp();

  CLockSplit m_wndSplitter;

 protected:
  DECLARE_MESSAGE_MAP()
};

class COrgView : public CView {
  DECLARE_DYNCREATE(COrgView)
 public:
  COrgView();
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnDraw(CDC*) override {}

  CString m_strPagePath;
  CTextPane m_paneText;
  int m_nStageGroup;
  int m_nStage;

 protected:
  DECLARE_MESSAGE_MAP()
};

class COrgEd : public CBitForm {
  DECLARE_DYNCREATE(COrgEd)
 public:
  COrgEd();
  ~COrgEd() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;

  void PlaceFields();
  void SerializeFields(CArchive& ar);
  BOOL IsAnyFieldModified();
  void ClearFieldsModified();
  void ScrollFocusIntoView();

  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnEraseBkgnd(CDC* pDC);
  // The vertical scroll bar beside the boxes: its range is the picture's
  // height, its page the form's height; the wheel moves it too.
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  void UpdateScrollBar();

  CEdit m_editFields[kOrgFields];
  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  CBrush m_brWindow;
  int m_nStageGroup;
  int m_nStage;
  CString m_strOrganizerFile;
  CRect m_rcLabels[kOrgFields];
  CString m_strLabels[kOrgFields];
  // The form scrolls over its picture (vertical and horizontal offsets).
  CPoint GetScrollPosition() const;
  void ScrollToPosition(CPoint pt);
  CPoint m_ptScroll{0, 0};
  CSize m_sizeTotal{0, 0};
  // The organizer file exists but could not be read: it is never written over.
  BOOL m_bFileUnreadable = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};
