// The read window (see MailRead.h).
#include "classnet/messages/MailRead.h"

#include <cstring>
#include <vector>

#include "classnet/messages/MailDoc.h"
#include "platform/afx/core/Exception.h"
#include "classnet/messages/MailRules.h"
#include "resources/resource.h"
#include "base/windows/LessonRouting.h"

namespace {

// The last header line stands at y = 92, so the body begins below the labels and the buttons.
constexpr int kReadBodyTop = 120;

struct ReadPlace {
  UINT nID;
  int x, y;
};
constexpr ReadPlace kReadPlaces[] = {
    {IDC_READ_TO_LABEL, 15, 8},   {IDC_READ_FROM_LABEL, 15, 36}, {IDC_READ_SUBJECT_LABEL, 15, 64},
    {IDC_READ_DATE_LABEL, 15, 92}, {IDC_READ_TO, 65, 8},         {IDC_READ_FROM, 65, 36},
    {IDC_READ_SUBJECT, 65, 64},    {IDC_READ_DATE, 65, 92},       {IDC_READ_REPLY, 340, 8},
    {IDC_READ_RETURN, 340, 40}};

// Printing: the left margin and first line, device units.
constexpr int kPrintMargin = 100;
// Longest line taken from the edit control, in characters; the buffer has one more for the
// terminator.
constexpr int kMaxPrintedLine = 999;

CString PersonName(LPCSTR first, LPCSTR last) { return CString(first) + " " + last; }

// Writes the bare characters. CArchive's << would put a length before each string, which does not
// belong in a plain text file.
void WriteText(CArchive& ar, const CString& text) {
  if (!text.IsEmpty()) ar.Write(static_cast<LPCSTR>(text), static_cast<UINT>(text.GetLength()));
}

// The header of the message as the index holds it now: the names in the
// list were read when the list was, and a rename since then has changed
// them in the index. FALSE (the header unchanged) when the line cannot be
// read now or no longer holds a message.
bool RereadHeader(CMailDoc* pDoc, MessageHeader& header) {
  const int n = header.GetRecordNumber();
  // The line is read into a list of its own, so the caller's header is replaced only after a
  // complete read.
  MessageHeaderList list;
  try {
    // First and last record are the same: just this one index line is read.
    pDoc->m_store.ReadHeaders(n, n, list);
  } catch (int) {
    return false;  // a range an appending station holds
  } catch (CException* e) {
    // The exception was thrown as a pointer and is freed here; the caller simply goes on with the
    // header it has.
    e->Delete();
    return false;
  }
  // Exactly one header, bearing the number asked for, is accepted; anything else counts as no
  // message.
  if (list.size() != 1 || list.front().GetRecordNumber() != n)
    return false;
  header = list.front();
  return true;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMailRead, CFormView)

BEGIN_MESSAGE_MAP(CMailRead, CFormView)
  ON_BN_CLICKED(IDC_READ_RETURN, OnReturnToList)
  ON_BN_CLICKED(IDC_READ_REPLY, OnReply)
  ON_COMMAND(ID_MESSAGE_REPLY, OnReply)
  ON_WM_CTLCOLOR()
  ON_FOCUS_EDIT_COMMAND(ID_EDIT_COPY, Copy)
  ON_FOCUS_EDIT_COMMAND(ID_SELECT_ALL, SelectAll)
  ON_FOCUS_EDIT_UPDATE(ID_EDIT_COPY, UpdateCopyCut)
  ON_FOCUS_EDIT_UPDATE(ID_SELECT_ALL, UpdateSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateDisabled)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveCopy)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateDisabled)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CMailRead::CMailRead() : CFormView(IDD_MAIL_READ) {}
CMailRead::~CMailRead() = default;

CMailDoc* CMailRead::GetDocument() const { return static_cast<CMailDoc*>(m_pDocument); }

// The gate for showing, replying, saving and printing. The right is worked out anew at each call
// from the current user and m_header, so a header reread in between is judged by its new contents.
BOOL CMailRead::MayShowMessage() const { return m_bHasMessage && MayReadMessage(CurrentMailUser(), m_header); }

