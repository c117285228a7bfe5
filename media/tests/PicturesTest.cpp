// The pictures pane and the full-size picture window: the cell of every
// item and the hidden spares, the stage's opening scroll, opening, reusing,
// reopening and closing the picture window, its size and place, a missing
// picture, and the stage report when the window gets the focus.
#include <filesystem>
#include <set>

#include "media/tests/MediaTestSupport.h"
#include "platform/win32/help/recorder.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "resources/resource.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "base/PackedDib.h"
#include "base/tests/BmpFiles.h"

namespace {

class PicturesTest : public MediaTest {
 protected:
  CMedRPict* Pane(CMedSplit* pFrame) { return dynamic_cast<CMedRPict*>(Content(pFrame)); }
  // The width of the face an item shows (0 for none).
  static int FaceWidth(CMedRPict* pPane, int nID) {
    auto* pItem = static_cast<CMediaItemButton*>(CWnd::FromHandlePermanent(pPane->GetDlgItem(nID)->m_hWnd));
    if (pItem == nullptr || pItem->m_hDibUp == nullptr) return 0;
    const int nWidth = GetDibWidth(::GlobalLock(pItem->m_hDibUp));
    ::GlobalUnlock(pItem->m_hDibUp);
    return nWidth;
  }
  // An item's place in the pane's form (scroll position added back).
  CPoint Cell(CMedRPict* pPane, int nID) {
    CRect rc;
    pPane->GetDlgItem(nID)->GetWindowRect(&rc);
    pPane->ScreenToClient(&rc);
    return CPoint(rc.left, rc.top + pPane->GetScrollY());
  }
  // The picture window's place in the MDI client and its client size.
  static CRect Placement(CWnd* pWnd) {
    CRect rc;
    pWnd->GetWindowRect(&rc);
    ::MapWindowPoints(nullptr, GetMainFrame()->m_hWndMDIClient, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  static CSize ClientSize(CWnd* pWnd) {
    CRect rc;
    pWnd->GetClientRect(&rc);
    return rc.Size();
  }
  // The user drags the picture window down, off the thumbnails.
  void MoveDown(CWnd* pBig) {
    pBig->SetWindowPos(nullptr, 165, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    fx.RunApp();
  }
  static std::string Title(CWnd* pWnd) {
    CString text;
    pWnd->GetWindowText(text);
    return static_cast<LPCTSTR>(text);
  }
  // A media folder of the test's own: thumbnails for the first three
  // pictures; full pictures as given (width 0: none).
  void WriteMediaFolder(const std::vector<std::pair<int, int>>& sizes) {
    const char* stems[] = {"FB-LIB01", "FB-LIB02", "FB-LIB03"};
    for (const char* folder : {"GRAPHICS/WIN", "VIDEO", "AUDIO", "TEXT"})
      demo.MakeHostFolder(std::string("cd/KESTRANE/RESOURCE/MEDIAC/") + folder);
    for (size_t i = 0; i < sizes.size(); ++i) {
      const std::string base = std::string("cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/") + stems[i];
      demo.WriteHostFile(base + ".THP", MakeBmpFile(BmpForm{40, 8}, 80, 60));
      if (sizes[i].first != 0) demo.WriteHostFile(base + ".BMP", MakeBmpFile(BmpForm{40, 24}, sizes[i].first, sizes[i].second));
    }
  }
};

TEST_F(PicturesTest, EveryItemSitsInItsCellAndTheSparesAreHidden) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScrollY(), 0) << "on its own the pane starts at the top";
  EXPECT_EQ(pPane->GetScrollExtent(), CSize(150, 4598));
  // Section starts, odd sections' last items and the last picture, with
  // their captions, as the user finds them.
  const struct {
    int nID;
    CPoint cell;
    const char* caption;
  } cells[] = {
      {IDC_PICTURES_FB, {6, 6}, "Marine Biologist"},
      {IDC_PICTURES_FB + 4, {6, 178}, "Working Together"},
      {IDC_PICTURES_OB, {6, 264}, "Relating the News"},
      {IDC_PICTURES_OB + 6, {6, 522}, "Still Life . . . "},
      {IDC_PICTURES_OB + 7, {96, 522}, "\"A Bigger Wave\""},
      {IDC_PICTURES_AI, {6, 608}, "Soccer"},
      {IDC_PICTURES_ST, {6, 952}, "Family"},
      {IDC_PICTURES_CE, {6, 1210}, "Volcano"},
      {IDC_PICTURES_RI, {6, 1468}, "Traditions"},
      {IDC_PICTURES_RI + 8, {6, 1812}, "\"Constructeurs\""},
      {IDC_PICTURES_EV, {6, 1898}, "Running a Race"},
      {IDC_PICTURES_PS, {6, 2156}, "Hardship"},
      {IDC_PICTURES_RF, {6, 2414}, "\"Daydreaming\""},
      {IDC_PICTURES_RF + 1, {96, 2414}, "\"Innocent\""},
      {IDC_PICTURES_IN, {6, 2500}, "Close Reading"},
      {IDC_PICTURES_CI, {6, 2672}, "Animal Shelter"},
      {IDC_PICTURES_GENERAL, {6, 2930}, "Book Mobile"},
      {IDC_MEDIA_LAST_PICTURE, {96, 4478}, "Waiting"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.nID);
    EXPECT_EQ(Cell(pPane, c.nID), c.cell);
    auto* pItem = static_cast<CMediaItemButton*>(CWnd::FromHandlePermanent(pPane->GetDlgItem(c.nID)->m_hWnd));
    EXPECT_STREQ(pItem->m_strCaption, c.caption);
  }
  // Every used id shows once, each in a cell of its own; every spare hides.
  std::set<std::pair<LONG, LONG>> taken;
  for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) {
    CWnd* pItem = pPane->GetDlgItem(static_cast<int>(row.nID));
    EXPECT_TRUE(pItem->IsWindowVisible()) << row.nID;
    CRect rc;
    pItem->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(88, 78)) << row.nID;
    const CPoint cell = Cell(pPane, static_cast<int>(row.nID));
    EXPECT_TRUE(taken.insert({cell.x, cell.y}).second) << row.nID;
  }
  for (int nID = IDC_MEDIA_FIRST_PICTURE; nID <= IDC_MEDIA_LAST_PICTURE; ++nID) {
    bool bUsed = false;
    for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) bUsed = bUsed || static_cast<int>(row.nID) == nID;
    if (!bUsed) { EXPECT_FALSE(pPane->GetDlgItem(nID)->IsWindowVisible()) << nID; }
  }
  EXPECT_EQ(taken.size(), 104u);
  // Page Down scrolls one page while the media center is active.
  Main()->SetFocus();
  pPane->SetFocus();
  fx.PressKey(VK_NEXT);
  EXPECT_EQ(pPane->GetScrollY(), pPane->GetPageHeight());
}

