// The Reflect stage and the Word Processing Tips: the reflection typed is
// kept as exactly its bytes (CR LF, no terminator) and comes back with the
// caret at its end; a file that could not be read is never written over; a
// failed save offers Retry; printing puts a line every 100 units, in the
// page's picture and in the PDF's text, and starts new pages rather than
// losing lines; the tips screen shows its pages and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/WordPTip.h"
#include "resources/resource.h"
#include "app/WriteAss.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/host/Surface.h"
#include "platform/testing/PdfText.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/gdi/printer_recorder.h"
#include "platform/win32/help/recorder.h"
#include "base/windows/AssignmentContext.h"
#include "base/PackedDib.h"
#include "base/windows/ShellWindowMessages.h"
#include "wordprocessor/SafeSave.h"

namespace {

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

// 1,470 bytes of answers with a run of 16 zero bytes at 300: the box cannot
// show a zero, so the file is damage to name, never an end of the text.
std::string WithZeroRun() {
  std::string s;
  while (s.size() < 1470) s += "I learned to wait for the beans to come up. ";
  s.resize(1470);
  s.replace(300, 16, std::string(16, '\0'));
  return s;
}

class ReflectionWalkTest : public LessonTest {
 protected:
  // The student's folder of the assignment, as the navigator makes it.
  static void MakeAssignmentFolder() { WriteFile(g_strStudentAssignmentDir + "KEEP.TXT", ""); }
  CReflect* OpenReflect() {
    return dynamic_cast<CReflect*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CReflect), 6, 18));
  }
  static CString ReflectionFile() { return g_strStudentAssignmentDir + g_strReflectFile; }
  // The host path of a file on the classroom drive N:.
  fs::path Host(const CString& windowsPath) const {
    std::string path(windowsPath);
    for (char& c : path)
      if (c == '\\') c = '/';
    return fs::path(demo.top()) / "net" / path.substr(3);
  }
  void Close() {
    ActiveChild()->SendMessage(WM_CLOSE);
    fx.RunApp();
  }
  // The host path of a PDF printed to the classroom drive's top.
  // In the student's own folder, where a student may write.
  fs::path PdfPath(const std::string& name) const { return fs::path(demo.top()) / "net/USERS/STUDE002" / name; }
  // Prints the reflection to a PDF file through the print dialog (the PDF
  // printer, then the file's name); the number of pages pdfinfo counts in
  // the file.
  int PrintToPdf(const std::string& name) {
    fs::create_directories(PdfPath(name).parent_path());
    Scripting scripting(fx);
    scripting.WorkCommonDialog({[](HWND dlg) {
      constexpr int kPrinters = 0x473;
      const LRESULT n = ::SendDlgItemMessageA(dlg, kPrinters, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < n; ++i) {
        char buf[256] = "";
        ::SendDlgItemMessageA(dlg, kPrinters, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        if (std::string(buf) == kGdiPdfPrinterName)
          ::SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\" + name);
    ActiveView()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
    const fs::path pdf = PdfPath(name);
    if (!fs::exists(pdf)) return 0;
    FILE* p = ::popen(("pdfinfo '" + pdf.string() + "' | grep '^Pages:'").c_str(), "r");
    if (p == nullptr) return 0;
    char line[128] = "";
    const bool bRead = std::fgets(line, sizeof line, p) != nullptr;
    ::pclose(p);
    return bRead ? std::atoi(line + 6) : 0;
  }
  // The printed lines of a page: for each band of ink, where it starts and
  // how far right it reaches.
  struct InkLine {
    int top, right;
  };
  static std::vector<InkLine> InkLines(const HostSurface* page) {
    std::vector<InkLine> lines;
    bool inInk = false;
    for (int y = 0; y < HostSurfaceHeight(page); ++y) {
      int right = -1;
      for (int x = HostSurfaceWidth(page) - 1; x >= 0 && right < 0; --x)
        if ((HostSurfacePixel(page, x, y) & 0xFF) < 0x80) right = x;
      if (right >= 0 && !inInk) lines.push_back({y, right});
      if (right >= 0 && inInk) lines.back().right = std::max(lines.back().right, right);
      inInk = right >= 0;
    }
    return lines;
  }
};

TEST_F(ReflectionWalkTest, TypedAnswersAreKeptAsTheirBytesAndComeBackWithTheCaretAtTheEnd) {
  InstallDemoLessons();
  OpenAssignment(1);
  MakeAssignmentFolder();
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_STREQ(title, "Publishing: Reflect");
  EXPECT_NE(std::string(EngineText(pView->m_paneLesson)).find("Reflect on your writing"), std::string::npos);
  EXPECT_EQ(::GetFocus(), pView->m_editReflection.GetSafeHwnd());
  fx.TypeText("The interview.");
  fx.PressKey(VK_RETURN);
  fx.TypeText("Next time: more quotes.");
  Picture("reflection");
  Close();
  EXPECT_EQ(ReadFile(ReflectionFile()), "The interview.\r\nNext time: more quotes.");
  EXPECT_FALSE(Exists(SafeSaveTempPath(ReflectionFile())));

  // Reopened: the saved text, the caret at its end; closed unchanged, the
  // file is not written again.
  pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  CString text;
  pView->m_editReflection.GetWindowText(text);
  EXPECT_STREQ(text, "The interview.\r\nNext time: more quotes.");
  int nStart = -1, nEnd = -1;
  pView->m_editReflection.GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, text.GetLength());
  EXPECT_EQ(nEnd, text.GetLength());
  const auto stamp = fs::last_write_time(Host(ReflectionFile()));
  Close();
  EXPECT_EQ(fs::last_write_time(Host(ReflectionFile())), stamp);

  // A file holding a zero byte is damaged: it is not shown cut at the
  // zero (a save would then write the cut text over it), and it stays.
  WriteFile(ReflectionFile(), std::string("before\0after", 12));
  pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  pView->m_editReflection.GetWindowText(text);
  EXPECT_STREQ(text, "");
  Close();
  EXPECT_EQ(ReadFile(ReflectionFile()), std::string("before\0after", 12));
}

TEST_F(ReflectionWalkTest, AFileThatCouldNotBeReadIsNeverWrittenOver) {
  InstallDemoLessons({"TEXT"});  // the screen's own page, so the one box is the reflection's
  OpenAssignment(3);
  WriteFile(ReflectionFile(), "last week's answers");
  // Another program holds the file with no sharing while the screen opens.
  HANDLE hHeld = ::CreateFileA(ReflectionFile(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
  const size_t boxes = fx.ShownBoxes().size();
  CReflect* pView = OpenReflect();
  ::CloseHandle(hHeld);
  ASSERT_NE(pView, nullptr);
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text.rfind("Can not open:\r\nN:\\", 0), 0u) << fx.ShownBoxes().back().text;
  EXPECT_NE(fx.ShownBoxes().back().text.find("3REFLECT.TXT"), std::string::npos);
  fx.TypeText("new answers");
  Close();
  EXPECT_EQ(ReadFile(ReflectionFile()), "last week's answers");
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 2) << "told that the typing was not saved";
  EXPECT_NE(fx.ShownBoxes().back().text.find("not saved"), std::string::npos);
}

// Answers holding a zero byte were read up to it, and the next save wrote
// the cut text over the whole (1,470 bytes became 301).
TEST_F(ReflectionWalkTest, AnswersHoldingAZeroByteAreRefusedAndKeptWhole) {
  InstallDemoLessons({"TEXT"});
  OpenAssignment(3);
  const std::string answers = WithZeroRun();
  WriteFile(ReflectionFile(), answers);
  const size_t boxes = fx.ShownBoxes().size();
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text.rfind("Can not open: N:\\", 0), 0u) << fx.ShownBoxes().back().text;
  fx.TypeText("x");
  Close();
  EXPECT_EQ(ReadFile(ReflectionFile()), answers);
}

TEST_F(ReflectionWalkTest, ASaveThatFailsWhileClosingOffersRetryAndCancel) {
  OpenAssignment(2);
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  // The student's assignment folder goes away while the screen is open.
  fs::remove_all(fs::path(demo.top()) / "net/USERS/STUDE002");
  fx.TypeText("an answer");
  const size_t boxes = fx.ShownBoxes().size();
  fx.AnswerMessageBoxes({IDRETRY, IDCANCEL});
  Close();
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 2) << "asked again after Retry";
  CString path = ReflectionFile();
  path.MakeUpper();
  EXPECT_EQ(fx.ShownBoxes().back().text, "Can not open:\r\n" + std::string(path) + "\r\nfor saving.");
  EXPECT_EQ(fx.ShownBoxes().back().type & 0xF, static_cast<unsigned>(MB_RETRYCANCEL));
}

TEST_F(ReflectionWalkTest, PrintingPutsALineEveryHundredUnitsAndLosesNoneOverPages) {
  OpenAssignment(1);
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  pView->m_editReflection.SetWindowText("first line\r\nsecond line\r\nthird line");
  GdiPrintRecorderEnable(true);
  EXPECT_EQ(PrintToPdf("SHORT.PDF"), 1);
  {
    const auto& docs = GdiPrintRecorderDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].docName, "Vesk Login");
    ASSERT_EQ(docs[0].pages.size(), 1u);
    // The three lines' ink starts in the bands from y 100, 200 and 300.
    const std::vector<InkLine> lines = InkLines(docs[0].pages[0]);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(lines[i].top, 100 * (i + 1)) << "line " << i + 1;
      EXPECT_LT(lines[i].top, 100 * (i + 1) + 50) << "line " << i + 1;
    }
  }
  {
    // The file carries the lines as text: each line's words on one row, the
    // rows' tops at 100, 200 and 300 device units (300 to the inch, a point
    // 1/72 inch) below the printable area's corner, a quarter inch into the
    // paper, and at 100 units from its left.
    const auto pages = kestrane_testing::PdfWordsByPage(PdfPath("SHORT.PDF").string());
    ASSERT_EQ(pages.size(), 1u);
    const char* words[] = {"first", "line", "second", "line", "third", "line"};
    ASSERT_EQ(pages[0].size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      const kestrane_testing::PdfWord& w = pages[0][i];
      EXPECT_EQ(w.text, words[i]);
      // At the size a draft prints: the word's box (the face's ascent and
      // descent, about 1.1 times its size) tells the type size.
      const double points = (w.yMax - w.yMin) / 1.1;
      EXPECT_GE(points, 9.0) << w.text << ": type too small";
      EXPECT_LE(points, 14.0) << w.text << ": type too large";
      const int nLine = static_cast<int>(i / 2) + 1;
      EXPECT_NEAR(w.yMin, (75 + 100 * nLine) * 72.0 / 300, 1.5) << w.text << " of line " << nLine;
      if (i % 2 == 0) { EXPECT_NEAR(w.xMin, (75 + 100) * 72.0 / 300, 1.0) << w.text; }
    }
  }

  // Sixty lines: several pages, every line once, in order. Line i has
  // i % 5 + 1 letters, so the order shows in the widths.
  std::string text;
  for (int i = 0; i < 60; ++i) text += std::string(static_cast<size_t>(i % 5 + 1), 'W') + (i < 59 ? "\r\n" : "");
  pView->m_editReflection.SetWindowText(text.c_str());
  GdiPrintRecorderClear();
  const int nPdfPages = PrintToPdf("LONG.PDF");
  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_GT(docs[0].pages.size(), 1u);
  EXPECT_EQ(nPdfPages, static_cast<int>(docs[0].pages.size()));
  std::vector<int> widths;
  for (const HostSurface* page : docs[0].pages) {
    const std::vector<InkLine> lines = InkLines(page);
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(lines[0].top, 100) << "each page starts at the top margin";
    EXPECT_LT(lines[0].top, 150);
    for (const InkLine& line : lines) widths.push_back(line.right);
  }
  GdiPrintRecorderEnable(false);
  // The file's text holds every line, in order, each page's first line at
  // the top margin.
  const auto pages = kestrane_testing::PdfWordsByPage(PdfPath("LONG.PDF").string());
  ASSERT_EQ(static_cast<int>(pages.size()), nPdfPages);
  std::vector<std::string> printed;
  for (const auto& page : pages) {
    ASSERT_FALSE(page.empty());
    EXPECT_NEAR(page[0].yMin, (75 + 100) * 72.0 / 300, 1.5);
    for (const auto& w : page) printed.push_back(w.text);
  }
  ASSERT_EQ(printed.size(), 60u);
  for (size_t i = 0; i < 60; ++i) EXPECT_EQ(printed[i], std::string(i % 5 + 1, 'W')) << "line " << i;
  ASSERT_EQ(widths.size(), 60u);
  for (int i = 0; i + 1 < 60; ++i) {
    if (i % 5 != 4) { EXPECT_LT(widths[i], widths[i + 1]) << "line " << i; }
    if (i + 5 < 60) { EXPECT_EQ(widths[i], widths[i + 5]) << "line " << i; }
  }
}

