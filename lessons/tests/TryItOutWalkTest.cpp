// Try It Out as a student meets it: the movie step, the question step with
// its answers, feedback windows and sounds, the closing audio screen, and
// the hand-over to the navigator at either end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lessons/Audview.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"

using kestrane_testing::Scripting;

namespace {

class TryItOutWalkTest : public LessonTest {
 protected:
  CTryDoc* Start(int nAssignment) {
    InstallDemoLessons({"TEXT"});  // the question pages; no movies
    OpenAssignment(nAssignment);
    EXPECT_NE(Main()->FindAssignmentPalette(), nullptr);
    CView* pView = OpenStage(app->m_pTryItOutTemplate, CTryDoc::StepViewClass(nAssignment, 1), 1, 3);
    if (pView == nullptr) return nullptr;
    return static_cast<CTryDoc*>(pView->GetDocument());
  }
  void Step(UINT msg) {
    ActiveView()->PostMessage(msg, 0, 0);
    fx.RunApp();
  }
};

TEST_F(TryItOutWalkTest, AssignmentOneStepByStep) {
  CTryDoc* pDoc = Start(1);
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryVid)));
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Introduction: Try It Out");
  Picture("try-1-movie");

  Step(WM_NEXT_STEP);
  // No movie on this installation: the driver's text was shown, nothing else.
  for (const auto& box : fx.ShownBoxes()) EXPECT_EQ(box.text, "The media file cannot be found.");
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  EXPECT_EQ(pDoc->m_nStep, 2);
  auto* pView = static_cast<CTryView*>(ActiveView());
  Picture("try-1-question");

  CRect rcClient;
  pView->GetClientRect(&rcClient);
  for (int answer = 1; answer <= 8; ++answer) {
    SCOPED_TRACE(answer);
    MediaRecorderClear();
    Scripting scripting(fx);
    std::string okCaption;
    std::string explanation;
    CRect rcDialog;
    Scripting::Dialog dialog;
    dialog.templateId = IDD_FEEDBACK;
    dialog.steps.push_back([&](HWND dlg) {
      char text[64] = {};
      ::GetDlgItemTextA(dlg, IDOK, text, sizeof text);
      okCaption = text;
      char note[512] = {};
      ::GetDlgItemTextA(dlg, IDC_FEEDBACK_TEXT, note, sizeof note);
      explanation = note;
      ::GetWindowRect(dlg, &rcDialog);
      if (answer == 2) {
        fx.SavePicture(dlg, "lessons-pictures/try-1-feedback.png");
        fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/try-1-answer-highlighted.png");
      }
    });
    scripting.ExpectDialog(dialog);
    CWnd* pButton = pView->GetDlgItem(kTryAnswerIds[answer - 1]);
    ASSERT_NE(pButton, nullptr);
    ASSERT_TRUE(pButton->IsWindowVisible());
    CRect rcButton;
    pButton->GetClientRect(&rcButton);
    fx.Click(pButton->GetSafeHwnd(), rcButton.CenterPoint());
    const bool bRight = answer == 2 || answer == 5 || answer == 7;
    EXPECT_EQ(okCaption, bRight ? "Right!" : "Try Again");
    EXPECT_FALSE(explanation.empty());
    EXPECT_TRUE(scripting.unexpected().empty());
    // The window covers the answer area of the view.
    pView->ScreenToClient(&rcDialog);
    EXPECT_EQ(rcDialog.left, 239);
    EXPECT_EQ(rcDialog.top, 234);
    EXPECT_EQ(rcDialog.right, rcClient.right - 12);
    EXPECT_EQ(rcDialog.bottom, 370);
    // Each answer plays its own sound.
    static const char* const kSounds[8] = {"23", "24", "27", "28", "21", "22", "25", "26"};
    bool bPlayed = false;
    for (const std::string& name : SoundNames())
      if (name.find(std::string("1FB-TO") + kSounds[answer - 1] + ".WAV") != std::string::npos) bPlayed = true;
    EXPECT_TRUE(bPlayed);
    // The highlight went with the window.
    for (int a = 0; a < 8; ++a) EXPECT_FALSE(pView->m_abtnAnswer[a].m_bHighlight);
  }

  // Assignment Help opens the step's topic in the program's help file.
  {
    const char* source = std::getenv("KESTRANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/content/program/HELP/HELP.HLP", std::ios::binary);
    WriteFile("C:\\HELP\\HELP.HLP", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    pView->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    ASSERT_FALSE(HelpRecorderRequests().empty());
    EXPECT_EQ(HelpRecorderRequests().back().data, 11160u);
    EXPECT_EQ(HelpRecorderRequests().back().topic, "try-1-2") << HelpRecorderRequests().back().file << " "
                                                                  << HelpRecorderRequests().back().result;
  }

  Step(WM_NEXT_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryAud)));
  EXPECT_EQ(pDoc->m_nStep, 3);
  Picture("try-1-audio");
  Step(WM_NEXT_STEP);
  EXPECT_EQ(ActiveStage(), StageOf(ID_STAGE_EXAMPLE)) << "the navigator opened the stage asked for";
  // The exercise's last frame closed with it.
  EXPECT_TRUE(Documents(app->m_pTryItOutTemplate).empty());
}