TEST_F(PicturesTest, InTheStageOfAssignmentSixThePaneOpensAtTheReportPictures) {
  StartProgram();
  CMedSplit* pFrame = OpenInStage(6);
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScrollY(), 1462);
  CRect rc;
  pPane->GetDlgItem(IDC_MEDIA_FIRST_PICTURE + 49)->GetWindowRect(&rc);
  pPane->ScreenToClient(&rc);
  EXPECT_EQ(rc.top, 6) << "\"Traditions\" in the top row";
  Picture("stage-assignment6-pictures");
}

TEST_F(PicturesTest, ADoubleClickOpensThePictureWindowWhichIsReusedUntilItCloses) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  DoubleClickItem(pFrame, IDC_PICTURES_GENERAL);
  CMCBigPict* pBig = pPane->GetOpenPicture();
  ASSERT_NE(pBig, nullptr);
  EXPECT_TRUE(pBig->IsWindowVisible());
  EXPECT_EQ(Title(pBig), "Book Mobile");
  // The whole picture shows: the client area is the picture's size.
  EXPECT_EQ(ClientSize(pBig), CSize(pBig->m_nWidth, pBig->m_nHeight));
  CRect place = Placement(pBig);
  EXPECT_EQ(place.right, 640);
  EXPECT_EQ(place.top, 0);
  Picture("alone-picture-window");

  // A second picture reuses the window.
  const HWND hFirst = pBig->m_hWnd;
  const CSize firstSize(pBig->m_nWidth, pBig->m_nHeight);
  MoveDown(pBig);
  DoubleClickItem(pFrame, IDC_PICTURES_GENERAL + 1);
  ASSERT_EQ(pPane->GetOpenPicture(), pBig);
  EXPECT_EQ(pBig->m_hWnd, hFirst);
  EXPECT_EQ(Title(pBig), "Camping");
  EXPECT_NE(CSize(pBig->m_nWidth, pBig->m_nHeight), firstSize);
  EXPECT_EQ(ClientSize(pBig), CSize(pBig->m_nWidth, pBig->m_nHeight));
  EXPECT_EQ(Placement(pBig).right, 640);

  // The user closes it; the next double-click makes a new one.
  pBig->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_FALSE(::IsWindow(hFirst));
  EXPECT_EQ(pPane->GetOpenPicture(), nullptr);
  DoubleClickItem(pFrame, IDC_PICTURES_GENERAL + 2);
  CMCBigPict* pSecond = pPane->GetOpenPicture();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pSecond->m_hWnd, hFirst);
  EXPECT_EQ(Title(pSecond), "Carousel");

  // A window is known by the handle it had when it opened, too: a live
  // window under a closed one's handle is not taken for it.
  EXPECT_TRUE(IsWindowStillOpen(RUNTIME_CLASS(CMCBigPict), pSecond, pSecond->m_hWnd));
  EXPECT_FALSE(IsWindowStillOpen(RUNTIME_CLASS(CMCBigPict), pSecond, hFirst));
  EXPECT_FALSE(IsWindowStillOpen(RUNTIME_CLASS(CMedRPict), pSecond, pSecond->m_hWnd)) << "another class";

  // Another kind closes it.
  const HWND hSecond = pSecond->m_hWnd;
  ClickKind(pFrame, MEDIA_SOUNDS);
  EXPECT_FALSE(::IsWindow(hSecond));
}

