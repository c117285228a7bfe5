// CUserNameEdit (see UserNameEdit.h).
#include "classnet/windows/UserNameEdit.h"

#include "classnet/windows/ClassNetWindows.h"
#include "resources/resource.h"

namespace {
// The second pair of ids the program's menus and accelerators use for Cut
// and Paste.
constexpr UINT kAltCutCommand = ID_EDIT_CUT_ALT;
constexpr UINT kAltPasteCommand = ID_EDIT_PASTE_ALT;
constexpr UINT kMaxUserNameLength = 32;
}  // namespace

BEGIN_MESSAGE_MAP(CUserNameEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYUP()
  ON_COMMAND(ID_EDIT_PASTE, Paste)
  ON_COMMAND(kAltPasteCommand, Paste)
  ON_COMMAND(ID_EDIT_CUT, Cut)
  ON_COMMAND(kAltCutCommand, Cut)
  ON_MESSAGE(WM_NORMALIZE_NAME, OnNormalizeName)
END_MESSAGE_MAP()

void CUserNameEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == '\t' || nChar == ' ' || nChar == ',') return;
  Default();
}

BOOL CUserNameEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYUP) PostMessage(WM_NORMALIZE_NAME, 0, 0);
  return CEdit::PreTranslateMessage(pMsg);
}

// A modal dialog's own loop hands keys to the control without the
// framework's pre-translation, so the release is also taken here; a second
// request changes nothing, as an unchanged text is not rewritten.
void CUserNameEdit::OnKeyUp(UINT, UINT, UINT) {
  Default();
  PostMessage(WM_NORMALIZE_NAME, 0, 0);
}

void CUserNameEdit::Paste() {
  SendMessage(WM_PASTE, 0, 0);
  Normalize();
}

void CUserNameEdit::Cut() {
  SendMessage(WM_CUT, 0, 0);
  Normalize();
}

LRESULT CUserNameEdit::OnNormalizeName(WPARAM, LPARAM) {
  Normalize();
  return 0;
}

void CUserNameEdit::Normalize() {
  if (m_hWnd == nullptr) return;
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  const CString normal = NormalizeUserName(text);
  if (normal == text) return;
  int nStart = 0, nEnd = 0;
  GetSel(nStart, nEnd);
  SetWindowText(normal);
  SetSel(nStart, nEnd, TRUE);
  SendMessage(EM_SCROLLCARET, 0, 0);
}

BOOL CUserNameEdit::Validate() {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) {
    ClassNetMessage("Empty user names are not allowed.");
    return FALSE;
  }
  if (text.Find('\t') >= 0) {
    ClassNetMessage("Tabs are not allowed in user names.");
    return FALSE;
  }
  if (static_cast<UINT>(text.GetLength()) > kMaxUserNameLength) {
    CString message;
    message.Format("User names may not be longer than %u characters.", kMaxUserNameLength);
    ClassNetMessage(message);
    return FALSE;
  }
  return TRUE;
}