// An answer's caption is drawn on its own colours: on the window colour
// while the button is up, and in the window colour on the window-text
// colour while it is pressed, whatever the face below shows.
TEST_F(TryItOutWalkTest, AnAnswersCaptionIsDrawnOnItsOwnColours) {
  ASSERT_NE(Start(1), nullptr);
  Step(WM_NEXT_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  auto* pView = static_cast<CTryView*>(ActiveView());
  CTextButton& button = pView->m_abtnAnswer[0];
  ASSERT_FALSE(button.m_strCaption.IsEmpty());
  const HWND hButton = button.GetSafeHwnd();
  const CPoint origin = button.m_ptTextOrigin;
  // The share of the first caption line's first pixels in one colour.
  auto share = [&](COLORREF color) {
    int n = 0, all = 0;
    for (int y = origin.y; y < origin.y + 10; ++y)
      for (int x = origin.x; x < origin.x + 16; ++x, ++all) n += (fx.Pixel(hButton, x, y) & 0xFFFFFF) == color;
    return double(n) / all;
  };
  const COLORREF window = ::GetSysColor(COLOR_WINDOW), text = ::GetSysColor(COLOR_WINDOWTEXT);
  button.Invalidate();
  fx.RunApp();
  EXPECT_GE(share(window), 0.5) << "up";
  Scripting scripting(fx);
  Scripting::Dialog dialog;
  dialog.templateId = IDD_FEEDBACK;
  scripting.ExpectDialog(dialog);
  fx.MouseDown(hButton, CPoint(4, 4));
  EXPECT_GE(share(text), 0.5) << "pressed";
  fx.MouseUp(hButton, CPoint(4, 4));
  fx.RunApp();
}

TEST_F(TryItOutWalkTest, PreviousGoesBackAStepAndBeforeTheFirstToTheGuide) {
  CTryDoc* pDoc = Start(1);
  ASSERT_NE(pDoc, nullptr);
  Step(WM_NEXT_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  Step(WM_PREVIOUS_STEP);
  EXPECT_TRUE(Shows(RUNTIME_CLASS(CTryVid)));
  EXPECT_EQ(pDoc->m_nStep, 1);
  Step(WM_PREVIOUS_STEP);
  EXPECT_EQ(ActiveStage(), StageOf(ID_STAGE_INTRO_GUIDE)) << "the navigator opened the stage asked for";
}

// Assignment 3's question step plays its replay sound at the start and
// again from its Replay button, also after an answer's own sound; the
// other assignments show no Replay button.
TEST_F(TryItOutWalkTest, ReplayPlaysTheStepsSoundAgain) {
  InstallDemoLessons();
  MediaRecorderClear();
  CTryDoc* pDoc = Start(3);
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  auto* pView = static_cast<CTryView*>(ActiveView());
  const std::string replay = std::string(pDoc->m_strReplaySound);
  ASSERT_NE(replay.find("TO.WAV"), std::string::npos) << replay;
  auto played = [&] {
    int n = 0;
    for (const std::string& name : SoundNames()) n += name.find(replay.substr(replay.rfind('\\') + 1)) != std::string::npos;
    return n;
  };
  EXPECT_EQ(played(), 1) << "at the start";
  const HWND hReplay = ::GetDlgItem(pView->GetSafeHwnd(), 1077);
  ASSERT_NE(hReplay, nullptr);
  ASSERT_TRUE(::IsWindowVisible(hReplay));
  CRect rc;
  ::GetWindowRect(hReplay, &rc);
  pView->ScreenToClient(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(239, 140));

  // An answer's sound, then Replay.
  {
    Scripting scripting(fx);
    Scripting::Dialog feedback;
    feedback.templateId = IDD_FEEDBACK;
    scripting.ExpectDialog(feedback);
    CWnd* pAnswer = pView->GetDlgItem(kTryAnswerIds[0]);
    ASSERT_NE(pAnswer, nullptr);
    fx.Click(pAnswer->GetSafeHwnd(), CPoint(4, 4));
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  MediaRecorderClear();
  fx.Click(hReplay, CPoint(4, 4));
  fx.RunApp();
  EXPECT_EQ(played(), 1) << "from the Replay button";
  const size_t boxes = fx.ShownBoxes().size();
  fx.Click(hReplay, CPoint(4, 4));
  fx.RunApp();
  EXPECT_EQ(played(), 2) << "and every time it is clicked";
  EXPECT_EQ(fx.ShownBoxes().size(), boxes);
}

TEST_F(TryItOutWalkTest, OnlyAssignmentThreeHasAReplayButton) {
  CTryDoc* pDoc = Start(1);
  ASSERT_NE(pDoc, nullptr);
  Step(WM_NEXT_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  CWnd* pReplay = ActiveView()->GetDlgItem(IDC_TRY_REPLAY);
  EXPECT_TRUE(pReplay == nullptr || !pReplay->IsWindowVisible());
}

// Assignment 8's notes go with the student from step to step: typed on the
// movie step, shown and added to on the next, kept over the question step
// that has no notes box, and all of them back on the way to the start.
TEST_F(TryItOutWalkTest, AssignmentEightsNotesAreCarriedBetweenSteps) {
  CTryDoc* pDoc = Start(8);
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryVid)));
  auto notes = [&]() -> CEdit* {
    if (auto* pVid = DYNAMIC_DOWNCAST(CTryVid, ActiveView())) return &pVid->m_editReply;
    if (auto* pTry = DYNAMIC_DOWNCAST(CTryView, ActiveView())) return &pTry->m_editReply;
    return nullptr;
  };
  auto typeAtEnd = [&](const char* text) {
    CEdit* pEdit = notes();
    ASSERT_NE(pEdit, nullptr);
    ASSERT_TRUE(pEdit->IsWindowVisible());
    fx.Click(pEdit->GetSafeHwnd(), CPoint(4, 4));
    const int end = pEdit->GetWindowTextLength();
    pEdit->SetSel(end, end);
    fx.TypeText(text);
  };
  auto shown = [&] {
    CString text;
    if (CEdit* pEdit = notes()) pEdit->GetWindowText(text);
    return std::string(text);
  };
  typeAtEnd("Problem: the bus is late.");
  Step(WM_NEXT_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  EXPECT_EQ(pDoc->m_nStep, 2);
  EXPECT_EQ(shown(), "Problem: the bus is late.");
  typeAtEnd(" Solution: leave early.");
  const std::string both = "Problem: the bus is late. Solution: leave early.";
  EXPECT_EQ(shown(), both);

  Step(WM_NEXT_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
  EXPECT_EQ(pDoc->m_nStep, 3);
  EXPECT_TRUE(notes() == nullptr || !notes()->IsWindowVisible());
  EXPECT_EQ(std::string(pDoc->m_strReply), both);

  Step(WM_PREVIOUS_STEP);
  EXPECT_EQ(pDoc->m_nStep, 2);
  EXPECT_EQ(shown(), both);
  Step(WM_PREVIOUS_STEP);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryVid)));
  EXPECT_EQ(shown(), both);
}