TEST_F(ReflectionWalkTest, TipsShowTheirPagesAndPictures) {
  InstallDemoLessons();
  OpenAssignment(1);
  auto* pView = dynamic_cast<CWordPTip*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CWordPTip), 4, 14));
  ASSERT_NE(pView, nullptr) << "the screen stays open: its pictures are there";
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_STREQ(title, "Revising: Word Processing Tips");
  EXPECT_NE(std::string(EngineText(pView->m_paneTop)).find("Word Processing Tips"), std::string::npos);
  EXPECT_NE(std::string(EngineText(pView->m_paneBottom)).find("Select before you change."), std::string::npos);
  const auto size = [](HGLOBAL hDib) {
    const void* pHeader = ::GlobalLock(hDib);
    const std::pair<int, int> wh{pHeader ? GetDibWidth(pHeader) : 0, pHeader ? GetDibHeight(pHeader) : 0};
    ::GlobalUnlock(hDib);
    return wh;
  };
  EXPECT_EQ(size(pView->m_hDib), std::make_pair(140, 96));
  EXPECT_EQ(size(pView->m_hPicture), std::make_pair(172, 21));
  CString hint;
  pView->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
  EXPECT_STREQ(hint, "Word Processing Tips");
  const size_t asked = HelpRecorderRequests().size();
  pView->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  ASSERT_GT(HelpRecorderRequests().size(), asked);
  EXPECT_EQ(HelpRecorderRequests().back().data, 11800u);
  Picture("tips");
}

}  // namespace

