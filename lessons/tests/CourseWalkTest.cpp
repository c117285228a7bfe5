// The Try It Out exercises of the observation, autobiographical incident,
// story and cause and effect assignments as a student meets them on the
// demo course: every question screen shows its page, every answer's
// caption fits its button and its explanation fits the feedback window,
// exactly the keyed answers are right, and the story's passage answers
// follow the sentence under the caret; the organiser's labels fit their
// rectangles. A picture of every step and of each organiser is saved.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "lessons/Organiser.h"
#include "lessons/TryDoc.h"
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "base/tests/BmpFiles.h"
#include "textengine/textcontrol.h"

using kestrane_testing::Scripting;

namespace {

// Whether the character at the offset is drawn bold.
bool BoldAt(CWnd& pane, int nOffset) {
  SelectionPair keep{0, 0};
  pane.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&keep));
  SelectionPair one{nOffset, nOffset + 1};
  pane.SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&one));
  LOGFONTA lf{};
  pane.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  pane.SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&keep));
  return lf.lfWeight >= FW_BOLD;
}

bool HasWords(const CString& text) {
  int letters = 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i]))) ++letters;
  return letters >= 3;
}

// Whether word-wrapped text fits a width and height with a font (a word
// longer than the width widens the measured rectangle).
bool Fits(HWND hwnd, HFONT font, const CString& text, int width, int height) {
  HDC dc = ::GetDC(hwnd);
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT rc{0, 0, width, 0};
  ::DrawTextA(dc, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK);
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  return rc.right <= width && rc.bottom <= height;
}

