// CLessonPane: the read-only (or editable) "richtext" pane the lesson
// screens put their pages in: created on a rectangle with a child id,
// filled from a lesson page (a native text document), and passing its
// button-up on to the parent so a click on a page reaches the screen
// (which stops a sound or takes a passage answer).
//
// It offers the subset of the word processor's text pane that the lesson
// screens use; when that pane is available these screens may take it.
#pragma once

#include "platform/afx/afxwin.h"

// The read-only page style: a visible child with the control's read-only
// multi-line bits; the hidden form for pages shown later.
constexpr DWORD kReadOnlyPaneStyle = 0x50000904;
constexpr DWORD kHiddenReadOnlyPaneStyle = 0x40000904;

class CLessonPane : public CWnd {
 public:
  CLessonPane() = default;
  ~CLessonPane() override;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Reads the page when the file exists and the control takes it as a
  // native document; otherwise the pane keeps what it shows, silently.
  void LoadFile(LPCTSTR lpszPath, BOOL bReadOnly);
  // Bold from start to end offset (clamped to the text), caret to 0.
  void SetBold(int nStart, int nEnd);
  // The whole text back to normal weight, caret to 0.
  void ClearBold();
  int GetTextLength();
  // The selection as the control holds it.
  void GetSelection(int& nStart, int& nEnd);
  // The text of a range (for tests and reading back).
  CString GetText();
  BOOL IsBoldAt(int nOffset);

  BOOL m_bReadOnly = TRUE;

  void OnLButtonUp(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
};
