// The class lists of the login (see ClassChoiceDialogs.h).
#include "classnet/windows/ClassChoiceDialogs.h"

#include <string>

#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/LoginView.h"
#include "resources/resource.h"

namespace {
// Titles this long or longer fill their column in dialog IDD_SELECT_CLASS.
constexpr int kLongTitle = 15;
}  // namespace

// TABs part the fields, and the list box moves each one to the stops that PrepareList set.
CString FormatClassChoiceLine(const ClassRecord& record, BOOL bSelectDialog) {
  CString title = record.GetTitle();
  CString line = MakeNameKey(record.GetInstructorLastName(), record.GetInstructorFirstName());
  line += "\t" + title;
  // In the select dialog a 14-character title is followed by two TABs and a 15-character one by a
  // single TAB; the join list gets one whatever the length.
  line += bSelectDialog && title.GetLength() < kLongTitle ? "\t\t" : "\t";
  line += CString(record.GetMeetingTime()) + "\t";
  return line;
}

// ---- The column heading --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CClassListHeading, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CClassListHeading::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // Colours and background as the dialog gives its static texts.
  auto hbr = reinterpret_cast<HBRUSH>(::SendMessageA(::GetParent(m_hWnd), WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc.m_hDC),
                                                     reinterpret_cast<LPARAM>(m_hWnd)));
  ::FillRect(dc.m_hDC, &rc, hbr != nullptr ? hbr : ::GetSysColorBrush(COLOR_BTNFACE));
  // WM_GETFONT gives null when the control uses the system font; the device context then keeps the
  // font it came with.
  auto hFont = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.m_hDC, hFont) : nullptr;
  ::SetBkMode(dc.m_hDC, TRANSPARENT);
  // The headings are the runs of the text between two or more blanks.
  CString text;
  GetWindowText(text);
  const std::string s(text);
  size_t pos = 0;
  // A single blank does not end a heading, so "Instructor Name" stays whole. The third heading
  // takes all the text that is left, and a shorter text simply leaves later columns empty.
  for (int column = 0; column < 3 && pos < s.size(); ++column) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    size_t end = s.find("  ", pos);
    if (end == std::string::npos || column == 2) end = s.size();
    const std::string word = s.substr(pos, end - pos);
    ::TextOutA(dc.m_hDC, m_anColumn[column], 0, word.c_str(), static_cast<int>(word.size()));
    pos = end;
  }
  // The font belongs to the control, so it is only taken out of the device context here, not
  // deleted.
  if (hOld != nullptr) ::SelectObject(dc.m_hDC, hOld);
}

// ---- Both lists ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CClassChoiceDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_SELECT_CLASS_LIST, OnSelchangeClassList)
  ON_LBN_DBLCLK(IDC_SELECT_CLASS_LIST, OnOK)
END_MESSAGE_MAP()

CClassChoiceDlg::CClassChoiceDlg(UINT nIDTemplate, int nListId, CLoginView* pView)
    : CDialog(nIDTemplate, pView), m_pLoginView(pView), m_nListId(nListId) {}

// Works in the saving direction only: UpdateData(TRUE) copies the selected line to
// m_strChosenLine, while the loading pass made by CDialog::OnInitDialog leaves the list alone.
void CClassChoiceDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) DDX_LBString(pDX, m_nListId, m_strChosenLine);
}

// The OnInitDialog of each derived dialog calls this first, then PrepareList and AddClassLine, and
// EndInit last. The controls must be attached here before the list can be filled through
// m_wndClasses.
void CClassChoiceDlg::BeginInit() {
  m_wndOK.SubclassDlgItem(IDOK, this);
  m_wndClasses.SubclassDlgItem(static_cast<UINT>(m_nListId), this);
  CDialog::OnInitDialog();
}

// Starts the dialog with nothing chosen: -1 stands for no class, and OK stays disabled until
// OnSelchangeClassList accepts a line.
void CClassChoiceDlg::EndInit() {
  m_wndOK.EnableWindow(FALSE);
  m_bChosen = FALSE;
  m_nChosenPosition = -1;
  if (m_pLoginView != nullptr) m_pLoginView->m_nChosenClass = -1;
}

