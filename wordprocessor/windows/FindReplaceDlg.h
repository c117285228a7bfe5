// CFindReplaceDlg: the Find (IDD_FIND) and Replace (IDD_REPLACE)
// dialogs of the word processor. The search goes character by character
// through the view's control, over the selection made before the dialog
// opened or over the whole text when there was only a caret.
#pragma once

#include <string>

#include "platform/afx/afxwin.h"
#include "textengine/textcontrol.h"

class CTextEditView;

// Sent to the dialog to put the focus in the find text.
constexpr UINT WM_FOCUS_FIND_TEXT = 0x447;

class CFindReplaceDlg : public CDialog {
 public:
  CFindReplaceDlg(CTextEditView* pView, UINT nTemplate, CWnd* pParent = nullptr);

  // ---- Fields, in this order ----
  CTextEditView* m_pView;
  int m_nTemplate;
  TextRangeRequest m_charRequest;
  int m_found[2];
  int m_range[2];
  int m_nPos;
  int m_nAnchor;
  CString m_strLast;
  int m_nLastDir;
  int m_bFound;
  int m_nNextStart;
  CButton m_btnFindNext;
  CButton m_btnReplace;
  int m_bMatchCase;
  int m_nDirection;
  CString m_strFind;
  CString m_strReplace;

  // The anchor of a search over a selection.
  static constexpr int kSelectionAnchor = -5;
  static constexpr int kMaxFindChars = 50;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;

  void OnFindNext();
  void OnReplace();
  void OnFindTextChange();
  LRESULT OnFocusFindText(WPARAM wParam, LPARAM lParam);

  // The searches; each answers m_bFound.
  int SearchDown();
  int SearchUp();

 protected:
  bool CharsEqual(char a, char b) const;
  char CharAt(int offset);
  void SelectMatch(int nStart, int nEnd);
  void FinishSearch();
  // Find Next's steps 2 and 3: the starting position, the search in the
  // chosen direction and its message when nothing was found.
  void SearchFromLastPosition();

  DECLARE_MESSAGE_MAP()

 private:
  char m_charBuffer[1];
};

// The four messages of a search that found nothing.
extern const char kEndOfSelection[];
extern const char kEndOfDocument[];
extern const char kStartOfSelection[];
extern const char kStartOfDocument[];
