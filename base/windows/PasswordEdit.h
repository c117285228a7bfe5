// CPasswordEdit: the edit control of a password box. The owning dialog
// attaches it to its password box by id (SubclassDlgItem) and calls
// Validate from its OK handler, keeping the dialog open on FALSE.
//
// The password rule: 1 to 8 characters, no tab and no blank. Typed tabs
// and blanks are dropped; one that arrives another way (pasted) is refused
// by Validate. A blank is refused because the roster files keep a password
// as a blank-delimited field: a password with a blank in it could never be
// read back whole.
#pragma once

#include "platform/afx/afxwin.h"

class CPasswordEdit : public CEdit {
 public:
  CPasswordEdit();
  ~CPasswordEdit() override = default;

  // Checks the control's text against the rule, in this order: empty, tab,
  // blank, longer than 8. A broken rule is told in a message box (OK, no
  // icon) and answers FALSE.
  BOOL Validate();

  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

  // The most characters a password may have.
  static constexpr UINT kMaxPasswordLength = 8;

 protected:
  DECLARE_MESSAGE_MAP()
};
