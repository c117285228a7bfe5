// CUserNameEdit: the edit control of every first-name and last-name box of
// the class network. It keeps what is typed in the name form: TAB, blank
// and comma are not taken from the keyboard, and once a key is released,
// or after a paste or a cut, the text is trimmed, lower-cased and its first
// letter capitalised (smITH reads Smith), without disturbing the caret when
// nothing changes.
#pragma once

#include "platform/afx/afxwin.h"

class CUserNameEdit : public CEdit {
 public:
  CUserNameEdit() = default;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  virtual void Paste();
  virtual void Cut();

  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  LRESULT OnNormalizeName(WPARAM wParam, LPARAM lParam);
  // Puts the text in the name form; rewrites it only when that changes it.
  void Normalize();
  // TRUE when the text is acceptable; else one message box and FALSE.
  BOOL Validate();

 protected:
  DECLARE_MESSAGE_MAP()
};
