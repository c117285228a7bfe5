// The assignment context: the block each assignment's set-up leaves, the
// fields an assignment leaves alone, and the tables' vocabulary.
#include <gtest/gtest.h>

#include <string>

#include "base/windows/AssignmentContext.h"
#include "resources/resource.h"

namespace {

// Each root is a different drive, so a path built from the wrong root fails its comparison: the
// lesson videos are expected under D:, the CD root.
FolderRoots Roots() {
  FolderRoots roots;
  roots.strProgramDir = "C:\\PROG\\";
  roots.strCDRoot = "D:\\";
  roots.strNetworkRoot = "N:\\";
  return roots;
}

// The set-up writes global variables that outlast the call and the test. Each test therefore makes
// its own set-up calls first, and their order is part of what is tested.
void SetUpFor(int n) { SetupAssignmentContext(n, Roots(), "N:\\USERS\\STUDE002\\"); }

// Takes the length from the CString rather than stopping at a zero byte, so control characters and
// any embedded zeros take part in the comparison.
std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

TEST(AssignmentContextTest, EachAssignmentLeavesItsRow) {
  // One expected row per assignment. A zero tryPicture3 means that the assignment sets no third
  // picture.
  struct Golden {
    int n;
    const char* folder;
    const char* prefix;
    WORD title, guide, audio, tryPicture, tryPicture3;
    const char* organizer;
    WORD exampleBase;
    int firstHint;
  } rows[] = {
      {1, "FIRSTBIO\\", "1FB-", IDB_TITLE_FIRST_BIOGRAPHY, IDB_GUIDE_BACKGROUND, IDB_AUDIO_BACKGROUND,
       IDB_TRY_FIRST_BIOGRAPHY, 0, "GO-FIRST.BMP", IDS_EXAMPLE_TEXT_FIRST_BIOGRAPHY, IDS_TRY_HINTS_FIRST_BIOGRAPHY},
      {2, "OBSERV\\", "1OB-", IDB_TITLE_OBSERVATION, IDB_GUIDE_BACKGROUND, IDB_AUDIO_BACKGROUND, IDB_TRY_OBSERVATION,
       IDB_TRY_HEADING, "GO-OBSER.BMP", IDS_EXAMPLE_TEXT_OBSERVATION, IDS_TRY_HINTS_OBSERVATION},
      {3, "AUTOBIO\\", "1AI-", IDB_TITLE_AUTOBIOGRAPHY, IDB_GUIDE_BACKGROUND2, IDB_AUDIO_BACKGROUND2,
       IDB_TRY_AUTOBIOGRAPHY, IDB_TRY_HEADING, "GO-AUTOB.BMP", IDS_EXAMPLE_TEXT_AUTOBIOGRAPHY,
       IDS_TRY_HINTS_AUTOBIOGRAPHY},
      {4, "STORY\\", "1ST-", IDB_TITLE_STORY, IDB_GUIDE_BACKGROUND2, IDB_AUDIO_BACKGROUND2, IDB_TRY_STORY,
       IDB_TRY_HEADING, "GO-STORY.BMP", IDS_EXAMPLE_TEXT_STORY, IDS_TRY_HINTS_STORY},
      {5, "CAUSE\\", "1CE-", IDB_TITLE_CAUSE_EFFECT, IDB_GUIDE_BACKGROUND, IDB_AUDIO_BACKGROUND, IDB_TRY_CAUSE_EFFECT,
       IDB_TRY_HEADING_CAUSE_EFFECT, "GO-C&E.BMP", IDS_EXAMPLE_TEXT_CAUSE_EFFECT, IDS_TRY_HINTS_CAUSE_EFFECT},
      {6, "REPORT\\", "1RI-", IDB_TITLE_REPORT, IDB_GUIDE_BACKGROUND2, IDB_AUDIO_BACKGROUND2, IDB_TRY_CAUSE_EFFECT,
       IDB_TRY_HEADING, "GO-REPOR.BMP", IDS_EXAMPLE_TEXT_REPORT, IDS_TRY_HINTS_REPORT},
      {7, "EVALUAT\\", "1EV-", IDB_TITLE_EVALUATION, IDB_GUIDE_BACKGROUND2, IDB_AUDIO_BACKGROUND2, IDB_TRY_EVALUATION,
       IDB_TRY_HEADING, "GO-EVALU.BMP", IDS_EXAMPLE_TEXT_EVALUATION, IDS_TRY_HINTS_EVALUATION},
      {8, "PROBLEM\\", "1PS-", IDB_TITLE_PROBLEM_SOLUTION, IDB_GUIDE_BACKGROUND, IDB_AUDIO_BACKGROUND,
       IDB_TRY_PROBLEM_SOLUTION, IDB_TRY_HEADING_PROBLEM_SOLUTION, "GO-PROB.BMP", IDS_EXAMPLE_TEXT_PROBLEM_SOLUTION,
       IDS_TRY_HINTS_PROBLEM_SOLUTION},
  };
  // In order, so assignment 6 (which sets no first picture) follows 5.
  for (const Golden& g : rows) {
    // Names the assignment in every failure below, since all eight share the same checks.
    SCOPED_TRACE(g.n);
    SetUpFor(g.n);
    EXPECT_EQ(Bytes(g_strAssignmentNumber), std::to_string(g.n));
    EXPECT_STREQ(g_strAssignmentFolder, g.folder);
    EXPECT_STREQ(g_strAssignmentPrefix, g.prefix);
    EXPECT_EQ(g_idsStageBitmaps.idNavigatorTitle, g.title);
    EXPECT_EQ(g_idsStageBitmaps.idGuideBackground, g.guide);
    EXPECT_EQ(g_idsStageBitmaps.idAudioBackground, g.audio);
    EXPECT_EQ(g_idsStageBitmaps.idTryPicture, g.tryPicture);
    // Skipped for assignment 1: the field then holds whatever an earlier set-up left, which
    // depends on the tests run before.
    if (g.tryPicture3 != 0) { EXPECT_EQ(g_idsStageBitmaps.idTryPicture3, g.tryPicture3); }
    EXPECT_STREQ(g_strOrganizerPicture, g.organizer);
    EXPECT_EQ(g_idExampleTextBase, g.exampleBase);
    EXPECT_EQ(g_idsTryStepHints[0], g.firstHint);
    EXPECT_EQ(g_idsTryStepHints[8], 57345) << "no assignment has a ninth step";
    // The student's own files start with the assignment number, the lesson's files with the
    // prefix: assignment 3 gives 3DRAFT.PGF but 1AI-HK.MOV.
    const std::string p = g.prefix, n = std::to_string(g.n);
    EXPECT_EQ(Bytes(g_strLessonVideoDir), std::string("D:\\KESTRANE\\RESOURCE\\LESSONS\\VIDEO\\") + g.folder);
    // The user folder and the assignment folder are simply joined, so both must end in a
    // backslash: assignment 4 gives N:\USERS\STUDE002\STORY\.
    EXPECT_EQ(Bytes(g_strStudentAssignmentDir), std::string("N:\\USERS\\STUDE002\\") + g.folder);
    EXPECT_EQ(Bytes(g_strDraftFile), n + "DRAFT.PGF");
    EXPECT_EQ(Bytes(g_strDevelopFile), n + "DEVELOP.DXT");
    EXPECT_EQ(Bytes(g_strPeerEditFile), n + "PEERED.DXT");
    EXPECT_EQ(Bytes(g_strHelloMovie), p + "HK.MOV");
    EXPECT_EQ(Bytes(g_strTryItOutSound), p + "TOFG.WAV");
    EXPECT_EQ(Bytes(g_strDevelopPromptFile), p + "DT.PRM");
    EXPECT_EQ(Bytes(g_strProofGuidelinesFile), p + "FL.PRM");
    EXPECT_STREQ(g_strCommonPrefix, "ALL-");
    EXPECT_STREQ(g_strJournalFile, "JOURNAL.PGF");
    EXPECT_EQ(g_idsStatusHints[0], IDS_HINT_NAVIGATOR);
    EXPECT_EQ(g_idsStatusHints[24], IDS_HINT_CONFERENCE);
    // Assignments count from 1 and both tables from 0. The two must stay in the same order.
    EXPECT_EQ(ASSIGNMENT_HELP_TOPICS[g.n - 1], ASSIGNMENT_TABLE[g.n - 1].nHelpTopic);
  }
}

// Works in pairs: the first set-up leaves a known value, and the second, which has none of its own
// for that field, must not clear it.
TEST(AssignmentContextTest, UnsetFieldsKeepWhatTheSetUpBeforeLeft) {
  SetUpFor(8);
  SetUpFor(1);
  EXPECT_EQ(g_idsStageBitmaps.idTryPicture2, IDB_TRY_PROBLEM_SOLUTION2);
  EXPECT_EQ(g_idsStageBitmaps.idTryPicture3, IDB_TRY_HEADING_PROBLEM_SOLUTION);
  SetUpFor(5);
  SetUpFor(6);
  EXPECT_EQ(g_idsStageBitmaps.idTryPicture, IDB_TRY_CAUSE_EFFECT);
  // Assignment 4 sets no caption bases; assignment 6 three organiser labels.
  SetUpFor(1);
  EXPECT_EQ(g_idsTryCaptions[1], IDS_TRY_CAPTIONS_FIRST_BIOGRAPHY);
  SetUpFor(4);
  EXPECT_EQ(g_idsTryCaptions[1], IDS_TRY_CAPTIONS_FIRST_BIOGRAPHY);
  // The explanations do change, which shows that assignment 4 was set up and only the captions
  // were kept.
  EXPECT_EQ(g_idsTryExplanations[0], IDS_TRY_EXPLANATIONS_STORY);
  SetUpFor(4);
  SetUpFor(6);
  // Index 2 is the last label assignment 6 sets itself; index 3 is the first it leaves alone.
  EXPECT_EQ(g_idsOrganizerLabels[2], IDS_ORG_LABELS_BASE + 52);
  EXPECT_EQ(g_idsOrganizerLabels[3], IDS_ORG_LABELS_BASE + 33) << "kept from assignment 4";
}

TEST(AssignmentContextTest, AnswerKeysAreTheButtonNumbersThemselves) {
  SetUpFor(6);
  // The key is the byte 1, not the digit "1".
  EXPECT_EQ(Bytes(g_strTryAnswerKeys[0]), std::string(1, '\x01'));
  EXPECT_EQ(Bytes(g_strTryAnswerKeys[1]), std::string(1, '\x02'));
  SetUpFor(1);
  // Several right answers are one byte each in a single string: buttons 2, 5 and 7.
  EXPECT_EQ(Bytes(g_strTryAnswerKeys[1]), std::string("\x02\x05\x07"));
  // Assignment 6 left byte 1 here. Unlike the picture ids, answer keys do not carry over.
  EXPECT_TRUE(g_strTryAnswerKeys[0].IsEmpty()) << "emptied by every set-up";
}

TEST(AssignmentContextTest, NoAssignmentSetsTheFixedValuesOnly) {
  SetUpFor(3);
  // Planted so that the check below proves the set-up clears it.
  g_strTryItOutPicture = "PIC.BMP";
  SetUpFor(0);
  EXPECT_STREQ(g_strAssignmentNumber, "0");
  EXPECT_STREQ(g_strAssignmentFolder, "AUTOBIO\\") << "left from before";
  EXPECT_STREQ(g_strDraftFile, "0DRAFT.PGF");
  EXPECT_TRUE(g_strTryItOutPicture.IsEmpty());
  // Compares addresses: both names must refer to one string, so a change through either shows in
  // the other.
  EXPECT_EQ(&g_strTryPictureName, &g_strTryItOutPicture);
  for (int hint : g_idsTryStepHints) EXPECT_EQ(hint, 57345);
  // A negative number counts as no assignment and is stored as "0", not "-4".
  SetUpFor(-4);
  EXPECT_STREQ(g_strAssignmentNumber, "0");
}

TEST(AssignmentContextTest, StagesAndGroupsMatch) {
  for (int i = 0; i < 18; ++i) {
    const StageRow& s = STAGE_TABLE[i];
    EXPECT_EQ(s.nStage, i + 1);
    // Command ids run in step with the stages: stage 1 is 9736 and stage 18 is 9753.
    EXPECT_EQ(s.nCommand, 9735u + static_cast<UINT>(s.nStage));
    // Groups count from 1, so a stage with group 0 would read before the table.
    const StageGroupRow& g = STAGE_GROUP_TABLE[s.nGroup - 1];
    EXPECT_GE(s.nStage, g.nFirstStage);
    EXPECT_LE(s.nStage, g.nLastStage);
  }
}

}  // namespace
