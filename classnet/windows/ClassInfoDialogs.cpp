// The class and user change dialogs (see ClassInfoDialogs.h).
#include "classnet/windows/ClassInfoDialogs.h"

#include <cstring>

#include "classnet/ClassRoster.h"
#include "classnet/TableDamage.h"
#include "classnet/FieldCodes.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/ClassSetupDialogs.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"

namespace {

// An id without a control in this dialog is skipped, because GetDlgItem returns null for it.
void EnableItem(CWnd* pDlg, int nId, BOOL bEnable) {
  if (CWnd* pItem = pDlg->GetDlgItem(nId)) pItem->EnableWindow(bEnable);
}

// Copies the frame's logged-in user into the value MayChangeUser takes, so that rule needs no
// access to the frame.
ActingUser ActingUserOf(const CShellFrame* pMain) {
  ActingUser who;
  who.firstName = pMain->m_strUserFirstName;
  who.lastName = pMain->m_strUserLastName;
  who.bInstructor = pMain->m_bInstructor;
  who.bAdministrator = pMain->m_bAdministrator;
  return who;
}
}  // namespace

// ---- Change Class Information ---------------------------------------------------------

CChangeClassInfoDlg::CChangeClassInfoDlg(CShellFrame* pMainFrame)
    : CDialog(IDD_CHANGE_CLASS_INFO, static_cast<CWnd*>(pMainFrame)), m_pMainFrame(pMainFrame) {}

// The frame's next dialog state carries the outcome: here it moves on to CLASS_INFO_ENTRY, while
// OnCancel sets CLASS_INFO_END. The state is set before the dialog ends, so it is already in place
// when DoModal returns.
void CChangeClassInfoDlg::OnOK() {
  m_pMainFrame->m_nNextDialogState = CLASS_INFO_ENTRY;
  EndDialog(IDOK);
}

void CChangeClassInfoDlg::OnCancel() {
  m_pMainFrame->m_nNextDialogState = CLASS_INFO_END;
  EndDialog(IDCANCEL);
}

// ---- Small dialogs ------------------------------------------------------------------

CExitChangeClassDlg::CExitChangeClassDlg(CWnd* pParent) : CExitAnswerDlg(IDD_EXIT_CHANGE_CLASS, pParent) {}

CUnsavedClassChangesDlg::CUnsavedClassChangesDlg(CWnd* pParent)
    : CUnsavedAnswerDlg(IDD_UNSAVED_CLASS_CHANGES, pParent) {}

// ---- Modify Class Information ---------------------------------------------------------

void ClearListLineDeque(ClassListLineDeque& lines) { lines.clear(); }

// A double click on a class merely loads it into the boxes again. Enter arrives as OnOK, which the
// class overrides to apply the edit, so it does not close the dialog; closing goes through
// OnAllDone or OnCancel.
BEGIN_MESSAGE_MAP(CModifyClassDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_CLASS_LIST, OnSelchangeClassList)
  ON_LBN_DBLCLK(IDC_CLASS_LIST, OnSelchangeClassList)
  ON_BN_CLICKED(IDC_CHANGE_CLASS, OnChangeClass)
  ON_BN_CLICKED(IDC_ALL_DONE, OnAllDone)
END_MESSAGE_MAP()

CModifyClassDlg::CModifyClassDlg(CShellFrame* pMainFrame)
    : CDialog(IDD_MODIFY_CLASS, static_cast<CWnd*>(pMainFrame)), m_pMainFrame(pMainFrame) {}

CModifyClassDlg::~CModifyClassDlg() { ClearListLineDeque(m_lines); }

// An instructor Ann Smith with the title Algebra at 9:00 gives "Smith, Ann", TAB, "Algebra", TAB,
// "9:00", TAB. The tabs are what align the columns at the list's tab stops, so a tab inside a
// field would shift the rest of the line.
CString CModifyClassDlg::FormatClassLine(const ClassRecord& record) {
  return MakeNameKey(record.GetInstructorLastName(), record.GetInstructorFirstName()) + "\t" + record.GetTitle() +
         "\t" + record.GetMeetingTime() + "\t";
}

// The first exchange, run by CDialog::OnInitDialog, writes the still empty strings into the boxes.
// The handlers of this dialog afterwards read and fill the boxes directly and do not use these
// strings.
void CModifyClassDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CLASS_TITLE, m_strTitle);
  DDX_Text(pDX, IDC_FIRST_NAME, m_strFirstName);
  DDX_Text(pDX, IDC_LAST_NAME, m_strLastName);
  DDX_Text(pDX, IDC_CLASS_MEETING_TIME, m_strMeetingTime);
}

