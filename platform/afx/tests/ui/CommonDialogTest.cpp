// The common-dialog wrappers: file names taken apart, the filter handed to
// the dialog, Open and Save As of the application through the file dialog,
// the application's printer choice through the print dialogs, and the font
// dialog's answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/win32/kernel/faults.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/gdi/printer_recorder.h"

namespace {

using kestrane_testing::Scripting;

// The strings of a filter list with terminators, in order.
std::vector<std::string> FilterStrings(const char* p) {
  std::vector<std::string> out;
  for (int guard = 0; p != nullptr && *p != '\0' && guard < 32; ++guard) {
    out.emplace_back(p);
    p += std::strlen(p) + 1;
  }
  return out;
}

TEST(FileDialogTest, NamePartsComeFromTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
    const char* title;
  } cases[] = {
      {"C:\\WORK\\ESSAY.TXT", "ESSAY.TXT", "TXT", "ESSAY"},
      {"C:\\WORK.D\\NOTES", "NOTES", "", "NOTES"},  // a dot in a folder is no extension
      {"C:\\A\\B.C.DOC", "B.C.DOC", "DOC", "B.C"},
      {"README", "README", "", "README"},
      {"D:NAME.X", "NAME.X", "X", "NAME"},
  };
  for (const Case& c : cases) {
    CFileDialog dlg(TRUE, nullptr, c.path);
    EXPECT_STREQ(dlg.GetPathName(), c.path);
    EXPECT_STREQ(dlg.GetFileName(), c.name) << c.path;
    EXPECT_STREQ(dlg.GetFileExt(), c.ext) << c.path;
    EXPECT_STREQ(dlg.GetFileTitle(), c.title) << c.path;
  }
}

TEST(FileDialogTest, BarSeparatedFilterBecomesTheDialogsList) {
  struct Case {
    const char* filter;
    std::vector<std::string> strings;
  } cases[] = {
      {"Essays (*.ess)|*.ess|All Files (*.*)|*.*||", {"Essays (*.ess)", "*.ess", "All Files (*.*)", "*.*"}},
      {"Text|*.txt", {"Text", "*.txt"}},  // no closing bars: still a proper list
  };
  for (const Case& c : cases) {
    CFileDialog dlg(FALSE, "ess", nullptr, OFN_OVERWRITEPROMPT, c.filter);
    EXPECT_EQ(FilterStrings(dlg.m_ofn.lpstrFilter), c.strings) << c.filter;
    EXPECT_STREQ(dlg.m_ofn.lpstrDefExt, "ess");
    EXPECT_EQ(dlg.m_ofn.Flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT));
  }
}

// The sample program with an essay template that names its file type.
class CommonDialogAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx.Start(&app));
    pTemplate = new CMultiDocTemplate(130, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CTextView));
    app.AddDocTemplate(pTemplate);
    pTemplate->m_strDocStrings = "\nEssay\nEssay\nEssays (*.ess)\n.ess\nKestrane.Essay\nEssay";
    // A folder of this test's own: ctest runs the tests of this fixture in
    // parallel processes.
    folder = std::filesystem::absolute(std::string("afx_common_dialog_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    char buf[MAX_PATH];
    ASSERT_GT(KernelHostPathToWindows(folder.string().c_str(), buf, sizeof buf), 0u);
    winFolder = buf;
    GdiPrintRecorderEnable(true);
  }
  void TearDown() override {
    fx.CloseAll();
    GdiPrintRecorderEnable(false);
  }
  CString DevNamesDevice() {
    CPrintDialog probe(TRUE);
    probe.m_pd.hDevNames = probe.m_hLentDevNames_ = app.m_hDevNames;
    return probe.GetDeviceName();
  }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  CMultiDocTemplate* pTemplate = nullptr;
  std::filesystem::path folder;
  std::string winFolder;
};

TEST_F(CommonDialogAppTest, OpenAndSaveAsGoThroughTheFileDialog) {
  Scripting script(fx);
  // Save As with a bare name: the template's extension is added.
  CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(pDoc, nullptr);
  fx.RunApp();
  script.AnswerFileDialog(winFolder + "\\report");
  ASSERT_TRUE(pDoc->DoSave(nullptr));
  EXPECT_TRUE(std::filesystem::exists(folder / "report.ess"));
  EXPECT_STREQ(pDoc->GetPathName(), (winFolder + "\\report.ess").c_str());

  // A cancelled Save As saves nothing and keeps the path.
  script.CancelCommonDialog();
  EXPECT_FALSE(pDoc->DoSave(nullptr));
  EXPECT_STREQ(pDoc->GetPathName(), (winFolder + "\\report.ess").c_str());
  pDoc->OnCloseDocument();
  fx.RunApp();
  ASSERT_EQ(app.GetOpenDocumentCount(), 0);

  // Open: a cancel opens nothing; a chosen file is opened by its template.
  script.CancelCommonDialog();
  app.OnFileOpen();
  EXPECT_EQ(app.GetOpenDocumentCount(), 0);
  script.AnswerFileDialog(winFolder + "\\report.ess");
  app.OnFileOpen();
  fx.RunApp();
  ASSERT_EQ(app.GetOpenDocumentCount(), 1);
  POSITION pos = pTemplate->GetFirstDocPosition();
  ASSERT_NE(pos, nullptr);
  EXPECT_STREQ(pTemplate->GetNextDoc(pos)->GetPathName(), (winFolder + "\\report.ess").c_str());
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(fx.ShownBoxes().empty());
}