// List and headings get the same two stops, in dialog units, so that their columns agree.
void CClassChoiceDlg::PrepareList(int nFirstStop, int nSecondStop) {
  m_wndClasses.ResetContent();
  int stops[2] = {nFirstStop, nSecondStop};
  m_wndClasses.SendMessage(LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  LineUpHeadings(nFirstStop, nSecondStop);
}

void CClassChoiceDlg::LineUpHeadings(int nFirstStop, int nSecondStop) {
  if (m_wndHeading.GetSafeHwnd() == nullptr) {
    // The heading is the static text that begins with the first column's.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      // Sixteen bytes hold the 15 characters of "Instructor Name" and the closing null, just
      // enough for the comparison below.
      char cls[16] = "", start[16] = "";
      ::GetClassNameA(h, cls, sizeof cls);
      ::GetWindowTextA(h, start, sizeof start);
      if (::lstrcmpiA(cls, "Static") == 0 && std::string(start).rfind("Instructor Name", 0) == 0) {
        m_wndHeading.SubclassWindow(h);
        break;
      }
    }
  }
  // Without such a text the list still works; only the headings are not lined up.
  if (m_wndHeading.GetSafeHwnd() == nullptr) return;
  // A line's text starts 2 pixels in from the list's inner edge; each TAB
  // moves it to a stop counted in dialog units from there.
  CPoint origin(2, 0);
  ::ClientToScreen(m_wndClasses.m_hWnd, &origin);
  m_wndHeading.ScreenToClient(&origin);
  // The rectangle merely carries two horizontal distances through MapDialogRect. With a base width
  // of 8 pixels, stops 140 and 220 become 280 and 440.
  RECT stops{nFirstStop, 0, nSecondStop, 0};
  ::MapDialogRect(m_hWnd, &stops);
  m_wndHeading.m_anColumn[0] = origin.x;
  m_wndHeading.m_anColumn[1] = origin.x + stops.left;
  m_wndHeading.m_anColumn[2] = origin.x + stops.right;
  m_wndHeading.Invalidate();
}

// The roster position travels with the line as item data, because the line's index in the list
// differs from it as soon as the order is reversed or classes are skipped.
void CClassChoiceDlg::AddClassLine(int nRosterPosition, BOOL bSelectDialog) {
  const ClassRecord& record = m_pLoginView->m_pClassRoster->GetAt(nRosterPosition);
  const int nIndex = m_wndClasses.AddString(FormatClassChoiceLine(record, bSelectDialog));
  if (nIndex >= 0) m_wndClasses.SetItemData(nIndex, static_cast<DWORD_PTR>(nRosterPosition));
}

void CClassChoiceDlg::OnSelchangeClassList() {
  const int nSel = m_wndClasses.GetCurSel();
  if (nSel < 0) return;
  m_wndOK.EnableWindow(TRUE);
  m_bChosen = TRUE;
  // This is the index in the list; m_nChosenClass below receives the position in the roster.
  m_nChosenPosition = nSel;
  // The class is the one the line was made from.
  const int nClass = static_cast<int>(m_wndClasses.GetItemData(nSel));
  CClassRoster* pRoster = m_pLoginView->m_pClassRoster;
  // A failed GetItemData gives LB_ERR, which is -1 and is caught here too. The choice is then
  // withdrawn before GetAt could be called with a bad position.
  if (nClass < 0 || nClass >= pRoster->GetCount()) {
    m_bChosen = FALSE;
    m_wndOK.EnableWindow(FALSE);
    return;
  }
  const ClassRecord& record = pRoster->GetAt(nClass);
  m_strInstructorKey = MakeNameKey(record.GetInstructorLastName(), record.GetInstructorFirstName());
  m_strTitle = record.GetTitle();
  m_pLoginView->m_nChosenClass = nClass;
}

// A double click comes here directly, without the OK button, so m_bChosen has to be tested again.
// UpdateData then fetches the text of the selected line.
void CClassChoiceDlg::OnOK() {
  if (!m_bChosen) return;
  UpdateData(TRUE);
  EndDialog(IDOK);
}

