// The lesson screens' text pane (see LessonPane.h).
#include "lessons/LessonPane.h"

#include <set>
#include <string>
#include <vector>

#include "shell/Folders.h"
#include "textengine/textcontrol.h"

namespace {
// Wraps the text control window in a pane that loads a page from disk, reads text back and sets or
// clears bold. The work is done by RTM_ messages to the control, and formatting acts on its
// current selection, so the methods first select a range and then change it. Methods that message
// the control check for a window first and do nothing, or return an empty result, without one.
constexpr LPARAM kBoldStyle = 1;
constexpr int kReadOnlyPoints = 10;

// A lesson page that cannot be read or is damaged is named to the user once
// in the program's run; the pane stays empty.
void ReportUnreadablePage(LPCTSTR lpszPath) {
  static std::set<std::string> reported;
  // The insert reports whether the path is new, so a second failure of the same page stays silent.
  // A null or empty path is not reported at all.
  if (lpszPath == nullptr || *lpszPath == '\0' || !reported.insert(lpszPath).second) return;
  AfxMessageBox(CString("Cannot read the lesson page:\r\n") + lpszPath, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

BEGIN_MESSAGE_MAP(CLessonPane, CWnd)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CLessonPane::~CLessonPane() {
  // The window is destroyed while the object is still a CLessonPane; in the base destructor its
  // own handlers would already be gone.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CLessonPane::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(TEXT_CONTROL_CLASS, "", dwStyle, rect, pParentWnd, nID);
}

void CLessonPane::LoadFile(LPCTSTR lpszPath, BOOL bReadOnly) {
  m_bReadOnly = bReadOnly;
  if (GetSafeHwnd() == nullptr) return;
  // A page the course CD does not carry leaves its pane empty, as it
  // always has; one that is there but cannot be read is reported.
  if (!FileExists(lpszPath)) return;
  HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    ReportUnreadablePage(lpszPath);
    return;
  }
  // Any nonzero answer counts as a damaged page, and the read message is then never sent.
  if (SendMessage(RTM_CHECK_DOCUMENT, reinterpret_cast<WPARAM>(hFile), 0) != 0) {
    ReportUnreadablePage(lpszPath);
  } else {
    SendMessage(RTM_READ_DOCUMENT, reinterpret_cast<WPARAM>(hFile), 0);
    if (bReadOnly) {
      HDC hdc = ::GetDC(GetSafeHwnd());
      // Points to pixels, rounded down: at 96 dots per inch, 96 * 10 / 72 gives 13. Multiplying
      // first matters, since 10 / 72 alone would be 0 in integers.
      int nPixels = ::GetDeviceCaps(hdc, LOGPIXELSY) * kReadOnlyPoints / 72;
      ::ReleaseDC(GetSafeHwnd(), hdc);
      // The size applies to the selection, so the whole text is selected first and the caret then
      // goes back to the start.
      SendMessage(RTM_SELECT_ALL, FALSE, 0);
      SendMessage(RTM_SET_TEXT_SIZE, FALSE, nPixels);
      SendMessage(RTM_MOVE_CARET, 0, 0);
      CRect rc;
      GetClientRect(&rc);
      RECT page = rc;
      SendMessage(RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&page));
    }
  }
  ::CloseHandle(hFile);
  Invalidate();
}

int CLessonPane::GetTextLength() {
  if (GetSafeHwnd() == nullptr) return 0;
  return static_cast<int>(SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
}

void CLessonPane::GetSelection(int& nStart, int& nEnd) {
  SelectionPair sel{0, 0};
  if (GetSafeHwnd() != nullptr) SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
  nStart = sel.start;
  nEnd = sel.end;
}

void CLessonPane::SetBold(int nStart, int nEnd) {
  if (GetSafeHwnd() == nullptr) return;
  // The range is clamped to the text: a passage shorter than the answer's
  // sentence bolds what there is.
  const int nLength = GetTextLength();
  // With 50 characters, 40 to 60 becomes 40 to 50, and 60 to 70 becomes the empty range 50 to 50,
  // which bolds nothing. The end is compared with the start last, after the start has its final
  // value.
  if (nStart > nLength) nStart = nLength;
  if (nEnd > nLength) nEnd = nLength;
  if (nStart < 0) nStart = 0;
  if (nEnd < nStart) nEnd = nStart;
  SelectionPair sel{nStart, nEnd};
  SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&sel));
  LPARAM mask = 0;
  LRESULT styles = SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&mask));
  // The message toggles, so sending it for a range that is bold throughout would remove the bold.
  // The mask bit tells whether the style is uniform over the range.
  if (nEnd > nStart && !((styles & kBoldStyle) && (mask & kBoldStyle)))
    SendMessage(RTM_TOGGLE_STYLES, TRUE, kBoldStyle);
  SendMessage(RTM_MOVE_CARET, 0, 0);
}

void CLessonPane::ClearBold() {
  if (GetSafeHwnd() == nullptr) return;
  SendMessage(RTM_SELECT_ALL, FALSE, 0);
  // Toggling a mixed selection sets it bold everywhere; a second toggle
  // then clears it.
  for (int i = 0; i < 2; ++i) {
    LPARAM mask = 0;
    LRESULT styles = SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&mask));
    // Plain text stops here at once, wholly bold text after one toggle, and mixed text takes both.
    if (!(styles & kBoldStyle) && (mask & kBoldStyle)) break;
    SendMessage(RTM_TOGGLE_STYLES, TRUE, kBoldStyle);
  }
  SendMessage(RTM_MOVE_CARET, 0, 0);
}

BOOL CLessonPane::IsBoldAt(int nOffset) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  SelectionPair keep{0, 0};
  // Styles can be asked only of the selection, so the current one is saved, moved to the single
  // character at nOffset and put back afterwards.
  SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&keep));
  SelectionPair sel{nOffset, nOffset + 1};
  SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&sel));
  LPARAM mask = 0;
  LRESULT styles = SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&mask));
  SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&keep));
  return (styles & kBoldStyle) != 0;
}

CString CLessonPane::GetText() {
  int n = GetTextLength();
  if (n <= 0) return CString();
  // One character more than the text length, leaving room for a closing zero.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  TextRangeRequest req{0, n, buf.data()};
  LRESULT got = SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&req));
  if (got < 0) got = 0;
  // The reply is held between 0 and n, so the string is never built from beyond the buffer.
  if (got > n) got = n;
  return CString(buf.data(), static_cast<int>(got));
}

void CLessonPane::OnLButtonUp(UINT nFlags, CPoint point) {
  // The control handles the button release first; the parent is told afterwards.
  Default();
  CWnd* pParent = GetParent();
  if (pParent == nullptr) return;
  CPoint pt = point;
  ClientToScreen(&pt);
  pParent->ScreenToClient(&pt);
  // The parent gets the point in its own coordinates: for a borderless pane at (163, 40), a
  // release at (10, 5) arrives as (173, 45).
  pParent->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(pt.x, pt.y));
}