namespace {

TEST_F(ReflectionWalkTest, EditCommandsFollowTheFocusWindow) {
  OpenAssignment(1);
  MakeAssignmentFolder();
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  fx.TypeText("some words");
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(::GlobalLock(hText), "paste", 6);
  ::GlobalUnlock(hText);
  ::SetClipboardData(CF_TEXT, hText);
  ::CloseClipboard();
  // In the edit: Paste and Select All work on it; with the whole text
  // selected, collapsing the focus edit's selection puts the caret at 0.
  EXPECT_TRUE(AfxIsCommandEnabled(Main(), ID_EDIT_PASTE));
  Main()->SendMessage(WM_COMMAND, ID_SELECT_ALL, 0);
  int nStart = -1, nEnd = -1;
  pView->m_editReflection.GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 0);
  EXPECT_EQ(nEnd, 10);
  EXPECT_TRUE(AfxIsCommandEnabled(Main(), ID_EDIT_COPY));
  CollapseFocusEditSelection();
  pView->m_editReflection.GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 0);
  EXPECT_EQ(nEnd, 0);
  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_EDIT_COPY)) << "nothing selected";
  // In the lesson pane (not an edit): Paste is off, and collapsing does nothing.
  pView->m_paneLesson.SetFocus();
  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_EDIT_PASTE));
  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_SELECT_ALL));
  pView->m_editReflection.SetSel(2, 5, TRUE);
  CollapseFocusEditSelection();
  pView->m_editReflection.GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 2);
  EXPECT_EQ(nEnd, 5);
}

