// The dictionary and thesaurus window: an MDI child (CChildFrame) split in
// two rows, the word form (CDsth5View) above and the result text
// (CContentView) below, over one document (CDsth5Doc) that holds the
// look-ups. The window keeps no files: Save and Save a Copy are disabled and
// closing never asks to save.
#pragma once

#include "linguistics/frontends/DictionaryLookup.h"
#include "linguistics/frontends/ThesaurusLookup.h"
#include "platform/afx/EditView.h"
#include "platform/afx/FormView.h"
#include "platform/afx/SplitterWnd.h"
#include "platform/afx/afxwin.h"
#include "resources/resource.h"

class CDsth5Doc : public CDocument {
  DECLARE_DYNCREATE(CDsth5Doc)
 public:
  // What the result pane shows.
  enum {
    kModeSenses = 0,
    kModeSynonyms = 1,
    kModeAntonyms = 2,
    kModeSynonymsNotFound = 3,
    kModeAntonymsNotFound = 4,
    kModeNothing = 5,
  };

  CDsth5Doc();
  BOOL OnNewDocument() override;
  BOOL IsModified() override { return FALSE; }

  void LookUpDefinition(const char* word);
  void LookUpSynonyms(const char* word);
  void LookUpAntonyms(const char* word);
  void ShowDefinition();
  void ShowSynonyms();
  void ShowAntonyms();

  void OnUpdateFileSave(CCmdUI* pCmdUI);

  CDictionaryLookup m_dictionary;
  CThesaurusLookup m_thesaurus;
  int m_nDisplayMode = kModeNothing;
  BOOL m_bThesaurusFound = FALSE;
  BOOL m_bDictionaryOpen = FALSE;
  BOOL m_bThesaurusOpen = FALSE;
  // How many look-ups reached the engine (for the window's tests).
  CString m_strLookedUp;   // the word of the last look-up

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void SetMode(int nMode);
};

class CDsth5View : public CFormView {
  DECLARE_DYNCREATE(CDsth5View)
 public:
  enum { IDD = IDD_DICTIONARY };
  // Words are looked up by this many characters at most.
  static constexpr int kWordLength = 29;

  CDsth5View();
  CDsth5Doc* GetDocument() const { return static_cast<CDsth5Doc*>(CFormView::GetDocument()); }
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  void OnDefinition();
  void OnSynonyms();
  void OnAntonyms();
  void OnCancel();
  // File > Print prints the result pane, also while the form is the
  // active view (the frame routes commands to the active view first).
  void OnFilePrint();

  CEdit m_editWord;
  CString m_strWord;

 private:
  // The word of edit IDC_DICT_WORD, cut to kWordLength characters; whether it is
  // the last word looked up (bIgnoreCase as told), which it then becomes.
  bool TakeWord(CString& word, bool bIgnoreCase);

  char m_szLastWord[kWordLength + 1] = {};

 protected:
  DECLARE_MESSAGE_MAP()
};

class CContentView : public CEditView {
  DECLARE_DYNCREATE(CContentView)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point);

  // The text the pane shows for the document's results.
  static CString ResultText(const CDsth5Doc& doc);

 protected:
  CFont m_font;
  DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnFilePrint();
  // The Edit menu on the box or pane that has the focus, so that a word
  // found is copied from the word box or the result pane into a document
  // (and one copied from a document pasted into the word box).
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditUndo();
  void OnSelectAll();
  void OnUpdateEditCopy(CCmdUI* pCmdUI);
  void OnUpdateEditCut(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditUndo(CCmdUI* pCmdUI);
  void OnUpdateSelectAll(CCmdUI* pCmdUI);

  CSplitterWnd m_wndSplitter;

 private:
  // The edit control of this window that has the focus, or null.
  HWND FocusEdit() const;

 protected:
  DECLARE_MESSAGE_MAP()
};
