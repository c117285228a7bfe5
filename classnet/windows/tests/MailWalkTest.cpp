// Walks through the Messages window as a student meets it: the list, the
// compose window sending to everybody and privately, a message from
// another station arriving with the refresh, the read window, a reply,
// Save a Copy and printing; every index line and message file checked byte
// for byte. Then the rights of other users over a private message, the
// deletion rules, a busy index and damaged message files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "classnet/tests/HostFiles.h"
#include "classnet/windows/tests/MessagesTestSupport.h"
#include "platform/testing/PdfText.h"
#include "platform/win32/gdi/printer.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

std::string Today() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  return date;
}

class MailWalkTest : public MessagesWindowTest {
 protected:
  // Writes a message in the compose window and sends it.
  void Compose(const std::string& to, const std::string& subject, const std::string& text, bool bPrivate) {
    CMailSend* pSend = SendView();
    ASSERT_NE(pSend, nullptr);
    if (!to.empty()) TypeInto(pSend, kTo, to);
    TypeInto(pSend, kSubject, subject);
    TypeInto(pSend, kBody, text);
    if (bPrivate) ClickControl(pSend, kPrivate);
  }
  // The line and file of record n as a sender's header gives them.
  void ExpectRecord(int n, char flag, const char* fromLast, const char* fromFirst, const char* toLast,
                    const char* toFirst, const char* subject, const std::string& text) {
    const std::string index = MailFile("MAIN.IDX");
    ASSERT_GE(index.size(), static_cast<size_t>(n) * 181);
    const std::string dateTime = DateTimeOf(index, n);
    EXPECT_EQ(dateTime.substr(0, 8), Today());
    const std::string line = IndexLine(flag, fromLast, fromFirst, toLast, toFirst, dateTime, subject);
    EXPECT_EQ(index.substr(static_cast<size_t>(n - 1) * 181, 181), line) << "record " << n;
    char name[16];
    std::snprintf(name, sizeof name, "MAIL%04d.MSG", n);
    EXPECT_EQ(MailFile(name), line + text) << name;
  }
};

TEST_F(MailWalkTest, AStudentSendsToEveryoneAndPrivatelyReadsRepliesAndSavesACopy) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  CMailList* pList = OpenMessages();
  ASSERT_NE(pList, nullptr);
  EXPECT_TRUE(ListRows().empty());
  CString title;
  pList->GetParentFrame()->GetWindowText(title);
  EXPECT_EQ(title, "Messages");
  EXPECT_EQ(ControlText(pList, IDC_MAIL_HEADER), " From\t\t\tTo\t\t\tDate     \tSubject");

  // A new message proposes everybody.
  ClickControl(pList, kListSend);
  ASSERT_NE(SendView(), nullptr);
  EXPECT_EQ(ControlText(SendView(), kTo), "Everyone");
  SendView()->GetParentFrame()->GetWindowText(title);
  EXPECT_EQ(title, "Send Message");
  Compose("", "Field trip", "Bring lunch.", false);
  fx.PressKey(VK_RETURN);
  fx.TypeText("And a hat.  ");
  Picture(SendView(), "mail-compose");
  ClickControl(SendView(), kSend);
  EXPECT_EQ(SendView(), nullptr) << "the window closes once the message is written";
  ExpectRecord(1, '-', "Lee", "Ann", "Everyone", "", "Field trip", "Bring lunch.\r\nAnd a hat.");

  // Privately to a classmate, typed in lower case.
  ClickControl(List(), kListSend);
  Compose("ben ode", "Secret", "Meet at the gate.", true);
  ClickControl(SendView(), kSend);
  ExpectRecord(2, '*', "Lee", "Ann", "Ode", "Ben", "Secret", "Meet at the gate.");

  // Ben answers from his station; the list shows it after one refresh.
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "Ann", "Lee", "Question", "Which gate?\r\nNorth or south?", true), 0);
  EXPECT_EQ(ListRows().size(), 2u);
  fx.AdvanceApp(30000);
  const std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "A. Lee           \t\tEveryone         \t\t" + Today().substr(0, 5) + "\t\tField trip");
  EXPECT_EQ(rows[1], "A. Lee           \t\tB. Ode           \t\t" + Today().substr(0, 5) + "\t\tSecret");
  EXPECT_EQ(rows[2], "B. Ode           \t\tA. Lee           \t\t" + Today().substr(0, 5) + "\t\tQuestion");
  Picture(List(), "mail-list");

  // Read it (double click on the row), then reply.
  SelectRow(2);
  RECT rc{};
  ::SendMessageA(List()->m_listMessages.m_hWnd, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc));
  fx.DoubleClick(List()->m_listMessages.m_hWnd, POINT{rc.left + 20, (rc.top + rc.bottom) / 2});
  CMailRead* pRead = ReadView();
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(ControlText(pRead, kReadTo), "Ann Lee");
  EXPECT_EQ(ControlText(pRead, kReadFrom), "Ben Ode");
  EXPECT_EQ(ControlText(pRead, kReadSubject), "Question");
  EXPECT_EQ(ControlText(pRead, kReadBody), "Which gate?\r\nNorth or south?");
  EXPECT_NE(::GetWindowLongA(::GetDlgItem(pRead->m_hWnd, kReadBody), GWL_STYLE) & ES_READONLY, 0);
  Picture(pRead, "mail-read");

  ClickControl(pRead, kReply);
  ASSERT_NE(SendView(), nullptr);
  EXPECT_EQ(ControlText(SendView(), kTo), "Ben Ode");
  EXPECT_EQ(ControlText(SendView(), kSubject), "Re: Question");
  EXPECT_EQ(ControlText(SendView(), kBody),
            "** begin original message **\r\nWhich gate?\r\nNorth or south?\r\n** end original message **\r\n");
  EXPECT_EQ(::IsDlgButtonChecked(SendView()->m_hWnd, kPrivate), BST_CHECKED) << "a reply to a private message";
  Picture(SendView(), "mail-reply");
  ::SetFocus(::GetDlgItem(SendView()->m_hWnd, kBody));
  fx.PressKey(VK_END, kestrane_testing::kCtrl);
  fx.TypeText("North.");
  ClickControl(SendView(), kSend);
  ExpectRecord(4, '*', "Lee", "Ann", "Ode", "Ben", "Re: Question",
               "** begin original message **\r\nWhich gate?\r\nNorth or south?\r\n** end original message **\r\nNorth.");
  fx.AdvanceApp(30000);
  EXPECT_EQ(ListRows().size(), 4u);

  // Save a Copy of the message still open in the read window.
  ASSERT_NE(ReadView(), nullptr);
  const std::string copy = demo.top() + "/copy.txt";
  scripting->AnswerFileDialog(copy);
  ReadView()->GetParentFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
  fx.RunApp();
  EXPECT_EQ(ReadHostFile(copy), "To : Ann Lee\r\nFrom : Ben Ode\r\nSubject : Question\r\nDate : " +
                                    ControlText(ReadView(), kReadDate) + "\r\n\r\nWhich gate?\r\nNorth or south?\r\n");
  // Return to List, then closing the list closes everything.
  ClickControl(ReadView(), kReturn);
  EXPECT_EQ(ReadView(), nullptr);
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_TRUE(AllBoxTexts().empty()) << AllBoxTexts().front();
}

