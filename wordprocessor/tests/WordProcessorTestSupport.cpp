// The word processor's window-test fixture (see WordProcessorTestSupport.h).
#include "wordprocessor/tests/WordProcessorTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/testing/Files.h"
#include "platform/win32/kernel/drives.h"

// Starts the application with a student logged in and turns each user action into the message or
// call that a test needs. Windows are opened through document templates, and the message loop is
// then run so that pending work is finished before a helper returns. Text and selections are read
// from the control by message, and file helpers translate Windows paths to host paths first. The
// script member is built on fx, which the base class has already constructed.
WordProcessorTest::WordProcessorTest() : script(fx) {}

// The order matters: the classroom is written before the application starts, and the user folder
// is asked of the main window, so it can be created only after the start and the login.
void WordProcessorTest::SetUp() {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  std::filesystem::create_directories(Host(UserFolder()));
}

CVskPgView* WordProcessorTest::OpenNew() { return OpenWith(app->m_pWordProcessorTemplate, ""); }

// An empty path becomes null, which makes the template create a new document. The result is null
// when opening fails or the first view is of another kind; views derived from CVskPgView, such as
// the lesson view, are accepted.
CVskPgView* WordProcessorTest::OpenWith(CDocTemplate* pTemplate, const std::string& windowsPath) {
  app->m_pNextViewClass = nullptr;
  CDocument* pDoc = pTemplate->OpenDocumentFile(windowsPath.empty() ? nullptr : windowsPath.c_str());
  fx.RunApp();
  if (pDoc == nullptr) return nullptr;
  POSITION pos = pDoc->GetFirstViewPosition();
  CView* pView = pos != nullptr ? pDoc->GetNextView(pos) : nullptr;
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CVskPgView)) ? static_cast<CVskPgView*>(pView) : nullptr;
}

CVskPgView* WordProcessorTest::OpenAdjunct(int nMode, const std::string& windowsPath) {
  // CADJPageDoc copies this mode in its constructor, so it must be set before the template creates
  // the document.
  app->m_nAdjunctDocMode = nMode;
  app->m_bOpeningTool = TRUE;
  CVskPgView* pView = OpenWith(app->m_pAdjunctDocTemplate, windowsPath);
  app->m_bOpeningTool = FALSE;
  return pView;
}

std::string WordProcessorTest::UserFolder() const { return static_cast<LPCTSTR>(Main()->GetUserFolder()); }

std::string WordProcessorTest::Host(const std::string& windowsPath) {
  char buffer[1024] = {};
  KernelWindowsPathToHost(windowsPath.c_str(), buffer, sizeof buffer);
  return buffer;
}

std::string WordProcessorTest::ReadHost(const std::string& windowsPath) {
  return kestrane_testing::ReadFile(Host(windowsPath));
}

void WordProcessorTest::WriteHost(const std::string& windowsPath, const std::string& bytes) {
  // Binary mode keeps the bytes untranslated, and the temporary stream closes at the end of the
  // statement, so the file is complete on return.
  std::ofstream(Host(windowsPath), std::ios::binary) << bytes;
}

bool WordProcessorTest::HostExists(const std::string& windowsPath) { return std::filesystem::exists(Host(windowsPath)); }

std::string WordProcessorTest::Text(CWnd* pControl) {
  const int n = static_cast<int>(pControl->SendMessage(RTM_GET_TEXT_LENGTH));
  // WM_GETTEXT counts the terminator in the buffer size but not in its result: "Wurds" needs 6
  // bytes and returns 5, and the resize drops the extra one.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(pControl->SendMessage(WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
  return s;
}

void WordProcessorTest::Select(CWnd* pControl, int a, int b) {
  SelectionPair p{a, b};
  pControl->SendMessage(RTM_SET_SELECTION, TRUE, reinterpret_cast<LPARAM>(&p));
}

SelectionPair WordProcessorTest::Sel(CWnd* pControl) {
  // Starting from -1 keeps an unanswered message from passing for a caret at 0.
  SelectionPair p{-1, -1};
  pControl->SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
  return p;
}

POINT WordProcessorTest::CharPoint(CWnd* pControl, int offset) {
  CharRectRequest r{};
  r.offset = offset;
  pControl->SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
  // One pixel in from the left edge and halfway down lands inside the character, not on its border
  // with the one before.
  return POINT{r.left + 1, (r.top + r.bottom) / 2};
}

void WordProcessorTest::Type(CView* pView, const std::string& text) {
  pView->SetFocus();
  fx.TypeText(text);
}

void WordProcessorTest::Command(CView* pView, UINT nID) {
  pView->GetParentFrame()->SendMessage(WM_COMMAND, nID, 0);
  fx.RunApp();
}

bool WordProcessorTest::Enabled(CView* pView, UINT nID) {
  CCmdUI ui;
  ui.m_nID = nID;
  // TRUE makes a command that nobody handles come out disabled.
  ui.DoUpdate(pView->GetParentFrame(), TRUE);
  return ui.m_bEnabled;
}

bool WordProcessorTest::CloseFrame(CFrameWnd* pFrame) {
  // The handle is kept because the frame object may be gone once the loop has run. A refused close
  // leaves the window alive and gives false.
  const HWND h = pFrame->m_hWnd;
  ::PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  return !::IsWindow(h);
}

std::string WordProcessorTest::NativeDocumentBytes(const std::string& text) {
  CVskPgView* pView = OpenNew();
  pView->SendMessage(RTM_SELECT_ALL, TRUE);
  // The insert record is a 4-byte length followed by the characters without a terminator, so
  // "Shared words." makes 17 bytes starting with the count 13.
  std::string rec(4 + text.size(), '\0');
  const int32_t n = static_cast<int32_t>(text.size());
  std::memcpy(rec.data(), &n, 4);
  std::memcpy(rec.data() + 4, text.data(), text.size());
  pView->SendMessage(RTM_INSERT_TEXT, TRUE, reinterpret_cast<LPARAM>(rec.data()));
  const std::string scratch = UserFolder() + "SCRATCH.PGF";
  pView->GetDocument()->WriteFile(pView, scratch.c_str(), "PGF");
  std::string bytes = ReadHost(scratch);
  ::DeleteFileA(scratch.c_str());
  // Marked unchanged so that the scratch document can be dropped without a question about saving.
  pView->SetModified(FALSE);
  pView->GetDocument()->OnCloseDocument();
  fx.RunApp();
  return bytes;
}

std::vector<std::string> WordProcessorTest::BoxesSince(size_t from) const {
  // The start is clamped, so a count beyond the list gives an empty result.
  std::vector<std::string> all = BoxTexts();
  return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
}
