// The DDX_/DDV_ functions and UpdateData's body.
#include "platform/afx/DataExchange.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/afx/WinApp.h"


// Moves values between dialog controls and variables, in the direction set by m_bSaveAndValidate.
// AfxUpdateData builds the exchange object and runs the window's DoDataExchange, which calls the
// DDX_ and DDV_ functions in turn. Each DDX_ function first looks its control up through
// PrepareCtrl or PrepareEditCtrl, which also records it as the last control. A DDV_ check relies
// on that record, so it has to follow the DDX_ call for the same control. A failed check ends in
// Fail, whose exception unwinds to AfxUpdateData and becomes FALSE.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) return;  // only validation fails
  if (m_hWndLastControl != nullptr) {
    ::SetFocus(m_hWndLastControl);
    // Selects the whole text, so that typing replaces the rejected entry.
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  // Thrown as a heap pointer; AfxUpdateData catches it and frees it with Delete. Code after Fail
  // is not reached while saving.
  throw new CUserException;
}

// Only CUserException is turned into FALSE; other exceptions pass through. Variables stored before
// the failing control keep their new values, so FALSE does not mean that nothing changed.
BOOL AfxUpdateData(CWnd* pWnd, BOOL bSaveAndValidate) {
  CDataExchange dx(pWnd, bSaveAndValidate);
  try {
    pWnd->DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

namespace {
CString WindowText(HWND h) {
  int n = ::GetWindowTextLengthA(h);
  // One extra byte holds the terminator; an empty window still gets a valid one-byte buffer.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  ::GetWindowTextA(h, buf.data(), n + 1);
  return CString(buf.data());
}

// Parses a whole number; FALSE for empty text, junk or overflow.
BOOL ParseLong(const CString& text, long& out, BOOL bSigned) {
  CString s = text;
  s.Trim();
  if (s.IsEmpty()) return FALSE;
  // strtol would accept "-5", and the cast to UINT would turn it into a huge number.
  if (!bSigned && s[0] == '-') return FALSE;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would look
  // like a new one.
  errno = 0;
  long v = strtol(s, &end, 10);
  // The end pointer must have reached the terminator: "12abc" stops at 'a' and is refused. out is
  // written only on success.
  if (errno != 0 || end == nullptr || *end != '\0') return FALSE;
  out = v;
  return TRUE;
}

void NumberFail(CDataExchange* pDX) {
  // The message comes first, because Fail throws and also sets the focus the user returns to.
  AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
  pDX->Fail();
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) value = WindowText(h);
  else ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    // Parsed into a local, so a rejected entry leaves value as it was.
    long v = 0;
    if (!ParseLong(WindowText(h), v, TRUE)) NumberFail(pDX);
    else value = v;
  } else {
    char buf[32];
    snprintf(buf, sizeof buf, "%ld", value);
    ::SetWindowTextA(h, buf);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  // Starts from value, so a missing control leaves the variable unchanged. Where long has 64 bits,
  // 3000000000 parses as a long and is then refused by the range check below.
  long v = value;
  DDX_Text(pDX, nIDC, v);
  if (pDX->m_bSaveAndValidate) {
    if (v < INT32_MIN || v > INT32_MAX) NumberFail(pDX);
    else value = static_cast<int>(v);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    long v = 0;
    if (!ParseLong(WindowText(h), v, FALSE) || v > static_cast<long>(UINT32_MAX)) NumberFail(pDX);
    else value = static_cast<UINT>(v);
  } else {
    char buf[32];
    snprintf(buf, sizeof buf, "%u", value);
    ::SetWindowTextA(h, buf);
  }
}

// The limit is inclusive: with nChars 5, five characters pass and six fail.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) {
      char msg[96];
      snprintf(msg, sizeof msg, "Enter no more than %d characters.", nChars);
      AfxMessageBox(msg, MB_ICONEXCLAMATION);
      pDX->Fail();
    }
  } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
    // Going to the control: the edit itself refuses longer input.
    ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Both bounds are allowed values, and nothing is checked on the way to the control.
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    char msg[96];
    snprintf(msg, sizeof msg, "Please enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(msg, MB_ICONEXCLAMATION);
    pDX->Fail();
  }
}

// The value is the button state 0, 1 or 2 (indeterminate); anything else, such as 3, is shown as
// unchecked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
  else ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  // nIDC is the first button of a group; the value is the index of the
  // checked radio button (-1 for none). The group ends at the next control
  // with WS_GROUP; other controls inside it (a label) are not counted.
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h == nullptr) return;
  // Covers the case where no button of the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int i = 0;
  // The group test comes after the step to the next window, because the first button normally
  // carries WS_GROUP itself.
  do {
    if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(h, BM_GETCHECK, 0, 0) != 0) value = i;
      } else {
        ::SendMessageA(h, BM_SETCHECK, i == value ? 1 : 0, 0);
      }
      // Only radio buttons advance the index: radio, label, radio gives the buttons 0 and 1.
      ++i;
    }
    h = ::GetWindow(h, GW_HWNDNEXT);
  } while (h != nullptr && !(::GetWindowLongA(h, GWL_STYLE) & WS_GROUP));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    int i = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    // No selection is reported as a negative index and becomes an empty string.
    if (i < 0) {
      value.Empty();
      return;
    }
    int n = static_cast<int>(::SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    // An error length is negative; it is raised to 0 so the buffer still holds a terminator.
    std::vector<char> buf(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    ::SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    value = buf.data();
  } else {
    // Selects the first item starting with the value (as the list box's
    // own search does); no match leaves no selection.
    LRESULT i = ::SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    // A failed search keeps the earlier selection, so it has to be cleared explicitly.
    if (i == LB_ERR) ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

// No selection is -1 in both directions: reading answers LB_ERR, and writing -1 clears the list.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
  else ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Works as DDX_LBIndex does, with -1 for no selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
  else ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (h == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    // The window text of a combo box is what its edit or static part shows, so typed text missing
    // from the list is read too.
    value = WindowText(h);
  } else if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    ::SetWindowTextA(h, value);
  }
}

// Once attached, later exchanges skip the lookup, so the last control recorded stays that of the
// preceding DDX_ call.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The first exchange subclasses the control so its own map sees its
  // messages (an owner-drawn button draws itself).
  if (rControl.m_hWnd == nullptr) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h != nullptr) rControl.SubclassWindow(h);
  }
}
