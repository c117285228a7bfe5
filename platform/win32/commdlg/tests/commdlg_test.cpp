// Common dialogs answered by the test scripting inside their nested loops,
// while a timer of the owner keeps firing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/commdlg/commdlg.h"
#include "platform/win32/user/tests/recorder.h"

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;

namespace {

using test::Owner;

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this process's own: the shards of this program run at
    // the same time in the same working folder.
    folder_ = std::filesystem::absolute("file_dialog_test." + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "essay.txt") << "draft";
    winFolder_ = Windows(folder_.string());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static std::string Windows(const std::string& host) {
    char buf[MAX_PATH];
    KernelHostPathToWindows(host.c_str(), buf, sizeof buf);
    return buf;
  }
  OPENFILENAMEA Ofn(HWND owner, DWORD flags) {
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = owner;
    o.lpstrFilter = "Essays (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file_;
    o.nMaxFile = sizeof file_;
    o.lpstrFileTitle = title_;
    o.nMaxFileTitle = sizeof title_;
    o.lpstrInitialDir = winFolder_.c_str();
    o.lpstrDefExt = "txt";
    o.Flags = flags;
    file_[0] = 0;
    title_[0] = 0;
    return o;
  }
  std::filesystem::path folder_;
  std::string winFolder_;
  char file_[MAX_PATH];
  char title_[64];
};

