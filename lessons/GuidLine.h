// CGuidLine: the screen of Revising: Guidelines and Proofreading:
// Guidelines. One guideline of its CGuidDoc at a time, drawn at the top of
// the form, the "Question n of m" label, the student's draft in an editable
// text pane, and an Explain button: the explanation dialog over the pane
// when revising, the rule's topic of the handbook (HANDBOOK.HLP) when
// proofreading. Next and Previous step through the guidelines; past either
// end the screen opens the neighbouring stage and closes its frame, which
// saves the draft.
//
// The spell check works on the form as on a text control: the control
// messages it sends reach the pane, and the form is its editor (replacing a
// word, scrolling the pane to it). Font and Paragraph format act on the
// pane's selection.
//
// A draft that exists but is not a document the pane can read is left
// alone: the student is told, the pane stays empty and read-only, and no
// save writes over the file.
#pragma once

#include "linguistics/frontends/SpellEditor.h"
#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"
#include "base/TextUtils.h"
#include "wordprocessor/TextPane.h"

class CGuidDoc;
class CSpellCheckDlg;

// Private messages of the guidelines screen (the frame's Guidelines menu
// sends the first two; the form posts the third to itself).
constexpr UINT WM_GUIDELINE_EXPLAIN = 0x0410;
constexpr UINT WM_GUIDELINE_SPELLING = 0x0411;
constexpr UINT WM_UPDATE_HANDBOOK_MENU = 0x0465;

// The Guidelines popup of the screen's menu.
constexpr int kGuidelinesMenuPosition = 6;

class CGuidLine : public CBitForm, public ISpellEditor {
  DECLARE_DYNCREATE(CGuidLine)
 public:
  CGuidLine();
  ~CGuidLine() override;

  CGuidDoc* GetDocument() const;
  BOOL IsRevising() const { return m_nStageGroup == 4; }

  // ---- Called by the document and the spell check ----
  void LoadGuidelines();
  // Writes the pane over strPath in the document format through a temporary
  // file in the same folder; the old file stays whole on failure, which is
  // thrown as a CFileException.
  void SaveDraft(const CString& strPath);
  // The same as plain text: the pane's characters, each paragraph ended by
  // CR LF.
  void SaveDraftText(const CString& strPath);
  // FALSE when the draft on disk could not be read into the pane.
  BOOL CanSaveOverDraft() const { return !m_bDraftUnreadable; }
  // Whether the draft in the pane was changed since it was read or saved,
  // and setting that (a copy saved elsewhere leaves the draft unsaved).
  BOOL IsDraftModified() { return !m_bDraftUnreadable && m_wndDraft.IsModified(); }
  void MarkDraftModified(BOOL bModified);
  // Replaces the pane's selection (at most 99 characters are put in).
  void ReplaceSelection(const CString& strText);

  // ---- Steps ----
  void ShowGuideline(short n);

  // ---- ISpellEditor (the spell check's editor is this form) ----
  HWND GetTextWindow() const override { return m_wndDraft.GetSafeHwnd(); }
  BOOL SelectRange(int nStart, int nEnd) override;
  void ScrollToCaret() override { m_wndDraft.ScrollSelectionIntoView(); }
  void InsertText(LPCSTR lpszText) override { ReplaceSelection(lpszText != nullptr ? lpszText : ""); }

  // ---- Framework ----
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void EditCopy() override { m_wndDraft.OnEditCopy(); }
  void EditCut() override { m_wndDraft.OnEditCut(); }
  void EditPaste() override { m_wndDraft.OnEditPaste(); }
  void EditClear() override {}
  void EditUndo() override { m_wndDraft.OnEditUndo(); }
  void EditSelectAll() override { m_wndDraft.OnSelectAll(); }
  void UpdateEditCopyCut(CCmdUI* pCmdUI) override { m_wndDraft.OnUpdateEditCopy(pCmdUI); }
  void UpdateEditPaste(CCmdUI* pCmdUI) override { m_wndDraft.OnUpdateEditPaste(pCmdUI); }
  void UpdateEditUndo(CCmdUI* pCmdUI) override { m_wndDraft.OnUpdateEditUndo(pCmdUI); }
  void UpdateEditSelectAll(CCmdUI* pCmdUI) override { m_wndDraft.OnUpdateSelectAll(pCmdUI); }

  // ---- Handlers ----
  LRESULT OnNextStep(WPARAM, LPARAM);
  LRESULT OnPreviousStep(WPARAM, LPARAM);
  LRESULT OnGetStatusHint(WPARAM, LPARAM lParam);
  LRESULT OnExplainMessage(WPARAM, LPARAM);
  LRESULT OnGuidelineSpelling(WPARAM, LPARAM);
  LRESULT OnUpdateHandbookMenu(WPARAM, LPARAM);
  LRESULT OnForwardToDraft(WPARAM wParam, LPARAM lParam);
  void OnExplain();
  void OnFormatFont();
  void OnParagraphFormat();
  void OnAssignmentHelp();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CString m_strGuidelineLabel;
  int m_nStageGroup;
  int m_nStage;
  CSpellCheckDlg* m_pSpellDlg = nullptr;
  char m_szGuidelineCount[kIntTextSize] = {};
  COLORREF m_clrWindow = 0;
  COLORREF m_clrText = 0;
  CBrush m_brushBackground;
  CTextPane m_wndDraft;
  RECT m_rcGuideline{12, 12, 352, 102};
  LOGFONTA m_lfDraft{};
  CDibButton m_btnExplain;
  // The draft exists but the pane could not read it.
  BOOL m_bDraftUnreadable = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The Assignment Help topic of a guidelines screen (revising or not) for
// assignment 1 to 8; the help contents (0) with no assignment.
UINT GuidelinesHelpTopic(BOOL bRevising, int nAssignment);
