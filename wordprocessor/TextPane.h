// CTextPane: the text area of the lesson screens, a "richtext" control that
// shows a lesson page read-only or the student's draft for editing. Lesson
// forms create it (Create), fill it (LoadFile) and change its look through
// the font operations; the Edit commands reach it through command routing.
#pragma once

#include "platform/afx/afxwin.h"
#include "wordprocessor/RichText.h"

// The lesson pages' file extension, appended to their file stems.
extern CString g_strLessonFileExt;

class CTextPane : public CRichText {
 public:
  // What LoadFile found. A caller that later saves the pane's text over the
  // same path must do so only after kLoaded or kNoFile: after kUnreadable
  // the pane is empty and the file on disk is something it could not read
  // (not a document, or a document whose reading failed part-way: a
  // document is shown whole or not at all).
  enum LoadResult { kLoaded, kNoFile, kUnreadable };

  CTextPane();
  ~CTextPane() override = default;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  LoadResult LoadFile(LPCTSTR lpszPath, BOOL bReadOnly);
  void SetTextSize(int nPoints);
  void SetTextColor(COLORREF color);
  void ClearBold();
  void SetBold(int nStart, int nEnd);
  // Whether the pane's text was changed (typed, formatted) since LoadFile
  // filled it or since its last save.
  BOOL IsModified();
  // Scrolls the pane so that its selection is in view (the spell check of a
  // screen showing a draft in this pane brings each word it stops at into
  // view this way).
  void ScrollSelectionIntoView();

  // Fields, in this order.
  int m_bReadOnly;
  LOGFONTA m_logFont;

  // The message map's handlers.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditUndo();
  void OnSelectAll();
  void OnUpdateEditCopy(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void OnUpdateEditUndo(CCmdUI* pCmdUI);
  void OnUpdateSelectAll(CCmdUI* pCmdUI);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  int PointsToPixels(int nPoints);
  void CaretToStart(BOOL bRedraw);
  void ApplyEditDefaults(bool bSetFaceAndSpacing);
  // Empties the pane (what a failed read left in it).
  void ClearText();
  LoadResult Unreadable(LPCTSTR lpszPath);
  // Names a read-only page that is missing or cannot be read, once a run.
  static void NameUnreadablePage(LPCTSTR lpszPath);
};
