// CTextEditView: the word processor's view, a view whose window is itself a
// "richtext" control. It sets the control up, carries the Edit, Format,
// Spell Checker, Find, Replace and Print commands, keeps the document's
// modified state in step with the control's change counter, and hands the
// selected word to the dictionary when it loses activation.
//
// CVskPgView (VskPgView.h) derives from it for the writing windows.
#pragma once

#include "linguistics/frontends/SpellEditor.h"
#include "platform/afx/afxwin.h"
#include "textengine/textcontrol.h"

#ifndef ID_EDIT_FIND
#define ID_EDIT_FIND 0xE124
#endif
#ifndef ID_EDIT_REPLACE
#define ID_EDIT_REPLACE 0xE129
#endif

// Sent to a view to put the caret at the start of its text.
constexpr UINT WM_GOTO_TEXT_START = 0x446;

class CSpellCheckDlg;
class CTextEditDoc;

class CTextEditView : public CView, public ISpellEditor {
  DECLARE_DYNCREATE(CTextEditView)
 public:
  CTextEditView();
  ~CTextEditView() override;

  // ---- Fields, in this order ----
  RECT m_rcPage;
  double m_dMarginLeft;
  double m_dMarginTop;
  double m_dMarginRight;
  double m_dMarginBottom;
  LOGFONTA m_logFont;
  CSpellCheckDlg* m_pSpellDlg;
  int m_bReadOnly;

  CTextEditDoc* GetDocument() const;

  // ---- Operations other classes call ----
  BOOL SelectRange(int nStart, int nEnd) override;
  void ScrollToCaret() override;
  void InsertText(LPCSTR lpszText) override;
  HWND GetTextWindow() const override { return m_hWnd; }
  // Replaces the selection; answers the change in text length.
  int ReplaceSelectionText(LPCSTR lpszText);
  void SetFontFace(LPCSTR lpszFace);
  void SetModified(BOOL bModified);
  void SyncModifiedFlag();
  BOOL IsDocModified();

  // The selection, the text length and the engine document.
  SelectionPair GetSelection() const;
  int GetTextLength() const;
  MemRef GetEngineDocument() const;

  // ---- Framework overrides ----
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnDraw(CDC* pDC) override;

  // ---- Handlers ----
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  LRESULT OnGotoTextStart(WPARAM wParam, LPARAM lParam);
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditUndo();
  void OnSelectAll();
  void OnEditFind();
  void OnEditReplace();
  void OnFormatFont();
  void OnParagraphFormat();
  void OnSpellCheck();
  void OnFilePrint();
  void OnFileOpen();
  void OnUpdateNeedSelection(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditUndo(CCmdUI* pCmdUI);
  void OnUpdateNeedText(CCmdUI* pCmdUI);

 protected:
  // The Windows version word of the application (0 without one).
  static WORD WinVersion();
  void ThumbScroll(bool bVertical, UINT nPos);
  void ClearControlFlag(LRESULT flag);

  DECLARE_MESSAGE_MAP()
};

// A version word from which the framework's own modified flag and EM_CANUNDO
// are used; below it the engine's change counter stands in for them.
constexpr WORD kModifyByRecordVersion = 780;
// From this version word on, prompts name a file by its title.
constexpr WORD kFileTitleVersion = 1024;