TEST_F(ReflectionWalkTest, ComingBackToTheWindowKeepsTheCaretAndSelectionLeft) {
  OpenAssignment(1);
  MakeAssignmentFolder();
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  fx.TypeText("my answer here");
  struct Case {
    int start, end;
  } cases[] = {{3, 3}, {3, 9}, {0, 0}};
  for (const Case& c : cases) {
    pView->m_editReflection.SetSel(c.start, c.end, TRUE);
    // Another top-level window (as the dictionary is) takes the activation,
    // then closes and the program's window is active again.
    HWND other = ::CreateWindowA("STATIC", "Dictionary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 120, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(other, nullptr);
    ::SetActiveWindow(other);
    ::SetFocus(other);
    fx.RunApp();
    EXPECT_NE(::GetFocus(), pView->m_editReflection.GetSafeHwnd());
    ::DestroyWindow(other);
    ::SetActiveWindow(Main()->GetSafeHwnd());
    fx.RunApp();
    EXPECT_EQ(::GetFocus(), pView->m_editReflection.GetSafeHwnd());
    int nStart = -1, nEnd = -1;
    pView->m_editReflection.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, c.start);
    EXPECT_EQ(nEnd, c.end);
  }
  // After the last return the next key goes in at the caret (0) rather
  // than replacing the answer.
  fx.TypeText("!");
  CString text;
  pView->m_editReflection.GetWindowText(text);
  EXPECT_STREQ(text, "!my answer here");
}

