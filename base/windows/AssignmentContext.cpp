// The assignment context (see AssignmentContext.h): the tables and the
// set-up of the block for one assignment.
#include "base/windows/AssignmentContext.h"

#include <initializer_list>

#include "platform/afx/AfxRes.h"
#include "base/TextUtils.h"
#include "resources/resource.h"

// Groups and stages are numbered from 1 in the tables below, so the 0 here matches no row.
int g_nStageGroup = 0;
int g_nStage = 0;

// Row i holds assignment i + 1, and SetAssignmentRow indexes by number without looking at the
// first field, so the order must not change. Folder names end in a backslash because they are
// appended to a root folder as they are. The 1 that starts each prefix is the same in all eight
// rows and is not the assignment number: story is 4, but its prefix is "1ST-".
const AssignmentRow ASSIGNMENT_TABLE[8] = {
    {1, "firsthand biography", IDC_PICK_FIRST_BIOGRAPHY, "FIRSTBIO\\", "1FB-", IDB_TITLE_FIRST_BIOGRAPHY,
     "GO-FIRST.BMP", IDH_FIRST_BIOGRAPHY, TRUE},
    {2, "observation", IDC_PICK_OBSERVATION, "OBSERV\\", "1OB-", IDB_TITLE_OBSERVATION, "GO-OBSER.BMP", IDH_OBSERVATION,
     FALSE},
    {3, "autobiographical incident", IDC_PICK_AUTOBIOGRAPHY, "AUTOBIO\\", "1AI-", IDB_TITLE_AUTOBIOGRAPHY,
     "GO-AUTOB.BMP", IDH_AUTOBIOGRAPHY, FALSE},
    {4, "story", IDC_PICK_STORY, "STORY\\", "1ST-", IDB_TITLE_STORY, "GO-STORY.BMP", IDH_STORY, FALSE},
    {5, "cause and effect", IDC_PICK_CAUSE_EFFECT, "CAUSE\\", "1CE-", IDB_TITLE_CAUSE_EFFECT, "GO-C&E.BMP",
     IDH_CAUSE_EFFECT, TRUE},
    {6, "report", IDC_PICK_REPORT, "REPORT\\", "1RI-", IDB_TITLE_REPORT, "GO-REPOR.BMP", IDH_REPORT, FALSE},
    {7, "evaluation", IDC_PICK_EVALUATION, "EVALUAT\\", "1EV-", IDB_TITLE_EVALUATION, "GO-EVALU.BMP", IDH_EVALUATION,
     TRUE},
    {8, "problem and solution", IDC_PICK_PROBLEM_SOLUTION, "PROBLEM\\", "1PS-", IDB_TITLE_PROBLEM_SOLUTION,
     "GO-PROB.BMP", IDH_PROBLEM_SOLUTION, TRUE},
};
// The same topics in the same order as the help ids in ASSIGNMENT_TABLE; a change to one table
// must be made in the other.
const UINT ASSIGNMENT_HELP_TOPICS[8] = {IDH_FIRST_BIOGRAPHY, IDH_OBSERVATION, IDH_AUTOBIOGRAPHY, IDH_STORY,
                                        IDH_CAUSE_EFFECT,    IDH_REPORT,      IDH_EVALUATION,    IDH_PROBLEM_SOLUTION};

