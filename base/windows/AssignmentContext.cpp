// The assignment context (see AssignmentContext.h): the tables and the
// set-up of the block for one assignment.
#include "base/windows/AssignmentContext.h"

#include <initializer_list>

#include "platform/afx/AfxRes.h"
#include "base/TextUtils.h"

int g_nStageGroup = 0;
int g_nStage = 0;

const AssignmentRow ASSIGNMENT_TABLE[8] = {
    {1, "firsthand biography", 1106, "FIRSTBIO\\", "1FB-", 218, "GO-FIRST.BMP", 992, TRUE},
    {2, "observation", 1108, "OBSERV\\", "1OB-", 217, "GO-OBSER.BMP", 995, FALSE},
    {3, "autobiographical incident", 1110, "AUTOBIO\\", "1AI-", 220, "GO-AUTOB.BMP", 991, FALSE},
    {4, "story", 1112, "STORY\\", "1ST-", 214, "GO-STORY.BMP", 998, FALSE},
    {5, "cause and effect", 1107, "CAUSE\\", "1CE-", 213, "GO-C&E.BMP", 993, TRUE},
    {6, "report", 1109, "REPORT\\", "1RI-", 215, "GO-REPOR.BMP", 997, FALSE},
    {7, "evaluation", 1111, "EVALUAT\\", "1EV-", 219, "GO-EVALU.BMP", 994, TRUE},
    {8, "problem and solution", 1113, "PROBLEM\\", "1PS-", 216, "GO-PROB.BMP", 996, TRUE},
};
const UINT ASSIGNMENT_HELP_TOPICS[8] = {992, 995, 991, 998, 993, 997, 994, 996};

const StageGroupRow STAGE_GROUP_TABLE[6] = {
    {1, "Introduction", 1, 4, 221, 1087}, {2, "Prewriting", 5, 8, 168, 1082},   {3, "Drafting", 9, 10, 222, 1083},
    {4, "Revising", 11, 14, 223, 1084},   {5, "Proofreading", 15, 16, 224, 1085}, {6, "Publishing", 17, 18, 225, 1086},
};
const StageRow STAGE_TABLE[18] = {
    {1, 1, 9736, "Hello"},           {2, 1, 9737, "Guide"},
    {3, 1, 9738, "Try It Out"},      {4, 1, 9739, "Example"},
    {5, 2, 9740, "Guide"},           {6, 2, 9741, "Choosing A Topic"},
    {7, 2, 9742, "Developing a Topic"}, {8, 2, 9743, "Organizing Ideas"},
    {9, 3, 9744, "Guide"},           {10, 3, 9745, "Word Processor"},
    {11, 4, 9746, "Guide"},          {12, 4, 9747, "Guidelines"},
    {13, 4, 9748, "Peer Editing"},   {14, 4, 9749, "Word Processing Tips"},
    {15, 5, 9750, "Guide"},          {16, 5, 9751, "Guidelines"},
    {17, 6, 9752, "Publishing"},     {18, 6, 9753, "Reflection"},
};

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
CString& g_strTryPictureName = g_strTryItOutPicture;
int g_nExampleType = 0;
CString g_strExamplePath;

StageBitmapIds g_idsStageBitmaps = {};
WORD g_idsExamplePictures[2] = {};
WORD g_idsPublishingPictures[4] = {};
WORD g_idExampleTextBase = 0;
int g_idsTryStepHints[kTrySteps] = {};
CString g_strTryAnswerKeys[kTrySteps];
short g_idsTryCaptions[kTryQuestionSteps] = {};
short g_idsTryExplanations[kTryQuestionSteps] = {};
short g_idsOrganizerLabels[kOrganizerLabels] = {};
int g_idsStatusHints[kStatusHints] = {};