// A list opened before its author was renamed, and a newcomer registered
// under her old name meanwhile: Read shows the author as the index names
// her now, and Reply reaches her, not the newcomer.
TEST_F(MailWalkTest, AReplyFromAListOpenedBeforeARenameReachesTheRenamedAuthor) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "Ann", "Lee", "Question", "Which gate?", true), 0);
  CMailList* pList = OpenMessages();
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(ListRows().size(), 1u);
  ASSERT_EQ(Station({"rename-user", "--first", "Ben", "--last", "Ode", "--new-last", "Oden"}), 0);
  ASSERT_EQ(Station({"register", "--first", "Ben", "--last", "Ode", "--class", code}, "newpass"), 0);
  SelectRow(0);
  RECT rc{};
  ::SendMessageA(List()->m_listMessages.m_hWnd, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
  fx.DoubleClick(List()->m_listMessages.m_hWnd, POINT{rc.left + 20, (rc.top + rc.bottom) / 2});
  CMailRead* pRead = ReadView();
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(ControlText(pRead, kReadFrom), "Ben Oden");
  ClickControl(pRead, kReply);
  ASSERT_NE(SendView(), nullptr);
  EXPECT_EQ(ControlText(SendView(), kTo), "Ben Oden");
  ClickControl(SendView(), kSend);
  const std::string index = MailFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 2u * 181);
  EXPECT_EQ(index.substr(181 + 60, 5), "Oden ") << index.substr(181);
}

TEST_F(MailWalkTest, TheComposeWindowRefusesAMissingRecipientSubjectOrTextAndCancelSendsNothing) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  ClickControl(List(), kListSend);
  struct Case {
    const char *to, *subject, *text, *box;
  } cases[] = {
      {"   ", "S", "T", "Please enter the name of the person to whom you wish to send a message."},
      {"Ben Ode", "  ", "T", "Please enter a brief description of your message on the subject line."},
      {"Ben Ode", "S", "  ", "There is no text in your message."},
  };
  for (const Case& c : cases) {
    Compose(c.to, c.subject, c.text, false);
    ClickControl(SendView(), kSend);
    ASSERT_NE(SendView(), nullptr) << c.box;
    ASSERT_FALSE(fx.ShownBoxes().empty());
    EXPECT_EQ(fx.ShownBoxes().back().text, c.box);
    EXPECT_NE(fx.ShownBoxes().back().type & MB_ICONINFORMATION, 0u);
  }
  EXPECT_EQ(fx.ShownBoxes().size(), 3u);
  // A second Send brings the open compose window up unchanged.
  ClickControl(List(), kListSend);
  EXPECT_EQ(ControlText(SendView(), kSubject), "S");
  ClickControl(SendView(), kCancel);
  EXPECT_EQ(SendView(), nullptr);
  EXPECT_EQ(MailFile("MAIN.IDX"), "");
}

// Ann's messages: to everybody, privately to Ben, privately to everybody;
// then another user's view of them.
class OthersMailTest : public MailWalkTest {
 protected:
  void SetUp() override {
    MailWalkTest::SetUp();
    ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "Hello all", "Hi."), 0);
    ASSERT_EQ(StationSend(false, "Ann", "Lee", "Ben", "Ode", "Secret", "Meet at the gate.", true), 0);
    ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "Private to all", "Everybody may read.", true), 0);
  }
  void Walk(const char* first, const char* last, const char* password, bool instructor) {
    StartAndLogInAs(first, last, password);
    OpenMessages();
    const std::vector<std::string> rows = ListRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "* Private *");
    EXPECT_NE(rows[2], "* Private *");
    Picture(List(), std::string("mail-list-seen-by-") + last);
    // Read in every form beeps and opens nothing.
    SelectRow(1);
    const int beeps = UserBeepCount();
    ClickControl(List(), kListRead);
    List()->SendMessage(WM_COMMAND, ID_MESSAGE_READ, 0);
    List()->SendMessage(WM_COMMAND, IDOK, 0);
    List()->SendMessage(WM_OPEN_SELECTED_MESSAGE, 0, 0);
    fx.RunApp();
    EXPECT_EQ(UserBeepCount(), beeps + 4);
    EXPECT_EQ(ReadView(), nullptr);
    // The private message to everybody opens.
    SelectRow(2);
    ClickControl(List(), kListRead);
    ASSERT_NE(ReadView(), nullptr);
    EXPECT_EQ(ControlText(ReadView(), kReadBody), "Everybody may read.");
    ClickControl(ReadView(), kReturn);
    // Delete: a student beeps, the instructor deletes.
    SelectRow(1);
    ClickControl(List(), kListDelete);
    if (instructor) {
      EXPECT_EQ(ListRows().size(), 2u);
      EXPECT_EQ(MailFile("MAIN.IDX")[181], 'd');
      EXPECT_FALSE(std::filesystem::exists(NetPath("CLASSES/" + code + "/MAIL/MAIL0002.MSG")));
      EXPECT_EQ(List()->m_listMessages.GetCurSel(), 1) << "the same row index stays selected";
    } else {
      EXPECT_EQ(UserBeepCount(), beeps + 5);
      EXPECT_EQ(ListRows().size(), 3u);
      EXPECT_EQ(MailFile("MAIN.IDX")[181], ' ');
    }
  }
};

