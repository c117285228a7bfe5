// The Conferencing window (see Conference.h).
#include "classnet/messages/Conference.h"

#include <algorithm>
#include <ctime>

#include "classnet/windows/ClassNetWindows.h"
#include "classnet/messages/MailDoc.h"
#include "classnet/messages/MailRules.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/LessonRouting.h"

// Shows a class conference kept in a shared message store and lets the user add to it. The
// document holds the store, the headers read and the number of the last record read; the view
// polls by timer, appends new records to the transcript pane and sends what stands in the input
// pane. The store must be open before the base class's initial update, which runs the first poll.
// Damage met before the posted start message arrives is counted, and named once that message is
// handled. Saving writes out one of the two panes as plain text.
const char* const kConferenceNotSentYet =
    "Your message could not be sent yet: another station is writing to the conference.\n\n"
    "Your message is still here. Click Send to try again.";

namespace {

constexpr UINT kPollTimer = 1;
// Also the pace of catching up: with five records a poll, a backlog of 50 takes ten polls, about
// 50 seconds.
constexpr UINT kPollMs = 5000;
// How long a send waits for a busy index before the message is queued.
constexpr int kConferenceFlushLimitMs = 3000;
// Records one poll reads at most.
constexpr int kRecordsPerPoll = 5;
// Scrolled up by more than this many lines, the user is reading back.
constexpr int kReadingBackLines = 13;
// Records a look for waiting messages reads at a time.
constexpr int kLookAheadRecords = 64;
constexpr int kTranscriptTop = 44;
constexpr int kTranscriptHeight = 200;
// One pixel below the transcript, which ends at 44 + 200 = 244.
constexpr int kInputTop = 245;
constexpr int kLabelLeft = 168;
// Keeps the label clear of the Send button, which stands at width - 100. In a window 600 wide the
// label gets 600 - 269 = 331 pixels from 168 on and ends at 499, just before the button at 500.
constexpr int kLabelRightMargin = 269;
constexpr int kLabelHeight = 43;
// The frame never covers the navigator strip.
constexpr int kLeftLimit = 165;
constexpr int kConferenceHintIndex = kStatusHints - 1;

}  // namespace

// ---- CConfDoc ----

IMPLEMENT_DYNCREATE(CConfDoc, CDocument)

BEGIN_MESSAGE_MAP(CConfDoc, CDocument)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveCopy)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateDisabled)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnWritingAssignments)
END_MESSAGE_MAP()

CConfDoc::CConfDoc() = default;
CConfDoc::~CConfDoc() = default;

// Returns nullptr when no conference view is attached, so every caller tests the result.
CConference* CConfDoc::FindConference() const {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CConference))) return static_cast<CConference*>(pView);
  }
  return nullptr;
}

// Runs for storing alone; loading leaves the document as it is. The text comes from the view,
// because the document keeps headers but no transcript.
void CConfDoc::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) return;
  if (CConference* pView = FindConference()) pView->WriteTranscriptText(ar);
}

// Replaces the framework's question about unsaved changes: whether the document may close depends
// on the messages still queued in its store.
BOOL CConfDoc::SaveModified() { return ConfirmDropQueuedMessages(m_store); }

// DoSave(nullptr) asks for a file name and then reaches WriteTranscriptText through Serialize. The
// file dialog takes the focus away, so the pane to save is noted before it opens. The view is
// looked up again afterwards, since messages are handled while the dialog is up, and the choice
// goes back to following the focus.
void CConfDoc::OnFileSaveCopy() {
  if (CShellFrame* pMain = GetShellFrame()) {
    const CString folder = pMain->GetUserFolder();
    if (!folder.IsEmpty()) ::SetCurrentDirectoryA(folder);
  }
  CConference* pView = FindConference();
  if (pView != nullptr) pView->NoteFocusForSave();
  DoSave(nullptr);
  if ((pView = FindConference()) != nullptr) pView->m_savePane = CConference::SavePane::Focus;
}

void CConfDoc::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CConfDoc::OnWritingAssignments() { OpenAssignmentPicker(); }

// ---- CConfFrm ----