TEST_F(PicturesTest, AWidePictureStandsAtTheNavigatorsEdgeAndAMissingOneClosesTheWindow) {
  WriteMediaFolder({{500, 150}, {0, 0}, {200, 150}});
  StartProgram(false);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  DoubleClickItem(pFrame, IDC_PICTURES_FB + 2);
  CMCBigPict* pBig = pPane->GetOpenPicture();
  ASSERT_NE(pBig, nullptr);
  EXPECT_EQ(ClientSize(pBig), CSize(200, 150));
  EXPECT_EQ(Placement(pBig).right, 640);
  MoveDown(pBig);
  DoubleClickItem(pFrame, IDC_PICTURES_FB);
  ASSERT_EQ(pPane->GetOpenPicture(), pBig);
  EXPECT_EQ(ClientSize(pBig), CSize(500, 150));
  EXPECT_EQ(Placement(pBig).left, 165) << "never left of the navigator strip";

  // The second picture has no .BMP: its message, and the window closes.
  TakeBoxes();
  const HWND hBig = pBig->m_hWnd;
  MoveDown(pBig);
  DoubleClickItem(pFrame, IDC_PICTURES_FB + 1);
  fx.RunApp();
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Could not open bitmap file: \r\nD:\\KESTRANE\\RESOURCE\\MEDIAC\\GRAPHICS\\WIN\\FB-LIB02.BMP");
  EXPECT_FALSE(::IsWindow(hBig));
  EXPECT_EQ(pPane->GetOpenPicture(), nullptr);
  // A first window for a missing picture never shows.
  DoubleClickItem(pFrame, IDC_PICTURES_FB + 1);
  fx.RunApp();
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(pPane->GetOpenPicture(), nullptr);
}