// Builds the list from the roster the main frame holds, one line for each class, with both buttons
// disabled until there is something to change or to save. The controls are subclassed first,
// because LimitText and the list calls need the members attached to their windows.
BOOL CModifyClassDlg::OnInitDialog() {
  m_wndMeetingTime.SubclassDlgItem(IDC_CLASS_MEETING_TIME, this);
  m_wndLastName.SubclassDlgItem(IDC_LAST_NAME, this);
  m_wndFirstName.SubclassDlgItem(IDC_FIRST_NAME, this);
  m_wndTitle.SubclassDlgItem(IDC_CLASS_TITLE, this);
  m_wndClasses.SubclassDlgItem(IDC_CLASS_LIST, this);
  m_wndTitle.LimitText(static_cast<int>(CLASS_TITLE_WIDTH));
  m_wndMeetingTime.LimitText(static_cast<int>(CLASS_TIME_WIDTH));
  m_wndFirstName.LimitText(static_cast<int>(CLASS_FIRST_NAME_WIDTH));
  m_wndLastName.LimitText(static_cast<int>(CLASS_LAST_NAME_WIDTH));
  CDialog::OnInitDialog();
  m_nSelectedClass = -1;
  m_wndClasses.ResetContent();
  // The stops are in dialog units, not pixels, so the columns scale with the dialog's font: titles
  // start at 95 and meeting times at 230.
  int stops[2] = {95, 230};
  m_wndClasses.SendMessage(LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  ClearListLineDeque(m_lines);
  CClassRoster* pRoster = m_pMainFrame->m_pClassRoster;
  for (int i = 0; i < pRoster->GetCount(); ++i) {
    const CString line = FormatClassLine(pRoster->GetAt(i));
    // Each line keeps its class's roster position: two classes with equal
    // lines are still told apart.
    const int nIndex = m_wndClasses.AddString(line);
    // AddString returns a negative value when it fails, and then there is no line to carry the
    // position.
    if (nIndex >= 0) m_wndClasses.SetItemData(nIndex, static_cast<DWORD_PTR>(i));
    ClassListLine entry;
    // The copy stops one byte short of the array, and the entry starts zeroed, so a line longer
    // than 255 characters is cut but still ends in a zero.
    std::strncpy(entry.text, line, sizeof entry.text - 1);
    m_lines.push_back(entry);
  }
  // The positions are looked up in a second pass, since in a sorted list a later AddString can
  // push earlier lines down. m_lines itself stays in roster order: m_lines[2] belongs to roster
  // class 2 even if its line stands at list index 0. A class whose line could not be added gets
  // -1.
  for (size_t i = 0; i < m_lines.size(); ++i) m_lines[i].nPosition = static_cast<short>(ListIndexOf(static_cast<int>(i)));
  EnableItem(this, IDC_CHANGE_CLASS, FALSE);
  EnableItem(this, IDC_ALL_DONE, FALSE);
  return TRUE;
}

// Searches the item data, because list order need not be roster order. Callers must expect -1 when
// no line carries that position.
int CModifyClassDlg::ListIndexOf(int nRosterPosition) const {
  for (int i = 0; i < m_wndClasses.GetCount(); ++i)
    if (static_cast<int>(m_wndClasses.GetItemData(i)) == nRosterPosition) return i;
  return -1;
}

// Turns the selected line into a roster position through its item data, remembers it in
// m_nSelectedClass for OnChangeClass and Finish, and loads the record into the boxes. Text typed
// for the previous class but not applied is overwritten.
void CModifyClassDlg::OnSelchangeClassList() {
  const int nSel = m_wndClasses.GetCurSel();
  if (nSel < 0) return;
  const int nClass = static_cast<int>(m_wndClasses.GetItemData(nSel));
  CClassRoster* pRoster = m_pMainFrame->m_pClassRoster;
  // The range check also catches the -1 that GetItemData gives on an error, before it could be
  // used as an index.
  if (nClass < 0 || nClass >= pRoster->GetCount()) return;
  m_nSelectedClass = static_cast<short>(nClass);
  const ClassRecord& record = pRoster->GetAt(nClass);
  ReplaceAll(m_wndLastName, record.GetInstructorLastName());
  ReplaceAll(m_wndFirstName, record.GetInstructorFirstName());
  ReplaceAll(m_wndTitle, record.GetTitle());
  ReplaceAll(m_wndMeetingTime, record.GetMeetingTime());
  EnableItem(this, IDC_CHANGE_CLASS, TRUE);
  GotoDlgCtrl(&m_wndTitle);
}

// Applies the boxes to the selected record in memory and refreshes its line; the roster is written
// later, by Finish. Title and time are both checked before the first setter runs, so a refused
// entry leaves the record as it was.
void CModifyClassDlg::OnChangeClass() {
  CClassRoster* pRoster = m_pMainFrame->m_pClassRoster;
  if (m_nSelectedClass < 0 || m_nSelectedClass >= pRoster->GetCount()) return;
  ClassRecord& record = pRoster->GetAt(m_nSelectedClass);
  CString title, first, last, time;
  m_wndTitle.GetWindowText(title);
  m_wndFirstName.GetWindowText(first);
  m_wndLastName.GetWindowText(last);
  m_wndMeetingTime.GetWindowText(time);
  // An empty field would make the roster drop the class when it is read
  // again, and a TAB would break its line: neither is stored.
  if (title.IsEmpty() || time.IsEmpty()) {
    CIncompleteDlg incomplete;
    incomplete.DoModal();
    GotoDlgCtrl(title.IsEmpty() ? &m_wndTitle : &m_wndMeetingTime);
    return;
  }
  if (!IsAcceptableClassText(title) || !IsAcceptableClassText(time)) {
    ClassNetMessage("Class titles and meeting times may not hold tabs.");
    GotoDlgCtrl(&m_wndTitle);
    return;
  }
  // Only fields that differ are set, and the setters' results are collected, so bChanged stays
  // FALSE when nothing was altered. An emptied name box is no error: the instructor's stored name
  // is kept.
  BOOL bChanged = FALSE;
  if (title != record.GetTitle()) bChanged |= record.SetTitle(title);
  if (!first.IsEmpty() && first != record.GetInstructorFirstName()) bChanged |= record.SetInstructorFirstName(first);
  if (!last.IsEmpty() && last != record.GetInstructorLastName()) bChanged |= record.SetInstructorLastName(last);
  if (time != record.GetMeetingTime()) bChanged |= record.SetMeetingTime(time);
  if (!bChanged) return;
  const CString line = FormatClassLine(record);
  const int nIndex = ListIndexOf(m_nSelectedClass);
  // A list box cannot change a line's text in place, so the line is deleted and inserted again.
  // InsertString does not sort, so the line stays where the user sees it. Its item data went with
  // the old line and must be set again: class 3 at list index 1 returns to index 1 carrying 3.
  if (nIndex >= 0) {
    m_wndClasses.DeleteString(static_cast<UINT>(nIndex));
    m_wndClasses.InsertString(nIndex, line);
    m_wndClasses.SetItemData(nIndex, static_cast<DWORD_PTR>(m_nSelectedClass));
  }
  // m_lines is indexed by roster position, not by list index. strncpy fills the remainder with
  // zeros, so nothing of a longer old line is left behind.
  if (static_cast<size_t>(m_nSelectedClass) < m_lines.size())
    std::strncpy(m_lines[static_cast<size_t>(m_nSelectedClass)].text, line, sizeof m_lines[0].text - 1);
  // Within this dialog All Done becomes available here, after a first change has been applied.
  EnableItem(this, IDC_ALL_DONE, TRUE);
}

// Common way out for Finish: the frame's state must be set on each such path, or the class tool
// would not learn that it has ended.
void CModifyClassDlg::EndTool(int nResult) {
  m_pMainFrame->m_nNextDialogState = CLASS_INFO_END;
  ClearListLineDeque(m_lines);
  EndDialog(nResult);
}

// Decides how the dialog may close. With all boxes empty it ends at once; with unapplied title or
// time text it warns first; otherwise Cancel ends without saving, and All Done asks for
// confirmation and then saves.
void CModifyClassDlg::Finish(BOOL bAllDone) {
  CString title, first, last, time;
  m_wndTitle.GetWindowText(title);
  // Each further box is read only while those before it are empty, since one filled box settles
  // the question. After this, time may therefore be unread, which is why it is fetched again
  // before the comparison below.
  if (title.IsEmpty()) m_wndFirstName.GetWindowText(first);
  if (title.IsEmpty() && first.IsEmpty()) m_wndLastName.GetWindowText(last);
  if (title.IsEmpty() && first.IsEmpty() && last.IsEmpty()) m_wndMeetingTime.GetWindowText(time);
  if (title.IsEmpty() && first.IsEmpty() && last.IsEmpty() && time.IsEmpty()) {
    EndTool(bAllDone ? IDOK : IDCANCEL);
    return;
  }
  CClassRoster* pRoster = m_pMainFrame->m_pClassRoster;
  if (m_nSelectedClass < 0 || m_nSelectedClass >= pRoster->GetCount()) {
    // Text typed with no class chosen: nothing can have been applied.
    EndTool(IDCANCEL);
    return;
  }
  const ClassRecord& record = pRoster->GetAt(m_nSelectedClass);
  m_wndMeetingTime.GetWindowText(time);
  // Text that differs from the record was typed but not applied with OnChangeClass. If the record
  // holds "Algebra" and the box "Algebra 2", the warning appears; a TRUE answer returns to the
  // open dialog, and FALSE ends the tool without reaching Save.
  if (title != record.GetTitle() || time != record.GetMeetingTime()) {
    CUnsavedClassChangesDlg warning(this);
    warning.m_bAnswer = FALSE;
    warning.DoModal();
    if (warning.m_bAnswer) return;
    EndTool(IDCANCEL);
    return;
  }
  if (!bAllDone) {
    EndTool(IDCANCEL);
    return;
  }
  CExitChangeClassDlg confirm(this);
  // The answer is preset to FALSE, so closing the box without answering counts as a no. A result
  // of -1 means the box could not be shown; that too leaves the dialog open and nothing saved.
  confirm.m_bAnswer = FALSE;
  if (confirm.DoModal() == -1 || !confirm.m_bAnswer) return;
  m_pMainFrame->m_nNextDialogState = CLASS_INFO_END;
  // As every writer: a damaged classroom is not rewritten.
  if (ClassroomIsWhole())
    pRoster->Save();
  EndTool(IDOK);
}

void CModifyClassDlg::OnAllDone() { Finish(TRUE); }
void CModifyClassDlg::OnCancel() { Finish(FALSE); }

// ---- Select A Name ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectUserDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_USER_LIST, OnSelchangeUsers)
  ON_LBN_DBLCLK(IDC_USER_LIST, OnOK)
END_MESSAGE_MAP()

CSelectUserDlg::CSelectUserDlg(CShellFrame* pMainFrame)
    : CDialog(IDD_SELECT_USER, static_cast<CWnd*>(pMainFrame)), m_pMainFrame(pMainFrame) {}

// Exchanged only when saving: the first exchange runs inside CDialog::OnInitDialog, before the
// list is filled, when there is no line to look for.
void CSelectUserDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) DDX_LBString(pDX, IDC_USER_LIST, m_strChosen);
}

