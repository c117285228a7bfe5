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
#include "lessons/LessonPane.h"
#include "lessons/PromptFile.h"
#include "lessons/TryDoc.h"
#include "lessons/TryScript.h"
#include "lessons/tests/LessonTestSupport.h"
#include "shell/AssignmentContext.h"
#include "shell/tests/BmpFiles.h"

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
  std::filesystem::path InstallDemoLessons() {
    namespace fs = std::filesystem;
    const fs::path to = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE/LESSONS";
    fs::create_directories(to);
    fs::copy(fs::path(KESTRANE_LESSON_CONTENT), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return to;
  }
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
  InstallDemoLessons();
  for (const Course& c : kCourses) {
    SCOPED_TRACE(c.pszPrefix);
    OpenAssignment(c.nAssignment);
    for (const CString& name : PageNames(c)) {
      SCOPED_TRACE(std::string(name));
      const CString path = g_strLessonTextDir + name + ".PGF";
      ASSERT_TRUE(Exists(path));
      CLessonPane pane;
      ASSERT_TRUE(pane.Create(kHiddenReadOnlyPaneStyle, CRect(0, 0, 300, 200), Main(), 1098));
      pane.LoadFile(path, TRUE);
      EXPECT_GT(pane.GetTextLength(), 10);
      pane.DestroyWindow();
    }
  }
}

TEST_F(LaterCourseContentTest, SoundsMoviesStringsAndLabelsAreThere) {
  InstallDemoLessons();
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
        if (step->idCaptionBase != 0) EXPECT_FALSE(Text(step->idCaptionBase + a).empty()) << "step " << s;
        EXPECT_FALSE(Text(step->idExplanationBase + a).empty()) << "step " << s;
      }
    }
    for (const CString& f : files) EXPECT_TRUE(Exists(f)) << f;
    for (int l = 0; l < c.nLabels; ++l) EXPECT_FALSE(Text(7100 + 10 * (c.nAssignment - 1) + l).empty()) << l;
  }
}

TEST_F(LaterCourseContentTest, QuestionFilesHaveAnExplanationForEveryQuestion) {
  InstallDemoLessons();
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
    const fs::path lessons = InstallDemoLessons();
    // The movie steps show their pages without playing (no movie files
    // here), and the report's pictures are stand-ins where the drawn ones
    // are missing.
    fs::remove_all(lessons / "VIDEO");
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
      Picture("course-" + std::to_string(c.nAssignment) + "-try-" + std::to_string(s));
    }
    for (const auto& box : fx.ShownBoxes()) EXPECT_EQ(box.text, "The media file cannot be found.");
  }
};

TEST_F(LaterTryItOutWalkTest, Report) { Walk(kCourses[0]); }
TEST_F(LaterTryItOutWalkTest, Evaluation) { Walk(kCourses[1]); }
TEST_F(LaterTryItOutWalkTest, ProblemAndSolution) { Walk(kCourses[2]); }

}  // namespace