IMPLEMENT_DYNCREATE(CConfFrm, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CConfFrm, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

BOOL CConfFrm::PreCreateWindow(CREATESTRUCT& cs) {
  // Assigned, not added to: the sizing border and the minimize and maximize boxes of a standard
  // MDI child are dropped.
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CConfFrm::OnWindowPosChanging(WINDOWPOS* pPos) {
  // With SWP_NOMOVE set, x carries no position and must not be touched. Otherwise a move to x =
  // 100 becomes 165 before the base class sees it.
  if (pPos != nullptr && (pPos->flags & SWP_NOMOVE) == 0 && pPos->x < kLeftLimit) pPos->x = kLeftLimit;
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

LRESULT CConfFrm::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  // An entry of 0 in the hint table means that none is set, and the standard conference hint is
  // loaded instead.
  const int id = g_idsStatusHints[kConferenceHintIndex];
  CString hint;
  AfxLoadString(id != 0 ? static_cast<UINT>(id) : IDS_HINT_CONFERENCE, hint);
  // With 0 as the message id, the frame takes lParam as the text to show. Passing the idle id on
  // would bring back the general idle text.
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void CConfFrm::OnDestroy() {
  // Posted, not sent, so the main window puts its own idle text back after this handler has
  // returned.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  CMDIChildWnd::OnDestroy();
}

// ---- CConference ----

IMPLEMENT_DYNCREATE(CConference, CBitForm)

BEGIN_MESSAGE_MAP(CConference, CBitForm)
  ON_BN_CLICKED(IDC_CONF_SEND, OnSend)
  ON_COMMAND(ID_CONFERENCE_SEND, OnSend)
  ON_WM_TIMER()
  ON_MESSAGE(WM_CONFERENCE_POLL, OnConferencePoll)
  ON_MESSAGE(WM_CONFERENCE_START, OnConferenceStart)
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
END_MESSAGE_MAP()

CConference::CConference() : CBitForm(IDD_CONFERENCE) {}
CConference::~CConference() = default;

CConfDoc* CConference::GetDocument() const { return static_cast<CConfDoc*>(m_pDocument); }

void CConference::DoDataExchange(CDataExchange* pDX) {
  CBitForm::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CONF_TRANSCRIPT, m_editTranscript);
  DDX_Control(pDX, IDC_CONF_INPUT, m_editInput);
  DDX_Text(pDX, IDC_CONF_INPUT, m_strInput);
  DDX_Text(pDX, IDC_CONF_TRANSCRIPT, m_strTranscript);
}

// FALSE also when the document or the main frame is not there; OnInitialUpdate then closes the
// window.
BOOL CConference::OpenConferenceStore() {
  CConfDoc* pDoc = GetDocument();
  CShellFrame* pMain = GetShellFrame();
  if (pDoc == nullptr || pMain == nullptr) return FALSE;
  return OpenClassStore(pDoc->m_store, pMain->GetClassChatFolder(), "CHAT", kConferenceFlushLimitMs);
}

void CConference::StartPollTimer() {
  if (m_hWnd != nullptr) m_nTimer = SetTimer(kPollTimer, kPollMs, nullptr);
}

// The order matters: the store is opened before the base call, which attaches the edit controls
// and runs the first poll, and fonts and positions follow because they need those controls. A
// failure posts a close request instead of destroying the window here, so the rest of the set-up
// still runs on a living window.
void CConference::OnInitialUpdate() {
  StartPollTimer();
  CFrameWnd* pFrame = GetParentFrame();
  if (!LoadBitmapResource(&m_hDib, g_idsStageBitmaps.idConferencePicture) && pFrame != nullptr)
    pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  if (CShellApp* pApp = GetShellApp(); pApp != nullptr && pFrame != nullptr)
    pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                         pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_colours.Load();
  if (!OpenConferenceStore() && pFrame != nullptr) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  CBitForm::OnInitialUpdate();  // runs the first poll (OnUpdate)

  CreateTextFont(m_fontPane, this, 12);
  CreateTextFont(m_fontLabel, this, 10);
  m_editTranscript.SetFont(&m_fontPane);
  m_editInput.SetFont(&m_fontPane);
  CWnd* pLabel = GetDlgItem(IDC_CONF_NEW_MESSAGES);
  if (pLabel != nullptr) pLabel->SetFont(&m_fontLabel);

  RECT rc{};
  GetClientRect(&rc);
  const int w = rc.right, h = rc.bottom;
  if (CWnd* pSend = GetDlgItem(IDC_CONF_SEND))
    pSend->SetWindowPos(nullptr, w - 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_editTranscript.SetWindowPos(nullptr, 0, kTranscriptTop, w, kTranscriptHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // The input pane takes what is left below the transcript; in a window lower than 245 pixels its
  // height becomes 0 instead of negative.
  m_editInput.SetWindowPos(nullptr, 0, kInputTop, w, h > kInputTop ? h - kInputTop : 0, SWP_NOZORDER | SWP_NOACTIVATE);
  if (pLabel != nullptr)
    pLabel->SetWindowPos(nullptr, kLabelLeft, 0, std::max(0, w - kLabelRightMargin), kLabelHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  if (pFrame != nullptr) pFrame->SetWindowText("Conferencing");
  m_editInput.SetFocus();
  // Posted so that the transcript is scrolled to its end, and any damage named, after this set-up
  // has finished.
  PostMessage(WM_CONFERENCE_START, 0, 0);
}

void CConference::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  ShowIdlePromptOnActivate(this, bActivate, pActivateView);
}

void CConference::OnUpdate(CView*, LPARAM, CObject*) {
  ReadNewMessages();
  Invalidate();
}

// Looks through the unread records in blocks and stops at the first block that yields a header.
// With 10 read and 100 in the index, the blocks are 11 to 74 and 75 to 100. It changes neither the
// last record number nor the header list, so the records are still new to the next poll. The
// document must exist, which ReadNewMessages has checked.
BOOL CConference::LiveRecordsWaiting(int count) {
  CConfDoc* pDoc = GetDocument();
  for (int first = pDoc->m_nLastRecordRead + 1; first <= count; first += kLookAheadRecords) {
    MessageHeaderList waiting;
    try {
      if (pDoc->m_store.ReadHeaders(first, std::min(count, first + kLookAheadRecords - 1), waiting) > 0) return TRUE;
    } catch (int) {
      // Being appended to: at least one record is on its way.
      return TRUE;
    }
  }
  return FALSE;
}

namespace {

// FALSE when the last record this window read is now another message: the
// index was emptied by a transcript and has grown past it again since.
bool LastRecordStillRead(CConfDoc* pDoc) {
  const int last = pDoc->m_nLastRecordRead;
  // Without a kept header for exactly this record there is nothing to compare, for instance when
  // the last record read was deleted and left no header. The answer is then that nothing has
  // changed.
  if (last < 1 || pDoc->m_headers.empty() || pDoc->m_headers.back().GetRecordNumber() != last) return true;
  const MessageHeader& seen = pDoc->m_headers.back();
  MessageHeader now;
  try {
    pDoc->m_store.ReadHeader(last, now);
  } catch (int) {
    return true;  // a range being appended: looked at again next time
  }
  // Copies, because mktime may rewrite the structure it is given. Sender and time together decide
  // whether it is the same message.
  struct tm a = *now.GetTime(), b = *seen.GetTime();
  return std::string(now.GetFromLast()) == seen.GetFromLast() &&
         std::string(now.GetFromFirst()) == seen.GetFromFirst() && std::mktime(&a) == std::mktime(&b);
}

}  // namespace

// One poll: flush queued messages, stop if the user is reading back, start over if the index was
// emptied, then read and show a few new records. It is reached from the timer and from OnUpdate,
// and does nothing until the transcript control is attached.
void CConference::ReadNewMessages() {
  CConfDoc* pDoc = GetDocument();
  if (pDoc == nullptr || m_editTranscript.m_hWnd == nullptr) return;
  // A named object, so it lives until the function returns and covers every early return below.
  // Started() is false when this poll must not run.
  const StorePoll poll(this, m_bPolling, kPollTimer, kPollMs, m_nTimer);
  if (!poll.Started()) return;
  try {
    // Done before the count is taken, so a queued message written now is already part of this
    // poll. A failed flush does not stop the reading.
    pDoc->m_store.FlushPending();
  } catch (CException* e) {
    e->Delete();
  }
  const int count = pDoc->m_store.GetCount();
  const int first = static_cast<int>(m_editTranscript.SendMessage(EM_GETFIRSTVISIBLELINE));
  const int lines = m_editTranscript.GetLineCount();
  CWnd* pLabel = GetDlgItem(IDC_CONF_NEW_MESSAGES);
  // With 40 lines the limit is 27: a first visible line of 20 counts as reading back, 27 or more
  // does not. Returning here leaves the last record number alone, so the held-back records are
  // added once the user scrolls down.
  if (lines - kReadingBackLines > first) {
    // The user is reading back: nothing is added until the end is in view.
    if (pLabel != nullptr) pLabel->ShowWindow(LiveRecordsWaiting(count) ? SW_SHOW : SW_HIDE);
    return;
  }
  if (count < pDoc->m_nLastRecordRead || !LastRecordStillRead(pDoc)) {
    // A transcript emptied the index (it keeps the file, so this window
    // goes on in it): the conference starts again at its first record.
    pDoc->m_nLastRecordRead = 0;
    pDoc->m_headers.clear();
  }
  const int last = pDoc->m_nLastRecordRead;
  if (count <= last) {
    // Everything the index holds is shown: an index cut short is named
    // now (once), as the records it lost will never come.
    m_damage.Count(LostIndexLinesMet(pDoc->m_store, m_damage, last));
    if (m_bStarted) m_damage.Show(kDamagedConference);
    return;
  }
  const size_t before = pDoc->m_headers.size();
  int damaged = 0;
  // With 12 records read and 30 in the index, this poll goes up to record 17 and later polls bring
  // the rest. The new headers are added behind the old ones, which is why the loop below starts at
  // the former size.
  ReadHeadersAfter(pDoc->m_store, pDoc->m_nLastRecordRead, std::min(count, last + kRecordsPerPoll), pDoc->m_headers,
                   &damaged);
  if (pLabel != nullptr) pLabel->ShowWindow(SW_HIDE);
  // A message whose file cannot be read shows its name line with an empty
  // text; the damage is counted, and the window names it once, not once
  // per message. One deleted by another station meanwhile is simply gone.
  for (size_t i = before; i < pDoc->m_headers.size();) {
    const MessageHeader header = pDoc->m_headers[i];
    std::string text;
    if (!pDoc->m_store.TryReadBody(header.GetRecordNumber(), text)) {
      if (DeletedSince(pDoc->m_store, header.GetRecordNumber())) {
        // The next header moves into position i, so the loop goes on without advancing.
        pDoc->m_headers.erase(pDoc->m_headers.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++damaged;
    }
    AppendToTranscript(FormatConferenceEntry(header, text));
    ++m_nShown;
    ++i;
  }
  damaged += LostIndexLinesMet(pDoc->m_store, m_damage, pDoc->m_nLastRecordRead);
  m_damage.Count(damaged);
  if (m_bStarted) m_damage.Show(kDamagedConference);
}

// Adds one entry at the end and scrolls it into view. If the old text and the entry together would
// pass kTranscriptLimit, the oldest text goes first and the last kTranscriptKeep characters stay.
// The text is read from the control before and after, so m_strTranscript matches what is shown.
void CConference::AppendToTranscript(const CString& text) {
  m_editTranscript.GetWindowText(m_strTranscript);
  const CString entry = CutConferenceEntry(text);
  if (m_strTranscript.GetLength() + entry.GetLength() > kTranscriptLimit) {
    m_strTranscript = m_strTranscript.Right(kTranscriptKeep);
    m_editTranscript.SetWindowText(m_strTranscript);
    const int end = m_editTranscript.GetWindowTextLength();
    m_editTranscript.SetSel(end, end, TRUE);
  }
  const int end = m_editTranscript.GetWindowTextLength();
  // An empty selection at the end makes ReplaceSel insert there without overwriting anything.
  m_editTranscript.SetSel(end, end, TRUE);
  m_editTranscript.ReplaceSel(entry);
  m_editTranscript.GetWindowText(m_strTranscript);
  const int newEnd = m_editTranscript.GetWindowTextLength();
  m_editTranscript.SetSel(newEnd, newEnd, TRUE);
  m_editTranscript.SendMessage(EM_SCROLLCARET);
}

bool CConference::TranscriptHasFocus() const {
  const CWnd* pFocus = CWnd::GetFocus();
  return pFocus != nullptr && m_editTranscript.m_hWnd != nullptr && pFocus->m_hWnd == m_editTranscript.m_hWnd;
}

// Any focus outside the transcript, even on the Send button, counts as the input pane.
void CConference::NoteFocusForSave() { m_savePane = TranscriptHasFocus() ? SavePane::Transcript : SavePane::Input; }

void CConference::WriteTranscriptText(CArchive& ar) {
  if (!ar.IsStoring()) return;
  CString text;
  // A pane noted before the file dialog wins; with SavePane::Focus the focus at this moment
  // decides.
  const bool bTranscript = m_savePane == SavePane::Focus ? TranscriptHasFocus() : m_savePane == SavePane::Transcript;
  if (bTranscript)
    m_editTranscript.GetWindowText(text);
  else
    m_editInput.GetWindowText(text);
  if (!text.IsEmpty()) ar.Write(static_cast<LPCSTR>(text), static_cast<UINT>(text.GetLength()));
}

void CConference::OnSend() {
  CConfDoc* pDoc = GetDocument();
  CShellFrame* pMain = GetShellFrame();
  if (pDoc == nullptr || pMain == nullptr) return;
  CString text;
  m_editInput.GetWindowText(text);
  // Blanks and line ends at the end are not sent, and a text made of nothing else is refused with
  // a beep.
  text.TrimRight();
  if (text.IsEmpty()) {
    RefusalBeep();
    m_editInput.SetFocus();
    return;
  }
  // A user renamed meanwhile sends under her new name.
  if (!RefreshSessionUser()) return;
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // Built after RefreshSessionUser, because the names are taken from the main frame at this point.
  const MessageHeader header(0, FALSE, pMain->m_strUserLastName, pMain->m_strUserFirstName, "", "", local, "");
  // The typed text stays in the pane until the message is written.
  if (!SendToStore(pDoc->m_store, std::string(static_cast<LPCSTR>(text)), header, kConferenceNotSentYet)) {
    m_editInput.SetFocus();
    return;
  }
  m_strInput.Empty();
  m_editInput.SetWindowText("");
  m_editInput.SetFocus();
  // This view is passed as the sender and so gets no update itself; its own message appears in the
  // transcript through a poll, like everyone else's.
  pDoc->UpdateAllViews(this);
}

void CConference::OnTimer(UINT_PTR nIDEvent) {
  Default();
  // The reading is left to a posted message, so the timer handler returns at once.
  if (nIDEvent == kPollTimer) PostMessage(WM_CONFERENCE_POLL, 0, 0);
}

LRESULT CConference::OnConferencePoll(WPARAM, LPARAM) {
  ReadNewMessages();
  return 0;
}

LRESULT CConference::OnConferenceStart(WPARAM, LPARAM) {
  const int end = m_editTranscript.GetWindowTextLength();
  // Puts the caret at the end of what the first poll added, so the window opens on the newest
  // text.
  m_editTranscript.SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
  m_editTranscript.SendMessage(EM_SCROLLCARET);
  // Damage the first poll met is named now, over the set-up window.
  m_bStarted = TRUE;
  m_damage.Show(kDamagedConference);
  return 0;
}

void CConference::OnDestroy() {
  // Stopped while the window handle is still valid.
  KillTimer(kPollTimer);
  CBitForm::OnDestroy();
}

HBRUSH CConference::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A null brush means the colour set has no say for this kind of control, and the base class
  // decides.
  if (HBRUSH hBrush = m_colours.ForControl(pDC, nCtlColor)) return hBrush;
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CConference::OnEraseBkgnd(CDC* pDC) {
  // The default procedure paints the background first; the pictures, one bitmap drawn at each
  // position, must come after it or they would be wiped out.
  const BOOL result = static_cast<BOOL>(Default());
  for (const POINT& pt : m_ptPictures) DrawDib(pDC, m_hDib, pt.x, pt.y);
  return result;
}

// Gives the focused edit control unless it is the transcript, so Cut, Paste and Undo stay disabled
// there.
CWnd* CConference::FocusInputEdit() const {
  CWnd* pFocus = CWnd::GetFocus();
  if (!IsEditControl(pFocus) || pFocus->m_hWnd == m_editTranscript.m_hWnd) return nullptr;
  return pFocus;
}

void CConference::OnUpdateEditCut(CCmdUI* pCmdUI) {
  CWnd* pEdit = FocusInputEdit();
  int start = 0, end = 0;
  if (pEdit != nullptr) static_cast<CEdit*>(pEdit)->GetSel(start, end);
  // Equal ends mean an empty selection, which leaves nothing to cut.
  pCmdUI->Enable(pEdit != nullptr && start != end);
}

void CConference::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  pCmdUI->Enable(FocusInputEdit() != nullptr && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CConference::UpdateEditUndo(CCmdUI* pCmdUI) {
  CWnd* pEdit = FocusInputEdit();
  pCmdUI->Enable(pEdit != nullptr && pEdit->SendMessage(EM_CANUNDO) != 0);
}
