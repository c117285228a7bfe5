// The compose window (see MailSend.h).
#include "classnet/messages/MailSend.h"

#include <ctime>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/messages/MailDoc.h"
#include "resources/resource.h"
#include "base/windows/LessonRouting.h"
#include "base/windows/ShellServices.h"

const char* const kMailNoRecipient = "Please enter the name of the person to whom you wish to send a message.";
const char* const kMailUnknownRecipient =
    "There is nobody of that name in this class. Please check the name of the person to whom you wish to send "
    "a message.";
const char* const kMailNoSubject = "Please enter a brief description of your message on the subject line.";
const char* const kMailNoText = "There is no text in your message.";
const char* const kMailNotSentYet =
    "Your message could not be sent yet: another station is writing to the class's messages.\n\n"
    "Your message is still here. Click Send to try again.";

namespace {

// A member's whole name, first and last as the roster keeps them: a
// classmate with a long name can be typed whole (the store keeps each of
// the two names in a field of its own).
constexpr int kToLimit = static_cast<int>(USER_FIRST_NAME_WIDTH + 1 + USER_LAST_NAME_WIDTH);

// The members of the class, with their names as the roster keeps them:
// the users registered in the class, its instructor and the administrator.
std::vector<MailName> ClassMembers(const CString& classCode) {
  CUserRoster users;
  users.Load();
  CRegistrationTable table;
  table.Load();
  CClassRoster classes;
  classes.Load();
  const ClassRecord* pClass = classes.FindByCode(classCode);
  std::vector<MailName> members;
  for (int i = users.GetCount(); i-- > 0;) {
    const UserRecord& r = users.GetAt(i);
    const int at = table.FindUser(r.GetId());
    const bool member = r.GetId() == 0 || (at >= 0 && table.GetAt(at).HasClass(classCode)) ||
                        (pClass != nullptr && lstrcmpA(pClass->GetInstructorLastName(), r.GetLastName()) == 0 &&
                         lstrcmpA(pClass->GetInstructorFirstName(), r.GetFirstName()) == 0);
    if (member) members.push_back(MailName{r.GetFirstName(), r.GetLastName()});
  }
  return members;
}
constexpr int kSubjectLimit = 50;
constexpr int kSendBodyTop = 90;

struct SendPlace {
  UINT nID;
  int x, y;
};
constexpr SendPlace kSendPlaces[] = {
    {IDC_SEND_TO_LABEL, 5, 8},  {IDC_SEND_SUBJECT_LABEL, 5, 40}, {IDC_SEND_TO, 60, 8},     {IDC_SEND_SUBJECT, 60, 40},
    {IDC_SEND_PRIVATE, 60, 65}, {IDC_SEND_BUTTON, 320, 8},       {IDC_SEND_CANCEL, 320, 40}};

void Inform(LPCSTR text) { ClassNetMessage(text, MB_OK | MB_ICONINFORMATION); }

}  // namespace

IMPLEMENT_DYNCREATE(CMailSend, CFormView)

BEGIN_MESSAGE_MAP(CMailSend, CFormView)
  ON_BN_CLICKED(IDC_SEND_BUTTON, OnSend)
  ON_BN_CLICKED(IDC_SEND_CANCEL, OnCancel)
  ON_COMMAND(ID_MESSAGE_SEND, OnSend)
  ON_WM_CTLCOLOR()
  ON_FOCUS_EDIT_COMMAND(ID_EDIT_COPY, Copy)
  ON_FOCUS_EDIT_COMMAND(ID_EDIT_CUT, Cut)
  ON_FOCUS_EDIT_COMMAND(ID_EDIT_PASTE, Paste)
  ON_FOCUS_EDIT_COMMAND(ID_EDIT_UNDO, Undo)
  ON_FOCUS_EDIT_COMMAND(ID_SELECT_ALL, SelectAll)
  ON_FOCUS_EDIT_UPDATE(ID_EDIT_COPY, UpdateCopyCut)
  ON_FOCUS_EDIT_UPDATE(ID_EDIT_CUT, UpdateCopyCut)
  ON_FOCUS_EDIT_UPDATE(ID_EDIT_PASTE, UpdatePaste)
  ON_FOCUS_EDIT_UPDATE(ID_EDIT_UNDO, UpdateUndo)
  ON_FOCUS_EDIT_UPDATE(ID_SELECT_ALL, UpdateSelectAll)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateDisabled)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CMailSend::CMailSend() : CFormView(IDD_MAIL_SEND) {}
CMailSend::~CMailSend() = default;

CMailDoc* CMailSend::GetDocument() const { return static_cast<CMailDoc*>(m_pDocument); }