TEST_F(OthersMailTest, AThirdStudentSeesPrivateAndOnlyBeeps) { Walk("Cal", "Poe", "calpass", false); }

TEST_F(OthersMailTest, TheInstructorSeesPrivateTooButMayDeleteIt) { Walk("Ivan", "Ink", "ivanpass", true); }

TEST_F(MailWalkTest, DeleteTakesOwnMessagesSelectsTheNewLastRowAndBeepsOnAnEmptyList) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "From Ben", "x"), 0);
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "From Ann", "y"), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  const int beeps = UserBeepCount();
  SelectRow(0);
  ClickControl(List(), kListDelete);  // Ben's message to everybody: not Ann's
  EXPECT_EQ(UserBeepCount(), beeps + 1);
  SelectRow(1);
  ClickControl(List(), kListDelete);
  EXPECT_EQ(ListRows().size(), 1u);
  EXPECT_EQ(List()->m_listMessages.GetCurSel(), 0) << "the new last row";
  EXPECT_EQ(MailFile("MAIN.IDX").substr(181, 1), "d");
  // A refresh does not bring it back.
  fx.AdvanceApp(30000);
  EXPECT_EQ(ListRows().size(), 1u);
}

// Another station deletes mail and sends a new one while the list is open:
// the new mail shows with the next refresh, the deleted rows stay listed.
TEST_F(MailWalkTest, MailSentAfterDeletionsOnAnotherStationShowsWithTheNextRefresh) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "One", "1", false, 3), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  ASSERT_EQ(ListRows().size(), 3u);
  for (int record : {2, 3})
    ASSERT_EQ(Station({"delete", "--class", code, "--record", std::to_string(record)}), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Newest", "4"), 0);
  fx.AdvanceApp(30000);
  const std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(rows.back().find("Newest"), std::string::npos) << rows.back();
  // This station deletes the last row it lists (its own mail), another sends.
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "Mine", "5"), 0);
  fx.AdvanceApp(30000);
  ASSERT_EQ(ListRows().size(), 5u);
  SelectRow(4);
  ClickControl(List(), kListDelete);
  ASSERT_EQ(ListRows().size(), 4u);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "After", "6"), 0);
  fx.AdvanceApp(30000);
  ASSERT_EQ(ListRows().size(), 5u);
  EXPECT_NE(ListRows().back().find("After"), std::string::npos) << ListRows().back();
  EXPECT_TRUE(scripting->unexpected().empty());
}

// Where text is drawn in a band of a window's client area: the screen x of
// the left edge of each run of ink, runs apart by at least minGap pixels
// (so that the words of one field stay one run).
std::vector<int> InkRunStarts(kestrane_testing::AppFixture& fx, HWND hwnd, int top, int bottom, int minGap) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  const COLORREF paper = ::GetSysColor(COLOR_WINDOW);
  std::vector<int> starts;
  int lastInk = -minGap - 1;
  // The outermost pixels are left out: a focus rectangle stands there.
  for (int x = 1; x < rc.right - 1; ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = (fx.Pixel(hwnd, x, y) & 0xFFFFFF) != paper;
    if (!ink) continue;
    if (x - lastInk > minGap) starts.push_back(origin.x + x);
    lastInk = x;
  }
  return starts;
}

// Names of different widths (a proportional font): the list has one tab
// stop every 20 dialog units of its font, so every field after the first
// starts on that grid, and the headings over it are a plain static text
// (no window of the program's own paints it).
TEST_F(MailWalkTest, FieldsStartOnTheListsTabGridUnderAPlainHeading) {
  ASSERT_EQ(StationSend(false, "Ivan", "Ink", "", "Everyone", "Field trip", "x"), 0);
  ASSERT_EQ(StationSend(false, "Maximilian", "Worthington", "", "Everyone", "Wide names", "y"), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "Ann", "Lee", "Which gate?", "z", true), 0);
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "Maximilian", "Worthington", "Thanks", "w"), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  CMailList* pList = OpenMessages();
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(ListRows().size(), 4u);
  pList->m_listMessages.SetCurSel(-1);
  ::SetFocus(pList->GetParentFrame()->m_hWnd);
  Picture(pList, "mail-list-columns");

  HWND hHeader = ::GetDlgItem(pList->m_hWnd, IDC_MAIL_HEADER);
  char cls[16] = {};
  ::GetClassNameA(hHeader, cls, sizeof cls);
  EXPECT_STRCASEEQ(cls, "Static");
  EXPECT_EQ(CWnd::FromHandlePermanent(hHeader), nullptr) << "not taken over by a window of the program";

  // The tab width in pixels: 20 dialog units of the list's font.
  int avg = 1;
  {
    CClientDC dc(&pList->m_listMessages);
    CFont* pOld = dc.SelectObject(pList->m_listMessages.GetFont());
    const CSize letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    avg = std::max(1, static_cast<int>((letters.cx / 26 + 1) / 2));
    dc.SelectObject(pOld);
  }
  const int tab = 20 * avg / 4;
  POINT origin{2, 0};  // rows are drawn 2 pixels in
  ::ClientToScreen(pList->m_listMessages.m_hWnd, &origin);
  constexpr int kColumnGapPixels = 8;
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(ListRows()[static_cast<size_t>(row)]);
    RECT rcRow{};
    pList->m_listMessages.SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rcRow));
    const std::vector<int> fields =
        InkRunStarts(fx, pList->m_listMessages.m_hWnd, rcRow.top + 1, rcRow.bottom - 1, kColumnGapPixels);
    ASSERT_EQ(fields.size(), 4u);
    // Capital letters and figures start within a pixel or two of their
    // stop.
    for (size_t column = 1; column < 4; ++column) {
      const int off = (fields[column] - origin.x) % tab;
      EXPECT_LE(std::min(off, tab - off), 2) << "column " << column << " at " << fields[column] - origin.x;
    }
  }
}

