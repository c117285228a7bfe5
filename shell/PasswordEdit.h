// CPasswordEdit: the edit control of a password box. Typed TABs and blanks
// are dropped (a blank would cut the password stored in the roster), and
// the owning dialog checks the password rule when it is confirmed: 1 to 8
// characters, no TAB, no blank.
#pragma once

#include "platform/afx/afxwin.h"

class CPasswordEdit : public CEdit {
 public:
  CPasswordEdit() = default;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // TRUE when the box's text follows the rule; else one message (OK
  // button, no icon) and FALSE.
  BOOL Validate();

 protected:
  DECLARE_MESSAGE_MAP()
};