class CourseWalkTest : public LessonTest, public ::testing::WithParamInterface<int> {
 protected:
  // The course's pages and sounds on the installation's CD (no movies: the
  // movie step shows the driver's message and the walk goes on).
  void InstallCourse() { InstallDemoLessons({"TEXT", "AUDIO"}); }
  CTryDoc* Start(int nAssignment) {
    InstallCourse();
    OpenAssignment(nAssignment);
    CView* pView = OpenStage(app->m_pTryItOutTemplate, CTryDoc::StepViewClass(nAssignment, 1), 1, 3);
    return pView != nullptr ? static_cast<CTryDoc*>(pView->GetDocument()) : nullptr;
  }
  void Step(UINT msg) {
    ActiveView()->PostMessage(msg, 0, 0);
    fx.RunApp();
  }
  // Gives an answer (a button press, or a passage click with the caret at
  // an offset) and returns the feedback window's result; the explanation
  // must fit the window.
  std::string Answer(CTryView* pView, int nAnswer, int nPassageOffset, const std::string& picture) {
    Scripting scripting(fx);
    std::string result;
    Scripting::Dialog dialog;
    dialog.templateId = IDD_FEEDBACK;
    dialog.steps.push_back([&](HWND dlg) {
      char text[64] = {};
      ::GetDlgItemTextA(dlg, IDOK, text, sizeof text);
      result = text;
      HWND note = ::GetDlgItem(dlg, IDC_FEEDBACK_TEXT);
      char buf[1024] = {};
      ::GetWindowTextA(note, buf, sizeof buf);
      CString explanation(buf);
      EXPECT_TRUE(HasWords(explanation)) << nAnswer;
      RECT rc;
      ::GetClientRect(note, &rc);
      HFONT font = reinterpret_cast<HFONT>(::SendMessageA(note, WM_GETFONT, 0, 0));
      EXPECT_TRUE(Fits(note, font, explanation, rc.right, rc.bottom)) << buf;
      if (nPassageOffset >= 0) { EXPECT_TRUE(BoldAt(pView->m_paneSecond, nPassageOffset)); }
      if (!picture.empty()) {
        fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/" + picture + ".png");
        fx.SavePicture(dlg, "lessons-pictures/" + picture + "-feedback.png");
      }
    });
    scripting.ExpectDialog(dialog);
    if (nPassageOffset >= 0) {
      SelectionPair sel{nPassageOffset, nPassageOffset};
      pView->m_paneSecond.SendMessage(RTM_SET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
      CPoint pt = pView->m_rcSecondPane.CenterPoint();
      pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    } else {
      CWnd* pButton = pView->GetDlgItem(kTryAnswerIds[nAnswer - 1]);
      CRect rcButton;
      pButton->GetClientRect(&rcButton);
      fx.Click(pButton->GetSafeHwnd(), rcButton.CenterPoint());
    }
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
    return result;
  }
};

TEST_P(CourseWalkTest, EveryQuestionStepShowsFittingTextsAndKeysItsAnswers) {
  const int nAssignment = GetParam();
  CTryDoc* pDoc = Start(nAssignment);
  ASSERT_NE(pDoc, nullptr);
  for (int step = 1; step <= TryStepCount(nAssignment); ++step) {
    SCOPED_TRACE(step);
    if (step > 1) Step(WM_NEXT_STEP);
    const TryStepScript* s = TryStep(nAssignment, step);
    const std::string name = "course-try-" + std::to_string(nAssignment) + "-" + std::to_string(step);
    Picture(name);
    if (s->view != kTryQuestion) continue;
    ASSERT_TRUE(Shows(RUNTIME_CLASS(CTryView)));
    auto* pView = static_cast<CTryView*>(ActiveView());
    EXPECT_TRUE(HasWords(CString(EngineText(pView->m_paneQuestion).c_str())));
    const std::string key = s->pszKey;
    if (nAssignment == 4) {
      // The passage: a caret a few characters into each answer's range.
      static const int kRangeStarts[2][4] = {{0, 30, 93, 176}, {0, 95, 221, 290}};
      EXPECT_TRUE(HasWords(CString(EngineText(pView->m_paneSecond).c_str())));
      for (int a = 1; a <= 4; ++a) {
        SCOPED_TRACE(a);
        const bool bRight = key.find(static_cast<char>('0' + a)) != std::string::npos;
        EXPECT_EQ(Answer(pView, a, kRangeStarts[step - 1][a - 1] + 5, a == 1 ? name + "-answer" : ""),
                  bRight ? "Right!" : "Try Again");
      }
      continue;
    }
    // Captions are drawn word-wrapped in the button's 11.9-point text font.
    LOGFONTA lf = Main()->m_lfText;
    HDC dc = ::GetDC(pView->GetSafeHwnd());
    lf.lfHeight = static_cast<LONG>(::GetDeviceCaps(dc, LOGPIXELSY) * 11.9 / 72);
    ::ReleaseDC(pView->GetSafeHwnd(), dc);
    lf.lfWidth = 0;
    lf.lfWeight = FW_BOLD;  // the highlighted face is the wider one
    HFONT font = ::CreateFontIndirectA(&lf);
    for (int a = 1; a <= s->nAnswers; ++a) {
      SCOPED_TRACE(a);
      CTextButton& button = pView->m_abtnAnswer[a - 1];
      ASSERT_TRUE(button.IsWindowVisible());
      CRect rc;
      button.GetClientRect(&rc);
      EXPECT_TRUE(HasWords(button.m_strCaption));
      EXPECT_TRUE(Fits(button.GetSafeHwnd(), font, button.m_strCaption, rc.Width() - 1, rc.Height() - 1))
          << std::string(button.m_strCaption);
      const bool bRight = key.find(static_cast<char>('0' + a)) != std::string::npos;
      EXPECT_EQ(Answer(pView, a, -1, a == 1 ? name + "-answer" : ""), bRight ? "Right!" : "Try Again");
    }
    ::DeleteObject(font);
  }
}

// The organiser's labels are drawn word-wrapped in their rectangles in the
// 12-point sans-serif font; each of this course's labels fits its own.
TEST_P(CourseWalkTest, OrganiserLabelsFitTheirRectangles) {
  const int nAssignment = GetParam();
  InstallCourse();
  OpenAssignment(nAssignment);
  WriteFile(GetLessonGraphicsFolder(app->Roots()) + g_strAssignmentFolder + g_strOrganizerPicture,
            MakeBmpFile(BmpForm{40, 8}, 463, 700));
  g_nStageGroup = 2;
  g_nStage = 8;
  app->m_pNextViewClass = nullptr;
  app->m_pOrganizerTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  auto* pFrame = dynamic_cast<COrgSplit*>(ActiveChild());
  ASSERT_NE(pFrame, nullptr);
  auto* pForm = static_cast<COrgEd*>(pFrame->m_wndSplitter.GetPane(1, 0));
  LOGFONTA lf = Main()->m_lfSans;
  HDC dc = ::GetDC(pForm->GetSafeHwnd());
  lf.lfHeight = ::GetDeviceCaps(dc, LOGPIXELSY) * 12 / 72;
  ::ReleaseDC(pForm->GetSafeHwnd(), dc);
  lf.lfWidth = 0;
  HFONT font = ::CreateFontIndirectA(&lf);
  int labels = 0;
  for (int i = 0; i < kOrgFields; ++i) {
    if (pForm->m_strLabels[i].IsEmpty()) continue;
    ++labels;
    const CRect& rc = pForm->m_rcLabels[i];
    EXPECT_TRUE(Fits(pForm->GetSafeHwnd(), font, pForm->m_strLabels[i], rc.Width(), rc.Height()))
        << std::string(pForm->m_strLabels[i]);
  }
  ::DeleteObject(font);
  static const int kLabels[] = {0, 0, 5, 5, 7, 7};
  EXPECT_EQ(labels, kLabels[nAssignment]);
  for (const auto& box : fx.ShownBoxes()) ADD_FAILURE() << box.text;
  auto* pPage = static_cast<COrgView*>(pFrame->m_wndSplitter.GetPane(0, 0));
  EXPECT_TRUE(HasWords(CString(EngineText(pPage->m_paneText).c_str())));
  Picture("course-organiser-" + std::to_string(nAssignment));
}

INSTANTIATE_TEST_SUITE_P(Assignments, CourseWalkTest, ::testing::Values(2, 3, 4, 5));

}  // namespace
