// The demo course's report, evaluation and problem-and-solution lessons as
// the program reads them from the CD: every lesson page the screens and the
// Try It Out script name is a document the text pane fills with text, every
// sound and movie the screens play is there, every caption, explanation and
// organiser label the screens ask for has a text, and the four question
// files parse with an explanation for every question (handbook contexts
// that exist for the proofreading list). Pictures of the Try It Out steps
// are saved under lessons-pictures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "lessons/Audview.h"
#include "lessons/PaneStyles.h"
#include "lessons/PromptFile.h"
#include "lessons/TryDoc.h"
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/Organiser.h"
#include "lessons/tests/LessonTestSupport.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "base/tests/BmpFiles.h"
#include "resources/resource.h"

namespace {

struct Course {
  int nAssignment;
  const char* pszPrefix;
  int nStatements;  // model-paper passages and notes
  int nLabels;      // organiser labels
};
const Course kCourses[] = {{6, "1RI-", 4, 3}, {7, "1EV-", 5, 5}, {8, "1PS-", 6, 6}};

// The pages every assignment has besides those of its Try It Out script.
const char* const kStagePages[] = {"HG", "HGWN", "EXIN", "EXPH", "EXT", "PREG", "ORG",
                                   "TDG", "RG",   "PROG", "PINS", "PIDE"};

// The topics of the handbook that a proofreading guideline may open.
const std::set<int> kHandbookTopics = {100, 110, 120, 130, 140, 150, 160, 170,
                                       180, 190, 200, 210, 220, 230, 240, 250};

class LaterCourseContentTest : public LessonTest {
 protected:
  // The page names of an assignment: the stage pages, the model paper's
  // passages and notes, and what its Try It Out script loads.
  static std::vector<CString> PageNames(const Course& c) {
    std::vector<CString> names;
    const CString prefix(c.pszPrefix);
    for (const char* p : kStagePages) names.push_back(prefix + p);
    for (int k = 1; k <= c.nStatements; ++k) {
      CString n;
      n.Format("%d", k);
      names.push_back(prefix + "EXS" + n);
      names.push_back(prefix + "EXA" + n);
    }
    for (int s = 1; s <= TryStepCount(c.nAssignment); ++s) {
      const TryStepScript* step = TryStep(c.nAssignment, s);
      for (const char* page : {step->pszPage1, step->pszPage2}) {
        if (page == nullptr) continue;
        names.push_back(std::string(page) == "WYL" ? prefix + "WYL" : prefix + "TO" + page);
      }
    }
    return names;
  }
  static PromptQuestions ReadQuestions(const CString& name) {
    const std::string bytes = ReadFile(g_strLessonPromptDir + name);
    EXPECT_NE(bytes, "<missing>") << name;
    return ParsePromptQuestions(bytes.data(), bytes.size());
  }
  static std::string Text(UINT id) {
    CString s;
    s.LoadString(id);
    return std::string(s);
  }
};

TEST_F(LaterCourseContentTest, EveryPageLoadsWithText) {
  InstallDemoLessons({"TEXT"});
  for (const Course& c : kCourses) {
    SCOPED_TRACE(c.pszPrefix);
    OpenAssignment(c.nAssignment);
    for (const CString& name : PageNames(c)) {
      SCOPED_TRACE(std::string(name));
      const CString path = g_strLessonTextDir + name + ".PGF";
      ASSERT_TRUE(Exists(path));
      CTextPane pane;
      ASSERT_TRUE(pane.Create(kHiddenReadOnlyPaneStyle, CRect(0, 0, 300, 200), Main(), 1098));
      pane.LoadFile(path, TRUE);
      EXPECT_GT(static_cast<int>(EngineText(pane).size()), 10);
      pane.DestroyWindow();
    }
  }
}

TEST_F(LaterCourseContentTest, SoundsMoviesStringsAndLabelsAreThere) {
  InstallDemoLessons({"AUDIO", "VIDEO"});
  for (const Course& c : kCourses) {
    SCOPED_TRACE(c.pszPrefix);
    OpenAssignment(c.nAssignment);
    const CString prefix(c.pszPrefix);
    std::vector<CString> files = {g_strLessonAudioDir + prefix + "DG.WAV", g_strLessonAudioDir + prefix + "TOFG.WAV",
                                  g_strLessonVideoDir + prefix + "HK.MOV", g_strLessonVideoDir + prefix + "HG.MOV",
                                  g_strLessonVideoDir + prefix + "RG.MOV"};
    for (int s = 1; s <= TryStepCount(c.nAssignment); ++s) {
      const TryStepScript* step = TryStep(c.nAssignment, s);
      if (step->view == kTryVideo) files.push_back(g_strLessonVideoDir + prefix + "TO.MOV");
      for (int a = 0; a < step->nAnswers; ++a) {
        files.push_back(g_strLessonAudioDir + prefix + "TO" + step->pszSounds[a] + ".WAV");
        if (step->idCaptionBase != 0) { EXPECT_FALSE(Text(step->idCaptionBase + a).empty()) << "step " << s; }
        EXPECT_FALSE(Text(step->idExplanationBase + a).empty()) << "step " << s;
      }
    }
    for (const CString& f : files) EXPECT_TRUE(Exists(f)) << f;
    for (int l = 0; l < c.nLabels; ++l)
      EXPECT_FALSE(Text(IDS_ORG_LABELS_BASE + 10 * (c.nAssignment - 1) + l).empty()) << l;
  }
}

TEST_F(LaterCourseContentTest, QuestionFilesHaveAnExplanationForEveryQuestion) {
  InstallDemoLessons({"PROMPTS"});
  for (const Course& c : kCourses) {
    SCOPED_TRACE(c.pszPrefix);
    OpenAssignment(c.nAssignment);
    const CString prefix(c.pszPrefix);
    for (const char* kind : {"DT", "PE", "RL", "FL"}) {
      SCOPED_TRACE(kind);
      const PromptQuestions q = ReadQuestions(prefix + kind + ".PRM");
      EXPECT_GE(q.questions.size(), 4u);
      ASSERT_EQ(q.explanations.size(), q.questions.size());
      // Developing a Topic puts the student's topic into its questions.
      EXPECT_EQ(q.bTopicsOn, std::string(kind) == "DT");
      for (size_t i = 0; i < q.questions.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string question(q.questions[i]), explanation(q.explanations[i]);
        EXPECT_GT(question.size(), 10u);
        EXPECT_EQ(question.find('\r'), std::string::npos);
        // A guideline or question is drawn in a 340 by 90 pixel box.
        EXPECT_LE(question.size(), 160u);
        if (std::string(kind) == "FL") {
          EXPECT_TRUE(kHandbookTopics.count(atoi(explanation.c_str())) == 1) << explanation;
        } else {
          EXPECT_GT(explanation.size(), 20u);
        }
      }
    }
  }
}

// Each assignment's exercise step by step, in an installation of its own.
class LaterTryItOutWalkTest : public LaterCourseContentTest {
 protected:
  void Walk(const Course& c) {
    namespace fs = std::filesystem;
    // The movie steps show their pages without playing (no movie files
    // here), and the report's pictures are stand-ins where the drawn ones
    // are missing.
    const fs::path lessons = InstallDemoLessons({"TEXT", "GRAPHICS"});
    for (int k = 1; k <= 6; ++k) {
      const fs::path bmp = lessons / "GRAPHICS/REPORT" / ("1RI-TO0" + std::to_string(k) + ".BMP");
      if (fs::exists(bmp)) continue;
      fs::create_directories(bmp.parent_path());
      std::ofstream(bmp, std::ios::binary) << MakeBmpFile(BmpForm{40, 24}, 250, 230);
    }
    OpenAssignment(c.nAssignment);
    CView* pView = OpenStage(app->m_pTryItOutTemplate, CTryDoc::StepViewClass(c.nAssignment, 1), 1, 3);
    ASSERT_NE(pView, nullptr);
    for (int s = 1; s <= TryStepCount(c.nAssignment); ++s) {
      if (s > 1) {
        ASSERT_NE(ActiveView(), nullptr) << "step " << s;
        ActiveView()->PostMessage(WM_NEXT_STEP, 0, 0);
        fx.RunApp();
      }
      ASSERT_NE(ActiveView(), nullptr) << "step " << s;
      if (ActiveView()->IsKindOf(RUNTIME_CLASS(CTryView))) CheckTextsFit(c, s, static_cast<CTryView*>(ActiveView()));
      Picture("course-" + std::to_string(c.nAssignment) + "-try-" + std::to_string(s));
    }
    // The two video guides, their pages revealed by a click beside the
    // movie (the revising guide's lower page is shared by every assignment).
    for (int group : {1, 4}) {
      SCOPED_TRACE(group);
      auto* pGuide = dynamic_cast<CGuidVid*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidVid), group,
                                                       group == 1 ? 2 : 11));
      ASSERT_NE(pGuide, nullptr);
      CRect rc;
      pGuide->GetClientRect(&rc);
      fx.Click(pGuide->GetSafeHwnd(), CPoint(rc.right - 5, rc.bottom - 5));
      EXPECT_TRUE(pGuide->m_paneTop.IsWindowVisible());
      EXPECT_GT(static_cast<int>(EngineText(pGuide->m_paneTop).size()), 10);
      if (group == 1) { EXPECT_GT(static_cast<int>(EngineText(pGuide->m_paneBottom).size()), 10); }
      Picture("course-" + std::to_string(c.nAssignment) + (group == 1 ? "-intro-guide" : "-revising-guide"));
      // The navigator closes a stage window before it opens the next one.
      ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      fx.RunApp();
    }
    for (const auto& box : fx.ShownBoxes()) EXPECT_EQ(box.text, "The media file cannot be found.");
  }
  // The height a text needs in the answer font (11.9 points, as the
  // buttons and the feedback window draw it), broken into a given width.
  int NeededHeight(CWnd* pWnd, const CString& text, int width) {
    CClientDC dc(pWnd);
    LOGFONTA lf = Main()->m_lfText;
    lf.lfHeight = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * 0.16527777777777777);
    lf.lfWidth = 0;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = dc.SelectObject(&font);
    CRect rc(0, 0, width, 0);
    dc.DrawText(text, &rc, DT_CALCRECT | DT_WORDBREAK);
    dc.SelectObject(pOld);
    EXPECT_GT(rc.Height(), 0) << text;
    return rc.Height();
  }
  // Every caption fits its button face, and every explanation the text of
  // the feedback window (its rectangle less the border, the OK button and
  // the margins).
  void CheckTextsFit(const Course& c, int nStep, CTryView* pView) {
    const TryStepScript* step = TryStep(c.nAssignment, nStep);
    auto* pDoc = static_cast<CTryDoc*>(pView->GetDocument());
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    struct Box { int left, top, bottom; };
    const Box boxes[] = {{235, 269, 365}, {239, 190, 352}, {239, 196, 329}};
    const Box& box = boxes[c.nAssignment - 6];
    const int width = rcClient.right - 12 - box.left - 2 - 7;
    const int height = box.bottom - box.top - 2 - 5 - 23 - 1;
    for (int a = 0; a < step->nAnswers; ++a) {
      SCOPED_TRACE("step " + std::to_string(nStep) + " answer " + std::to_string(a + 1));
      EXPECT_LE(NeededHeight(pView, pDoc->m_strExplanation[a], width), height) << pDoc->m_strExplanation[a];
      if (step->idCaptionBase == 0) continue;
      CWnd* pButton = pView->GetDlgItem(kTryAnswerIds[a]);
      ASSERT_NE(pButton, nullptr);
      CRect rcButton;
      pButton->GetClientRect(&rcButton);
      EXPECT_LE(NeededHeight(pView, pDoc->m_strCaption[a], rcButton.Width() - 1), rcButton.Height() - 1)
          << pDoc->m_strCaption[a];
    }
  }
};