// Back on the movie step the notes are not selected: the next key typed
// goes after them instead of replacing them all. Nor are they selected on
// the question step that shows them.
TEST_F(TryItOutWalkTest, NotesShownAgainAreNotSelectedForTheNextKeyToReplace) {
  CTryDoc* pDoc = Start(8);
  ASSERT_NE(pDoc, nullptr);
  auto notes = [&]() -> CEdit* {
    if (auto* pVid = DYNAMIC_DOWNCAST(CTryVid, ActiveView())) return &pVid->m_editReply;
    if (auto* pTry = DYNAMIC_DOWNCAST(CTryView, ActiveView())) return &pTry->m_editReply;
    return nullptr;
  };
  auto shown = [&] {
    CString text;
    if (CEdit* pEdit = notes()) pEdit->GetWindowText(text);
    return std::string(text);
  };
  auto selected = [&] {
    int nStart = -1, nEnd = -1;
    if (CEdit* pEdit = notes()) pEdit->GetSel(nStart, nEnd);
    return nEnd > nStart;
  };
  const std::string typed = "Problem: the bus is late.";
  ASSERT_NE(notes(), nullptr);
  notes()->SetFocus();
  fx.TypeText(typed);

  Step(WM_NEXT_STEP);
  ASSERT_EQ(pDoc->m_nStep, 2);
  EXPECT_EQ(shown(), typed);
  EXPECT_FALSE(selected());

  Step(WM_PREVIOUS_STEP);
  ASSERT_EQ(pDoc->m_nStep, 1);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryVid)));
  EXPECT_EQ(shown(), typed);
  EXPECT_EQ(::GetFocus(), notes()->GetSafeHwnd()) << "the notes box has the keyboard";
  EXPECT_FALSE(selected());
  Picture("try-8-notes-back");
  fx.TypeText(" Leave early.");
  EXPECT_EQ(shown(), typed + " Leave early.") << "the key went elsewhere than after the notes";
}