// Places the frame and controls first, then settles which message to show. The list must have set
// m_rcNextFrame, m_nReadIndex and normally the text before the window was created.
void CMailRead::OnInitialUpdate() {
  m_colours.Load();
  CFormView::OnInitialUpdate();
  CMailDoc* pDoc = GetDocument();
  CFrameWnd* pFrame = GetParentFrame();
  if (pDoc != nullptr && pFrame != nullptr) PlaceFrameAt(pFrame, pDoc->m_rcNextFrame);
  CreateTextFont(m_fontBody, this, 12);
  CWnd* pBody = GetDlgItem(IDC_READ_BODY);
  if (pBody != nullptr) pBody->SetFont(&m_fontBody);
  for (const ReadPlace& place : kReadPlaces) {
    if (CWnd* pControl = GetDlgItem(place.nID))
      pControl->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT rc{};
  GetClientRect(&rc);
  // The body fills what is left under the header lines: 280 at a client height of 400, and 0, not
  // a negative height, when the client area is 120 or less.
  if (pBody != nullptr)
    pBody->SetWindowPos(nullptr, 0, kReadBodyTop, rc.right, rc.bottom > kReadBodyTop ? rc.bottom - kReadBodyTop : 0,
                        SWP_NOZORDER | SWP_NOACTIVATE);
  if (pFrame != nullptr) pFrame->SetWindowText("Read Message");

  // The message at the read position, when there is one and the user may
  // read it; otherwise the window shows nothing and goes.
  m_bHasMessage = pDoc != nullptr && pDoc->m_nReadIndex >= 0 &&
                  pDoc->m_nReadIndex < static_cast<int>(pDoc->m_headers.size());
  if (m_bHasMessage) {
    // The window keeps its own copy of the header, since rows deleted in the list shift the
    // entries of m_headers while this window is open.
    m_header = pDoc->m_headers[static_cast<size_t>(pDoc->m_nReadIndex)];
    // The list follows the index as it is now.
    if (RereadHeader(pDoc, m_header)) pDoc->m_headers[static_cast<size_t>(pDoc->m_nReadIndex)] = m_header;
  }
  // Checked after the reread, because the header just fetched may no longer allow this user to
  // read the message.
  if (!MayShowMessage()) {
    // Clearing the flag makes every command refuse until the posted close is handled.
    m_bHasMessage = FALSE;
    for (UINT nID : {IDC_READ_TO, IDC_READ_FROM, IDC_READ_SUBJECT, IDC_READ_DATE}) SetDlgItemText(nID, "");
    if (pFrame != nullptr) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  // The list has read the text already (and said so when it could not).
  std::string text;
  // The text left by the list is used only if it belongs to this very record; otherwise the body
  // is read from the store here.
  if (pDoc->m_nReadTextRecord == m_header.GetRecordNumber())
    text = std::move(pDoc->m_strReadText);
  else
    pDoc->m_store.ReadBody(m_header.GetRecordNumber(), text);
  // Emptied in both cases, so that a later window cannot pick up this message's text.
  pDoc->m_strReadText.clear();
  pDoc->m_nReadTextRecord = 0;
  SetDlgItemText(IDC_READ_TO, PersonName(m_header.GetToFirst(), m_header.GetToLast()));
  SetDlgItemText(IDC_READ_SUBJECT, m_header.GetSubject());
  SetDlgItemText(IDC_READ_FROM, PersonName(m_header.GetFromFirst(), m_header.GetFromLast()));
  SetDlgItemText(IDC_READ_DATE, FormatMessageDate(*m_header.GetTime()));
  if (pBody != nullptr) {
    pBody->SetWindowText(MessageTextForDisplay(text));
    // Read-only still allows selecting and copying, which the Copy and Select All commands rely
    // on.
    pBody->SendMessage(EM_SETREADONLY, TRUE, 0);
  }
}

void CMailRead::OnReturnToList() {
  // The close is sent, so this view may be gone when the call returns; nothing here may touch it
  // afterwards.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Leaves the reply in the document's fields and then calls OpenSendView, which hands it to an open
// compose window through FillReply or opens a new one. All the fields must be set before that
// call.
void CMailRead::OnReply() {
  CMailDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  if (!MayShowMessage()) {
    RefusalBeep();
    return;
  }
  // The sender's names as the index holds them now: a reply reaches her
  // under her present name, never a newcomer's who took her old one.
  RereadHeader(pDoc, m_header);
  // The right is tested a second time because the reread may have changed the header. When the
  // reread fails, the earlier header stays and the reply goes to the names last read.
  if (!MayShowMessage()) {
    RefusalBeep();
    return;
  }
  pDoc->m_bReply = TRUE;
  if (CFrameWnd* pFrame = GetParentFrame()) pDoc->m_rcNextFrame = RectBelowMainClientTop(pFrame, FALSE);
  // The quoted text comes from the control, so it is the message as displayed, without another
  // read of the store.
  GetDlgItemText(IDC_READ_BODY, pDoc->m_strReplyBody);
  // The reply goes back to the message's sender.
  CString to = m_header.GetFromFirst();
  // The space is added only after a non-empty first name, so a sender with just a last name gives
  // no leading blank.
  if (!to.IsEmpty()) to += " ";
  to += m_header.GetFromLast();
  pDoc->m_strReplyTo = to;
  GetDlgItemText(IDC_READ_SUBJECT, pDoc->m_strReplySubject);
  pDoc->m_bReplyPrivate = m_header.IsPrivate();
  pDoc->OpenSendView();
}

void CMailRead::OnFileSaveCopy() {
  if (!MayShowMessage()) {
    RefusalBeep();
    return;
  }
  // The way leads through the document and back: SaveACopy starts the save, and Serialize calls
  // WriteMessageText below.
  if (CMailDoc* pDoc = GetDocument()) pDoc->SaveACopy();
}

// Writes the four header lines, an empty line and the body, taken from the controls. The right is
// checked again here because the archive arrives through the document's Serialize, not directly
// from the command.
void CMailRead::WriteMessageText(CArchive& ar) {
  if (!ar.IsStoring() || !MayShowMessage()) return;
  CString to, from, subject, date, text;
  GetDlgItemText(IDC_READ_TO, to);
  GetDlgItemText(IDC_READ_FROM, from);
  GetDlgItemText(IDC_READ_SUBJECT, subject);
  GetDlgItemText(IDC_READ_DATE, date);
  GetDlgItemText(IDC_READ_BODY, text);
  WriteText(ar, "To : " + to + "\r\n");
  WriteText(ar, "From : " + from + "\r\n");
  WriteText(ar, "Subject : " + subject + "\r\n");
  WriteText(ar, "Date : " + date + "\r\n\r\n");
  WriteText(ar, text + "\r\n");
}

void CMailRead::OnUpdateFilePrint(CCmdUI* pCmdUI) {
  CWnd* pBody = GetDlgItem(IDC_READ_BODY);
  pCmdUI->Enable(pBody != nullptr && pBody->SendMessage(EM_GETLINECOUNT) > 0);
}

void CMailRead::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// Prints the header lines in one font and the body in another, straight through GDI. Names,
// subject, date and text come from the window's controls, and the line breaks are those the edit
// control shows.
void CMailRead::OnFilePrint() {
  CWnd* pBody = GetDlgItem(IDC_READ_BODY);
  if (pBody == nullptr) return;
  if (!MayShowMessage()) {
    RefusalBeep();
    return;
  }
  // The whole message is printed, so the choices of a selection, a page range and a print file are
  // switched off.
  CPrintDialog dlg(FALSE, PD_NOSELECTION | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE);
  if (dlg.DoModal() != IDOK) return;
  HDC hPrinter = dlg.GetPrinterDC();
  if (hPrinter == nullptr) return;
  CDC dc;
  // From here the CDC holds the printer's device context, and both ways out below have to call
  // DeleteDC.
  dc.Attach(hPrinter);
  CString to, from, subject, date;
  GetDlgItemText(IDC_READ_TO, to);
  GetDlgItemText(IDC_READ_FROM, from);
  GetDlgItemText(IDC_READ_SUBJECT, subject);
  GetDlgItemText(IDC_READ_DATE, date);
  const CString docName = "Mail Print: " + subject;
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = docName;
  if (::StartDocA(dc.m_hDC, &info) <= 0) {
    dc.DeleteDC();
    return;
  }
  ::StartPage(dc.m_hDC);
  CFont headerFont;
  // The size is in tenths of a point, so 120 is 12 points; passing the printer's context scales it
  // to the printer's resolution.
  headerFont.CreatePointFont(120, "Times New Roman", &dc);
  CFont* pOldFont = dc.SelectObject(&headerFont);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc.m_hDC, &tm);
  const int h = tm.tmHeight + tm.tmExternalLeading;
  dc.TextOut(kPrintMargin, kPrintMargin, "To : " + to);
  dc.TextOut(kPrintMargin, kPrintMargin + h, "From : " + from);
  dc.TextOut(kPrintMargin, kPrintMargin + 2 * h, "Subject : " + subject);
  dc.TextOut(kPrintMargin, kPrintMargin + 3 * h, "Date : " + date);

  LOGFONTA lf{};
  // Converts 12 points to device units: at 600 dots per inch 12 * 600 / 72 = 100. The negative
  // sign asks for character height without the internal leading.
  lf.lfHeight = -::MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfQuality = DRAFT_QUALITY;
  lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
  CFont bodyFont;
  bodyFont.CreateFontIndirect(&lf);
  dc.SelectObject(&bodyFont);
  ::GetTextMetricsA(dc.m_hDC, &tm);
  const int b = tm.tmHeight + tm.tmExternalLeading;
  // A line that would pass the printable area starts a new page at the
  // top margin: the whole message is printed, the first page as before.
  const int pageHeight = dc.GetDeviceCaps(VERTRES);
  // The fourth header line stands 3 * h below the margin and the body 4 * h below that, which
  // leaves three blank lines. With h = 110 the body starts at 100 + 770 = 870.
  int y = kPrintMargin + 3 * h + 4 * h;
  const int count = static_cast<int>(pBody->SendMessage(EM_GETLINECOUNT));
  std::vector<char> buffer(kMaxPrintedLine + 1);
  for (int i = 0; i < count; ++i) {
    // Tested before each line is drawn. With a page height of 6400, b = 115 and a start at 870, 48
    // lines fit; the next would begin at 6390 and end at 6505, so it opens a new page.
    if (y + b > pageHeight) {
      ::EndPage(dc.m_hDC);
      ::StartPage(dc.m_hDC);
      // A new page starts without the fonts selected.
      dc.SelectObject(&bodyFont);
      y = kPrintMargin;
    }
    const WORD nMax = kMaxPrintedLine;
    // EM_GETLINE expects the buffer's size in its first word. The text copied in overwrites it, so
    // it is set again for each line.
    std::memcpy(buffer.data(), &nMax, sizeof nMax);
    const int length = static_cast<int>(
        pBody->SendMessage(EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data())));
    // EM_GETLINE adds no terminator, so the count is held within 0 to 999 and the terminator put
    // behind it, at most in the buffer's last element.
    const int kept = length < 0 ? 0 : (length > kMaxPrintedLine ? kMaxPrintedLine : length);
    buffer[static_cast<size_t>(kept)] = '\0';
    dc.TextOut(kPrintMargin, y, buffer.data(), kept);
    y += b;
  }
  ::EndPage(dc.m_hDC);
  ::EndDoc(dc.m_hDC);
  // The old font goes back in before the two CFont objects are destroyed, as a font still selected
  // in a device context must not be deleted.
  dc.SelectObject(pOldFont);
  dc.DeleteDC();
}

HBRUSH CMailRead::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A read-only edit control asks for its colours as a static one, so the message body gets the
  // same background and text colour as the labels.
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_colours.text);
    // The brush stays the property of m_colours; Windows only paints with the handle returned
    // here.
    return static_cast<HBRUSH>(m_colours.brush.GetSafeHandle());
  }
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_colours.brush.GetSafeHandle());
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}
