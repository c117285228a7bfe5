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
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/TextPane.h"
#include "base/windows/AssignmentContext.h"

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
  const HWND hReplay = ::GetDlgItem(pView->GetSafeHwnd(), IDC_TRY_REPLAY);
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

// The notes live as long as the exercise: typed over two steps, the
// exercise closed (by its close box, and by the program's end) and opened
// again starts at step 1 with an empty notes box, and no file of the
// student is written or made for them.
TEST_F(TryItOutWalkTest, NotesLiveAsLongAsTheExerciseAndNoFileKeepsThem) {
  CTryDoc* pDoc = Start(8);
  ASSERT_NE(pDoc, nullptr);
  // The assignment folder exists, so a write of the notes would succeed.
  WriteFile(g_strStudentAssignmentDir + "KEEP", "");
  const CString folder = g_strStudentAssignmentDir;
  auto files = [&] {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE h = ::FindFirstFileA(folder + "*.*", &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return names;
  };
  const std::vector<std::string> before = files();
  auto notes = [&]() -> CEdit* {
    if (auto* pVid = DYNAMIC_DOWNCAST(CTryVid, ActiveView())) return &pVid->m_editReply;
    if (auto* pTry = DYNAMIC_DOWNCAST(CTryView, ActiveView())) return &pTry->m_editReply;
    return nullptr;
  };
  auto type = [&](const char* text) {
    ASSERT_NE(notes(), nullptr);
    notes()->SetFocus();
    fx.TypeText(text);
  };
  auto tryDocOpen = [&] { return app->m_pTryItOutTemplate->GetFirstDocPosition() != nullptr; };
  type("Problem: the bus is late.");
  Step(WM_NEXT_STEP);
  ASSERT_EQ(pDoc->m_nStep, 2);
  type(" Solution: leave early.");
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  ASSERT_FALSE(tryDocOpen());

  CView* pView = OpenStage(app->m_pTryItOutTemplate, CTryDoc::StepViewClass(8, 1), 1, 3);
  ASSERT_NE(pView, nullptr);
  pDoc = static_cast<CTryDoc*>(pView->GetDocument());
  EXPECT_EQ(pDoc->m_nStep, 1);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryVid)));
  ASSERT_NE(notes(), nullptr);
  CString shown;
  notes()->GetWindowText(shown);
  EXPECT_EQ(std::string(shown), "");
  EXPECT_EQ(std::string(pDoc->m_strReply), "");
  EXPECT_EQ(files(), before);

  type("Problem: the lunch line.");
  Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  fx.RunApp();
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(Exists(folder + g_strAssignmentNumber + "TRYNOTE.TXT"));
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