// Clears the class in the login view as well, since OnSelchangeClassList stores it there at the
// click, before OK.
void CClassChoiceDlg::OnCancel() {
  m_bChosen = FALSE;
  m_pLoginView->m_nChosenClass = -1;
  EndDialog(IDCANCEL);
}

// ---- Select a Class ---------------------------------------------------------------

CSelectClassDlg::CSelectClassDlg(CLoginView* pView) : CClassChoiceDlg(IDD_SELECT_CLASS, IDC_SELECT_CLASS_LIST, pView) {}

BOOL CSelectClassDlg::OnInitDialog() {
  BeginInit();
  if (m_pLoginView->m_bNewUser) FillAllClasses();
  else FillUnjoinedClasses();
  EndInit();
  return TRUE;
}

void CSelectClassDlg::FillAllClasses() {
  PrepareList(140, 220);
  // The list does not sort: the newest class stands first.
  for (int i = m_pLoginView->m_pClassRoster->GetCount() - 1; i >= 0; --i) AddClassLine(i, TRUE);
}

// A user with no entry in the registration table has joined nothing, so pEntry stays null and the
// whole roster is listed.
void CSelectClassDlg::FillUnjoinedClasses() {
  CRegistrationTable* pTable = m_pLoginView->m_pRegistrationTable;
  const int nEntry = pTable->FindUser(m_pLoginView->m_nUserId);
  const RegistrationEntry* pEntry = nEntry >= 0 ? &pTable->GetAt(nEntry) : nullptr;
  PrepareList(140, 220);
  CClassRoster* pRoster = m_pLoginView->m_pClassRoster;
  // With three classes of which the user has joined the one at position 1, the lines added are 2
  // and then 0, and each keeps that number as its item data.
  for (int i = pRoster->GetCount() - 1; i >= 0; --i) {
    if (pEntry != nullptr && pEntry->HasClass(pRoster->GetAt(i).GetCode())) continue;
    AddClassLine(i, TRUE);
  }
}

// ---- Choose a Class to Join -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CJoinClassDlg, CClassChoiceDlg)
  ON_LBN_SELCHANGE(IDC_JOIN_CLASS_LIST, OnSelchangeJoinList)
  ON_LBN_DBLCLK(IDC_JOIN_CLASS_LIST, OnOK)
END_MESSAGE_MAP()

CJoinClassDlg::CJoinClassDlg(CLoginView* pView) : CClassChoiceDlg(IDD_JOIN_CLASS, IDC_JOIN_CLASS_LIST, pView) {}

// Lists the classes in the user's registration entry, the last code first. Without an entry the
// list stays empty, so OK cannot become enabled.
BOOL CJoinClassDlg::OnInitDialog() {
  BeginInit();
  CRegistrationTable* pTable = m_pLoginView->m_pRegistrationTable;
  const int nEntry = pTable->FindUser(m_pLoginView->m_nUserId);
  PrepareList(130, 245);
  if (nEntry >= 0) {
    const RegistrationEntry& entry = pTable->GetAt(nEntry);
    CClassRoster* pRoster = m_pLoginView->m_pClassRoster;
    for (int c = entry.GetCount() - 1; c >= 0; --c) {
      // The position of the class with that code (the last one, as the
      // roster's finder searches); a code no class has is passed over.
      for (int i = pRoster->GetCount() - 1; i >= 0; --i) {
        // Stopping at the first match gives one line per registered code even if several classes
        // in the roster share it.
        if (entry.m_codes[static_cast<size_t>(c)] == pRoster->GetAt(i).GetCode()) {
          AddClassLine(i, FALSE);
          break;
        }
      }
    }
  }
  EndInit();
  return TRUE;
}

// The base class's map names only IDC_SELECT_CLASS_LIST, so this list has its own entries. The
// shared handler must run first: m_nChosenClass is a checked roster position only if it left
// m_bChosen set.
void CJoinClassDlg::OnSelchangeJoinList() {
  OnSelchangeClassList();
  if (!m_bChosen) return;
  m_pLoginView->m_strClassCode = m_pLoginView->m_pClassRoster->GetAt(m_pLoginView->m_nChosenClass).GetCode();
  m_wndOK.EnableWindow(TRUE);
}
