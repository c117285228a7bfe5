// Stage screens opened over one another, as a student opens them from the
// Assignment menu, show nothing of the screens behind them: after
// Proofreading: Guidelines and then Publishing (the guidelines staying open
// behind it, on the same place), the main window shows exactly what it
// shows with the guidelines' window hidden, and what it shows when all of
// it is drawn afresh (no old pixels left).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lessons/tests/LessonTestSupport.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

class StageRepaintWalkTest : public LessonTest {
 protected:
  void MenuCommand(UINT nID) {
    ::PostMessageA(Main()->m_hWnd, WM_COMMAND, nID, 0);
    fx.RunApp();
  }
  std::string Picture(const std::string& name) {
    const std::string path = fx.SavePicture(Main()->m_hWnd, "lessons-pictures/repaint-" + name + ".png", true);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
  }
  // The main window's client area as it is, and once everything in it has
  // been drawn again: the same pixels.
  void ExpectNothingStale(const std::string& name) {
    const std::string shown = Picture(name);
    ::RedrawWindow(Main()->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(shown == Picture(name + "-afresh")) << name << ": old pixels are left on the screen";
  }
};

TEST_F(StageRepaintWalkTest, PublishingOpenedOverTheGuidelinesShowsNothingOfThem) {
  InstallDemoLessons();
  OpenAssignment(1);
  MenuCommand(ID_STAGE_PROOFREADING_GUIDELINES);
  CMDIChildWnd* pGuidelines = ActiveChild();
  ASSERT_NE(pGuidelines, nullptr);
  ExpectNothingStale("proofreading-guidelines");
  MenuCommand(ID_STAGE_PUBLISHING);
  CString title;
  ActiveChild()->GetWindowText(title);
  ASSERT_STREQ(title, "Publishing");
  ASSERT_NE(ActiveChild(), pGuidelines);
  CRect publishing, guidelines;
  ActiveChild()->GetWindowRect(&publishing);
  pGuidelines->GetWindowRect(&guidelines);
  ASSERT_TRUE(publishing.PtInRect(guidelines.TopLeft()) && publishing.PtInRect(guidelines.BottomRight() - CSize(1, 1)))
      << "the guidelines lie wholly under Publishing";
  ExpectNothingStale("publishing-over-guidelines");
  const std::string over = Picture("publishing-over-guidelines");
  pGuidelines->ShowWindow(SW_HIDE);
  fx.RunApp();
  EXPECT_TRUE(over == Picture("publishing-alone")) << "the guidelines' window shows through Publishing";
}

}  // namespace