namespace {

// The framework's idle message: the hint of a Try It Out step the
// assignment does not have.
constexpr int kStatusHintIds[kStatusHints] = {2040, 2041, 2033, 2024, 2025, 2225, 2012, 2011, 2010,
                                              2023, 2032, 2038, 8608, 2022, 2026, 2027, 2036, 2030,
                                              2031, 2035, 8607, 2028, 2029, 8602, 8605};

// One assignment's Try It Out question step: its number (1-based), answer
// key (the numbers of the right buttons), and caption and explanation bases
// (0: not set).
struct TryQuestion {
  int nStep;
  std::initializer_list<int> key;
  short nCaptionBase;
  short nExplanationBase;
};

struct ContextRow {
  WORD idTryPicture, idTryPicture2, idTryPicture3;  // 0: not set
  int nFirstHint, nHints;
  std::initializer_list<TryQuestion> questions;
  WORD idExampleTextBase;
  short nFirstLabel;
  int nLabels;
};

const ContextRow kRows[8] = {
    {306, 0, 0, 8710, 3, {{2, {2, 5, 7}, 8020, 8028}}, 8500, 7100, 6},
    {307, 0, 108, 8720, 2, {{1, {2, 4, 5}, 8050, 8055}}, 8510, 7110, 5},
    {310, 0, 108, 8730, 2, {{1, {2, 4}, 8090, 8094}}, 8530, 7120, 5},
    {323, 0, 108, 8740, 3, {{1, {4}, 0, 8125}, {2, {2}, 0, 8144}}, 8540, 7130, 7},
    {241, 0, 242, 8700, 4, {{2, {3, 4}, 8000, 8004}, {3, {2, 3}, 8008, 8012}}, 8520, 7140, 7},
    {0, 0, 108, 8750, 7,
     {{1, {1}, 8180, 8192}, {2, {2}, 8182, 8194}, {3, {1}, 8184, 8196}, {4, {1}, 8186, 8198}, {5, {2}, 8188, 8200},
      {6, {1}, 8190, 8202}},
     8550, 7150, 3},
    {311, 0, 108, 8760, 3, {{2, {4, 5}, 8210, 8221}}, 8560, 7160, 5},
    {313, 312, 6009, 8770, 4, {{3, {2, 3}, 8260, 8264}}, 8570, 7170, 6},
};

void SetFixedValues() {
  const WORD tryView[4] = {111, 112, 314, 421};
  for (int i = 0; i < 4; ++i) g_idsStageBitmaps.idTryViewPictures[i] = tryView[i];
  g_strTryItOutPicture.Empty();
  for (CString& key : g_strTryAnswerKeys) key.Empty();
  g_strReviseGuidelinesFile.Empty();
  g_strProofGuidelinesFile.Empty();
  for (int& hint : g_idsTryStepHints) hint = AFX_IDS_IDLEMESSAGE;
  g_strCommonPrefix = "ALL-";
  g_idsStageBitmaps.idPrewritingGuidePicture = 259;
  g_idsStageBitmaps.idProofreadingGuidePicture = 258;
  g_idsStageBitmaps.idDraftingGuidePicture = 260;
  g_idsStageBitmaps.idVideoGuidePicture = 257;
  g_idsExamplePictures[0] = 263;
  g_idsExamplePictures[1] = 262;
  for (int i = 0; i < kStatusHints; ++i) g_idsStatusHints[i] = kStatusHintIds[i];
  const WORD publishing[4] = {256, 255, 254, 253};
  for (int i = 0; i < 4; ++i) g_idsPublishingPictures[i] = publishing[i];
  g_idsStageBitmaps.idMediaLeftPicture = 326;
  g_idsStageBitmaps.idMediaBannerPictures[0] = 339;
  g_idsStageBitmaps.idMediaBannerPictures[1] = 379;
  g_idsStageBitmaps.idMediaBannerPictures[2] = 6014;
  g_idsStageBitmaps.idConferencePicture = 398;
  g_idsStageBitmaps.idMessagesPicture = 397;
}

void SetAssignmentRow(int nAssignment) {
  const AssignmentRow& a = ASSIGNMENT_TABLE[nAssignment - 1];
  const ContextRow& r = kRows[nAssignment - 1];
  const bool bFirstGroup = nAssignment == 1 || nAssignment == 2 || nAssignment == 5 || nAssignment == 8;
  g_strAssignmentFolder = a.pszFolder;
  g_strAssignmentPrefix = a.pszPrefix;
  g_idsStageBitmaps.idNavigatorTitle = a.idTitleBitmap;
  g_idsStageBitmaps.idAudioBackground = bFirstGroup ? 105 : 236;
  g_idsStageBitmaps.idGuideBackground = bFirstGroup ? 239 : 238;
  g_idsStageBitmaps.idStageBanner = 107;
  if (r.idTryPicture != 0) g_idsStageBitmaps.idTryPicture = r.idTryPicture;
  if (r.idTryPicture2 != 0) g_idsStageBitmaps.idTryPicture2 = r.idTryPicture2;
  if (r.idTryPicture3 != 0) g_idsStageBitmaps.idTryPicture3 = r.idTryPicture3;
  g_idsStageBitmaps.idTryAudioPicture = 240;
  for (int i = 0; i < r.nHints; ++i) g_idsTryStepHints[i] = r.nFirstHint + i;
  for (const TryQuestion& q : r.questions) {
    // The key's characters are the button numbers themselves.
    CString key;
    for (int button : q.key) key += static_cast<char>(button);
    g_strTryAnswerKeys[q.nStep - 1] = key;
    if (q.nCaptionBase != 0) g_idsTryCaptions[q.nStep - 1] = q.nCaptionBase;
    if (q.nExplanationBase != 0) g_idsTryExplanations[q.nStep - 1] = q.nExplanationBase;
  }
  g_idExampleTextBase = r.idExampleTextBase;
  g_strOrganizerPicture = a.pszOrganizerPicture;
  for (int i = 0; i < r.nLabels; ++i) g_idsOrganizerLabels[i] = static_cast<short>(r.nFirstLabel + i);
}

}  // namespace

void SetupAssignmentContext(int nAssignment, const FolderRoots& roots, const CString& strUserFolder) {
  char number[kIntTextSize];
  IntToText(nAssignment, number);
  g_strAssignmentNumber = number;
  SetFixedValues();
  if (nAssignment >= 1 && nAssignment <= 8) SetAssignmentRow(nAssignment);

  g_strLessonVideoDir = GetLessonVideoFolder(roots) + g_strAssignmentFolder;
  g_strLessonAudioDir = GetLessonAudioFolder(roots) + g_strAssignmentFolder;
  g_strLessonPromptDir = GetLessonPromptsFolder(roots) + g_strAssignmentFolder;
  g_strStudentDir = strUserFolder;
  g_strStudentAssignmentDir = g_strStudentDir + g_strAssignmentFolder;
  g_strLessonTextDir = GetLessonTextFolder(roots) + g_strAssignmentFolder;

  const CString& n = g_strAssignmentNumber;
  const CString& p = g_strAssignmentPrefix;
  g_strTryItOutStem = p + "TO";
  g_strDevelopFile = n + "DEVELOP.DXT";
  g_strOrganizerFile = n + "ORGANIZ.ORG";
  g_strChooseFile = n + "CHOOSE.TXT";
  g_strDraftFile = n + "DRAFT.PGF";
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
  g_strReviseGuidelinesFile = p + "RL.PRM";
  g_strProofGuidelinesFile = p + "FL.PRM";
}