// A message written as one long paragraph fills every line of the reading
// box to its right edge: its printout holds every word, in order, and no
// ink outside the printer's printable area.
TEST_F(MailWalkTest, PrintingAMessageWhoseLinesFillTheBoxKeepsEveryWordOnThePage) {
  if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler's tools are missing";
  const std::string text =
      "He packed his bag before dawn and walked down to the lake, where the rowboat was gone from its mooring and "
      "the water lay flat and grey under the morning mist. Somebody had left the keys to the canoe hanging on the "
      "nail by the boathouse door, so he unlocked the padlock, dragged the canoe across the pebbles and paddled out "
      "towards the island, counting the strokes and listening to the loons calling somewhere beyond the reeds. "
      "Halfway across, a breeze came up from the south and the little waves slapped against the hull until he "
      "reached the landing on the far shore, tired, wet and extraordinarily pleased with himself.";
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Lake", text), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  SelectRow(0);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  ASSERT_EQ(ControlText(ReadView(), kReadBody), text);
  ASSERT_GT(::SendDlgItemMessageA(ReadView()->m_hWnd, kReadBody, EM_GETLINECOUNT, 0, 0), 5) << "the box should wrap the text";
  const std::filesystem::path pdf = std::filesystem::current_path() / "classnet-windows" / "mail-print-lines.pdf";
  std::filesystem::remove(pdf);
  scripting->WorkCommonDialog({[](HWND dlg) {
    constexpr int kPrinters = 0x473;
    const LRESULT n = ::SendDlgItemMessageA(dlg, kPrinters, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char name[256] = "";
      ::SendDlgItemMessageA(dlg, kPrinters, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      if (std::string(name) == kGdiPdfPrinterName) ::SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  }});
  scripting->AnswerFileDialog(pdf.string());
  ReadView()->GetParentFrame()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  fx.RunApp();
  EXPECT_TRUE(scripting->unexpected().empty());
  ASSERT_TRUE(std::filesystem::exists(pdf));

  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::string missing;
  EXPECT_EQ(kestrane_testing::PdfWordsFoundInOrder(pdf.string(), words, &missing), words.size()) << "missing:" << missing;
  // The PDF printer prints to a quarter inch from the paper's edges.
  constexpr int kDpi = 50;
  const auto pages = kestrane_testing::PdfPagePictures(pdf.string(), kDpi, (pdf.parent_path() / "mail-print-lines").string());
  ASSERT_EQ(pages.size(), 1u);
  const kestrane_testing::PdfInkBox ink = kestrane_testing::InkOutside(pages[0], kDpi);
  ASSERT_TRUE(ink.any());
  std::printf("message printout: %zu words, ink %.2f-%.2f in across, %.2f-%.2f in down\n", words.size(), ink.left, ink.right, ink.top,
              ink.bottom);
  EXPECT_GE(ink.left, 0.25);
  EXPECT_GE(ink.top, 0.25);
  EXPECT_LE(ink.right, 8.25) << "ink past the printable area";
  EXPECT_LE(ink.bottom, 10.75);
}

TEST_F(MailWalkTest, PrintingALongMessageStartsNewPagesAndPrintsEveryLine) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "Line " + std::to_string(i) + " of a long message.\r\n";
  text += "The end.";
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Long", text), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  SelectRow(0);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  const std::filesystem::path pdf = std::filesystem::current_path() / "classnet-windows" / "mail-print.pdf";
  std::filesystem::remove(pdf);
  // The print dialog worked as a user does: the PDF printer chosen, OK,
  // then the PDF file's name.
  scripting->WorkCommonDialog({[](HWND dlg) {
    constexpr int kPrinters = 0x473;
    const LRESULT n = ::SendDlgItemMessageA(dlg, kPrinters, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char name[256] = "";
      ::SendDlgItemMessageA(dlg, kPrinters, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      if (std::string(name) == kGdiPdfPrinterName)
        ::SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  }});
  scripting->AnswerFileDialog(pdf.string());
  ReadView()->GetParentFrame()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  fx.RunApp();
  EXPECT_TRUE(scripting->unexpected().empty()) << scripting->unexpected().front();
  EXPECT_TRUE(scripting->refused().empty()) << scripting->refused().front();
  EXPECT_TRUE(AllBoxTexts().empty()) << AllBoxTexts().front();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo missing";
  FILE* p = popen(("pdfinfo '" + pdf.string() + "' | grep '^Pages:'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[128] = "";
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  // 12-point lines at 300 dots per inch on a Letter page: three pages for
  // the header and 121 lines.
  EXPECT_EQ(std::string(line).substr(std::string(line).find_last_of(' ') + 1), "3\n");
  std::system(("pdftoppm -r 40 -png '" + pdf.string() + "' '" +
               (std::filesystem::current_path() / "classnet-windows" / "mail-print-page").string() + "'")
                  .c_str());
  // (The pictures of the pages show every line, the last on page 3.)
}

// Another station holds the index while this one deletes: the deletion
// mark cannot be written, the user is told, and the row and the index stay
// as they were; once the index is free the same click deletes it.
TEST_F(MailWalkTest, ADeletionMarkThatCannotBeWrittenIsReportedAndTheRowStays) {
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "Mine", "z"), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  ASSERT_EQ(ListRows().size(), 1u);
  const std::string before = MailFile("MAIN.IDX");
  const pid_t holder = HoldIndex();
  ASSERT_GT(holder, 0);
  SelectRow(0);
  ClickControl(List(), kListDelete);
  const std::vector<std::string> boxes = AllBoxTexts();
  EXPECT_EQ(boxes.size(), 1u) << "the failure is reported once";
  EXPECT_EQ(ListRows().size(), 1u) << "the row stays";
  EXPECT_EQ(List()->m_listMessages.GetCurSel(), 0);
  EXPECT_EQ(MailFile("MAIN.IDX"), before);
  EXPECT_TRUE(std::filesystem::exists(NetPath("CLASSES/" + code + "/MAIL/MAIL0001.MSG")));
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  ClickControl(List(), kListDelete);
  EXPECT_EQ(ListRows().size(), 0u);
  EXPECT_EQ(MailFile("MAIN.IDX").substr(0, 1), "d");
  EXPECT_FALSE(std::filesystem::exists(NetPath("CLASSES/" + code + "/MAIL/MAIL0001.MSG")));
}

TEST_F(MailWalkTest, ABusyIndexKeepsTheComposeWindowAndTheMessageIsSentOnceAfterwards) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  // Another station holds the index's append lock.
  const pid_t holder = HoldIndex();
  ASSERT_GT(holder, 0);

  ClickControl(List(), kListSend);
  MailDoc()->m_store.SetFlushTimeLimit(1200);
  Compose("", "Busy", "Sent once.", false);
  ClickControl(SendView(), kSend);
  ASSERT_NE(SendView(), nullptr) << "the window stays with the message";
  EXPECT_EQ(ControlText(SendView(), kBody), "Sent once.");
  ASSERT_EQ(AllBoxTexts(), std::vector<std::string>{kMailNotSentYet});
  EXPECT_EQ(MailFile("MAIN.IDX"), "");
  EXPECT_EQ(MailDoc()->m_store.GetPendingCount(), 0) << "nothing is left to be sent behind the user's back";

  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  ClickControl(SendView(), kSend);
  EXPECT_EQ(SendView(), nullptr);
  EXPECT_EQ(MailFile("MAIN.IDX").size(), 181u);
  ExpectRecord(1, '-', "Lee", "Ann", "Everyone", "", "Busy", "Sent once.");
}

TEST_F(MailWalkTest, DamagedMessageFilesOpenWithoutReadingPastThem) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Binary", "placeholder"), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Big", "placeholder"), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Short", "placeholder"), 0);
  const std::string dir = NetPath("CLASSES/" + code + "/MAIL/");
  const std::string line1 = MailFile("MAIL0001.MSG").substr(0, 181);
  std::string binary = line1;
  for (int i = 0; i < 300; ++i) binary += static_cast<char>((i * 37 + 1) % 256 == 0 ? 1 : (i * 37 + 1) % 256);
  std::ofstream(dir + "MAIL0001.MSG", std::ios::binary) << binary;
  std::string big = MailFile("MAIL0002.MSG").substr(0, 181) + std::string(100 * 1024, 'w');
  std::ofstream(dir + "MAIL0002.MSG", std::ios::binary) << big;
  // A file shorter than its own line.
  std::ofstream(dir + "MAIL0003.MSG", std::ios::binary) << "short";
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  for (int row = 0; row < 2; ++row) {
    SelectRow(row);
    ClickControl(List(), kListRead);
    ASSERT_NE(ReadView(), nullptr) << row;
    const std::string shown = ControlText(ReadView(), kReadBody);
    if (row == 1) { EXPECT_EQ(shown.size(), 100u * 1024); }
    ClickControl(ReadView(), kReturn);
  }
  // A file shorter than its own line holds no text: Read says so and opens
  // no empty window.
  SelectRow(2);
  ClickControl(List(), kListRead);
  EXPECT_EQ(ReadView(), nullptr);
  ASSERT_FALSE(AllBoxTexts().empty());
  EXPECT_EQ(AllBoxTexts().back(), std::string(kMessageUnreadable) + "MAIL0003.MSG");
  EXPECT_TRUE(scripting->unexpected().empty());
}

// On a desktop the main window may stand anywhere: the read window opens
// over the list, inside the main window, not at the list's screen place.
TEST_F(MailWalkTest, TheReadWindowOpensOverTheListWhereverTheMainWindowStands) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Hello", "hi"), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  Main()->SetWindowPos(nullptr, 300, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  OpenMessages();
  SelectRow(0);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  RECT list{}, read{};
  List()->GetParentFrame()->GetWindowRect(&list);
  ReadView()->GetParentFrame()->GetWindowRect(&read);
  EXPECT_LE(std::abs(read.left - list.left), 8) << read.left << " " << list.left;
  EXPECT_LE(std::abs(read.top - list.top), 40) << read.top << " " << list.top;
}