// Each line is the user's name key from MakeNameKey. OnOK later splits that same text and looks
// the user up by it, so the format of the lines must not be changed here alone.
BOOL CSelectUserDlg::OnInitDialog() {
  m_wndUsers.SubclassDlgItem(IDC_USER_LIST, this);
  CDialog::OnInitDialog();
  m_wndUsers.ResetContent();
  CUserRoster* pUsers = m_pMainFrame->m_pUserRoster;
  const ActingUser who = ActingUserOf(m_pMainFrame);
  for (int i = 0; i < pUsers->GetCount(); ++i) {
    const UserRecord& user = pUsers->GetAt(i);
    // Only the users this user may change are offered.
    if (m_pMainFrame->m_pClassRoster != nullptr && m_pMainFrame->m_pRegistrationTable != nullptr &&
        !MayChangeUser(who, user, *m_pMainFrame->m_pClassRoster, *m_pMainFrame->m_pRegistrationTable))
      continue;
    m_wndUsers.AddString(MakeNameKey(user.GetLastName(), user.GetFirstName()));
  }
  m_bChosen = FALSE;
  EnableItem(this, IDOK, FALSE);
  return TRUE;
}

// OK is enabled and m_bChosen set only with a real selection; GetCurSel is negative when no line
// is selected.
void CSelectUserDlg::OnSelchangeUsers() {
  if (m_wndUsers.GetCurSel() < 0) return;
  EnableItem(this, IDOK, TRUE);
  m_bChosen = TRUE;
}

