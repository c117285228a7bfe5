// The lesson screens as a student meets them through the navigator: on the
// first assignment with the demo course's lesson files, Next from Hello to
// the Revising guide (stage 11), answering Try It Out and the Developing a Topic
// questions on the way; every screen opens with its content, one stage
// window at a time, and no message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lessons/PromptView.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "lessons/tests/LessonTestSupport.h"
#include "app/tests/NavigatorTestSupport.h"

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

namespace {

class NavigatorLessonsWalkTest : public NavigatorTest {
 protected:
  void PressNext() {
    fx.AdvanceApp(500);
    fx.Click(g_pWriteAss->GetDlgItem(ID_ASSIGNMENT_NEXT)->m_hWnd, CPoint(8, 8));
    fx.RunApp();
  }
  std::string Picture(const std::string& name) {
    fx.RunApp();
    fx.SavePicture(Main()->m_hWnd, "lessons-pictures/navigator-" + name + ".png");
    return name;
  }
};

TEST_F(NavigatorLessonsWalkTest, NextFromHelloToTheRevisingGuideOnTheFirstAssignment) {
  StartAndLogIn(kStudent);
  InstallDemoLessons(demo.top());
  // The course's media folder, which Choosing A Topic shows.
  fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, demo.top() + "/cd/KESTRANE/RESOURCE/MEDIAC");
  OpenNavigator(1);
  ASSERT_NE(g_pWriteAss, nullptr);
  ASSERT_EQ(OpenStages(), std::vector<int>{1});
  size_t nBoxesSeen = fx.ShownBoxes().size();
  std::vector<std::string> boxes;

  std::vector<int> visited;
  std::map<int, int> steps;
  bool bAnswered = false;
  for (int guard = 0; guard < 30 && g_nStage != 11; ++guard) {
    const int nBefore = g_nStage;
    PressNext();
    ASSERT_NE(g_pWriteAss, nullptr);
    ASSERT_EQ(StageWindowCount(), 1u) << "one stage window at a time, after stage " << nBefore;
    ASSERT_EQ(OpenStages().size(), 1u);
    CView* pView = ActiveView();
    ASSERT_NE(pView, nullptr) << "stage " << g_nStage;
    EXPECT_TRUE(pView->IsWindowVisible()) << "stage " << g_nStage;
    {
      CString title;
      pView->GetParentFrame()->GetWindowText(title);
      EXPECT_FALSE(title.IsEmpty()) << "stage " << g_nStage << " " << pView->GetRuntimeClass()->m_lpszClassName;
    }
    for (; nBoxesSeen < fx.ShownBoxes().size(); ++nBoxesSeen)
      boxes.push_back("stage " + std::to_string(g_nStage) + ": " + fx.ShownBoxes()[nBoxesSeen].text);
    const std::string name =
        "stage-" + std::to_string(g_nStage) + (g_nStage == nBefore ? "-step-" + std::to_string(++steps[nBefore]) : "");
    if (g_nStage != nBefore) visited.push_back(g_nStage);

    // Try It Out's question step: the right answer.
    if (auto* pTry = DYNAMIC_DOWNCAST(CTryView, pView); pTry != nullptr && !bAnswered) {
      Scripting scripting(fx);
      std::string okCaption;
      Scripting::Dialog dialog;
      dialog.templateId = IDD_FEEDBACK;
      dialog.steps.push_back([&](HWND dlg) {
        char text[64] = {};
        ::GetDlgItemTextA(dlg, IDOK, text, sizeof text);
        okCaption = text;
        fx.SavePicture(dlg, "lessons-pictures/navigator-try-feedback.png");
      });
      scripting.ExpectDialog(dialog);
      CWnd* pButton = pTry->GetDlgItem(kTryAnswerIds[1]);
      ASSERT_NE(pButton, nullptr);
      CRect rc;
      pButton->GetClientRect(&rc);
      fx.Click(pButton->m_hWnd, rc.CenterPoint());
      fx.RunApp();
      EXPECT_EQ(okCaption, "Right!");
      EXPECT_TRUE(scripting.unexpected().empty());
      bAnswered = true;
    }
    // Developing a Topic: each question shows and takes a reply.
    if (auto* pPrompt = DYNAMIC_DOWNCAST(CPromptView, pView)) {
      EXPECT_FALSE(pPrompt->m_strQuestionLine.IsEmpty()) << name;
      if (g_nStage == 7) TypeIntoActive("Reply at " + name);
    }
    Picture(name);
  }
  EXPECT_EQ(visited, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(bAnswered) << "Try It Out showed its question step";
  EXPECT_GE(steps[3], 1) << "Try It Out's steps came through Next";
  EXPECT_EQ(boxes, std::vector<std::string>{});

  // The replies of Developing a Topic were saved when the stage was left.
  const std::string develop = ReadHost("net/USERS/STUDE002/FIRSTBIO/1DEVELOP.DXT");
  EXPECT_NE(develop.find("Reply at stage-7"), std::string::npos) << develop.size() << " bytes";
}

}  // namespace