// Each organiser label is drawn on one line of its rectangle.
class LaterOrganiserLabelTest : public LaterCourseContentTest {
 protected:
  void Check(int nAssignment, int nLabels) {
    InstallDemoLessons({"TEXT"});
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
    CClientDC dc(pForm);
    LOGFONTA lf = Main()->m_lfSans;
    lf.lfHeight = dc.GetDeviceCaps(LOGPIXELSY) * 12 / 72;
    lf.lfWidth = 0;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = dc.SelectObject(&font);
    for (int i = 0; i < nLabels; ++i) {
      SCOPED_TRACE(std::string(pForm->m_strLabels[i]));
      ASSERT_FALSE(pForm->m_strLabels[i].IsEmpty());
      CRect rc(0, 0, pForm->m_rcLabels[i].Width(), 0);
      dc.DrawText(pForm->m_strLabels[i], &rc, DT_CALCRECT | DT_WORDBREAK);
      EXPECT_LE(rc.Height(), pForm->m_rcLabels[i].Height());
      EXPECT_LE(rc.Width(), pForm->m_rcLabels[i].Width());
      EXPECT_GT(rc.Width(), 0);
    }
    dc.SelectObject(pOld);
    Picture("course-" + std::to_string(nAssignment) + "-organiser");
  }
};

TEST_F(LaterOrganiserLabelTest, Report) { Check(6, 3); }
TEST_F(LaterOrganiserLabelTest, Evaluation) { Check(7, 5); }
TEST_F(LaterOrganiserLabelTest, ProblemAndSolution) { Check(8, 6); }

TEST_F(LaterTryItOutWalkTest, Report) { Walk(kCourses[0]); }
TEST_F(LaterTryItOutWalkTest, Evaluation) { Walk(kCourses[1]); }
TEST_F(LaterTryItOutWalkTest, ProblemAndSolution) { Walk(kCourses[2]); }

}  // namespace