void CMailSend::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEND_BODY, m_editBody);
  int checked = m_bPrivate ? 1 : 0;
  DDX_Check(pDX, IDC_SEND_PRIVATE, checked);
  m_bPrivate = checked != 0;
}

void CMailSend::OnInitialUpdate() {
  m_colours.Load();
  CFormView::OnInitialUpdate();
  CMailDoc* pDoc = GetDocument();
  CFrameWnd* pFrame = GetParentFrame();
  if (pDoc != nullptr && pFrame != nullptr) PlaceFrameAt(pFrame, pDoc->m_rcNextFrame);
  CreateTextFont(m_fontBody, this, 12);
  m_editBody.SetFont(&m_fontBody);
  for (const SendPlace& place : kSendPlaces) {
    if (CWnd* pControl = GetDlgItem(place.nID))
      pControl->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SendDlgItemMessageA(m_hWnd, IDC_SEND_TO, EM_LIMITTEXT, kToLimit, 0);
  ::SendDlgItemMessageA(m_hWnd, IDC_SEND_SUBJECT, EM_LIMITTEXT, kSubjectLimit, 0);
  // The text takes the rest of the window (its bottom stays inside it).
  RECT rc{};
  GetClientRect(&rc);
  m_editBody.SetWindowPos(nullptr, 0, kSendBodyTop, rc.right, rc.bottom > kSendBodyTop ? rc.bottom - kSendBodyTop : 0,
                          SWP_NOZORDER | SWP_NOACTIVATE);
  if (pFrame != nullptr) pFrame->SetWindowText("Send Message");
  if (pDoc != nullptr && pDoc->m_bReply) {
    FillReply();
    pDoc->m_bReply = FALSE;
  } else {
    SetDlgItemText(IDC_SEND_TO, kEveryoneName);
  }
}

void CMailSend::FillReply() {
  CMailDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  SetDlgItemText(IDC_SEND_TO, pDoc->m_strReplyTo);
  CString subject, text;
  BuildReply(pDoc->m_strReplySubject, pDoc->m_strReplyBody, subject, text);
  SetDlgItemText(IDC_SEND_SUBJECT, subject);
  // A reply quotes its message: to a private message it starts private, so
  // the quoted text does not go to the whole class unless the user says so.
  CheckDlgButton(IDC_SEND_PRIVATE, pDoc->m_bReplyPrivate ? BST_CHECKED : BST_UNCHECKED);
  m_editBody.SetWindowText(text);
  m_editBody.SetFocus();
}

void CMailSend::OnSend() {
  CMailDoc* pDoc = GetDocument();
  CShellFrame* pMain = GetShellFrame();
  if (pDoc == nullptr || pMain == nullptr) return;
  CString to, subject, text;
  GetDlgItemText(IDC_SEND_TO, to);
  GetDlgItemText(IDC_SEND_SUBJECT, subject);
  m_editBody.GetWindowText(text);
  to.TrimLeft();
  to.TrimRight();
  subject.TrimLeft();
  subject.TrimRight();
  text.TrimRight();
  if (to.IsEmpty()) {
    Inform(kMailNoRecipient);
    return;
  }
  if (subject.IsEmpty()) {
    Inform(kMailNoSubject);
    return;
  }
  if (text.IsEmpty()) {
    Inform(kMailNoText);
    return;
  }
  // A user renamed meanwhile sends under her new name.
  if (!RefreshSessionUser()) return;
  // A letter to a name nobody in the class has would reach nobody: it is
  // refused, and the text stays for the name to be put right. A member is
  // reached under her names as the roster keeps them.
  MailName recipient = RecipientReadings(to).front();
  const bool bEveryone = recipient.last == kEveryoneName && recipient.first.IsEmpty();
  if (!bEveryone && !FindRecipient(to, ClassMembers(pMain->m_strClassFolder), recipient)) {
    Inform(kMailUnknownRecipient);
    return;
  }
  m_bPrivate = IsDlgButtonChecked(IDC_SEND_PRIVATE) == BST_CHECKED;
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  const MessageHeader header(0, m_bPrivate, pMain->m_strUserLastName, pMain->m_strUserFirstName, recipient.last,
                             recipient.first, local, subject);
  if (!SendToStore(pDoc->m_store, std::string(static_cast<LPCSTR>(text)), header, kMailNotSentYet)) return;
  pDoc->UpdateAllViews(this);
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CMailSend::OnCancel() {
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

HBRUSH CMailSend::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_colours.text);
    return static_cast<HBRUSH>(m_colours.brush.GetSafeHandle());
  }
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_colours.brush.GetSafeHandle());
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMailSend::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
