// The messages document (see MailDoc.h).
#include "classnet/messages/MailDoc.h"

#include "classnet/windows/ClassNetWindows.h"
#include "classnet/messages/MailList.h"
#include "classnet/messages/MailRead.h"
#include "classnet/messages/MailSend.h"
#include "platform/afx/AfxRes.h"
#include "base/windows/ShellServices.h"

const char* const kMessageDeleted = "This message has been deleted.";
// The text ends in a line break because CMailList::OnRead appends the message's file name, which
// then stands on a line of its own in the box.
const char* const kMessageUnreadable = "This message cannot be read: its file is missing or damaged.\r\n";

IMPLEMENT_DYNCREATE(CMailDoc, CSwitchDoc)

BEGIN_MESSAGE_MAP(CMailDoc, CSwitchDoc)
END_MESSAGE_MAP()

CMailDoc::CMailDoc() = default;
CMailDoc::~CMailDoc() = default;

// Walks the document's view list and returns the first view of that class or of one derived from
// it, or null when none is open.
CView* CMailDoc::FindView(CRuntimeClass* pClass) const {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(pClass)) return pView;
  }
  return nullptr;
}

// FindView has checked the run-time class, so the downcasts in these three hold; a null result
// passes through unchanged.
CMailList* CMailDoc::FindList() const { return static_cast<CMailList*>(FindView(RUNTIME_CLASS(CMailList))); }
CMailSend* CMailDoc::FindSendView() const { return static_cast<CMailSend*>(FindView(RUNTIME_CLASS(CMailSend))); }
CMailRead* CMailDoc::FindReadView() const { return static_cast<CMailRead*>(FindView(RUNTIME_CLASS(CMailRead))); }

// CreateNewFrame takes no view class, so the wanted class is left in the application object before
// the call. With no application object or template pFrame stays null and ends in the same message
// box as a failed creation.
void CMailDoc::OpenFrameWithView(CRuntimeClass* pViewClass) {
  CShellApp* pApp = GetShellApp();
  CDocTemplate* pTemplate = pApp != nullptr && pApp->m_pMailTemplate != nullptr ? pApp->m_pMailTemplate
                                                                                : GetDocTemplate();
  CFrameWnd* pFrame = nullptr;
  if (pApp != nullptr && pTemplate != nullptr) {
    pApp->m_pNextViewClass = pViewClass;
    CFrameWnd* pModel = nullptr;
    if (CShellFrame* pMain = GetShellFrame()) pModel = pMain->MDIGetActive();
    pFrame = pTemplate->CreateNewFrame(this, pModel);
  }
  if (pFrame == nullptr) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    return;
  }
  // This runs the new view's OnInitialUpdate before it returns, so whatever that view reads from
  // the document must be stored before this method is called.
  pTemplate->InitialUpdateFrame(pFrame, this, TRUE);
}

void CMailDoc::OpenSendView() {
  if (CMailSend* pSend = FindSendView()) {
    // An open window takes the reply at once and the request is cleared, so that raising the
    // window later does not fill it in again.
    if (m_bReply) {
      pSend->FillReply();
      m_bReply = FALSE;
    }
    if (CFrameWnd* pFrame = pSend->GetParentFrame()) pFrame->BringWindowToTop();
    return;
  }
  OpenFrameWithView(RUNTIME_CLASS(CMailSend));
}

void CMailDoc::OpenReadView(int position) {
  if (CMailRead* pRead = FindReadView()) {
    if (CFrameWnd* pFrame = pRead->GetParentFrame()) pFrame->BringWindowToTop();
    return;
  }
  // Set only when a new window opens: CMailRead::OnInitialUpdate picks its header by this index.
  m_nReadIndex = position;
  OpenFrameWithView(RUNTIME_CLASS(CMailRead));
}

// The frames are closed with SendMessage, so each has handled its close command before the method
// returns. The list's own frame is passed over, since this runs while the list itself is being
// destroyed.
void CMailDoc::CloseOtherViews() {
  std::vector<CFrameWnd*> frames;
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView == nullptr || pView->IsKindOf(RUNTIME_CLASS(CMailList))) continue;
    if (CFrameWnd* pFrame = pView->GetParentFrame()) frames.push_back(pFrame);
  }
  // Collected first: a closing frame takes its view off the list.
  for (CFrameWnd* pFrame : frames) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CMailDoc::SaveACopy() {
  CMailRead* pRead = FindReadView();
  if (pRead == nullptr || !pRead->MayShowMessage()) return;
  if (CShellFrame* pMain = GetShellFrame()) {
    const CString folder = pMain->GetUserFolder();
    if (!folder.IsEmpty()) ::SetCurrentDirectoryA(folder);
  }
  // With no path given, DoSave asks for a file name; storing then comes back through Serialize,
  // which has the read window write its text.
  DoSave(nullptr);
}

void CMailDoc::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) return;
  if (CMailRead* pRead = FindReadView()) pRead->WriteMessageText(ar);
}

BOOL CMailDoc::SaveModified() { return ConfirmDropQueuedMessages(m_store); }

BOOL ConfirmDropQueuedMessages(CMessageStore& store) {
  if (store.GetPendingCount() == 0) return TRUE;
  try {
    // A failed flush does not end the close: the exception is deleted, and the count taken
    // afterwards decides whether to ask.
    store.FlushPending();
  } catch (CException* e) {
    // The store has said what went wrong.
    e->Delete();
  }
  const int left = store.GetPendingCount();
  if (left == 0) return TRUE;
  CString question;
  // With left = 1 this reads "1 message could not ... lose it?", with left = 3 "3 messages could
  // not ... lose them?".
  question.Format(
      "%d message%s could not be written yet: the class's message list is busy.\n\n"
      "Close anyway and lose %s?",
      left, left == 1 ? "" : "s", left == 1 ? "it" : "them");
  return ClassNetMessage(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}
