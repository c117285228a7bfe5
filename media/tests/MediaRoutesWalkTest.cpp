// The media center as a student reaches it: from the Information menu's
// tool command (which opens the navigator first) with a picture opened full
// size, and as Choosing A Topic from the navigator's stage command, where
// the typed topic notes land in the assignment's notes file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "media/tests/MediaTestSupport.h"
#include "platform/testing/Files.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/DeskView.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"

namespace {

class MediaRoutesWalkTest : public MediaTest {
 protected:
  static std::string Title(CWnd* pWnd) {
    CString text;
    pWnd->GetWindowText(text);
    return static_cast<LPCTSTR>(text);
  }
  std::string ReadNet(const std::string& relative) const { return kestrane_testing::ReadFile(NetPath(relative)); }
};

TEST_F(MediaRoutesWalkTest, FromTheMenuAPictureOpensFullSizeAndInTheStageTheNotesAreKept) {
  StartProgram();
  const size_t nBoxes = TakeBoxes().size();
  EXPECT_EQ(nBoxes, 0u);

  // The Information menu's tool.
  Main()->PostMessage(WM_RUN_COMMAND, ID_MEDIA_CENTER, 0);
  fx.RunApp();
  ASSERT_NE(g_pWriteAss, nullptr) << "the tool opens beside a navigator";
  auto* pAlone = dynamic_cast<CMedSplit*>(ActiveChild());
  ASSERT_NE(pAlone, nullptr);
  EXPECT_EQ(Title(pAlone), "Media Center");
  auto* pPictures = dynamic_cast<CMedRPict*>(Content(pAlone));
  ASSERT_NE(pPictures, nullptr) << "pictures are the first kind shown";
  DoubleClickItem(pAlone, IDC_PICTURES_GENERAL);
  CMCBigPict* pBig = pPictures->GetOpenPicture();
  ASSERT_NE(pBig, nullptr);
  EXPECT_TRUE(pBig->IsWindowVisible());
  CRect client;
  pBig->GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(pBig->m_nWidth, pBig->m_nHeight)) << "the whole picture shows";
  Picture("routes-menu-picture");
  pBig->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  pAlone->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();

  // Choosing A Topic of the autobiographical incident: the navigator's
  // Desktop button, the assignment picker, the assignment, its stage.
  demo.MakeHostFolder("net/USERS/STUDE002/AUTOBIO");
  ASSERT_NE(g_pWriteAss, nullptr);
  fx.AdvanceApp(1000);
  fx.Click(g_pWriteAss->GetDlgItem(ID_NAV_DESK)->m_hWnd, CPoint(10, 10));
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CDeskView)));
  fx.AdvanceApp(1000);
  fx.Click(ActiveView()->m_hWnd, CPoint(360, 350));
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
  fx.AdvanceApp(1000);
  fx.Click(ActiveView()->GetDlgItem(IDC_PICK_AUTOBIOGRAPHY)->m_hWnd, CPoint(30, 10));
  ASSERT_EQ(app->m_nCurrentAssignment, 3);
  ASSERT_NE(g_pWriteAss, nullptr);
  g_pWriteAss->SendMessage(WM_COMMAND, ID_STAGE_CHOOSING_TOPIC, 0);
  fx.RunApp();
  EXPECT_EQ(g_nStage, 6);
  auto* pStage = dynamic_cast<CMedSplit*>(ActiveChild());
  ASSERT_NE(pStage, nullptr);
  EXPECT_EQ(Title(pStage), "Prewriting: Choosing a Topic");
  CWnd* pNotes = Left(pStage)->GetDlgItem(IDC_MEDIA_NOTES);
  ASSERT_NE(pNotes, nullptr);
  fx.Click(pNotes->m_hWnd, POINT{20, 10});
  fx.TypeText("The day the lake froze");
  Picture("routes-stage-notes");
  pStage->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_EQ(ReadNet("USERS/STUDE002/AUTOBIO/3CHOOSE.TXT"), "The day the lake froze");

  // Opened again from the navigator, the notes are there.
  g_pWriteAss->SendMessage(WM_COMMAND, ID_STAGE_CHOOSING_TOPIC, 0);
  fx.RunApp();
  pStage = dynamic_cast<CMedSplit*>(ActiveChild());
  ASSERT_NE(pStage, nullptr);
  CString notes;
  Left(pStage)->GetDlgItem(IDC_MEDIA_NOTES)->GetWindowText(notes);
  EXPECT_STREQ(notes, "The day the lake froze");
  // The navigator's Hello finds no movie on this installation; nothing else
  // is said.
  for (const std::string& box : TakeBoxes()) EXPECT_EQ(box, "The media file cannot be found.");
}

}  // namespace