TEST_F(FileDialogs, OpenAnsweredInsideTheLoopWhileTimersFire) {
  AppFixture app;
  Owner owner;
  Scripting script(app);
  OPENFILENAMEA o = Ofn(owner.hwnd, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  script.AnswerFileDialog("essay", 2, 300);  // a bare name: the initial folder and the default extension
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_GE(owner.timers, 10);
  std::string expected = winFolder_ + "\\essay.txt";
  EXPECT_EQ(std::string(file_), expected);
  EXPECT_STREQ(title_, "essay.txt");
  EXPECT_EQ(o.nFileOffset, winFolder_.size() + 1);
  EXPECT_EQ(std::string(file_ + o.nFileExtension), "txt");
  EXPECT_EQ(o.nFilterIndex, 2u);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, AnswersCheckedAsTheDialogChecksThem) {
  AppFixture app;
  Owner owner;
  Scripting script(app);
  // A file that must exist and does not: refused, and the dialog cancelled.
  OPENFILENAMEA o = Ofn(owner.hwnd, OFN_FILEMUSTEXIST);
  script.AnswerFileDialog(winFolder_ + "\\missing.txt");
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_EQ(script.refused().size(), 1u);
  // A folder that must exist and does not.
  o = Ofn(owner.hwnd, OFN_PATHMUSTEXIST);
  script.AnswerFileDialog(winFolder_ + "\\nowhere\\new.txt");
  EXPECT_FALSE(GetSaveFileNameA(&o));
  // Saving over a file asks first; No keeps the dialog open (refused here).
  o = Ofn(owner.hwnd, OFN_OVERWRITEPROMPT);
  script.AnswerFileDialog(winFolder_ + "\\essay.txt");
  script.AnswerMessageBox(IDNO);
  EXPECT_FALSE(GetSaveFileNameA(&o));
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_NE(script.messageBoxes()[0].text.find("already exists"), std::string::npos);
  // Yes replaces.
  o = Ofn(owner.hwnd, OFN_OVERWRITEPROMPT);
  script.AnswerFileDialog(winFolder_ + "\\essay.txt");
  script.AnswerMessageBox(IDYES);
  EXPECT_TRUE(GetSaveFileNameA(&o));
  // A buffer too small: FALSE, FNERR_BUFFERTOOSMALL and the size needed.
  o = Ofn(owner.hwnd, 0);
  o.nMaxFile = 8;
  script.AnswerFileDialog(winFolder_ + "\\essay.txt");
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need;
  std::memcpy(&need, file_, sizeof need);
  EXPECT_EQ(need, winFolder_.size() + 11);
  // Cancel.
  o = Ofn(owner.hwnd, 0);
  script.CancelCommonDialog();
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(CommonDialogs, PrintFontAndPageSetupAnswers) {
  AppFixture app;
  Owner owner;
  Scripting script(app);
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner.hwnd;
  pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  script.AnswerPrintDialog("", 3, 2, 4);
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_TRUE(pd.hDC);
  EXPECT_EQ(pd.Flags & PD_PAGENUMS, static_cast<DWORD>(PD_PAGENUMS));
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 4);
  EXPECT_EQ(pd.nCopies, 1);  // the copies are in the DEVMODE
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  ASSERT_TRUE(dm);
  EXPECT_EQ(dm->dmCopies, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm->dmDeviceName), GdiDefaultPrinterName());
  GlobalUnlock(pd.hDevMode);
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  ASSERT_TRUE(dn);
  EXPECT_STREQ(reinterpret_cast<const char*>(dn) + dn->wDeviceOffset, GdiDefaultPrinterName());
  GlobalUnlock(pd.hDevNames);
  DeleteDC(pd.hDC);
  // Pages out of range are refused.
  script.AnswerPrintDialog("", 1, 5, 12);
  pd.Flags = 0;
  EXPECT_FALSE(PrintDlgA(&pd));
  // PD_RETURNDEFAULT needs no answer and no handles passed in.
  PRINTDLGA def{};
  def.lStructSize = sizeof def;
  def.Flags = PD_RETURNDEFAULT;
  EXPECT_TRUE(PrintDlgA(&def));
  EXPECT_TRUE(def.hDevNames);
  EXPECT_FALSE(PrintDlgA(&def));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  GlobalFree(def.hDevMode);
  GlobalFree(def.hDevNames);

  LOGFONTA chosen{};
  chosen.lfHeight = -16;
  chosen.lfWeight = FW_BOLD;
  chosen.lfUnderline = TRUE;
  std::strcpy(chosen.lfFaceName, "Times New Roman");
  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner.hwnd;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT;
  script.AnswerFontDialog(chosen, RGB(0, 0, 255));
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 255));
  EXPECT_TRUE(lf.lfUnderline);
  cf.Flags = CF_SCREENFONTS;  // without effects, no underline and no colour
  cf.rgbColors = 0;
  script.AnswerFontDialog(chosen, RGB(0, 0, 255));
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_FALSE(lf.lfUnderline);
  EXPECT_EQ(cf.rgbColors, 0u);

  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = owner.hwnd;
  psd.Flags = PSD_INTHOUSANDTHSOFINCHES;
  script.AnswerPageSetupDialog("", true);
  ASSERT_TRUE(PageSetupDlgA(&psd));
  EXPECT_EQ(psd.ptPaperSize.x, 11000);
  EXPECT_EQ(psd.rtMargin.left, 1000);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace

namespace {

// With nothing else going on (no timer, no input), an answer still ends the
// dialog's loop: the loop must not wait for a message that never comes.
TEST(CommonDialogs, AnswerEndsTheLoopWhenNothingElseHappens) {
  AppFixture app;
  test::ForgetWindows();
  HWND owner = test::MakeTop("quiet owner", 20, 20, 300, 200);
  app.RunUntilIdle();
  Scripting script(app);
  struct Case {
    const char* name;
    bool answer;  // else cancel
    BOOL expected;
  } cases[] = {{"font answered", true, TRUE}, {"font cancelled", false, FALSE}};
  for (const Case& c : cases) {
    LOGFONTA chosen{};
    chosen.lfHeight = -16;
    std::strcpy(chosen.lfFaceName, "Arial");
    LOGFONTA lf{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS;
    if (c.answer) script.AnswerFontDialog(chosen);
    else script.CancelCommonDialog();
    BOOL result = FALSE;
    EXPECT_NO_THROW(result = ChooseFontA(&cf)) << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
  }
  // The wake-up was taken by the dialog's own loop, not left for the caller.
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