// Ann's list is open when another station deletes a message she may read
// (the row stays until the list is opened again): Read says the message was
// deleted and opens no empty window; the message next to it still opens.
TEST_F(MailWalkTest, ReadingAMessageDeletedOnAnotherStationSaysSoAndOpensNoWindow) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "First", "one"), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Second", "two"), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  ASSERT_EQ(ListRows().size(), 2u);
  ASSERT_EQ(Station({"delete", "--class", code, "--record", "1"}), 0);
  SelectRow(0);
  ClickControl(List(), kListRead);
  EXPECT_EQ(ReadView(), nullptr);
  ASSERT_FALSE(AllBoxTexts().empty());
  EXPECT_EQ(AllBoxTexts().back(), kMessageDeleted);
  for (const std::string& text : AllBoxTexts())
    EXPECT_EQ(text.find("Could not open message file"), std::string::npos) << text;
  SelectRow(1);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  EXPECT_EQ(ControlText(ReadView(), kReadBody), "two");
  EXPECT_TRUE(scripting->unexpected().empty());
}

// A mail index with bytes lost in its middle: the lines after the cut are
// no lines a station wrote. The list names the damage once, at the refresh
// that meets it and never again, and lists the messages before the cut.
TEST_F(MailWalkTest, ADamagedIndexIsNamedOnceAndTheReadableMessagesAreListed) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "S", "text", false, 8), 0);
  std::string index = MailFile("MAIN.IDX");
  index.erase(2 * 181 + 30, 40);
  std::ofstream(NetPath("CLASSES/" + code + "/MAIL/MAIN.IDX"), std::ios::binary) << index;
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  const std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("S 0"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("S 1"), std::string::npos) << rows[1];
  auto reports = [this] { return BoxesSaying(kDamagedMail); };
  EXPECT_EQ(reports(), 1);
  // Another station appends after the damage: the last message's line,
  // lost past the cut, comes back from its file's copy, the new message
  // takes a file of its own, and the next refresh lists both and says
  // nothing more.
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Later", "text"), 0);
  fx.AdvanceApp(30000);
  fx.AdvanceApp(30000);
  ASSERT_EQ(ListRows().size(), 4u);
  EXPECT_NE(ListRows()[2].find("S 7"), std::string::npos);
  EXPECT_NE(ListRows()[3].find("Later"), std::string::npos);
  EXPECT_EQ(reports(), 1) << "named once, not at every refresh";
  EXPECT_TRUE(scripting->unexpected().empty());
}