TEST_F(PicturesTest, InTheStageThePictureWindowKeepsTheMediaCenterTheCurrentStage) {
  StartProgram();
  for (bool bStage : {true, false}) {
    SCOPED_TRACE(bStage ? "stage" : "alone");
    CMedSplit* pFrame = bStage ? OpenInStage(3) : OpenAlone();
    ASSERT_NE(pFrame, nullptr);
    DoubleClickItem(pFrame, IDC_PICTURES_AI);
    CMCBigPict* pBig = Pane(pFrame)->GetOpenPicture();
    ASSERT_NE(pBig, nullptr);
    EXPECT_EQ(pBig->m_bInStage, bStage ? TRUE : FALSE);
    // Another stage window comes in front, then the picture gets the focus.
    app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
    app->m_pStageTemplate->OpenDocumentFile(nullptr);
    fx.RunApp();
    Reports().clear();
    Main()->MDIActivate(pBig);
    pBig->SetFocus();
    fx.RunApp();
    if (bStage) {
      ASSERT_FALSE(Reports().empty());
      EXPECT_EQ(Reports().back().pFrame, pFrame);
      EXPECT_EQ(Reports().back().nStageGroup, 2);
      EXPECT_EQ(Reports().back().nStage, 6);
      Picture("stage-picture-window");
    } else {
      EXPECT_TRUE(Reports().empty());
    }
    // Assignment Help in the picture window is the default help, also in the stage.
    HelpRecorderEnable(true);
    pBig->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    ASSERT_EQ(HelpRecorderRequests().size(), 1u);
    EXPECT_NE(HelpRecorderRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
    // The status line shows the media center's hint while it is active.
    Main()->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    CString hint;
    hint.LoadString(IDS_MEDIA_STATUS_HINT);
    EXPECT_EQ(StatusText(), std::string(hint));
    for (CDocTemplate* pTemplate : {app->m_pStageTemplate, app->m_pMediaTemplate})
      for (CDocument* pDoc : Documents(pTemplate)) pDoc->OnCloseDocument();
    fx.RunApp();
  }
}

}  // namespace

// Thumbnails read once are copied from memory when the pane is built again:
// one rewritten on disk in between shows as it is now, the others as before.
TEST_F(PicturesTest, ARebuiltPaneShowsEachThumbnailAsItIsOnDisk) {
  WriteMediaFolder({{0, 0}, {0, 0}});
  StartProgram(false);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  ASSERT_NE(pPane, nullptr);
  auto faceWidth = [&](int nID) { return FaceWidth(pPane, nID); };
  EXPECT_EQ(faceWidth(IDC_PICTURES_FB), 80);
  EXPECT_EQ(faceWidth(IDC_PICTURES_FB + 1), 80);
  for (int nWidth : {64, 72}) {
    demo.WriteHostFile("cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/FB-LIB01.THP", MakeBmpFile(BmpForm{40, 8}, nWidth, 48));
    pPane->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0);
    EXPECT_EQ(faceWidth(IDC_PICTURES_FB), nWidth);
    EXPECT_EQ(faceWidth(IDC_PICTURES_FB + 1), 80);
  }
}

// A thumbnail rewritten between the folder's listing and its reading, to
// a larger or a smaller file, still gives the picture as it is on disk, and
// the next build reads it again.
TEST_F(PicturesTest, AThumbnailRewrittenAfterTheListingLoadsAsItIsNow) {
  WriteMediaFolder({{0, 0}, {0, 0}});
  StartProgram(false);
  const CString folder = MediaFolder() + "GRAPHICS\\WIN\\";
  const std::string host = "cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/";
  struct Case {
    const char* stem;
    int nWidth, nHeight;
  } cases[] = {{"FB-LIB01", 120, 90}, {"FB-LIB02", 40, 30}};
  CMediaItemButton::NoteFolderFiles(folder, "*.THP");
  for (const Case& c : cases)
    demo.WriteHostFile(host + c.stem + ".THP", MakeBmpFile(BmpForm{40, 8}, c.nWidth, c.nHeight));
  auto loadedWidth = [&](const char* stem) {
    CMediaItemButton button;
    if (!button.LoadFaceByFile(&button.m_hDibUp, folder + stem + ".THP", nullptr)) return 0;
    const int nWidth = GetDibWidth(::GlobalLock(button.m_hDibUp));
    ::GlobalUnlock(button.m_hDibUp);
    return nWidth;
  };
  for (const Case& c : cases) EXPECT_EQ(loadedWidth(c.stem), c.nWidth) << c.stem;
  CMediaItemButton::ForgetFolderFiles();
  // Listed again: the new size and time; rewritten once more, read again.
  CMediaItemButton::NoteFolderFiles(folder, "*.THP");
  EXPECT_EQ(loadedWidth("FB-LIB01"), 120);
  demo.WriteHostFile(host + "FB-LIB01.THP", MakeBmpFile(BmpForm{40, 8}, 100, 90));
  CMediaItemButton::ForgetFolderFiles();
  CMediaItemButton::NoteFolderFiles(folder, "*.THP");
  EXPECT_EQ(loadedWidth("FB-LIB01"), 100);
  CMediaItemButton::ForgetFolderFiles();
}

