// The Find and Replace dialogs (see FindReplaceDlg.h).
#include "wordprocessor/windows/FindReplaceDlg.h"

#include "resources/resource.h"
#include "wordprocessor/windows/TextEditView.h"

const char kEndOfSelection[] = "The search has reached the end of the selection. ";
const char kEndOfDocument[] = "The search has reached the end of the document. ";
const char kStartOfSelection[] = "The search has reached the beginning of the selection.";
const char kStartOfDocument[] = "The search has reached the beginning of the document.";

namespace {
// RTM_MOVE_CARET modes: to an offset, to the text's end.
constexpr WPARAM kCaretToOffset = 0;
constexpr WPARAM kCaretToTextEnd = 3;
constexpr int kDown = 1;
constexpr int kUp = 0;
}  // namespace

BEGIN_MESSAGE_MAP(CFindReplaceDlg, CDialog)
  ON_BN_CLICKED(IDC_FIND_NEXT, OnFindNext)
  ON_BN_CLICKED(IDC_FIND_REPLACE, OnReplace)
  ON_EN_CHANGE(IDC_FIND_TEXT, OnFindTextChange)
  ON_MESSAGE(WM_FOCUS_FIND_TEXT, OnFocusFindText)
END_MESSAGE_MAP()

CFindReplaceDlg::CFindReplaceDlg(CTextEditView* pView, UINT nTemplate, CWnd* pParent)
    : CDialog(nTemplate, pParent),
      m_pView(pView),
      m_nTemplate(static_cast<int>(nTemplate)),
      m_charRequest{0, 1, nullptr},
      m_found{0, 0},
      m_range{0, 0},
      m_nPos(0),
      m_nAnchor(kSelectionAnchor),
      m_nLastDir(kDown),
      m_bFound(0),
      m_nNextStart(0),
      m_bMatchCase(1),
      m_nDirection(kDown),
      m_charBuffer{0} {
  m_charRequest.buffer = m_charBuffer;
  const SelectionPair sel = pView->GetSelection();
  m_range[0] = sel.start;
  m_range[1] = sel.end;
  if (sel.start == sel.end) {
    m_nAnchor = m_nPos = sel.start;
    pView->SendMessage(RTM_MOVE_CARET, kCaretToTextEnd, 0);
    m_range[0] = 0;
    m_range[1] = pView->GetSelection().end;
    pView->SendMessage(RTM_MOVE_CARET, kCaretToOffset, m_nAnchor);
  } else {
    m_nAnchor = kSelectionAnchor;
    m_nPos = sel.start;
  }
  m_nNextStart = m_nPos;
}

void CFindReplaceDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FIND_MATCH_CASE, m_bMatchCase);
  DDX_Radio(pDX, IDC_FIND_UP, m_nDirection);
  DDX_Text(pDX, IDC_FIND_TEXT, m_strFind);
  DDV_MaxChars(pDX, m_strFind, kMaxFindChars);
  if (m_nTemplate == IDD_REPLACE) DDX_Text(pDX, IDC_REPLACE_TEXT, m_strReplace);
}

BOOL CFindReplaceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessageA(m_hWnd, IDC_FIND_TEXT, EM_LIMITTEXT, kMaxFindChars, 0);
  m_btnFindNext.SubclassDlgItem(IDC_FIND_NEXT, this);
  if (m_nTemplate == IDD_REPLACE) m_btnReplace.SubclassDlgItem(IDC_FIND_REPLACE, this);
  m_pView->SelectRange(m_range[0], m_range[1]);
  m_btnFindNext.EnableWindow(FALSE);
  if (m_btnReplace.m_hWnd != nullptr) m_btnReplace.EnableWindow(FALSE);
  return TRUE;
}

void CFindReplaceDlg::OnCancel() {
  // Opened at a caret and never searched: the caret goes back.
  if (m_nAnchor != kSelectionAnchor && m_strLast.IsEmpty()) m_pView->SendMessage(RTM_MOVE_CARET, kCaretToOffset, m_nAnchor);
  CDialog::OnCancel();
}

void CFindReplaceDlg::OnFindTextChange() {
  const bool bText = ::GetWindowTextLengthA(::GetDlgItem(m_hWnd, IDC_FIND_TEXT)) > 0;
  m_btnFindNext.EnableWindow(bText);
  if (m_btnReplace.m_hWnd != nullptr) m_btnReplace.EnableWindow(bText);
}