// Next on the last stage tells the student the assignment is done: the
// message stands clear of the answer box, so the answer just typed stays in
// sight under it (it is saved as the window then closes).
bool g_realBox = false;
// The box shown for real (its own modal loop runs, as in the program).
int RealBox(HWND hOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  if (!g_realBox) return IDOK;
  return ::MessageBoxA(hOwner, lpszText, lpszCaption, nType);
}

TEST_F(ReflectionWalkTest, TheAnswerStaysInSightUnderTheEndOfAssignmentMessage) {
  OpenAssignment(1);
  MakeAssignmentFolder();
  CReflect* pView = OpenReflect();
  ASSERT_NE(pView, nullptr);
  const std::string typed = "I learned to ask better questions.";
  fx.TypeText(typed);
  const HWND hEdit = pView->m_editReflection.GetSafeHwnd();
  std::string inBox = "<no message>";
  CRect rcBox, rcAnswer;
  fx.AdvanceApp(500);
  Scripting scripting(fx);
  scripting.AnswerMessageBox(IDOK, 400);
  fx.At(200, [&] {
    const HWND hBox = ::GetActiveWindow();
    if (hBox == nullptr || hBox == Main()->GetSafeHwnd()) return;
    ::GetWindowRect(hBox, &rcBox);
    ::GetWindowRect(hEdit, &rcAnswer);
    char text[256] = {};
    ::GetWindowTextA(hEdit, text, sizeof text);
    inBox = text;
  });
  AfxSetShowMessageBox(&RealBox);
  g_realBox = true;
  g_pWriteAss->SendMessage(WM_COMMAND, ID_ASSIGNMENT_NEXT, 0);
  fx.RunApp();
  // (Later boxes are answered OK by the same hook.)
  g_realBox = false;
  EXPECT_TRUE(scripting.unexpected().empty());
  ASSERT_EQ(scripting.messageBoxes().size(), 1u);
  EXPECT_EQ(inBox, typed);
  ASSERT_FALSE(rcBox.IsRectEmpty()) << "no message box stood over the screen";
  CRect overlap;
  EXPECT_FALSE(overlap.IntersectRect(rcBox, rcAnswer))
      << "the message (" << rcBox.left << "," << rcBox.top << "-" << rcBox.right << "," << rcBox.bottom
      << ") covers the answer (" << rcAnswer.left << "," << rcAnswer.top << "-" << rcAnswer.right << ","
      << rcAnswer.bottom << ")";
  EXPECT_EQ(ReadFile(ReflectionFile()), typed);
}

}  // namespace
