// The fixed tables of the lesson screens: the Try It Out script of every
// assignment, the question screens' layouts and feedback windows, the
// passage answers, the organiser's fields and labels, and the pauses.
#include <gtest/gtest.h>

#include <string>

#include "lessons/Audview.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "resources/resource.h"

namespace {

// Each row describes one assignment. The views string has a letter per step, so its length is also
// the expected step count, and the hint, help topic and key of each step are worked out from the
// row and compared with what TryStep returns. Steps and assignments count from 1, and numbers
// outside the script must give null or a count of 0.
TEST(TryScriptTest, EveryAssignmentsStepsViewsHintsHelpAndKeys) {
  struct Case {
    int assignment;
    const char* views;  // V video, Q question, A audio
    int firstHint;
    const char* keys;   // per step, '-' for none
  } cases[] = {
      {1, "VQA", IDS_TRY_HINTS_FIRST_BIOGRAPHY, "-,257,-"}, {2, "QA", IDS_TRY_HINTS_OBSERVATION, "245,-"},
      {3, "QA", IDS_TRY_HINTS_AUTOBIOGRAPHY, "24,-"},       {4, "QQA", IDS_TRY_HINTS_STORY, "4,2,-"},
      {5, "VQQA", IDS_TRY_HINTS_CAUSE_EFFECT, "-,34,23,-"}, {6, "QQQQQQA", IDS_TRY_HINTS_REPORT, "1,2,1,1,2,1,-"},
      {7, "VQA", IDS_TRY_HINTS_EVALUATION, "-,45,-"},       {8, "VQQA", IDS_TRY_HINTS_PROBLEM_SOLUTION, "-,-,23,-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    const int n = static_cast<int>(std::string(c.views).size());
    // A wrong count ends the whole test here, so the assignments after it go unchecked in that
    // run.
    ASSERT_EQ(TryStepCount(c.assignment), n);
    std::string keys;
    for (int s = 1; s <= n; ++s) {
      const TryStepScript* p = TryStep(c.assignment, s);
      ASSERT_NE(p, nullptr);
      // The view value is used as an index into "VQA", so the view constants must stay 0 for
      // video, 1 for question and 2 for audio.
      EXPECT_EQ("VQA"[p->view], c.views[s - 1]) << "step " << s;
      // Hint strings must be numbered without gaps in step order: step 3 expects the first hint's
      // id plus 2.
      EXPECT_EQ(p->idHint, c.firstHint + s - 1) << "step " << s;
      // Topics lie 10 apart within an assignment and IDH_ASSIGNMENT_STEP apart between
      // assignments, so step 2 of assignment 2 expects the first topic plus one assignment step
      // plus 10. The third step of assignment 4 does not follow this and has its own offset of 30.
      const int help = c.assignment == 4 && s == 3
                           ? IDH_TRY_STORY + 30
                           : IDH_TRY_FIRST_BIOGRAPHY + IDH_ASSIGNMENT_STEP * (c.assignment - 1) + 10 * (s - 1);
      EXPECT_EQ(p->idHelp, help) << "step " << s;
      if (s > 1) keys += ",";
      // A step without a key holds an empty string, not null, since the pointer is read here. The
      // dash keeps its place in the list, as in "-,34,23,-" for assignment 5.
      keys += *p->pszKey ? p->pszKey : "-";
      if (p->view == kTryAudio) {
        EXPECT_STREQ(p->pszPage1, "WYL");
        EXPECT_STREQ(p->pszPage2, "WN");
      }
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(TryStep(c.assignment, n + 1), nullptr);
    EXPECT_EQ(TryStep(c.assignment, 0), nullptr);
  }
  // Assignment 1's answers play their sounds out of order.
  const TryStepScript* p = TryStep(1, 2);
  // Entry i belongs to answer i + 1, so answer 5 plays "21".
  const char* sounds[8] = {"23", "24", "27", "28", "21", "22", "25", "26"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(p->pszSounds[i], sounds[i]);
  EXPECT_TRUE(TryStep(3, 1)->bReplaySound);
  EXPECT_EQ(TryStepCount(0), 0);
  EXPECT_EQ(TryStepCount(9), 0);
}

// Rows are looked up by assignment and step. Only the first button is compared in full for each
// row; the checks after the loop pick out later buttons that depart from the pattern.
TEST(TryLayoutTest, ButtonsFacesPanesAndFeedbackPerAssignment) {
  struct Case {
    int assignment, step;
    int buttons;
    UINT firstId;
    int x, y;
    UINT up, down;
    UINT background, heading;
  } cases[] = {
      {1, 2, 8, IDC_TRY_ANSWER1, 13, 234, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN, IDB_TRY_FIRST_BIOGRAPHY,
       0},
      {2, 1, 5, IDC_TRY_ANSWER1, 12, 227, IDB_TRY_ANSWER_WIDE_UP, IDB_TRY_ANSWER_WIDE_DOWN, IDB_TRY_OBSERVATION,
       IDB_TRY_HEADING},
      {3, 1, 4, IDC_TRY_ANSWER1, 11, 210, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN, IDB_TRY_AUTOBIOGRAPHY,
       IDB_TRY_HEADING},
      {4, 1, 0, 0, 0, 0, 0, 0, IDB_TRY_STORY, IDB_TRY_HEADING},
      {4, 2, 0, 0, 0, 0, 0, 0, IDB_TRY_STORY2, IDB_TRY_HEADING},
      {5, 2, 4, IDC_TRY_ANSWER1, 11, 196, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN, IDB_TRY_CAUSE_EFFECT,
       IDB_TRY_HEADING_CAUSE_EFFECT},
      {5, 3, 4, IDC_TRY_ANSWER1, 11, 196, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN, IDB_TRY_CAUSE_EFFECT,
       IDB_TRY_HEADING_CAUSE_EFFECT2},
      {6, 1, 2, IDC_TRY_ANSWER1, 9, 269, IDB_TRY_ANSWER_TALL_UP, IDB_TRY_ANSWER_TALL_DOWN, 0, IDB_TRY_HEADING},
      {6, 2, 2, IDC_TRY_ANSWER1, 9, 269, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN, 0, IDB_TRY_HEADING},
      {7, 2, 5, IDC_TRY_ANSWER1, 12, 168, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN, IDB_TRY_EVALUATION, IDB_TRY_HEADING},
      {8, 2, 0, 0, 0, 0, 0, 0, IDB_TRY_PROBLEM_SOLUTION, 0},
      {8, 3, 4, IDC_TRY_ANSWER1, 12, 196, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN, IDB_TRY_PROBLEM_SOLUTION2,
       IDB_TRY_HEADING_PROBLEM_SOLUTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.assignment) + "/" + std::to_string(c.step));
    TryLayout l = GetTryLayout(c.assignment, c.step);
    EXPECT_EQ(l.nButtons, c.buttons);
    EXPECT_EQ(l.idBackground, c.background);
    EXPECT_EQ(l.idHeading, c.heading);
    // Without answer buttons the row's id, position and faces are only filler zeros, so they are
    // not compared.
    if (c.buttons == 0) continue;
    EXPECT_EQ(l.buttons[0].nID, c.firstId);
    EXPECT_EQ(l.buttons[0].x, c.x);
    EXPECT_EQ(l.buttons[0].y, c.y);
    EXPECT_EQ(l.buttons[0].idUp, c.up);
    EXPECT_EQ(l.buttons[0].idDown, c.down);
  }
  // Assignment 6: the second button sits lower in steps 1 and 4, and takes
  // the wide faces in step 6.
  EXPECT_EQ(GetTryLayout(6, 4).buttons[1].y, 329);
  // Step 5 puts the second button 16 pixels higher than the 329 of step 4.
  EXPECT_EQ(GetTryLayout(6, 5).buttons[1].y, 313);
  EXPECT_EQ(GetTryLayout(6, 6).buttons[1].idUp, 6007u);
  // The first button keeps its own face in step 6, so faces are chosen per button and not per
  // step.
  EXPECT_EQ(GetTryLayout(6, 6).buttons[0].idUp, 244u);
  // Assignment 1's last button.
  EXPECT_EQ(GetTryLayout(1, 2).buttons[7].nID, 1097u);
  EXPECT_EQ(GetTryLayout(1, 2).buttons[7].x, 132);

  // The right edge of the view's client area, from which the feedback window's right edge is
  // measured: 463 - 12 gives 451, and assignment 2, with a margin of 6, gives 457. The other three
  // edges are fixed.
  const int r = 463;
  const CRect rects[8] = {{239, 234, r - 12, 370}, {304, 202, r - 6, 377}, {258, 210, r - 12, 379},
                          {239, 220, r - 12, 352}, {239, 196, r - 12, 328}, {235, 269, r - 12, 365},
                          {239, 190, r - 12, 352}, {239, 196, r - 12, 329}};
  for (int a = 1; a <= 8; ++a) {
    const CRect got = FeedbackRect(a, r);
    EXPECT_TRUE(got.left == rects[a - 1].left && got.top == rects[a - 1].top && got.right == rects[a - 1].right &&
                got.bottom == rects[a - 1].bottom)
        << a;
  }
}

// Both ends of a sentence belong to it: in step 1 a caret at 29 is still in the first sentence and
// 30 begins the second. A caret past the last sentence, such as 5000, still chooses answer 4 with
// the range 176 to 400.
TEST(TryLayoutTest, PassageClicksChooseTheSentenceAroundTheCaret) {
  struct Case {
    int step, caret, answer, start, end;
  } cases[] = {{1, 0, 1, 0, 29},    {1, 29, 1, 0, 29},     {1, 30, 2, 30, 92},    {1, 175, 3, 93, 175},
               {1, 176, 4, 176, 400}, {1, 5000, 4, 176, 400}, {2, 94, 1, 0, 94},   {2, 95, 2, 95, 220},
               {2, 289, 3, 221, 289}, {2, 290, 4, 290, 400}};
  for (const Case& c : cases) {
    // No expected range contains -1, so an output that is left unset fails the checks below.
    int s = -1, e = -1;
    EXPECT_EQ(PassageAnswer(c.step, c.caret, s, e), c.answer) << c.step << "/" << c.caret;
    EXPECT_EQ(s, c.start);
    EXPECT_EQ(e, c.end);
  }
}

// Field ids, label ids and help topics are checked as regular sequences, while counts and the
// first field's place come from the row.
TEST(OrganiserLayoutTest, FieldsAndLabelsOfEveryAssignment) {
  struct Case {
    int assignment, fields;
    const char* labels;  // which of labels 0..6 are read
    OrgField first;
  } cases[] = {
      {1, 6, "1111110", {IDC_ORG_FIELD1, 136, 47, 185, 55}}, {2, 5, "1111100", {IDC_ORG_FIELD1, 142, 51, 175, 78}},
      {3, 5, "1111110", {IDC_ORG_FIELD1, 142, 42, 170, 43}}, {4, 7, "1111111", {IDC_ORG_FIELD1, 59, 40, 328, 34}},
      {5, 7, "1111111", {IDC_ORG_FIELD1, 130, 56, 192, 69}}, {6, 6, "1110000", {IDC_ORG_FIELD1, 70, 52, 315, 85}},
      {7, 5, "1111100", {IDC_ORG_FIELD1, 59, 46, 339, 36}},  {8, 6, "1111110", {IDC_ORG_FIELD1, 58, 58, 342, 48}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    OrgLayout l = GetOrgLayout(c.assignment);
    EXPECT_EQ(l.nFields, c.fields);
    // Comparing the flags as one string also checks that there are exactly seven label slots.
    std::string used;
    for (bool b : l.labelUsed) used += b ? '1' : '0';
    EXPECT_EQ(used, c.labels);
    EXPECT_EQ(l.fields[0].x, c.first.x);
    EXPECT_EQ(l.fields[0].y, c.first.y);
    EXPECT_EQ(l.fields[0].cx, c.first.cx);
    // Fields must have consecutive ids: with 7 fields the last is IDC_ORG_FIELD1 + 6. The index
    // needs at least one field, which is why assignment 0 is checked outside the loop.
    EXPECT_EQ(l.fields[l.nFields - 1].nID, IDC_ORG_FIELD1 + static_cast<UINT>(l.nFields) - 1);
    // Each assignment has a block of ten label ids, so assignment 3 starts at the base plus 20.
    EXPECT_EQ(l.idFirstLabel, IDS_ORG_LABELS_BASE + 10 * (c.assignment - 1));
    EXPECT_EQ(OrganizerHelpTopic(c.assignment), IDH_ORGANIZER_BASE + IDH_ASSIGNMENT_STEP * (c.assignment - 1));
  }
  // Assignment 3's sixth label has a slot but no rectangle.
  OrgLayout three = GetOrgLayout(3);
  EXPECT_EQ(three.labels[5].right - three.labels[5].left, 0);
  EXPECT_EQ(GetOrgLayout(0).nFields, 0);
  EXPECT_EQ(OrganizerHelpTopic(0), 0u);
}

// Pauses shrink as the processor type rises and are gone at 686. Type 0 also gets no pause, so an
// unknown type must not be treated as a slow one.
TEST(PauseAndHelpTest, ProcessorPausesAndHelpTopics) {
  const struct {
    WORD type;
    DWORD audio, movie;
  } pauses[] = {{386, 2500, 1000}, {486, 1000, 500}, {586, 500, 250}, {686, 0, 0}, {0, 0, 0}};
  for (const auto& p : pauses) {
    EXPECT_EQ(AudioPauseMs(p.type), p.audio) << p.type;
    EXPECT_EQ(MoviePauseMs(p.type), p.movie) << p.type;
  }
  // These topics are written as plain numbers, so renumbering the help constants shows up here,
  // whereas expectations built from the same constants would move along with them.
  EXPECT_EQ(RevisingGuideHelpTopic(3), 13700u);
  EXPECT_EQ(PromptHelpTopic(2, 1), 11450u);
  EXPECT_EQ(PromptHelpTopic(4, 8), 18750u);
  // A second argument of 0 gives topic 0, the same result OrganizerHelpTopic gives for assignment
  // 0.
  EXPECT_EQ(PromptHelpTopic(2, 0), 0u);
}

}  // namespace