// A save whose file cannot be made says why when the cause is known: a
// folder that takes no new file, a full disk. A file held by another program
// keeps the general message. The errors are made by the kernel, so the
// test means the same whoever runs it.
TEST_F(CommonDialogAppTest, ASaveThatCannotMakeItsFileSaysWhy) {
  struct Case {
    DWORD error;
    const char* text;  // %s: the document's path
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, "Unable to write to %s. The classroom folder is read-only for you."},
      {ERROR_WRITE_PROTECT, "Unable to write to %s. The classroom folder is read-only for you."},
      {ERROR_DISK_FULL, "Destination disk drive is full."},
      {ERROR_SHARING_VIOLATION, "Unable to write to %s, it is read-only or opened by someone else."},
  };
  const std::string path = winFolder + "\\kept.ess";
  std::ofstream(folder / "kept.ess") << "old";
  CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(pDoc, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const size_t before = fx.ShownBoxes().size();
    KernelFailFileCreationForTests(winFolder.c_str(), c.error);
    const BOOL saved = pDoc->OnSaveDocument(path.c_str());
    KernelFailFileCreationForTests(nullptr, 0);
    EXPECT_FALSE(saved);
    char expected[512];
    std::snprintf(expected, sizeof expected, c.text, path.c_str());
    ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, expected);
    std::ifstream in(folder / "kept.ess");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "old");
  }
  // A file of the temporary's name in the way is not the folder's doing.
  const std::string tempHost = (folder / "kept.ess.~tmp").string();
  std::filesystem::create_directory(tempHost);
  const size_t before = fx.ShownBoxes().size();
  EXPECT_FALSE(pDoc->OnSaveDocument(path.c_str()));
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, "Unable to write to " + path + ", it is read-only or opened by someone else.");
  std::filesystem::remove(tempHost);
  pDoc->OnCloseDocument();
}

TEST_F(CommonDialogAppTest, PrintSetUpKeepsTheChoiceAndCancelLeavesIt) {
  Scripting script(fx);
  // The set-up dialog makes no DC; the application keeps the printer and
  // the copies chosen there.
  script.AnswerPrintDialog(kGdiPdfPrinterName, 3);
  app.OnFilePrintSetup();
  ASSERT_NE(app.m_hDevMode, nullptr);
  ASSERT_NE(app.m_hDevNames, nullptr);
  EXPECT_STREQ(DevNamesDevice(), kGdiPdfPrinterName);
  auto copies = [&] {
    auto* dm = static_cast<DEVMODEA*>(::GlobalLock(app.m_hDevMode));
    int n = dm != nullptr ? dm->dmCopies : -1;
    ::GlobalUnlock(app.m_hDevMode);
    return n;
  };
  EXPECT_EQ(copies(), 3);

  // Cancel: the application's choice stays as it was, usable.
  script.CancelCommonDialog();
  app.OnFilePrintSetup();
  EXPECT_EQ(copies(), 3);
  EXPECT_STREQ(DevNamesDevice(), kGdiPdfPrinterName);

  // A print dialog through the application hands back a DC and the range.
  CPrintDialog pd(FALSE, PD_USEDEVMODECOPIES | PD_NOSELECTION);
  pd.m_pd.nMinPage = 1;
  pd.m_pd.nMaxPage = 9;
  script.AnswerPrintDialog("", 2, 3, 5);
  ASSERT_EQ(app.DoPrintDialog(&pd), IDOK);
  HDC hdc = pd.GetPrinterDC();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(::GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  ::DeleteDC(hdc);
  EXPECT_EQ(pd.GetCopies(), 2);
  EXPECT_TRUE(pd.PrintRange());
  EXPECT_EQ(pd.GetFromPage(), 3);
  EXPECT_EQ(pd.GetToPage(), 5);
  EXPECT_STREQ(pd.GetDeviceName(), kGdiPdfPrinterName);
  EXPECT_EQ(pd.m_pd.hDevMode, app.m_hDevMode);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(CommonDialogAppTest, FontDialogAnswersThroughItsGettersAndTheCallersLogFont) {
  Scripting script(fx);
  LOGFONTA chosen{};
  chosen.lfHeight = -16;  // 12 points at 96 dots per inch
  chosen.lfWeight = FW_BOLD;
  chosen.lfItalic = TRUE;
  chosen.lfUnderline = TRUE;
  std::strcpy(chosen.lfFaceName, "Times New Roman");

  LOGFONTA draft{};
  draft.lfHeight = -13;
  draft.lfWeight = FW_NORMAL;
  std::strcpy(draft.lfFaceName, "Arial");
  CFontDialog dlg(&draft, CF_SCREENFONTS | CF_EFFECTS | CF_FORCEFONTEXIST);
  EXPECT_NE(dlg.m_cf.Flags & CF_INITTOLOGFONTSTRUCT, 0u);
  EXPECT_STREQ(dlg.GetFaceName(), "Arial");
  // The caller may have the dialog work on its own LOGFONT.
  dlg.m_cf.lpLogFont = &draft;
  dlg.m_cf.rgbColors = RGB(255, 0, 0);

  // Cancel changes nothing.
  script.CancelCommonDialog();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_STREQ(draft.lfFaceName, "Arial");
  EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));

  script.AnswerFontDialog(chosen, RGB(0, 0, 255));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(draft.lfFaceName, "Times New Roman");
  EXPECT_STREQ(dlg.GetFaceName(), "Times New Roman");
  EXPECT_EQ(dlg.GetSize(), 120);
  EXPECT_TRUE(dlg.IsBold());
  EXPECT_TRUE(dlg.IsItalic());
  EXPECT_TRUE(dlg.IsUnderline());
  EXPECT_FALSE(dlg.IsStrikeOut());
  EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 255));
  LOGFONTA current{};
  dlg.GetCurrentFont(&current);
  EXPECT_EQ(current.lfHeight, -16);
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
