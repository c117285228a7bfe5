// The left pane's kind buttons: each switch replaces the content pane, the
// hint and the faces; the kind shown does nothing; a pane that cannot be
// made leaves the kind and the faces as they were. Pictures of every kind,
// alone and in the stage.
#include "media/tests/MediaTestSupport.h"
#include "resources/resource.h"

namespace {

// The window whose children the training hook forbids.
HWND g_hRefusedParent = nullptr;
HHOOK g_hRefusingHook = nullptr;
LRESULT CALLBACK RefusePanes(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_CREATEWND && reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent == g_hRefusedParent)
    return 1;
  return ::CallNextHookEx(g_hRefusingHook, nCode, wParam, lParam);
}

class KindButtonsTest : public MediaTest {
 protected:
  // Which buttons wear their "on" face.
  std::vector<bool> Faces(CMedSplit* pFrame) {
    std::vector<bool> on;
    for (const CDibButton& button : Left(pFrame)->m_btnKind) on.push_back(button.m_bUseAlternate != FALSE);
    return on;
  }
};

TEST_F(KindButtonsTest, EachKindReplacesThePaneAndLightsItsButton) {
  StartProgram();
  struct Case {
    int nKind;
    CRuntimeClass* pPane;
    UINT nHint;
    const char* picture;
  };
  const Case cases[] = {{MEDIA_INTERVIEWS, RUNTIME_CLASS(CMedRInterview), IDS_MEDIA_INTERVIEWS_HINT, "interviews"},
                        {MEDIA_EXAMPLES, RUNTIME_CLASS(CMedRExam), IDS_MEDIA_EXAMPLES_HINT, "examples"},
                        {MEDIA_SOUNDS, RUNTIME_CLASS(CMedRAud), IDS_MEDIA_SOUNDS_HINT, "sounds"},
                        {MEDIA_PICTURES, RUNTIME_CLASS(CMedRPict), IDS_MEDIA_PICTURES_HINT, "pictures"}};
  for (bool bStage : {false, true}) {
    CMedSplit* pFrame = bStage ? OpenInStage(2) : OpenAlone();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(Faces(pFrame), (std::vector<bool>{true, false, false, false}));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.picture);
      // The pane before, by its class: a new pane may take the freed one's
      // address, so its pointer says nothing.
      CRuntimeClass* pBefore = Content(pFrame)->GetRuntimeClass();
      ClickKind(pFrame, c.nKind);
      EXPECT_EQ(Doc(pFrame)->m_nMediaKind, c.nKind);
      ASSERT_NE(Content(pFrame), nullptr);
      EXPECT_TRUE(Content(pFrame)->IsKindOf(c.pPane));
      EXPECT_NE(Content(pFrame)->GetRuntimeClass(), pBefore);
      EXPECT_EQ(pFrame->GetActiveView(), Content(pFrame));
      std::vector<bool> expected(kMediaKinds, false);
      expected[static_cast<size_t>(c.nKind)] = true;
      EXPECT_EQ(Faces(pFrame), expected);
      CString hint;
      hint.LoadString(c.nHint);
      EXPECT_STREQ(pFrame->GetHintView()->m_strHint, hint);
      // Every item shows inside the pane's scroll range.
      Picture(std::string(bStage ? "stage-" : "alone-") + c.picture);
    }
    // The kind already shown: the same pane stays.
    CWnd* pShown = Content(pFrame);
    ClickKind(pFrame, MEDIA_PICTURES);
    EXPECT_EQ(Content(pFrame), pShown);
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
  }
}

TEST_F(KindButtonsTest, APaneThatCannotBeMadeLeavesKindAndFacesAsTheyWere) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  ClickKind(pFrame, MEDIA_SOUNDS);
  // The system refuses the next content pane, as it refuses a window when
  // its memory runs out: a training hook forbids windows made in the pane's
  // place.
  ASSERT_NE(Content(pFrame), nullptr);
  g_hRefusedParent = ::GetParent(Content(pFrame)->m_hWnd);
  g_hRefusingHook = ::SetWindowsHookExA(WH_CBT, RefusePanes, nullptr, 0);
  ASSERT_NE(g_hRefusingHook, nullptr);
  ClickKind(pFrame, MEDIA_EXAMPLES);
  ::UnhookWindowsHookEx(g_hRefusingHook);
  EXPECT_EQ(Content(pFrame), nullptr) << "the old pane went";
  EXPECT_EQ(Doc(pFrame)->m_nMediaKind, MEDIA_SOUNDS);
  EXPECT_EQ(Faces(pFrame), (std::vector<bool>{false, false, false, true}));
  // The media center goes on: another kind still comes.
  ClickKind(pFrame, MEDIA_INTERVIEWS);
  EXPECT_EQ(Doc(pFrame)->m_nMediaKind, MEDIA_INTERVIEWS);
  ASSERT_NE(Content(pFrame), nullptr);
  EXPECT_TRUE(Content(pFrame)->IsKindOf(RUNTIME_CLASS(CMedRInterview)));
}

}  // namespace