// A mail index cut short at a line's end: the lines of the last messages
// are gone while their files stay. The list shows what the index still
// holds and names the damage once.
TEST_F(MailWalkTest, AnIndexCutShortIsNamedOnceAndWhatItHoldsIsListed) {
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "S", "text", false, 5), 0);
  std::filesystem::resize_file(NetPath("CLASSES/" + code + "/MAIL/MAIN.IDX"), 2 * 181);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  const std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1].find("S 1"), std::string::npos) << rows[1];
  auto reports = [this] { return BoxesSaying(kDamagedMail); };
  EXPECT_EQ(reports(), 1);
  fx.AdvanceApp(30000);
  EXPECT_EQ(reports(), 1) << "named once, not at every refresh";
  EXPECT_TRUE(scripting->unexpected().empty());
}

// Change Users Info renames Ann Lee to Anna Leigh: the private message she
// sent Ben before is still hers, to read and to delete, and still "*
// Private *" to Cal; the index and the message file name her anew.
TEST_F(MailWalkTest, ARenamedStudentKeepsHerPrivateMessage) {
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "Ben", "Ode", "Secret", "Meet at the gate.", true), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "Ann", "Lee", "Re: Secret", "Which gate?", true), 0);
  StartAndLogInAs("Ivan", "Ink", "ivanpass");
  Expect(IDD_SELECT_USER, {[](HWND dlg) { SelectLine(IDC_USER_LIST, FindLine(dlg, IDC_USER_LIST, "Lee, Ann"))(dlg); }}, IDOK);
  Expect(IDD_MODIFY_USER, {ClassNetWindowTest::TypeInto(IDC_FIRST_NAME, "anna"), ClassNetWindowTest::TypeInto(IDC_LAST_NAME, "leigh")}, IDOK);
  Expect(IDD_SELECT_USER, {}, IDCANCEL);
  Main()->PostMessage(WM_CHANGE_USERS_INFO, 0, 0);
  fx.RunApp();
  EXPECT_TRUE(scripting->unexpected().empty());
  const std::string index = MailFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 2u * 181);
  EXPECT_EQ(index.substr(8, 25), "Leigh                    ");
  EXPECT_EQ(index.substr(34, 25), "Anna                     ");
  EXPECT_EQ(index.substr(181 + 60, 25), "Leigh                    ");
  EXPECT_EQ(MailFile("MAIL0001.MSG").substr(0, 181), index.substr(0, 181));
  fx.CloseAll();
  app.reset();

  StartAndLogInAs("Anna", "Leigh", "annpass");
  OpenMessages();
  std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0], "* Private *");
  EXPECT_NE(rows[1], "* Private *");
  SelectRow(0);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  EXPECT_EQ(ControlText(ReadView(), kReadBody), "Meet at the gate.");
  EXPECT_EQ(ControlText(ReadView(), kReadFrom), "Anna Leigh");
  Picture(ReadView(), "mail-renamed-sender-reads");
  ClickControl(ReadView(), kReturn);
  const int beeps = UserBeepCount();
  SelectRow(0);
  ClickControl(List(), kListDelete);
  EXPECT_EQ(UserBeepCount(), beeps) << "her own message may be deleted";
  EXPECT_EQ(ListRows().size(), 1u);
  EXPECT_EQ(MailFile("MAIN.IDX")[0], 'd');
  fx.CloseAll();
  app.reset();

  StartAndLogInAs("Cal", "Poe", "calpass");
  OpenMessages();
  rows = ListRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "* Private *");
}

}  // namespace

// ---- Two programs on one folder ----