// A thumbnail kept in memory and then damaged on disk (not a picture, or
// cut short) is refused with the program's message on every build while it
// stays so: never shown from the copy read before. Written whole again, it
// is read again.
TEST_F(PicturesTest, AKeptThumbnailDamagedOnDiskIsRefusedUntilWrittenWholeAgain) {
  WriteMediaFolder({{0, 0}});
  StartProgram(false);
  const CString folder = MediaFolder() + "GRAPHICS\\WIN\\";
  const std::string host = "cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/FB-LIB01.THP";
  const std::string whole = MakeBmpFile(BmpForm{40, 8}, 80, 60);
  auto build = [&] {
    CMediaItemButton::NoteFolderFiles(folder, "*.THP");
    CMediaItemButton button;
    int nWidth = 0;
    if (button.LoadFaceByFile(&button.m_hDibUp, folder + "FB-LIB01.THP", nullptr) && button.m_hDibUp != nullptr) {
      nWidth = GetDibWidth(::GlobalLock(button.m_hDibUp));
      ::GlobalUnlock(button.m_hDibUp);
    }
    CMediaItemButton::ForgetFolderFiles();
    return nWidth;
  };
  struct Damage {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"not a picture", std::string(whole.size() + 3, 'x')},
      {"cut short", whole.substr(0, whole.size() / 2)},
  };
  for (const Damage& d : damages) {
    demo.WriteHostFile(host, whole);
    EXPECT_EQ(build(), 80) << d.what;
    EXPECT_EQ(build(), 80) << d.what << ", from memory";
    TakeBoxes();
    demo.WriteHostFile(host, d.bytes);
    for (int nBuild = 0; nBuild < 2; ++nBuild) {
      EXPECT_EQ(build(), 0) << d.what << ", build " << nBuild;
      const std::vector<std::string> boxes = TakeBoxes();
      ASSERT_EQ(boxes.size(), 1u) << d.what << ", build " << nBuild;
      EXPECT_EQ(boxes[0], "Could not open bitmap file.") << d.what;
    }
  }
  demo.WriteHostFile(host, MakeBmpFile(BmpForm{40, 8}, 72, 60));
  EXPECT_EQ(build(), 72);
  EXPECT_TRUE(TakeBoxes().empty());
}

// The pane's build reads the thumbnails it shows; one further down is read
// when scrolled into view: a damaged one is reported then, once, and a
// whole one shows its own face; scrolled back, nothing is read again.
TEST_F(PicturesTest, AThumbnailOutOfViewIsReadWhenScrolledIntoView) {
  WriteMediaFolder({{0, 0}});
  const std::string host = "cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/";
  demo.WriteHostFile(host + "trees.THP", MakeBmpFile(BmpForm{40, 8}, 72, 60));
  demo.WriteHostFile(host + "waiting.THP", std::string(500, 'x'));
  StartProgram(false);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  ASSERT_NE(pPane, nullptr);
  fx.RunApp();
  auto faceWidth = [&](int nID) { return FaceWidth(pPane, nID); };
  EXPECT_EQ(faceWidth(IDC_PICTURES_FB), 80);
  EXPECT_TRUE(TakeBoxes().empty()) << "nothing out of view is read by the build";
  pPane->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  fx.RunApp();
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Could not open bitmap file.");
  EXPECT_EQ(faceWidth(IDC_PICTURES_GENERAL + 35), 72);
  EXPECT_EQ(faceWidth(IDC_PICTURES_GENERAL + 37), 0);
  pPane->SendMessage(WM_VSCROLL, SB_TOP, 0);
  fx.RunApp();
  pPane->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  fx.RunApp();
  EXPECT_TRUE(TakeBoxes().empty()) << "a refused thumbnail is reported once a build";
}