// The two numbers after the name are the first and last stage of the group. The ranges run from 1
// to 18 without gap or overlap and must agree with the group numbers in STAGE_TABLE: Revising
// covers 11 to 14, and those four rows carry group 4.
const StageGroupRow STAGE_GROUP_TABLE[6] = {
    {1, "Introduction", 1, 4, IDR_STAGES_INTRODUCTION, IDC_NAV_INTRODUCTION},
    {2, "Prewriting", 5, 8, IDR_STAGES_PREWRITING, IDC_NAV_PREWRITING},
    {3, "Drafting", 9, 10, IDR_STAGES_DRAFTING, IDC_NAV_DRAFTING},
    {4, "Revising", 11, 14, IDR_STAGES_REVISING, IDC_NAV_REVISING},
    {5, "Proofreading", 15, 16, IDR_STAGES_PROOFREADING, IDC_NAV_PROOFREADING},
    {6, "Publishing", 17, 18, IDR_STAGES_PUBLISHING, IDC_NAV_PUBLISHING},
};
// Rows are in stage order, stage n at index n - 1, and the second value is the group. Captions do
// not identify a stage, since "Guide" appears in five rows; the number or the command id does.
const StageRow STAGE_TABLE[18] = {
    {1, 1, ID_STAGE_HELLO, "Hello"},
    {2, 1, ID_STAGE_INTRO_GUIDE, "Guide"},
    {3, 1, ID_STAGE_TRY_IT_OUT, "Try It Out"},
    {4, 1, ID_STAGE_EXAMPLE, "Example"},
    {5, 2, ID_STAGE_PREWRITING_GUIDE, "Guide"},
    {6, 2, ID_STAGE_CHOOSING_TOPIC, "Choosing A Topic"},
    {7, 2, ID_STAGE_DEVELOPING_TOPIC, "Developing a Topic"},
    {8, 2, ID_STAGE_ORGANIZING_IDEAS, "Organizing Ideas"},
    {9, 3, ID_STAGE_DRAFTING_GUIDE, "Guide"},
    {10, 3, ID_STAGE_WORD_PROCESSOR, "Word Processor"},
    {11, 4, ID_STAGE_REVISING_GUIDE, "Guide"},
    {12, 4, ID_STAGE_REVISING_GUIDELINES, "Guidelines"},
    {13, 4, ID_STAGE_PEER_EDITING, "Peer Editing"},
    {14, 4, ID_STAGE_WP_TIPS, "Word Processing Tips"},
    {15, 5, ID_STAGE_PROOFREADING_GUIDE, "Guide"},
    {16, 5, ID_STAGE_PROOFREADING_GUIDELINES, "Guidelines"},
    {17, 6, ID_STAGE_PUBLISHING, "Publishing"},
    {18, 6, ID_STAGE_REFLECTION, "Reflection"},
};

// These strings are empty until SetupAssignmentContext fills them, and a later call for another
// assignment overwrites them in place. Code that needs an earlier value across such a call must
// keep its own copy.
CString g_strAssignmentNumber;
CString g_strAssignmentFolder;
CString g_strAssignmentPrefix;
CString g_strCommonPrefix;
CString g_strLessonVideoDir;
CString g_strLessonAudioDir;
CString g_strLessonPromptDir;
CString g_strLessonTextDir;
CString g_strStudentDir;
CString g_strStudentAssignmentDir;
CString g_strTryItOutStem;
CString g_strHelloMovie;
CString g_strIntroGuideMovie;
CString g_strTryItOutMovie;
CString g_strReviseGuideMovie;
CString g_strTryItOutSound;
CString g_strDraftGuideSound;
CString g_strDevelopPromptFile;
CString g_strPeerPromptFile;
CString g_strReviseGuidelinesFile;
CString g_strProofGuidelinesFile;
CString g_strDevelopFile;
CString g_strOrganizerFile;
CString g_strChooseFile;
CString g_strDraftFile;
CString g_strPeerEditFile;
CString g_strReflectFile;
CString g_strJournalFile;
CString g_strAnnounceFile;
CString g_strOrganizerPicture;
CString g_strTryItOutPicture;
// A second name for the same string, not a copy: emptying or setting one changes the other.
CString& g_strTryPictureName = g_strTryItOutPicture;
// SetupAssignmentContext does not touch this or the path below, so both keep their values when the
// assignment is set up again.
int g_nExampleType = 0;
CString g_strExamplePath;

StageBitmapIds g_idsStageBitmaps = {};
WORD g_idsExamplePictures[2] = {};
WORD g_idsPublishingPictures[4] = {};
WORD g_idExampleTextBase = 0;
int g_idsTryStepHints[kTrySteps] = {};
// Each key is a string whose character codes are button numbers, so it is not readable text. An
// empty key means the step has no question.
CString g_strTryAnswerKeys[kTrySteps];
short g_idsTryCaptions[kTryQuestionSteps] = {};
short g_idsTryExplanations[kTryQuestionSteps] = {};
short g_idsOrganizerLabels[kOrganizerLabels] = {};
int g_idsStatusHints[kStatusHints] = {};