// Hands the picked user to the frame as m_strSelLastName, m_strSelFirstName and m_strSelPassword,
// which CModifyUserDlg then loads. A double click comes here too, hence the check for a selection.
void CSelectUserDlg::OnOK() {
  if (!m_bChosen || m_wndUsers.GetCurSel() < 0) return;
  UpdateData(TRUE);
  // EndDialog only marks the modal loop to end, so the rest of this method still runs before
  // DoModal returns to its caller.
  EndDialog(IDOK);
  std::string last, first;
  SplitNameKey(static_cast<LPCSTR>(m_strChosen), last, first);
  m_pMainFrame->m_strSelLastName = last.c_str();
  m_pMainFrame->m_strSelFirstName = first.c_str();
  const UserRecord* pUser = m_pMainFrame->m_pUserRoster->FindByKey(m_strChosen);
  if (pUser == nullptr) {
    // With no record for the key there is no password to hand over; clearing m_bChosen tells the
    // caller that the pick failed although the dialog ended with IDOK.
    m_bChosen = FALSE;
    return;
  }
  m_pMainFrame->m_strSelPassword = pUser->GetPassword();
}

void CSelectUserDlg::OnCancel() {
  m_bChosen = FALSE;
  EndDialog(IDCANCEL);
}

// ---- Modify Users Information -----------------------------------------------------------

