// CMediaLeft: the left column of the media center. Four picture buttons
// choose the kind the content pane shows (the shown kind's button wears its
// "on" face); in the Choosing A Topic stage a notepad above them keeps the
// student's topic notes in the assignment's nCHOOSE.TXT, read when the
// media center opens and written back when it closes if they were changed
// (notes saved meanwhile from another desktop only after the framework's
// question; after No the close asks whether to close without saving or go
// back to the notes).
// In the stage the notepad is where typing goes: it takes the keyboard
// when the stage opens and whenever the pane is given it, and it is the
// first of the pane's Tab stops (the kind buttons follow).
// On its own the pane shows the buttons over its background picture and
// never touches a notes file. Its palette (of the background) is the one
// every item button of the media center draws with.
#pragma once

#include "media/MediaCommon.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"

class CMedDoc;

// The question asked at close when the notes file could not be read and
// something was typed.
CString NotesUnreadableAtClose(const CString& strPath);

class CMediaLeft : public CBitForm {
  DECLARE_DYNCREATE(CMediaLeft)
 public:
  CMediaLeft();
  ~CMediaLeft() override = default;

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void DoDataExchange(CDataExchange* pDX) override;
  // File Print prints the notepad, which only the stage shows.
  CWnd* GetPrintEdit() override { return InStage() ? &m_editNotes : nullptr; }

  void OnKindButton(UINT nID);
  // The buttons' faces follow the document's kind.
  void UpdateKindButtons();

  // The topic notes file: read into the notepad, or written from it through
  // a temporary file renamed over the old one. A failed save shows its
  // message with the given box type and answers the button pressed (IDOK
  // when it succeeded).
  BOOL LoadNotes(CString strPath);
  int SaveNotes(CString strPath, UINT nBoxType);
  // The notes file's path for the current assignment.
  static CString NotesPath();

  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // In the stage the keyboard given to the pane goes to the notepad.
  void OnSetFocus(CWnd* pOldWnd);
  LRESULT OnGiveNotepadKeyboard(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  // ID_COMMIT_EDITS (the program ending, a turn-in): changed notes are
  // written at once, so what is turned in is what the notepad shows.
  void OnCommitEdits();
  // WM_SAVE_FOR_CLOSE (the document's SaveModified: a close or the
  // program's end): writes changed notes now; 1 keeps the window open when
  // the student went back to them after declining to write over notes
  // saved meanwhile from another desktop.
  LRESULT OnSaveForClose(WPARAM wParam, LPARAM lParam);

  CMedDoc* GetMediaDoc() const;
  BOOL InStage() const;

  CEdit m_editNotes;
  CString m_strNotes;
  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  CBrush m_brWindow;
  CPoint m_ptBackground;
  CDibButton m_btnKind[kMediaKinds];
  // The notes file was there but could not be read: it is never written
  // over from this notepad.
  BOOL m_bNotesUnreadable = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};