// The story's passage as a student meets it: a click on a sentence shows
// that sentence bold while the feedback window is up, and once it closes
// the passage is plain again. At both moments the passage and the screen
// around it show exactly what a fresh paint shows: no text left inverted by
// the selections the bold is set through (also where the control's
// highlight reaches past the pane's edge), nothing of the bold left behind,
// and no caret out of place.
TEST_F(TryItOutWalkTest, TheStorysChosenSentenceShowsBoldWhileTheFeedbackShowsAndNothingStaysBehind) {
  // A window's pixels (its children's with them) as they are on the screen
  // now, and after it has been painted afresh.
  auto shown = [&](CWnd& wnd) {
    CRect rc;
    wnd.GetClientRect(&rc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rc.Height(); ++y)
      for (int x = 0; x < rc.Width(); ++x) pixels.push_back(fx.Pixel(wnd.m_hWnd, x, y));
    return pixels;
  };
  auto repainted = [&](CWnd& wnd) {
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return shown(wnd);
  };
  auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    size_t n = a.size() != b.size() ? 1 : 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  };
  auto boldAt = [](CWnd& pane, int nOffset) {
    SelectionPair keep{0, 0};
    pane.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&keep));
    SelectionPair one{nOffset, nOffset + 1};
    pane.SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&one));
    LOGFONTA lf{};
    pane.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
    pane.SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&keep));
    return lf.lfWeight >= FW_BOLD;
  };
  CTryDoc* pDoc = Start(4);
  ASSERT_NE(pDoc, nullptr);
  // Where each answer's sentence starts, step by step.
  static const int kSentenceStarts[2][4] = {{0, 30, 93, 176}, {0, 95, 221, 290}};
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step == 2) Step(WM_NEXT_STEP);
    ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
    auto* pView = static_cast<CTryView*>(ActiveView());
    CTextPane& pane = pView->m_paneSecond;
    ASSERT_NE(pane.GetSafeHwnd(), nullptr);
    const std::vector<COLORREF> plain = shown(pane);
    // Every answer twice over: what one answer leaves must not spoil the next.
    for (int round = 1; round <= 2; ++round) {
      for (int answer = 1; answer <= 4; ++answer) {
        SCOPED_TRACE("answer " + std::to_string(answer) + ", round " + std::to_string(round));
        const int nOffset = kSentenceStarts[step - 1][answer - 1] + 5;
        CharRectRequest where{};
        where.offset = nOffset;
        pane.SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&where));
        Scripting scripting(fx);
        Scripting::Dialog dialog;
        dialog.templateId = IDD_FEEDBACK;
        bool bSeen = false;
        dialog.steps.push_back([&](HWND) {
          bSeen = true;
          const std::vector<COLORREF> during = shown(*pView);
          const std::vector<COLORREF> passage = shown(pane);
          if (answer == 2 && round == 1)
            fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/try-4-step" + std::to_string(step) + "-bold.png");
          EXPECT_EQ(differing(during, repainted(*pView)), 0u) << "the screen shows something else than the passage holds";
          EXPECT_GT(differing(passage, plain), 0u) << "the chosen sentence does not show bold";
          EXPECT_TRUE(boldAt(pane, nOffset));
          // The keyboard is with the feedback window: no caret in the passage.
          EXPECT_FALSE(::HideCaret(pane.m_hWnd)) << "a caret shows in the passage";
        });
        scripting.ExpectDialog(dialog);
        fx.AdvanceApp(600);  // no double click with the click before
        fx.Click(pane.m_hWnd, CPoint(where.left + 1, (where.top + where.bottom) / 2));
        fx.RunApp();
        EXPECT_TRUE(bSeen);
        EXPECT_TRUE(scripting.unexpected().empty());
        const std::vector<COLORREF> after = shown(*pView);
        EXPECT_EQ(differing(after, repainted(*pView)), 0u) << "something stays behind after the feedback closed";
        EXPECT_FALSE(boldAt(pane, nOffset));
        // Back with the keyboard, the passage's caret (when it shows one)
        // stands where its selection is, at the start.
        if (::HideCaret(pane.m_hWnd)) {
          ::ShowCaret(pane.m_hWnd);
          CharRectRequest start{};
          pane.SendMessage(RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&start));
          POINT caret{-1, -1};
          ::GetCaretPos(&caret);
          EXPECT_LE(std::abs(caret.x - start.left), 1) << "the caret stands at x " << caret.x;
          EXPECT_LE(std::abs(caret.y - start.top), 1) << "the caret stands at y " << caret.y;
        }
      }
    }
  }
}

// The feedback window opens beside the answers, never over them: on every
// question step of every assignment, no answer button reaches into the
// rectangle the window takes (the report's tall answers once ran under it,
// their bold captions hidden while the feedback showed).
TEST_F(TryItOutWalkTest, NoAnswerButtonStandsWhereTheFeedbackWindowOpens) {
  InstallDemoLessons({"TEXT"});
  int checked = 0;
  for (int nAssignment = 1; nAssignment <= 8; ++nAssignment) {
    SCOPED_TRACE("assignment " + std::to_string(nAssignment));
    if (nAssignment == 1) {
      OpenAssignment(1);
    } else {
      // The windows of the assignment before closed, the navigator opened
      // on the next.
      for (int n = 0; n < 20 && ActiveChild() != nullptr; ++n) {
        ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        fx.RunApp();
      }
      app->m_nCurrentAssignment = nAssignment;
      app->m_pNextViewClass = nullptr;
      app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
      fx.RunApp();
    }
    CView* pFirst = OpenStage(app->m_pTryItOutTemplate, CTryDoc::StepViewClass(nAssignment, 1), 1, 3);
    ASSERT_NE(pFirst, nullptr);
    for (int step = 1; step <= TryStepCount(nAssignment); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (step > 1) Step(WM_NEXT_STEP);
      auto* pView = DYNAMIC_DOWNCAST(CTryView, ActiveView());
      if (pView == nullptr) continue;
      CRect rcClient;
      pView->GetClientRect(&rcClient);
      const CRect rcFeedback = FeedbackRect(nAssignment, rcClient.right);
      for (CTextButton& button : pView->m_abtnAnswer) {
        if (button.GetSafeHwnd() == nullptr || !button.IsWindowVisible()) continue;
        CRect rc;
        button.GetWindowRect(&rc);
        pView->ScreenToClient(&rc);
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(rc, rcFeedback))
            << "answer " << button.GetDlgCtrlID() << " at " << rc.left << "," << rc.top << "-" << rc.right << ","
            << rc.bottom << " reaches into the feedback window at " << rcFeedback.left << "," << rcFeedback.top;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 30);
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