CModifyUserDlg::CModifyUserDlg(CShellFrame* pMainFrame)
    : CDialog(IDD_MODIFY_USER, static_cast<CWnd*>(pMainFrame)), m_pMainFrame(pMainFrame) {}

// Covers the ways out on which OnOK or OnCancel has not already wiped the password; wiping an
// empty string does no harm.
CModifyUserDlg::~CModifyUserDlg() { WipeString(m_strPassword); }

void CModifyUserDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FIRST_NAME, m_strFirstName);
  DDX_Text(pDX, IDC_LAST_NAME, m_strLastName);
  DDX_Text(pDX, IDC_USER_PASSWORD, m_strPassword);
}

// The boxes are filled after CDialog::OnInitDialog, because its exchange writes the empty member
// strings into them and would erase anything put there earlier.
BOOL CModifyUserDlg::OnInitDialog() {
  m_wndPassword.SubclassDlgItem(IDC_USER_PASSWORD, this);
  m_wndLastName.SubclassDlgItem(IDC_LAST_NAME, this);
  m_wndFirstName.SubclassDlgItem(IDC_FIRST_NAME, this);
  m_wndFirstName.LimitText(static_cast<int>(USER_FIRST_NAME_WIDTH));
  m_wndLastName.LimitText(static_cast<int>(USER_LAST_NAME_WIDTH));
  m_wndPassword.LimitText(static_cast<int>(USER_PASSWORD_WIDTH));
  CDialog::OnInitDialog();
  ReplaceAll(m_wndFirstName, m_pMainFrame->m_strSelFirstName);
  ReplaceAll(m_wndLastName, m_pMainFrame->m_strSelLastName);
  // The password goes only into its masked box.
  ReplaceAll(m_wndPassword, m_pMainFrame->m_strSelPassword);
  return TRUE;
}

// Checks names first, then the password, and puts the focus on a box to correct when one fails.
// The frame's new values are written only after all checks have passed, so a refused entry leaves
// them untouched.
void CModifyUserDlg::OnOK() {
  if (!m_wndFirstName.Validate()) {
    GotoDlgCtrl(&m_wndFirstName);
    return;
  }
  if (!m_wndLastName.Validate()) {
    GotoDlgCtrl(&m_wndLastName);
    return;
  }
  CString first, last;
  m_wndFirstName.GetWindowText(first);
  m_wndLastName.GetWindowText(last);
  // Names are normalized before they are checked and compared, so " ann" typed over a picked "Ann"
  // becomes "Ann" and does not count as a change.
  first = NormalizeUserName(first);
  last = NormalizeUserName(last);
  if (!IsAcceptableUserName(first, last)) {
    ClassNetMessage(kInvalidUserNameMessage);
    GotoDlgCtrl(&m_wndFirstName);
    return;
  }
  if (!m_wndPassword.Validate()) {
    GotoDlgCtrl(&m_wndPassword);
    return;
  }
  // The exchange is needed for the password; the names handed over are the normalized local
  // copies, not the raw text it puts into the member strings.
  UpdateData(TRUE);
  EndDialog(IDOK);
  CShellFrame* pMain = m_pMainFrame;
  pMain->m_strNewFirstName = first;
  pMain->m_strNewLastName = last;
  pMain->m_strNewPassword = m_strPassword;
  WipeString(m_strPassword);
  // The comparison is case-sensitive and is made against what CSelectUserDlg stored; one differing
  // field is enough to mark the user as changed.
  pMain->m_bUserChanged = pMain->m_strNewFirstName != pMain->m_strSelFirstName ||
                          pMain->m_strNewLastName != pMain->m_strSelLastName ||
                          pMain->m_strNewPassword != pMain->m_strSelPassword;
}

// Clears the new values in the frame as well, so that nothing from an earlier use of the form can
// be taken for this one's result.
void CModifyUserDlg::OnCancel() {
  WipeString(m_strPassword);
  m_pMainFrame->m_strNewFirstName.Empty();
  m_pMainFrame->m_strNewLastName.Empty();
  WipeString(m_pMainFrame->m_strNewPassword);
  m_pMainFrame->m_bUserChanged = FALSE;
  EndDialog(IDCANCEL);
}
