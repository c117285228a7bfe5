// The writing-examples pane: each caption opens the "Writing Example" form
// of its type with the examples folder, one window at a time, the stage
// flag set only in the stage, the form's activation reporting the stage,
// and the window closing with the pane.
#include "lessons/ExampleView.h"
#include "media/tests/MediaTestSupport.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/DibDoc.h"
#include "base/Folders.h"
#include "resources/resource.h"

namespace {

constexpr char kTextFolder[] = "D:\\KESTRANE\\RESOURCE\\MEDIAC\\TEXT\\";

class ExamplesTest : public MediaTest {
 protected:
  // The open example windows: their forms.
  std::vector<CMCExamForm*> Forms() {
    std::vector<CMCExamForm*> forms;
    for (CDocument* pDoc : Documents(app->m_pStageTemplate))
      for (CView* pView : Views(pDoc))
        if (auto* pForm = dynamic_cast<CMCExamForm*>(pView)) forms.push_back(pForm);
    return forms;
  }
  // The examples window is dragged aside, off the pane, as a user would.
  void MoveAside(CMCExamForm* pForm) {
    pForm->GetParentFrame()->SetWindowPos(nullptr, 165, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    fx.RunApp();
  }
};

TEST_F(ExamplesTest, EachCaptionOpensItsTypeOneWindowAtATime) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  ClickKind(pFrame, MEDIA_EXAMPLES);
  const struct {
    int nID;
    int nType;
    const char* code;
  } cases[] = {{IDC_EXAMPLE_ITEM3, 3, "ST"},
               {IDC_EXAMPLE_ITEM4, 4, "CE"},
               {IDC_EXAMPLE_ITEM1, 1, "FB"},
               {IDC_EXAMPLE_ITEM2, 2, "AI"}};
  HWND hBefore = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nID);
    DoubleClickItem(pFrame, c.nID);
    EXPECT_EQ(g_nExampleType, c.nType);
    EXPECT_STREQ(g_strExamplePath, kTextFolder);
    // The form finds its model paper there.
    EXPECT_TRUE(FileExists(g_strExamplePath + c.code + "MCEXT.PGF")) << c.code;
    const std::vector<CMCExamForm*> forms = Forms();
    ASSERT_EQ(forms.size(), 1u) << "one example window at a time";
    EXPECT_EQ(forms[0]->m_nExampleType, c.nType);
    CString title;
    forms[0]->GetParentFrame()->GetWindowText(title);
    EXPECT_STREQ(title, "Writing Example");
    EXPECT_FALSE(static_cast<CDibDoc*>(forms[0]->GetDocument())->m_bFromMediaStage) << "not in the stage";
    if (hBefore != nullptr) { EXPECT_FALSE(::IsWindow(hBefore)); }
    hBefore = forms[0]->GetParentFrame()->m_hWnd;
    if (c.nID == IDC_EXAMPLE_ITEM3) Picture("alone-example-window");
    MoveAside(forms[0]);
  }
  // Another kind closes the example window.
  ClickKind(pFrame, MEDIA_PICTURES);
  EXPECT_TRUE(Forms().empty());
  EXPECT_FALSE(::IsWindow(hBefore));
}

TEST_F(ExamplesTest, InTheStageTheExampleCarriesTheFlagAndKeepsTheStageCurrent) {
  StartProgram();
  CMedSplit* pFrame = OpenInStage(7);
  ASSERT_NE(pFrame, nullptr);
  ClickKind(pFrame, MEDIA_EXAMPLES);
  Reports().clear();
  DoubleClickItem(pFrame, IDC_EXAMPLE_ITEM2);
  const std::vector<CMCExamForm*> forms = Forms();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_TRUE(static_cast<CDibDoc*>(forms[0]->GetDocument())->m_bFromMediaStage);
  // The form's activation asks the navigator to keep Choosing A Topic.
  ASSERT_FALSE(Reports().empty());
  EXPECT_EQ(Reports().back().pFrame, pFrame);
  EXPECT_EQ(Reports().back().nStageGroup, 2);
  EXPECT_EQ(Reports().back().nStage, 6);
  Picture("stage-example-window");
}

}  // namespace