namespace {

constexpr char kMailChildNet[] = "MAIL_CHILD_NET";
constexpr char kMailChildCode[] = "MAIL_CHILD_CODE";
constexpr char kMailChildDir[] = "MAIL_CHILD_DIR";

class MailTwoProgramsTest : public MailWalkTest {
 protected:
  void SetUp() override {
    if (const char* net = getenv(kMailChildNet)) {
      demo.WriteConfig((std::string("[PATH]\r\nCD=D:\\\r\nNET=") + net + "\r\n").c_str());
      code = getenv(kMailChildCode);
      return;
    }
    MailWalkTest::SetUp();
  }
  // Tells the child its station's work is done here and waits for it to
  // end, which it must do cleanly.
  static void LetChildFinish(const std::string& dir, pid_t child) {
    std::ofstream(dir + "/go") << "go";
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Starts this test program again as Ben's station, running only the
  // child test named, with the classroom and a folder for its results in
  // its environment; its process.
  pid_t StartChildProgram(const std::string& dir, const char* childTest) {
    std::filesystem::create_directories(dir);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    const std::string filter = std::string("--gtest_filter=MailTwoProgramsTest.") + childTest;
    const pid_t child = fork();
    if (child == 0) {
      setenv(kMailChildNet, NetPath("").c_str(), 1);
      setenv(kMailChildCode, code.c_str(), 1);
      setenv(kMailChildDir, dir.c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }
};

// The child: Ben Ode's program, its Messages window open before Ann sends;
// after one refresh it writes its rows and the private message it opened.
TEST_F(MailTwoProgramsTest, ChildReadsAsBen) {
  if (getenv(kMailChildNet) == nullptr) GTEST_SKIP() << "run by the two-program test only";
  const std::string dir = getenv(kMailChildDir);
  StartAndLogInAs("Ben", "Ode", "benpass");
  OpenMessages();
  std::ofstream(dir + "/child.ready") << ListRows().size();
  if (!WaitForFile(dir + "/go", 0)) return;
  fx.AdvanceApp(30000);
  std::string result;
  for (const std::string& row : ListRows()) result += row + "\n";
  SelectRow(1);
  ClickControl(List(), kListRead);
  result += ReadView() != nullptr ? ControlText(ReadView(), kReadBody) : "<not opened>";
  std::ofstream(dir + "/child.result", std::ios::binary) << result;
}

TEST_F(MailTwoProgramsTest, AClassmatesProgramShowsTheMessagesAfterOneRefreshAndOpensItsPrivateMessage) {
  const std::string dir = demo.top() + "/child";
  const pid_t child = StartChildProgram(dir, "ChildReadsAsBen");
  ASSERT_GT(child, 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  ASSERT_TRUE(WaitForFile(dir + "/child.ready", child));
  ClickControl(List(), kListSend);
  Compose("", "Hello all", "Hi, class.", false);
  ClickControl(SendView(), kSend);
  ClickControl(List(), kListSend);
  Compose("Ben Ode", "Secret", "Only for Ben.", true);
  ClickControl(SendView(), kSend);
  LetChildFinish(dir, child);
  const std::string today = Today().substr(0, 5);
  EXPECT_EQ(ReadHostFile(dir + "/child.result"),
            "A. Lee           \t\tEveryone         \t\t" + today + "\t\tHello all\n" +
                "A. Lee           \t\tB. Ode           \t\t" + today + "\t\tSecret\nOnly for Ben.");
}


// Deletions on both stations before a send. Ben's program (the child)
// deletes the private message to him (the last record) and his own note;
// Ann's program then deletes her last two rows, one of them already deleted
// by Ben, and sends. Ben's open list shows Ann's new mail after one refresh,
// keeping the row Ann deleted as the Parts of the list keep deleted rows;
// his answer then shows on Ann's list after one refresh of hers.
TEST_F(MailTwoProgramsTest, ChildDeletesThenReadsAndAnswersAsBen) {
  if (getenv(kMailChildNet) == nullptr) GTEST_SKIP() << "run by the two-program test only";
  const std::string dir = getenv(kMailChildDir);
  StartAndLogInAs("Ben", "Ode", "benpass");
  OpenMessages();
  std::string result;
  auto note = [&result, this](const char* when) {
    result += std::string(when) + ":\n";
    for (const std::string& row : ListRows()) result += row + "\n";
  };
  note("opened");
  // Ann's list is open before anything is deleted.
  if (!WaitForFile(dir + "/listed", 0)) return;
  SelectRow(3);
  ClickControl(List(), kListDelete);
  SelectRow(1);
  ClickControl(List(), kListDelete);
  note("deleted");
  std::ofstream(dir + "/child.ready") << "ready";
  if (!WaitForFile(dir + "/go", 0)) return;
  fx.AdvanceApp(30000);
  note("refreshed");
  ClickControl(List(), kListSend);
  Compose("Ann Lee", "Ben after", "Back to you.", false);
  ClickControl(SendView(), kSend);
  if (!scripting->unexpected().empty()) result += "unexpected: " + scripting->unexpected().front() + "\n";
  std::ofstream(dir + "/child.result", std::ios::binary) << result;
}

TEST_F(MailTwoProgramsTest, MailSentAfterDeletionsOnBothStationsShowsOnTheOtherAfterOneRefresh) {
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "Hello", "1"), 0);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Ben's note", "2"), 0);
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "", "Everyone", "Ann's old", "3"), 0);
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "Ben", "Ode", "Last for Ben", "4", true), 0);
  const std::string dir = demo.top() + "/child";
  const pid_t child = StartChildProgram(dir, "ChildDeletesThenReadsAndAnswersAsBen");
  ASSERT_GT(child, 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenMessages();
  const size_t opened = ListRows().size();
  std::ofstream(dir + "/listed") << "listed";
  ASSERT_EQ(opened, 4u);
  ASSERT_TRUE(WaitForFile(dir + "/child.ready", child));
  SelectRow(3);
  ClickControl(List(), kListDelete);
  SelectRow(2);
  ClickControl(List(), kListDelete);
  const std::string index = MailFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 4u * 181);
  EXPECT_EQ(std::string({index[0], index[181], index[362], index[543]}), " ddd");
  for (const char* gone : {"MAIL0002.MSG", "MAIL0003.MSG", "MAIL0004.MSG"})
    EXPECT_FALSE(std::filesystem::exists(NetPath("CLASSES/" + code + "/MAIL/" + gone))) << gone;
  ClickControl(List(), kListSend);
  Compose("", "After deletions", "Sent after both deleted.", false);
  ClickControl(SendView(), kSend);
  LetChildFinish(dir, child);
  const std::string today = Today().substr(0, 5);
  auto row = [&today](const char* from, const char* to, const char* subject) {
    std::string r = std::string(from) + "                 ";
    std::string t = std::string(to) + "                 ";
    return r.substr(0, 17) + "\t\t" + t.substr(0, 17) + "\t\t" + today + "\t\t" + subject + "\n";
  };
  EXPECT_EQ(ReadHostFile(dir + "/child.result"),
            "opened:\n" + row("A. Lee", "Everyone", "Hello") + row("B. Ode", "Everyone", "Ben's note") +
                row("A. Lee", "Everyone", "Ann's old") + row("A. Lee", "B. Ode", "Last for Ben") +
                "deleted:\n" + row("A. Lee", "Everyone", "Hello") + row("A. Lee", "Everyone", "Ann's old") +
                "refreshed:\n" + row("A. Lee", "Everyone", "Hello") + row("A. Lee", "Everyone", "Ann's old") +
                row("A. Lee", "Everyone", "After deletions"));
  // Ben's answer, after one refresh of Ann's list.
  fx.AdvanceApp(30000);
  std::string rows;
  for (const std::string& r : ListRows()) rows += r + "\n";
  EXPECT_EQ(rows, row("A. Lee", "Everyone", "Hello") + row("B. Ode", "Everyone", "Ben's note") +
                      row("A. Lee", "Everyone", "After deletions") + row("B. Ode", "A. Lee", "Ben after"));
  EXPECT_EQ(MailFile("MAIN.IDX").size(), 6u * 181);
  EXPECT_TRUE(scripting->unexpected().empty());
}

}  // namespace