namespace {

// The framework's idle message: the hint of a Try It Out step the
// assignment does not have.
constexpr int kStatusHintIds[kStatusHints] = {IDS_HINT_NAVIGATOR,
                                              IDS_HINT_NAVIGATOR_EMPTY,
                                              IDS_MEDIA_STATUS_HINT,
                                              IDS_HINT_ORGANIZER,
                                              IDS_HINT_INFORMATION,
                                              IDS_TIP_JOURNAL,
                                              IDS_HINT_DOCUMENT,
                                              IDS_HINT_ANNOUNCEMENTS,
                                              IDS_HINT_DICTIONARY,
                                              IDS_HINT_PROMPT,
                                              IDS_HINT_PROMPT_REVISING,
                                              IDS_HINT_TIPS,
                                              IDS_HINT_INTRO_VIDEO,
                                              IDS_HINT_EXAMPLE,
                                              IDS_HINT_VIDEO,
                                              IDS_HINT_REVISING,
                                              IDS_HINT_PROOFREADING,
                                              IDS_HINT_AUDIO,
                                              IDS_HINT_PREWRITING_GUIDE,
                                              IDS_HINT_PROOFREADING_GUIDE,
                                              IDS_HINT_HELLO_VIDEO,
                                              IDS_HINT_PUBLISHING,
                                              IDS_HINT_REFLECTION,
                                              IDS_HINT_MESSAGES,
                                              IDS_HINT_CONFERENCE};

// One assignment's Try It Out question step: its number (1-based), answer
// key (the numbers of the right buttons), and caption and explanation bases
// (0: not set).
struct TryQuestion {
  int nStep;
  // An initializer_list only refers to its elements and does not own them. That works for the
  // static table kRows, whose arrays live as long as the program; a row built from a temporary
  // list would be left pointing at dead storage.
  std::initializer_list<int> key;
  short nCaptionBase;
  short nExplanationBase;
};

struct ContextRow {
  WORD idTryPicture, idTryPicture2, idTryPicture3;  // 0: not set
  // Only the first id and a count are kept, so the hint strings of one assignment must have
  // consecutive resource ids.
  int nFirstHint, nHints;
  std::initializer_list<TryQuestion> questions;
  WORD idExampleTextBase;
  // The organizer labels follow the same scheme: nLabels consecutive ids starting at this one.
  short nFirstLabel;
  int nLabels;
};

// In the same order as ASSIGNMENT_TABLE, because both are indexed by assignment number less 1. The
// label ranges start 10 apart, so an assignment can have at most ten labels before it runs into
// the next one's ids. The report row has six question steps whose caption and explanation bases
// advance by 2, so each step there has two ids of its own, and its seventh hint belongs to a step
// without a question.
const ContextRow kRows[8] = {
    {IDB_TRY_FIRST_BIOGRAPHY,
     0,
     0,
     IDS_TRY_HINTS_FIRST_BIOGRAPHY,
     3,
     {{2, {2, 5, 7}, IDS_TRY_CAPTIONS_FIRST_BIOGRAPHY, IDS_TRY_EXPLANATIONS_FIRST_BIOGRAPHY}},
     IDS_EXAMPLE_TEXT_FIRST_BIOGRAPHY,
     IDS_ORG_LABELS_BASE,
     6},
    {IDB_TRY_OBSERVATION,
     0,
     IDB_TRY_HEADING,
     IDS_TRY_HINTS_OBSERVATION,
     2,
     {{1, {2, 4, 5}, IDS_TRY_CAPTIONS_OBSERVATION, IDS_TRY_EXPLANATIONS_OBSERVATION}},
     IDS_EXAMPLE_TEXT_OBSERVATION,
     IDS_ORG_LABELS_BASE + 10,
     5},
    {IDB_TRY_AUTOBIOGRAPHY,
     0,
     IDB_TRY_HEADING,
     IDS_TRY_HINTS_AUTOBIOGRAPHY,
     2,
     {{1, {2, 4}, IDS_TRY_CAPTIONS_AUTOBIOGRAPHY, IDS_TRY_EXPLANATIONS_AUTOBIOGRAPHY}},
     IDS_EXAMPLE_TEXT_AUTOBIOGRAPHY,
     IDS_ORG_LABELS_BASE + 20,
     5},
    {IDB_TRY_STORY,
     0,
     IDB_TRY_HEADING,
     IDS_TRY_HINTS_STORY,
     3,
     {{1, {4}, 0, IDS_TRY_EXPLANATIONS_STORY}, {2, {2}, 0, IDS_TRY_EXPLANATIONS_STORY2}},
     IDS_EXAMPLE_TEXT_STORY,
     IDS_ORG_LABELS_BASE + 30,
     7},
    {IDB_TRY_CAUSE_EFFECT,
     0,
     IDB_TRY_HEADING_CAUSE_EFFECT,
     IDS_TRY_HINTS_CAUSE_EFFECT,
     4,
     {{2, {3, 4}, IDS_TRY_CAPTIONS_CAUSE_EFFECT, IDS_TRY_EXPLANATIONS_CAUSE_EFFECT},
      {3, {2, 3}, IDS_TRY_CAPTIONS_CAUSE_EFFECT2, IDS_TRY_EXPLANATIONS_CAUSE_EFFECT2}},
     IDS_EXAMPLE_TEXT_CAUSE_EFFECT,
     IDS_ORG_LABELS_BASE + 40,
     7},
    {0,
     0,
     IDB_TRY_HEADING,
     IDS_TRY_HINTS_REPORT,
     7,
     {{1, {1}, IDS_TRY_CAPTIONS_REPORT, IDS_TRY_EXPLANATIONS_REPORT},
      {2, {2}, IDS_TRY_CAPTIONS_REPORT + 2, IDS_TRY_EXPLANATIONS_REPORT + 2},
      {3, {1}, IDS_TRY_CAPTIONS_REPORT + 4, IDS_TRY_EXPLANATIONS_REPORT + 4},
      {4, {1}, IDS_TRY_CAPTIONS_REPORT + 6, IDS_TRY_EXPLANATIONS_REPORT + 6},
      {5, {2}, IDS_TRY_CAPTIONS_REPORT + 8, IDS_TRY_EXPLANATIONS_REPORT + 8},
      {6, {1}, IDS_TRY_CAPTIONS_REPORT + 10, IDS_TRY_EXPLANATIONS_REPORT + 10}},
     IDS_EXAMPLE_TEXT_REPORT,
     IDS_ORG_LABELS_BASE + 50,
     3},
    {IDB_TRY_EVALUATION,
     0,
     IDB_TRY_HEADING,
     IDS_TRY_HINTS_EVALUATION,
     3,
     {{2, {4, 5}, IDS_TRY_CAPTIONS_EVALUATION, IDS_TRY_EXPLANATIONS_EVALUATION}},
     IDS_EXAMPLE_TEXT_EVALUATION,
     IDS_ORG_LABELS_BASE + 60,
     5},
    {IDB_TRY_PROBLEM_SOLUTION,
     IDB_TRY_PROBLEM_SOLUTION2,
     IDB_TRY_HEADING_PROBLEM_SOLUTION,
     IDS_TRY_HINTS_PROBLEM_SOLUTION,
     4,
     {{3, {2, 3}, IDS_TRY_CAPTIONS_PROBLEM_SOLUTION, IDS_TRY_EXPLANATIONS_PROBLEM_SOLUTION}},
     IDS_EXAMPLE_TEXT_PROBLEM_SOLUTION,
     IDS_ORG_LABELS_BASE + 70,
     6},
};

// Sets what is the same for each assignment and clears what a row fills only in part. It must run
// before SetAssignmentRow: run afterwards, it would wipe out the answer keys and step hints just
// set.
void SetFixedValues() {
  const WORD tryView[4] = {IDB_TRY_LABEL_LEFT, IDB_TRY_LABEL_RIGHT, IDB_TRY_LABEL_LEFT2, IDB_TRY_LABEL_RIGHT2};
  for (int i = 0; i < 4; ++i) g_idsStageBitmaps.idTryViewPictures[i] = tryView[i];
  g_strTryItOutPicture.Empty();
  // A row sets keys only for its own question steps, so without this a key from the assignment
  // before would remain on a step that has no question now.
  for (CString& key : g_strTryAnswerKeys) key.Empty();
  g_strReviseGuidelinesFile.Empty();
  g_strProofGuidelinesFile.Empty();
  // Each step starts with the idle message; the row then replaces the first nHints of them.
  for (int& hint : g_idsTryStepHints) hint = AFX_IDS_IDLEMESSAGE;
  g_strCommonPrefix = "ALL-";
  g_idsStageBitmaps.idPrewritingGuidePicture = IDB_PREWRITING_GUIDE_PICTURE;
  g_idsStageBitmaps.idProofreadingGuidePicture = IDB_PROOFREADING_GUIDE_PICTURE;
  g_idsStageBitmaps.idDraftingGuidePicture = IDB_DRAFTING_GUIDE_PICTURE;
  g_idsStageBitmaps.idVideoGuidePicture = IDB_VIDEO_GUIDE_PICTURE;
  g_idsExamplePictures[0] = IDB_EXAMPLE_LABEL;
  g_idsExamplePictures[1] = IDB_STATEMENTS_LABEL;
  // Copied by position, so the order of kStatusHintIds decides which slot gets which hint. Both
  // arrays are sized by kStatusHints, but an id left out of the list would compile and leave a 0
  // in the last slot.
  for (int i = 0; i < kStatusHints; ++i) g_idsStatusHints[i] = kStatusHintIds[i];
  const WORD publishing[4] = {IDB_TURN_IN_PICTURE, IDB_PUBLISHING_BANNER, IDB_PUBLISHING_PICTURE,
                              IDB_PUBLISHING_BACKGROUND};
  for (int i = 0; i < 4; ++i) g_idsPublishingPictures[i] = publishing[i];
  g_idsStageBitmaps.idMediaLeftPicture = IDB_MEDIA_LEFT;
  g_idsStageBitmaps.idMediaBannerPictures[0] = IDB_MEDIA_BANNER_ALONE;
  g_idsStageBitmaps.idMediaBannerPictures[1] = IDB_MEDIA_BANNER_STAGE;
  g_idsStageBitmaps.idMediaBannerPictures[2] = IDB_MEDIA_BANNER_STAGE2;
  g_idsStageBitmaps.idConferencePicture = IDB_CONFERENCE_PICTURE;
  g_idsStageBitmaps.idMessagesPicture = IDB_MESSAGES_PICTURE;
}

// nAssignment must be from 1 to 8. It is used as an index here without a check;
// SetupAssignmentContext makes sure of the range before it calls.
void SetAssignmentRow(int nAssignment) {
  const AssignmentRow& a = ASSIGNMENT_TABLE[nAssignment - 1];
  const ContextRow& r = kRows[nAssignment - 1];
  // Assignments 1, 2, 5 and 8 share one pair of audio and guide backgrounds, and 3, 4, 6 and 7 use
  // the other.
  const bool bFirstGroup = nAssignment == 1 || nAssignment == 2 || nAssignment == 5 || nAssignment == 8;
  g_strAssignmentFolder = a.pszFolder;
  g_strAssignmentPrefix = a.pszPrefix;
  g_idsStageBitmaps.idNavigatorTitle = a.idTitleBitmap;
  g_idsStageBitmaps.idAudioBackground = bFirstGroup ? IDB_AUDIO_BACKGROUND : IDB_AUDIO_BACKGROUND2;
  g_idsStageBitmaps.idGuideBackground = bFirstGroup ? IDB_GUIDE_BACKGROUND : IDB_GUIDE_BACKGROUND2;
  g_idsStageBitmaps.idStageBanner = IDB_STAGE_BANNER;
  // A 0 in the row leaves the field as it stands; it does not clear it. SetFixedValues does not
  // reset these three pictures either.
  if (r.idTryPicture != 0) g_idsStageBitmaps.idTryPicture = r.idTryPicture;
  if (r.idTryPicture2 != 0) g_idsStageBitmaps.idTryPicture2 = r.idTryPicture2;
  if (r.idTryPicture3 != 0) g_idsStageBitmaps.idTryPicture3 = r.idTryPicture3;
  g_idsStageBitmaps.idTryAudioPicture = IDB_TRY_AUDIO_PICTURE;
  // With two hints, as for observation, indexes 0 and 1 get the assignment's ids and the remaining
  // steps keep the idle message. nHints must not exceed kTrySteps.
  for (int i = 0; i < r.nHints; ++i) g_idsTryStepHints[i] = r.nFirstHint + i;
  // nStep counts from 1 and the arrays from 0, hence the - 1. Steps not listed keep the empty key:
  // story sets steps 1 and 2, evaluation only step 2.
  for (const TryQuestion& q : r.questions) {
    // The key's characters are the button numbers themselves.
    CString key;
    // The list {2, 5, 7} becomes three characters with the codes 2, 5 and 7, not the text "257". A
    // button number must not be 0, which would end the string when it is read as C text.
    for (int button : q.key) key += static_cast<char>(button);
    g_strTryAnswerKeys[q.nStep - 1] = key;
    // Story has no caption base, so its two steps skip this line and set only their explanations.
    if (q.nCaptionBase != 0) g_idsTryCaptions[q.nStep - 1] = q.nCaptionBase;
    if (q.nExplanationBase != 0) g_idsTryExplanations[q.nStep - 1] = q.nExplanationBase;
  }
  g_idExampleTextBase = r.idExampleTextBase;
  g_strOrganizerPicture = a.pszOrganizerPicture;
  // Report, with three labels from base + 50, fills indexes 0 to 2 with base + 50, 51 and 52.
  // Entries from nLabels on are not written.
  for (int i = 0; i < r.nLabels; ++i) g_idsOrganizerLabels[i] = static_cast<short>(r.nFirstLabel + i);
}

}  // namespace