// The first build of a session lists its folder's names alone, and stamps
// each thumbnail by its own file as it is read (the ones the
// build shows, and one out of view when it is scrolled into view): the
// next build copies each from memory while its file keeps that size and
// time (here even a file spoilt in place, its time put back), and reads it
// again once they change.
TEST_F(PicturesTest, AThumbnailReadByTheFirstBuildIsKeptUnderItsFilesSizeAndTime) {
  WriteMediaFolder({{0, 0}});
  const std::string host = "cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/";
  demo.WriteHostFile(host + "trees.THP", MakeBmpFile(BmpForm{40, 8}, 72, 60));
  StartProgram(false);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  ASSERT_NE(pPane, nullptr);
  fx.RunApp();
  auto faceWidth = [&](int nID) { return FaceWidth(pPane, nID); };
  // Built again, then scrolled to the bottom and back to the top, so that
  // faces put off are read.
  auto rebuild = [&] {
    pPane->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0);
    fx.RunApp();
    pPane->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    fx.RunApp();
    pPane->SendMessage(WM_VSCROLL, SB_TOP, 0);
    fx.RunApp();
  };
  const struct {
    const char* stem;
    int nID;
    int nWidth;
  } files[] = {{"FB-LIB01", IDC_PICTURES_FB, 80}, {"trees", IDC_PICTURES_GENERAL + 35, 72}};
  pPane->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  fx.RunApp();
  for (const auto& f : files) EXPECT_EQ(faceWidth(f.nID), f.nWidth) << f.stem;
  for (const auto& f : files) {
    const std::filesystem::path path = demo.top() + "/" + host + f.stem + ".THP";
    const auto written = std::filesystem::last_write_time(path);
    demo.WriteHostFile(host + f.stem + ".THP", std::string(std::filesystem::file_size(path), 'x'));
    std::filesystem::last_write_time(path, written);
  }
  rebuild();
  for (const auto& f : files) EXPECT_EQ(faceWidth(f.nID), f.nWidth) << f.stem << ", from memory";
  EXPECT_TRUE(TakeBoxes().empty());
  for (const auto& f : files) demo.WriteHostFile(host + f.stem + ".THP", MakeBmpFile(BmpForm{40, 8}, 64, 48));
  rebuild();
  for (const auto& f : files) EXPECT_EQ(faceWidth(f.nID), 64) << f.stem << ", rewritten";
  EXPECT_TRUE(TakeBoxes().empty());
}

namespace {

// A picture opened again comes from memory while its file is unchanged, and
// from the file once the file changed (another size) or went away.
TEST_F(PicturesTest, APictureOpenedAgainIsAsItIsOnDisk) {
  WriteMediaFolder({{200, 150}, {300, 120}});
  StartProgram(false);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CMedRPict* pPane = Pane(pFrame);
  ASSERT_NE(pPane, nullptr);
  auto openedSize = [&](int nID) {
    DoubleClickItem(pFrame, nID);
    fx.RunApp();
    CMCBigPict* pBig = pPane->GetOpenPicture();
    if (pBig == nullptr) return CSize(0, 0);
    const CSize size = ClientSize(pBig);
    MoveDown(pBig);
    return size;
  };
  const std::string first = "cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/FB-LIB01.BMP";
  struct Step {
    const char* what;
    int nWidth, nHeight;  // the first picture's file rewritten so (0: as it is)
    int nID;
    CSize expected;
  };
  const Step steps[] = {
      {"first opening", 0, 0, 1154, CSize(200, 150)},
      {"another picture", 0, 0, 1155, CSize(300, 120)},
      {"the first again, unchanged", 0, 0, 1154, CSize(200, 150)},
      {"the first rewritten wider", 240, 100, 1154, CSize(240, 100)},
      {"the other one between", 0, 0, 1155, CSize(300, 120)},
      {"the first rewritten again", 96, 64, 1154, CSize(96, 64)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.nWidth != 0) demo.WriteHostFile(first, MakeBmpFile(BmpForm{40, 24}, step.nWidth, step.nHeight));
    EXPECT_EQ(openedSize(step.nID), step.expected);
  }
  // The file gone: its message, though the picture was read before.
  std::filesystem::remove(std::filesystem::path(demo.top()) / first);
  TakeBoxes();
  DoubleClickItem(pFrame, IDC_PICTURES_FB);
  fx.RunApp();
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Could not open bitmap file: \r\nD:\\KESTRANE\\RESOURCE\\MEDIAC\\GRAPHICS\\WIN\\FB-LIB01.BMP");
  EXPECT_EQ(pPane->GetOpenPicture(), nullptr);
}

}  // namespace