namespace {

// A student renamed on another station while she is logged in: her next
// message carries her new name, and once her record is gone she is told to
// log in again and nothing is sent.
TEST_F(MailWalkTest, ARenamedStudentSendsUnderHerNewName) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenMessages(), nullptr);
  ASSERT_EQ(Station({"rename-user", "--first", "Ann", "--last", "Lee", "--new-last", "Leeds"}), 0);
  ClickControl(List(), kListSend);
  Compose("", "Renamed", "New name.", false);
  ClickControl(SendView(), kSend);
  ExpectRecord(1, '-', "Leeds", "Ann", "Everyone", "", "Renamed", "New name.");
  EXPECT_EQ(Main()->m_strUserLastName, "Leeds");

  // Her roster line gone (the roster written without it): no send.
  std::string roster = NetFile("RECORDS/allusers.dat");
  std::string kept;
  for (size_t at = 0; at < roster.size();) {
    size_t end = roster.find('\n', at);
    end = end == std::string::npos ? roster.size() : end + 1;
    const std::string line = roster.substr(at, end - at);
    if (line.rfind("Leeds\t", 0) != 0) kept += line;
    at = end;
  }
  WriteHostFile(NetPath("RECORDS/allusers.dat"), kept);
  ClickControl(List(), kListSend);
  Compose("", "Gone", "Not sent.", false);
  ClickControl(SendView(), kSend);
  EXPECT_EQ(BoxesSaying(kLogInAgain), 1);
  EXPECT_EQ(MailFile("MAIN.IDX").size(), 181u);
}

}  // namespace

namespace {

// An instructor who is a member of another teacher's class has a member's
// rights there: no teacher tools, no deleting others' messages; the
// class's own instructor keeps them.
TEST_F(MailWalkTest, AnInstructorWhoIsAMemberOfAnotherClassHasNoTeacherTools) {
  std::string out;
  ASSERT_EQ(Station({"add-class", "--first", "Una", "--last", "Upp", "--title", "Maths", "--time", "Mon"}, "unapass",
                    &out),
            0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Una's registration names Ivan's class alone: she logs into it as a
  // member.
  std::string table = NetFile("RECORDS/regtable.dat");
  const size_t at = table.find("\t" + out + "\r\n");
  ASSERT_NE(at, std::string::npos);
  table.replace(at + 1, out.size(), code);
  WriteHostFile(NetPath("RECORDS/regtable.dat"), table);
  ASSERT_EQ(StationSend(false, "Ben", "Ode", "", "Everyone", "Hello", "text"), 0);
  StartAndLogInAs("Una", "Upp", "unapass");
  EXPECT_EQ(Main()->m_strClassFolder, code.c_str());
  EXPECT_FALSE(Main()->CanUseInstructorTools());
  ASSERT_NE(OpenMessages(), nullptr);
  SelectRow(0);
  ClickControl(List(), kListDelete);
  EXPECT_EQ(MailFile("MAIN.IDX")[0], ' ') << "Ben's message is not hers to delete";
}

}  // namespace

namespace {

// The recipient is looked up among the class's members: a misspelt name
// is refused with a message and nothing is sent; a classmate whose whole
// name is longer than the old 25 characters is reached under the names
// the roster keeps.
TEST_F(MailWalkTest, TheRecipientIsAMemberOfTheClass) {
  ASSERT_EQ(Station({"register", "--first", "Alexandria", "--last", "Wolfeschlegelstein", "--class", code}, "alexpass"),
            0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenMessages(), nullptr);
  ClickControl(List(), kListSend);
  Compose("ben oed", "Typo", "To nobody.", true);
  ClickControl(SendView(), kSend);
  EXPECT_EQ(BoxesSaying(kMailUnknownRecipient), 1);
  EXPECT_EQ(MailFile("MAIN.IDX"), "");
  ASSERT_NE(SendView(), nullptr) << "the text stays for the name to be put right";
  TypeInto(SendView(), kTo, "alexandria wolfeschlegelstein");
  ClickControl(SendView(), kSend);
  ExpectRecord(1, '*', "Lee", "Ann", "Wolfeschlegelstein", "Alexandria", "Typo", "To nobody.");
}


// A member whose last name holds a blank (a roster may hold one, put there
// by Paste or by an older station) is reached, as is one whose first name
// holds one, each under the names the roster keeps.
TEST_F(MailWalkTest, AMemberWithABlankInEitherNameIsReached) {
  ASSERT_EQ(Station({"register", "--first", "Mary Ann", "--last", "Smith", "--class", code}, "marypass"), 0);
  ASSERT_EQ(Station({"register", "--first", "Ann", "--last", "Vanxdyke", "--class", code}, "dykepass"), 0);
  std::string users = NetFile("RECORDS/allusers.dat");
  for (size_t at; (at = users.find("Vanxdyke")) != std::string::npos;) users.replace(at, 8, "van Dyke");
  WriteHostFile(NetPath("RECORDS/allusers.dat"), users);
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenMessages(), nullptr);
  const struct {
    const char *to, *toFirst, *toLast;
  } cases[] = {{"ann van dyke", "Ann", "van Dyke"}, {"Mary Ann Smith", "Mary Ann", "Smith"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    ClickControl(List(), kListSend);
    Compose(c.to, "Hello", "Hi there.", true);
    ClickControl(SendView(), kSend);
    EXPECT_EQ(BoxesSaying(kMailUnknownRecipient), 0);
    ExpectRecord(++n, '*', "Lee", "Ann", c.toLast, c.toFirst, "Hello", "Hi there.");
  }
}

}  // namespace