LRESULT CFindReplaceDlg::OnFocusFindText(WPARAM, LPARAM) {
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_FIND_TEXT));
  return 0;
}

bool CFindReplaceDlg::CharsEqual(char a, char b) const {
  if (m_bMatchCase) return a == b;
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return fold(a) == fold(b);
}

char CFindReplaceDlg::CharAt(int offset) {
  m_charBuffer[0] = 0;
  m_charRequest.offset = offset;
  m_charRequest.length = 1;
  m_pView->SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&m_charRequest));
  return m_charBuffer[0];
}

void CFindReplaceDlg::SelectMatch(int nStart, int nEnd) {
  m_found[0] = nStart;
  m_found[1] = nEnd;
  m_pView->SelectRange(nStart, nEnd);
  m_bFound = 1;
}

void CFindReplaceDlg::FinishSearch() {
  m_strLast = m_strFind;
  if (m_bFound) {
    m_pView->ScrollToCaret();
    m_nNextStart = m_found[1];
  }
}

int CFindReplaceDlg::SearchDown() {
  const int n = m_strFind.GetLength();
  int k = 0;
  m_bFound = 0;
  while (n > 0 && k < n && m_nPos < m_range[1]) {
    if (!CharsEqual(CharAt(m_nPos), m_strFind[k])) {
      m_nPos -= k;
      k = 0;
    } else if (++k == n) {
      SelectMatch(m_nPos - n + 1, m_nPos + 1);
    }
    ++m_nPos;
  }
  FinishSearch();
  m_nLastDir = kDown;
  return m_bFound;
}

// Stops at the nearest match above the position, as the search down stops
// at its first.
int CFindReplaceDlg::SearchUp() {
  const int n = m_strFind.GetLength();
  int k = n - 1;
  m_bFound = 0;
  while (k >= 0 && m_nPos >= m_range[0]) {
    if (!CharsEqual(CharAt(m_nPos), m_strFind[k])) {
      m_nPos += n - k - 1;
      k = n - 1;
    } else if (k == 0) {
      SelectMatch(m_nPos, m_nPos + n);
      k = -1;
    } else {
      --k;
    }
    --m_nPos;
  }
  FinishSearch();
  m_nLastDir = kUp;
  return m_bFound;
}

void CFindReplaceDlg::SearchFromLastPosition() {
  if (m_bFound) {
    if (m_nLastDir == kDown && m_nPos > m_range[1]) --m_nPos;
    if (m_nLastDir == kUp && m_nPos < m_range[0]) ++m_nPos;
  } else {
    m_nPos = m_nNextStart;
    // The first search upwards over a selection starts at its last
    // character: from the selection's start it could find nothing.
    if (m_strLast.IsEmpty() && m_nDirection == kUp && m_nAnchor == kSelectionAnchor) m_nPos = m_range[1] - 1;
  }
  const bool bSelection = m_nAnchor == kSelectionAnchor;
  if (m_nDirection == kDown) {
    if (!SearchDown()) AfxMessageBox(bSelection ? kEndOfSelection : kEndOfDocument, MB_OK);
  } else {
    if (!SearchUp()) AfxMessageBox(bSelection ? kStartOfSelection : kStartOfDocument, MB_OK);
  }
}

void CFindReplaceDlg::OnFindNext() {
  if (!UpdateData(TRUE)) return;
  SearchFromLastPosition();
}

void CFindReplaceDlg::OnReplace() {
  if (!UpdateData(TRUE)) return;
  // Only the match the last search selected is replaced: never the whole
  // range a failed search leaves selected, nor a selection the user moved.
  const SelectionPair sel = m_pView->GetSelection();
  if (m_strFind == m_strLast && m_bFound && sel.start != sel.end && sel.start == m_found[0] && sel.end == m_found[1]) {
    const int d = m_pView->ReplaceSelectionText(m_strReplace);
    m_range[1] += d;
    m_found[1] += d;
    // After a search down the position lies past the match and moves with
    // the text; after a search up it lies before it and stays, so the text
    // just put in is not found again.
    if (m_nLastDir == kDown) {
      m_nPos += d;
      m_nNextStart = m_found[1];
    }
  }
  SearchFromLastPosition();
}
