// The password box's edit control (see PasswordEdit.h).
#include "base/windows/PasswordEdit.h"

#include <cstdio>

namespace {
constexpr char kEmptyMessage[] = "Empty passwords are not allowed.";
constexpr char kTabMessage[] = "Tabs are not allowed in passwords.";
constexpr char kBlankMessage[] = "Blanks are not allowed in passwords.";
constexpr char kLengthFormat[] = "Passwords may not be longer than %u characters.";
// A message box with an OK button and no icon, owned by the box's dialog.
void Tell(CWnd* pBox, const char* text) {
  CWnd* pOwner = pBox->GetParent();
  CWinApp* pApp = AfxGetApp();
  AfxShowMessageBox(pOwner != nullptr ? pOwner->m_hWnd : nullptr, text, pApp != nullptr ? pApp->m_pszAppName : "",
                    MB_OK);
}
}  // namespace

BEGIN_MESSAGE_MAP(CPasswordEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

CPasswordEdit::CPasswordEdit() = default;

void CPasswordEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Returning before the base call keeps the character out of the text; others, such as backspace,
  // pass through.
  if (nChar == '\t' || nChar == ' ') return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

// The first broken rule returns at once, so one message appears at most: "my password", 11
// characters with a blank, is told about the blank and not the length.
BOOL CPasswordEdit::Validate() {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) {
    Tell(this, kEmptyMessage);
    return FALSE;
  }
  // Find gives -1 when there is no match, so index 0, a leading tab, counts too.
  if (text.Find('\t') >= 0) {
    Tell(this, kTabMessage);
    return FALSE;
  }
  if (text.Find(' ') >= 0) {
    Tell(this, kBlankMessage);
    return FALSE;
  }
  // Exactly 8 characters pass; 9 are refused.
  if (static_cast<UINT>(text.GetLength()) > kMaxPasswordLength) {
    // With the limit at 8 the text takes 46 characters plus the terminator; snprintf would cut a
    // longer one.
    char message[64];
    std::snprintf(message, sizeof message, kLengthFormat, kMaxPasswordLength);
    Tell(this, message);
    return FALSE;
  }
  return TRUE;
}