// The question screens of assignments 4, 6 and 8 as laid out, with their
// pictures.
class TryQuestionScreenTest : public TryItOutWalkTest {
 protected:
  void Check(int nAssignment, int nSteps, int nVisibleButtons, const char* pszPicture) {
    CTryDoc* pDoc = Start(nAssignment);
    ASSERT_NE(pDoc, nullptr);
    for (int i = 0; i < nSteps; ++i) Step(WM_NEXT_STEP);
    ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
    auto* pView = static_cast<CTryView*>(ActiveView());
    int visible = 0;
    for (UINT id : kTryAnswerIds) {
      CWnd* p = pView->GetDlgItem(id);
      if (p != nullptr && p->IsWindowVisible()) ++visible;
    }
    EXPECT_EQ(visible, nVisibleButtons);
    Picture(pszPicture);
  }
};

TEST_F(TryQuestionScreenTest, StoryAnswersThroughThePassage) { Check(4, 0, 0, "try-4-passage"); }

TEST_F(TryQuestionScreenTest, ProblemAndSolutionShowsTheNotesBox) {
  Check(8, 1, 0, "try-8-notes");
  auto* pView = static_cast<CTryView*>(ActiveView());
  EXPECT_TRUE(pView->m_editReply.IsWindowVisible());
}

}  // namespace
