// CPasswordEdit (see PasswordEdit.h).
#include "shell/PasswordEdit.h"

#include "shell/ShellMessage.h"

namespace {
// Drops tabs and blanks as they are typed, then tests the whole text on confirmation, because
// pasted text does not pass through the character filter.
constexpr UINT kMaxPasswordLength = 8;
}

BEGIN_MESSAGE_MAP(CPasswordEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

void CPasswordEdit::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == '\t' || nChar == ' ') return;
  // Passes the current message on unchanged, so Backspace, which also arrives as a character,
  // still works.
  Default();
}

// Stops at the first broken rule: a nine-character text containing a blank gets only the message
// about blanks.
BOOL CPasswordEdit::Validate() {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) {
    ShellMessageBox("Empty passwords are not allowed.");
    return FALSE;
  }
  if (text.Find('\t') >= 0) {
    ShellMessageBox("Tabs are not allowed in passwords.");
    return FALSE;
  }
  if (text.Find(' ') >= 0) {
    ShellMessageBox("Blanks are not allowed in passwords.");
    return FALSE;
  }
  if (static_cast<UINT>(text.GetLength()) > kMaxPasswordLength) {
    CString message;
    message.Format("Passwords may not be longer than %u characters.", kMaxPasswordLength);
    ShellMessageBox(message);
    return FALSE;
  }
  return TRUE;
}
