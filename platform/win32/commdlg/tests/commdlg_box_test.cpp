// The common dialogs' windows where their texts are long: a folder line
// shortened in the middle to fit, drop-down lists as wide as their widest
// file type or printer, and the PDF printer's "Print To File" box opening
// where the user's documents are rather than in the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/commdlg/commdlg.h"
#include "platform/win32/commdlg/commdlg_ui.h"
#include "platform/win32/commdlg/filedialogfolder.h"
#include "platform/win32/controls/combowidth.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/user/tests/recorder.h"

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;
using user::FitFolderLine;

namespace {

constexpr int kFileName = 0x480, kFolderLine = 0x440, kTypes = 0x470, kDrives = 0x471, kPrinters = 0x473;

// Every character 6 pixels wide: the shortening rule without a font.
int SixEach(const std::string& text, void*) { return static_cast<int>(text.size()) * 6; }

TEST(FolderLine, ShortensInTheMiddleKeepingTheDriveAndTheLastFolders) {
  const std::string deep = "C:\\USERS\\SSTUDENT\\ESSAYS\\DRAFTS";
  const struct {
    std::string folder;
    int chars;  // the room, in characters
    std::string shown;
  } cases[] = {
      {"C:\\", 3, "C:\\"},
      {deep, 31, deep},                                   // fits exactly: unchanged
      {deep, 30, "C:\\...\\SSTUDENT\\ESSAYS\\DRAFTS"},    // the drive and the last three
      {deep, 28, "C:\\...\\ESSAYS\\DRAFTS"},              // the last two
      {deep, 20, "C:\\...\\ESSAYS\\DRAFTS"},
      {deep, 19, "C:\\...\\DRAFTS"},                      // only the last one fits
      {deep, 13, "C:\\...\\DRAFTS"},
      {deep, 12, "C:\\...\\DR..."},                       // not even that: cut at the end
      {"N:\\CLASSES\\A VERY LONG FOLDER NAME", 20, "N:\\...\\A VERY LON..."},
      {"C:\\ONE", 4, "C..."},                             // a name under the root only
  };
  for (const auto& c : cases) {
    std::string shown = FitFolderLine(c.folder, c.chars * 6, SixEach, nullptr);
    EXPECT_EQ(shown, c.shown) << c.folder << " in " << c.chars;
    if (c.chars > 3) { EXPECT_LE(SixEach(shown, nullptr), c.chars * 6) << c.folder << " in " << c.chars; }
  }
}

int TextWidthIn(HWND control, const std::string& text) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

class CommonDialogTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStandardControls();
    test::ForgetWindows();
    root = std::filesystem::absolute(std::string("user_commdlg_") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c");
    std::filesystem::create_directories(root / "n/USERS/SSTUDENT");
    ASSERT_TRUE(KernelSetDrive('C', (root / "c").string().c_str(), DRIVE_FIXED, "KESTRANE"));
    ASSERT_TRUE(KernelSetDrive('N', (root / "n").string().c_str(), DRIVE_REMOTE,
                               "CLASSROOM NETWORK SHARE OF THE WRITING LAB"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    UserSetFileDialogFolder(nullptr);
  }
  void TearDown() override {
    UserSetFileDialogFolder(nullptr);
    UserSetPrintDocument(nullptr);
    KernelClearUserAreas();
    KernelClearDrives();
  }
  std::filesystem::path root;
};

// A table of long file types and deep folders with long names: the folder
// line shows the drive and the last folder, within its box; each drop-down
// list opens as wide as its widest entry, on the screen.
TEST_F(CommonDialogTexts, LongTypesAndFoldersCanBeRead) {
  const std::string longType = "Word Processing Documents with the Teacher's Comments (*.pgf)";
  const std::string filter = longType + std::string(1, '\0') + "*.pgf" + std::string(1, '\0') +
                             "Text Files (*.txt)" + std::string(1, '\0') + "*.txt" + std::string(2, '\0');
  const struct {
    const char* folder;  // under N:
    const char* lastShown;
    bool shortened;
  } cases[] = {
      {"USERS\\SSTUDENT\\MY ESSAYS FOR THE SPRING TERM\\PERSUASIVE WRITING\\FINAL DRAFTS", "\\FINAL DRAFTS", true},
      {"USERS\\SSTUDENT\\A_FOLDER_NAME_FAR_TOO_LONG_TO_SHOW_WHOLE_IN_THE_BOX", "...", true},
      {"USERS\\SSTUDENT", "\\SSTUDENT", false},
  };
  AppFixture app;
  HWND owner = test::MakeTop("owner", 10, 10, 600, 440);
  app.RunUntilIdle();
  int n = 0;
  for (const auto& c : cases) {
    std::string hostFolder = c.folder;
    for (char& ch : hostFolder)
      if (ch == '\\') ch = '/';
    std::filesystem::create_directories(root / "n" / hostFolder);
    Scripting script(app);
    std::string line, picture;
    int lineRoom = 0, lineWidth = 0, typesDropped = 0, typesWidest = 0, drivesDropped = 0, drivesWidest = 0;
    RECT typesList{}, drivesList{};
    script.WorkCommonDialog({[&](HWND dlg) {
      HWND folderLine = GetDlgItem(dlg, kFolderLine), types = GetDlgItem(dlg, kTypes), drives = GetDlgItem(dlg, kDrives);
      char buf[512] = "";
      GetWindowTextA(folderLine, buf, sizeof buf);
      line = buf;
      RECT rc;
      GetClientRect(folderLine, &rc);
      lineRoom = rc.right;
      lineWidth = TextWidthIn(folderLine, line);
      typesWidest = TextWidthIn(types, longType);
      drivesWidest = TextWidthIn(drives, "N: [CLASSROOM NETWORK SHARE OF THE WRITING LAB]");
      typesDropped = static_cast<int>(SendMessageA(types, CB_GETDROPPEDWIDTH, 0, 0));
      drivesDropped = static_cast<int>(SendMessageA(drives, CB_GETDROPPEDWIDTH, 0, 0));
      RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      picture = app.SavePicture(dlg, "pictures/commdlg_long_texts_" + std::to_string(n) + ".png");
      // The lists as a user opens them.
      for (auto [combo, where] : {std::pair{types, &typesList}, std::pair{drives, &drivesList}}) {
        SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        RECT cr;
        GetWindowRect(combo, &cr);
        HWND list = WindowFromPoint(POINT{cr.left + 4, cr.bottom + 4});
        if (list && list != combo) {
          GetWindowRect(list, where);
          UpdateWindow(list);
          app.SavePicture(list, "pictures/commdlg_long_texts_" + std::to_string(n) +
                                    (combo == types ? "_types.png" : "_drives.png"));
        }
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
      }
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }});
    char file[MAX_PATH] = "";
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = owner;
    o.lpstrFilter = filter.c_str();
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    std::string initial = std::string("N:\\") + c.folder;
    o.lpstrInitialDir = initial.c_str();
    o.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    EXPECT_FALSE(GetSaveFileNameA(&o));
    SCOPED_TRACE(c.folder);
    EXPECT_FALSE(picture.empty());
    EXPECT_LE(lineWidth, lineRoom) << line;
    if (c.shortened) {
      EXPECT_EQ(line.rfind("N:\\...\\", 0), 0u) << line;
    } else {
      EXPECT_EQ(line, initial);
    }
    EXPECT_EQ(line.substr(line.size() - std::string(c.lastShown).size()), c.lastShown) << line;
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    for (auto [dropped, widest, list] : {std::tuple{typesDropped, typesWidest, typesList},
                                         std::tuple{drivesDropped, drivesWidest, drivesList}}) {
      EXPECT_GT(dropped, widest);
      EXPECT_EQ(list.right - list.left, std::min(dropped, screen));
      EXPECT_GE(list.left, 0);
      EXPECT_LE(list.right, screen);
    }
    EXPECT_TRUE(script.unexpected().empty());
    ++n;
  }
  DestroyWindow(owner);
}

// The program's own file types show whole in the closed type box, beside
// its drop-down arrow.
TEST_F(CommonDialogTexts, TheProgramsFileTypesShowWholeInTheClosedBox) {
  const char* types[] = {"Word Processing (*.pgf)", "Bibliography (*.bib)", "Text files (*.txt)"};
  std::string filter;
  for (const char* t : types) filter += std::string(t) + std::string(1, '\0') + "*.x" + std::string(1, '\0');
  filter += std::string(1, '\0');
  AppFixture app;
  HWND owner = test::MakeTop("owner", 10, 10, 600, 440);
  app.RunUntilIdle();
  Scripting script(app);
  int room = 0;
  std::vector<int> widths;
  script.WorkCommonDialog({[&](HWND dlg) {
    HWND box = GetDlgItem(dlg, kTypes);
    RECT rc;
    GetClientRect(box, &rc);
    room = rc.right - GetSystemMetrics(SM_CXVSCROLL) - 4;  // the arrow and the text's margins
    for (const char* t : types) widths.push_back(TextWidthIn(box, t));
    app.SavePicture(dlg, "pictures/commdlg_program_types.png");
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  }});
  char file[MAX_PATH] = "";
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = owner;
  o.lpstrFilter = filter.c_str();
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.Flags = OFN_HIDEREADONLY;
  EXPECT_FALSE(GetOpenFileNameA(&o));
  ASSERT_EQ(widths.size(), 3u);
  for (size_t i = 0; i < widths.size(); ++i) EXPECT_LE(widths[i], room) << types[i];
  DestroyWindow(owner);
}

// The PDF printer asks for its file beside the document being printed when
// the user may write there, else in the user's folder (as the program's own
// file dialogs open there); never in the folder a file was last chosen in
// (a class's documents, which the user may read but not write into: the
// save there was refused). Only when nothing is known, in the current
// folder.
TEST_F(CommonDialogTexts, PrintToFileOpensWhereTheUsersDocumentsAre) {
  std::filesystem::create_directories(root / "n/CLASSES/DOCS");
  std::filesystem::create_directories(root / "n/WORK");
  ASSERT_TRUE(KernelAddUserArea("N:\\CLASSES", KERNEL_AREA_READ));
  ASSERT_TRUE(KernelAddUserArea("N:\\USERS\\SSTUDENT", KERNEL_AREA_READ_WRITE));
  AppFixture app;
  HWND owner = test::MakeTop("owner", 10, 10, 600, 440);
  app.RunUntilIdle();
  const struct {
    const char* set;       // what the program gives (nullptr: nothing)
    const char* choose;    // a file chosen in an Open box first (nullptr: none)
    const char* document;  // the document being printed (nullptr: none)
    const char* opensIn;
  } cases[] = {
      {nullptr, nullptr, nullptr, "C:\\"},
      {"N:\\USERS\\SSTUDENT\\", nullptr, nullptr, "N:\\USERS\\SSTUDENT"},
      {"N:\\USERS\\SSTUDENT\\", "N:\\CLASSES\\DOCS\\NOTES.TXT", nullptr, "N:\\USERS\\SSTUDENT"},
      {"N:\\USERS\\SSTUDENT\\", "N:\\CLASSES\\DOCS\\NOTES.TXT", "N:\\WORK\\DRAFT.PGF", "N:\\WORK"},
      {"N:\\USERS\\SSTUDENT\\", nullptr, "N:\\CLASSES\\DOCS\\NOTES.TXT", "N:\\USERS\\SSTUDENT"},
      {nullptr, "N:\\CLASSES\\DOCS\\NOTES.TXT", nullptr, "C:\\"},
  };
  std::ofstream(root / "n/CLASSES/DOCS/NOTES.TXT") << "notes";
  for (const auto& c : cases) {
    UserSetFileDialogFolder(c.set);
    UserSetPrintDocument(c.document);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    if (c.choose) {
      Scripting pick(app);
      pick.AnswerFileDialog(c.choose);
      char file[MAX_PATH] = "";
      OPENFILENAMEA o{};
      o.lStructSize = sizeof o;
      o.hwndOwner = owner;
      o.lpstrFile = file;
      o.nMaxFile = sizeof file;
      o.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
      ASSERT_TRUE(GetOpenFileNameA(&o));
    }
    Scripting script(app);
    script.WorkCommonDialog({[&](HWND dlg) {
      LRESULT pdf = SendDlgItemMessageA(dlg, kPrinters, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(kGdiPdfPrinterName));
      SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(pdf), 0);
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    std::string folderLine, caption;
    script.WorkCommonDialog({[&](HWND dlg) {
                               char buf[256] = "";
                               GetDlgItemTextA(dlg, kFolderLine, buf, sizeof buf);
                               folderLine = buf;
                               GetWindowTextA(dlg, buf, sizeof buf);
                               caption = buf;
                               SetDlgItemTextA(dlg, kFileName, "printed");
                               PostMessageA(dlg, WM_COMMAND, IDOK, 0);
                             }},
                            100, 100);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_NOSELECTION;
    pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
    ASSERT_TRUE(PrintDlgA(&pd)) << c.opensIn;
    EXPECT_EQ(caption, "Print To File");
    EXPECT_EQ(folderLine, c.opensIn);
    std::string output;
    if (auto* dn = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames))) {
      output = reinterpret_cast<const char*>(dn) + dn->wOutputOffset;
      GlobalUnlock(pd.hDevNames);
    }
    EXPECT_EQ(output, std::string(c.opensIn) + (std::string(c.opensIn).back() == '\\' ? "" : "\\") + "printed.pdf");
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    EXPECT_TRUE(script.unexpected().empty()) << c.opensIn;
  }
  DestroyWindow(owner);
}

// A program starts its work (printing, writing a file) as soon as a box is
// answered, with no message loop running until it ends: every window the box
// covered, or that was left to repaint, is painted before the call returns.
TEST_F(CommonDialogTexts, WindowsLeftToPaintArePaintedBeforeTheBoxReturns) {
  AppFixture app;
  HWND owner = test::MakeTop("owner", 10, 10, 600, 440);
  HWND other = test::MakeTop("other", 300, 200, 300, 200);
  app.RunUntilIdle();
  std::map<HWND, int> paints;
  for (HWND w : {owner, other})
    test::SetHandler(w, [&paints](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg == WM_PAINT) ++paints[h];
      return false;
    });
  const struct {
    const char* box;
    std::function<BOOL()> open;
  } boxes[] = {
      {"Save As", [&] {
         char file[MAX_PATH] = "";
         OPENFILENAMEA o{};
         o.lStructSize = sizeof o;
         o.hwndOwner = owner;
         o.lpstrFile = file;
         o.nMaxFile = sizeof file;
         return GetSaveFileNameA(&o);
       }},
      {"Print", [&] {
         PRINTDLGA pd{};
         pd.lStructSize = sizeof pd;
         pd.hwndOwner = owner;
         pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
         return PrintDlgA(&pd);
       }},
      {"Font", [&] {
         LOGFONTA lf{};
         CHOOSEFONTA cf{};
         cf.lStructSize = sizeof cf;
         cf.hwndOwner = owner;
         cf.lpLogFont = &lf;
         cf.Flags = CF_SCREENFONTS;
         return ChooseFontA(&cf);
       }},
  };
  for (const auto& b : boxes) {
    paints.clear();
    Scripting script(app);
    script.WorkCommonDialog({[&](HWND dlg) {
      // Both need painting when the box is answered (the answer comes first).
      InvalidateRect(owner, nullptr, TRUE);
      InvalidateRect(other, nullptr, TRUE);
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_FALSE(b.open()) << b.box;
    RECT pending{};
    for (HWND w : {owner, other}) {
      EXPECT_FALSE(GetUpdateRect(w, &pending, FALSE)) << b.box << " left " << test::NameOf(w) << " unpainted";
      EXPECT_GE(paints[w], 1) << b.box << ": " << test::NameOf(w);
    }
    EXPECT_TRUE(script.unexpected().empty()) << b.box;
  }
  DestroyWindow(other);
  DestroyWindow(owner);
}

}  // namespace