// The order matters: the number and the fixed values come first, then the row, then the folders
// and file names built from both. A number outside 1 to 8 skips the row, so the folder and prefix
// keep what an earlier call set, or stay empty on a first call, while the number itself is still
// used in the file names.
void SetupAssignmentContext(int nAssignment, const FolderRoots& roots, const CString& strUserFolder) {
  char number[kIntTextSize];
  IntToText(nAssignment, number);
  g_strAssignmentNumber = number;
  SetFixedValues();
  if (nAssignment >= 1 && nAssignment <= 8) SetAssignmentRow(nAssignment);

  // Folder paths are joined without adding a separator. The root functions must return a trailing
  // backslash, and the row must already have set g_strAssignmentFolder.
  g_strLessonVideoDir = GetLessonVideoFolder(roots) + g_strAssignmentFolder;
  g_strLessonAudioDir = GetLessonAudioFolder(roots) + g_strAssignmentFolder;
  g_strLessonPromptDir = GetLessonPromptsFolder(roots) + g_strAssignmentFolder;
  g_strStudentDir = strUserFolder;
  // Built from g_strStudentDir, so it has to follow the line above. strUserFolder must end in a
  // backslash, or its last folder name would run into the assignment's.
  g_strStudentAssignmentDir = g_strStudentDir + g_strAssignmentFolder;
  g_strLessonTextDir = GetLessonTextFolder(roots) + g_strAssignmentFolder;

  // References to the globals, not copies. The number starts the names of the student's files and
  // the prefix those of the lesson's media and prompts: for story, "4DRAFT.PGF" and "1ST-HK.MOV".
  const CString& n = g_strAssignmentNumber;
  const CString& p = g_strAssignmentPrefix;
  // Without an extension, so it can start several names. For story it is "1ST-TO", which is also
  // how the movie "1ST-TO.MOV" and the sound "1ST-TOFG.WAV" below begin.
  g_strTryItOutStem = p + "TO";
  g_strDevelopFile = n + "DEVELOP.DXT";
  g_strOrganizerFile = n + "ORGANIZ.ORG";
  g_strChooseFile = n + "CHOOSE.TXT";
  g_strDraftFile = n + "DRAFT.PGF";
  // This name and the next carry neither number nor prefix, so they are the same for each
  // assignment; only the folder they are put in can tell two such files apart.
  g_strJournalFile = "JOURNAL.PGF";
  g_strAnnounceFile = "ANNOUNCE.PGF";
  g_strPeerEditFile = n + "PEERED.DXT";
  g_strReflectFile = n + "REFLECT.TXT";
  g_strHelloMovie = p + "HK.MOV";
  g_strIntroGuideMovie = p + "HG.MOV";
  g_strTryItOutMovie = p + "TO.MOV";
  g_strReviseGuideMovie = p + "RG.MOV";
  g_strTryItOutSound = p + "TOFG.WAV";
  g_strDraftGuideSound = p + "DG.WAV";
  g_strDevelopPromptFile = p + "DT.PRM";
  g_strPeerPromptFile = p + "PE.PRM";
  // This and the next line replace the empty strings from SetFixedValues, so after the set-up both
  // names are filled whatever the assignment number was.
  g_strReviseGuidelinesFile = p + "RL.PRM";
  g_strProofGuidelinesFile = p + "FL.PRM";
}
