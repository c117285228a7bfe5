// The common dialogs as a user works them: the file box over the drive
// table (drives with their labels, Windows paths, names that would leave a
// drive refused, the filter shown once, the default extension), the print
// box writing two pages to a PDF file, the "Print Setup" box and the font
// box over the face table. Each box is saved as a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/kernel/drives.h"

namespace {

using kestrane_testing::Scripting;

// Drives each common dialog from inside its own modal loop and checks what it showed and what it
// returned. A test first queues a list of steps with the script, then makes the call that opens
// the box; the steps run with the box's handle while that call is blocked. Values seen in the box
// are copied into locals and compared after the call returns, when the window no longer exists.
// The fixture maps three drive letters to folders under a scratch root, so paths chosen in a box
// can be checked on disk.
constexpr int kFileName = 0x480, kFiles = 0x460, kFolder = 0x440, kTypes = 0x470, kDrives = 0x471;
// Control ids need to be unique only within one box, so kFrom can equal kFileName and kFaces can
// equal kFiles.
constexpr int kPrinters = 0x473, kPages = 0x422, kFrom = 0x480, kTo = 0x481;
constexpr int kFaces = 0x460;

// Returns the entries in display order, so tests can compare whole vectors. CB_GETLBTEXT takes no
// buffer size, so entries must be shorter than 256 bytes; an error count of -1 leaves the result
// empty.
std::vector<std::string> ComboItems(HWND dlg, int id) {
  std::vector<std::string> out;
  LRESULT n = SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buf[256] = "";
    SendDlgItemMessageA(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

std::vector<std::string> ListItems(HWND dlg, int id) {
  std::vector<std::string> out;
  LRESULT n = SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buf[256] = "";
    SendDlgItemMessageA(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

// Text beyond 511 characters is cut, and a control that cannot be read gives an empty string.
std::string Text(HWND dlg, int id) {
  char buf[512] = "";
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// Types a name into the name box and presses Enter, as a user does.
std::function<void(HWND)> TypeAndEnter(const std::string& text, int box = kFileName) {
  // Captured by value, because the step runs long after the arguments are gone.
  return [text, box](HWND dlg) {
    SetFocus(GetDlgItem(dlg, box));
    // Selects the whole field, so typing replaces what the last step left there.
    SendDlgItemMessageA(dlg, box, EM_SETSEL, 0, -1);
    Scripting::Type(text);
    Scripting::Key(VK_RETURN);
  };
}

class CommonDialogBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running; Ofn and several tests need the main
    // window to exist.
    ASSERT_TRUE(fx.Start(&app));
    // The test's name is part of the folder, so the tests do not share files.
    root = std::filesystem::absolute(std::string("afx_common_boxes_") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run left behind, such as a saved file that would change what a box
    // shows.
    std::filesystem::remove_all(root);
    for (const char* d : {"c/USERS/SAM", "d/KESTRANE", "n/CLASSES"}) std::filesystem::create_directories(root / d);
    // One file matches the *.bib filter and one does not, so the list shows whether the filter
    // works.
    std::ofstream(root / "c/USERS/paper.bib") << "bib";
    std::ofstream(root / "c/USERS/notes.txt") << "txt";
    ASSERT_TRUE(KernelSetDrive('C', (root / "c").string().c_str(), DRIVE_FIXED, "KESTRANE"));
    ASSERT_TRUE(KernelSetDrive('D', (root / "d").string().c_str(), DRIVE_CDROM, "VRANK1_WIN"));
    ASSERT_TRUE(KernelSetDrive('N', (root / "n").string().c_str(), DRIVE_REMOTE, "CLASSROOM"));
    std::filesystem::create_directories("pictures");
  }
  void TearDown() override {
    // Windows are closed while the drive table they may refer to still exists.
    fx.CloseAll();
    KernelClearDrives();
  }
  // The returned structure points into the fixture's file buffer, so it must not outlive the
  // fixture, and a second call clears the first result.
  OPENFILENAMEA Ofn(DWORD flags) {
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
    // Pairs of label and pattern, each ended by a zero; the literal's own zero adds the second one
    // that ends the list.
    o.lpstrFilter = "Bibliography (*.bib)\0*.bib\0All Files (*.*)\0*.*\0";
    // Counts from 1, so this is the first pair.
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.lpstrInitialDir = "C:\\USERS";
    o.lpstrDefExt = "bib";
    o.Flags = flags;
    // The buffer is also input: text in it would be taken as the initial file name.
    file[0] = 0;
    return o;
  }
  // Declared before fx, so that fx, which was started with it, is destroyed first.
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  std::filesystem::path root;
  char file[MAX_PATH];
};

TEST_F(CommonDialogBoxes, OpenShowsOnlyTheDriveTableAndRefusesNamesOutsideIt) {
  Scripting script(fx);
  std::vector<std::string> drives, types, files, folderLine;
  std::string picture;
  // One answer for each of the three names that will be refused.
  script.AnswerMessageBox(IDOK, 50);
  script.AnswerMessageBox(IDOK, 50);
  script.AnswerMessageBox(IDOK, 50);
  // Queued before the box opens, because GetOpenFileNameA does not return until it is closed.
  script.WorkCommonDialog(
      {[&](HWND dlg) {
         drives = ComboItems(dlg, kDrives);
         types = ComboItems(dlg, kTypes);
         files = ListItems(dlg, kFiles);
         folderLine.push_back(Text(dlg, kFolder));
         char caption[64];
         GetWindowTextA(dlg, caption, sizeof caption);
         folderLine.push_back(caption);
         picture = RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         fx.SavePicture(dlg, "pictures/common_dialog_open.png");
       },
       TypeAndEnter("..\\..\\..\\etc\\passwd"), TypeAndEnter("/etc/passwd"), TypeAndEnter("Z:\\etc\\passwd"),
       TypeAndEnter("paper")},
      100, 400);
  OPENFILENAMEA o = Ofn(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  ASSERT_TRUE(GetOpenFileNameA(&o));
  // The three refused names left the box open; "paper" was then accepted and completed with the
  // default extension.
  EXPECT_STREQ(file, "C:\\USERS\\paper.bib");
  EXPECT_EQ(drives, (std::vector<std::string>{"C: [KESTRANE]", "D: [VRANK1_WIN]", "N: [CLASSROOM]"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Bibliography (*.bib)", "All Files (*.*)"}));
  EXPECT_EQ(files, (std::vector<std::string>{"paper.bib"}));
  EXPECT_EQ(folderLine, (std::vector<std::string>{"C:\\USERS", "Open"}));
  ASSERT_EQ(script.messageBoxes().size(), 3u);
  for (const auto& box : script.messageBoxes())
    EXPECT_NE(box.text.find("The above file name is invalid."), std::string::npos) << box.text;
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(picture.empty());
}

TEST_F(CommonDialogBoxes, SaveAsAddsTheDefaultExtensionAndFoldersChangeByDoubleClick) {
  Scripting script(fx);
  std::vector<std::string> folders;
  // RDW_UPDATENOW paints the box and its controls before the call returns, so the picture shows
  // their current state.
  script.WorkCommonDialog({[&](HWND dlg) { RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         fx.SavePicture(dlg, "pictures/common_dialog_save_as.png"); },
                           TypeAndEnter("SAM"),  // a folder's name opens it
                           [&](HWND dlg) { folders.push_back(Text(dlg, kFolder)); }, TypeAndEnter("essay")},
                          100, 200);
  // The overwrite prompt stays silent because essay.bib does not exist yet; a prompt would have no
  // scripted answer.
  OPENFILENAMEA o = Ofn(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
  o.lpstrTitle = "Save As";
  ASSERT_TRUE(GetSaveFileNameA(&o));
  // Entering "SAM" moved the box into that folder without closing it, so "essay" is resolved
  // there.
  EXPECT_STREQ(file, "C:\\USERS\\SAM\\essay.bib");
  EXPECT_EQ(folders, (std::vector<std::string>{"C:\\USERS\\SAM"}));
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(CommonDialogBoxes, PrintToThePdfPrinterWritesTheChosenPages) {
  Scripting script(fx);
  std::vector<std::string> printers;
  script.WorkCommonDialog(
      {[&](HWND dlg) {
         // The printer is found by its name in the list rather than by an assumed position.
         printers = ComboItems(dlg, kPrinters);
         for (size_t i = 0; i < printers.size(); ++i)
           if (printers[i] == kGdiPdfPrinterName)
             SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
         // Checks the page range button and clears the others in its group; the two fields below
         // are filled separately.
         CheckRadioButton(dlg, 0x420, kPages, kPages);
         SetDlgItemTextA(dlg, kFrom, "1");
         SetDlgItemTextA(dlg, kTo, "2");
         RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         fx.SavePicture(dlg, "pictures/common_dialog_print.png");
         // Posted rather than sent, so this step finishes before the box handles OK and closes.
         PostMessageA(dlg, WM_COMMAND, IDOK, 0);
       }},
      100, 100);
  // The PDF printer asks where its file goes.
  script.WorkCommonDialog({TypeAndEnter("N:\\CLASSES\\printed")}, 100, 100);
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
  // PD_RETURNDC asks for a device context of the chosen printer, which the test then owns and
  // deletes.
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  // The allowed range is 1 to 5; the 1 and 2 entered in the box lie inside it.
  pd.nMinPage = 1;
  pd.nMaxPage = 5;
  pd.nCopies = 1;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_NE(std::find(printers.begin(), printers.end(), kGdiPdfPrinterName), printers.end());
  // Not among the flags passed in: the box sets it because the page range button was chosen.
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 1);
  EXPECT_EQ(pd.nToPage, 2);
  ASSERT_NE(pd.hDC, nullptr);
  DOCINFOA di{sizeof di, "Two pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(pd.hDC, &di), 0);
  // Both ends are included, so 1 to 2 gives two pages, each between its own StartPage and EndPage.
  for (int page = pd.nFromPage; page <= pd.nToPage; ++page) {
    StartPage(pd.hDC);
    std::string line = "Page " + std::to_string(page);
    TextOutA(pd.hDC, 100, 100, line.c_str(), static_cast<int>(line.size()));
    EndPage(pd.hDC);
  }
  // Ends the document; the file is looked for only after this.
  EndDoc(pd.hDC);
  DeleteDC(pd.hDC);
  // The box allocates these global blocks and leaves them to the caller to free.
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  // Drive N is mapped to the folder n under root, so the Windows path typed above ends up here.
  std::filesystem::path pdf = root / "n/CLASSES/printed.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The page count is checked only where pdfinfo is installed; elsewhere the test settles for the
  // file's existence.
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    std::string command = "pdfinfo '" + pdf.string() + "' | grep '^Pages:'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[128] = "";
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    pclose(p);
    EXPECT_NE(std::string(line).find(" 2"), std::string::npos) << line;
  }
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(CommonDialogBoxes, PageSetupIsThePrintSetupBoxWithOk) {
  Scripting script(fx);
  std::string caption, ok;
  script.WorkCommonDialog({[&](HWND dlg) {
    char buf[64];
    GetWindowTextA(dlg, buf, sizeof buf);
    caption = buf;
    ok = Text(dlg, IDOK);
    CheckRadioButton(dlg, 0x420, 0x421, 0x421);  // landscape
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         fx.SavePicture(dlg, "pictures/common_dialog_print_setup.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  }});
  // TRUE asks for the setup box instead of the full print box.
  CPrintDialog setup(TRUE);
  ASSERT_EQ(setup.DoModal(), IDOK);
  EXPECT_EQ(caption, "Print Setup");
  EXPECT_EQ(ok, "OK");
  DEVMODEA dm{};
  // Copies out the settings after the box has closed, which shows that the button checked in the
  // step reached them.
  ASSERT_TRUE(setup.GetDevMode(dm));
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(CommonDialogBoxes, FontBoxOffersTheFaceTable) {
  Scripting script(fx);
  std::vector<std::string> faces;
  script.WorkCommonDialog({[&](HWND dlg) {
    faces = ListItems(dlg, kFaces);
    // A start index of -1 searches the list from the top, and only a full match counts, not a
    // prefix.
    LRESULT arial = SendDlgItemMessageA(dlg, kFaces, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>("Arial"));
    SendDlgItemMessageA(dlg, kFaces, LB_SETCURSEL, static_cast<WPARAM>(arial), 0);
    // LB_SETCURSEL does not notify the parent, so the message a mouse click would cause is sent by
    // hand; without it the box would not hear of the new face.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFaces, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, kFaces)));
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
         fx.SavePicture(dlg, "pictures/common_dialog_font.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  }});
  // Serves only for output: the flags do not ask the box to start from it, so the face name found
  // there later comes from the selection.
  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_EQ(faces, (std::vector<std::string>{"Arial", "Courier New", "Times New Roman"}));
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_TRUE(script.unexpected().empty());
}

// Each common dialog opens centred on its owner's window (on the screen
// when it has none), so on a desktop it comes up over the program, not in
// a corner of the screen.
TEST_F(CommonDialogBoxes, EachBoxOpensCentredOnItsOwner) {
  HWND main = AfxGetMainWnd()->GetSafeHwnd();
  ASSERT_TRUE(main);
  // Moved off the screen's corner and given a known size, so that centring on the owner can be
  // told from centring on the screen.
  SetWindowPos(main, nullptr, 140, 90, 600, 440, SWP_NOZORDER | SWP_NOACTIVATE);
  // Each entry opens one kind of box for a given owner and blocks until it closes. The results are
  // ignored, since every box is cancelled.
  const struct {
    const char* name;
    std::function<void(HWND owner)> open;
  } boxes[] = {
      {"Open", [&](HWND owner) {
         OPENFILENAMEA o = Ofn(OFN_HIDEREADONLY);
         o.hwndOwner = owner;
         GetOpenFileNameA(&o);
       }},
      {"Save As", [&](HWND owner) {
         OPENFILENAMEA o = Ofn(OFN_HIDEREADONLY);
         o.hwndOwner = owner;
         GetSaveFileNameA(&o);
       }},
      {"Print", [](HWND owner) {
         PRINTDLGA pd{};
         pd.lStructSize = sizeof pd;
         pd.hwndOwner = owner;
         pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
         PrintDlgA(&pd);
       }},
      {"Print Setup", [](HWND owner) {
         PRINTDLGA pd{};
         pd.lStructSize = sizeof pd;
         pd.hwndOwner = owner;
         // The same call as for "Print", but this flag brings up the setup box.
         pd.Flags = PD_PRINTSETUP;
         PrintDlgA(&pd);
       }},
      {"Font", [](HWND owner) {
         LOGFONTA lf{};
         CHOOSEFONTA cf{};
         cf.lStructSize = sizeof cf;
         cf.hwndOwner = owner;
         cf.lpLogFont = &lf;
         cf.Flags = CF_SCREENFONTS;
         ChooseFontA(&cf);
       }},
  };
  RECT area;
  // Read after the move, as the boxes are measured against the new position.
  GetWindowRect(main, &area);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (const auto& box : boxes)
    for (bool owned : {true, false}) {
      // A new script for each round, so unexpected() reports on this box alone.
      Scripting script(fx);
      RECT r{};
      HWND boxOwner = nullptr;
      script.WorkCommonDialog({[&](HWND dlg) {
        // Position and owner must be read while the box exists; after open returns, the handle is
        // no longer valid.
        GetWindowRect(dlg, &r);
        boxOwner = GetWindow(dlg, GW_OWNER);
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
      }});
      box.open(owned ? main : nullptr);
      const RECT& on = owned ? area : screen;
      std::string what = std::string(box.name) + (owned ? " over its owner" : " without an owner");
      // If no box came up, r is still all zeros; stopping here gives a clearer failure than the
      // centring checks.
      ASSERT_GT(r.right - r.left, 100) << what;
      // For the owner at 140 with width 600, a box 300 wide must start at 140 + (600 - 300) / 2 =
      // 290.
      EXPECT_EQ(r.left, on.left + ((on.right - on.left) - (r.right - r.left)) / 2) << what;
      EXPECT_EQ(r.top, on.top + ((on.bottom - on.top) - (r.bottom - r.top)) / 2) << what;
      EXPECT_EQ(boxOwner, owned ? main : nullptr) << what;
      EXPECT_TRUE(script.unexpected().empty()) << what;
    }
}

}  // namespace
