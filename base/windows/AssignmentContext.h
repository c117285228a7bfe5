// The assignment context: the vocabulary of the eight assignments and the
// 18 stages (ASSIGNMENT_TABLE, STAGE_TABLE), the stage pair the navigator is
// showing, and the block of globals every lesson screen reads instead of
// knowing the assignment itself: folders, the student's file names, movie,
// sound and question files, picture, hint and string ids.
//
// The navigator fills the block once per navigator window
// (SetupAssignmentContext, from CWriteAss::SetupForAssignment). Nothing
// clears it when the navigator closes; a field an assignment leaves unset
// keeps what the set-up before it put there. The block stays writable: the
// Try It Out document changes the picture name and picture ids as its steps
// go.
//
// The stage pair: the group (1 to 6) and stage (1 to 18) the navigator is
// showing, 0 and 0 outside an assignment. Stage views record them when
// they are constructed; the screen switch restores the pair its placeholder
// captured before it builds the real view.
#pragma once

#include "platform/afx/core/afx.h"
#include "base/Folders.h"

extern int g_nStageGroup;
extern int g_nStage;

// ---- The assignments ----
struct AssignmentRow {
  int nNumber;            // 1 to 8
  const char* pszName;    // "firsthand biography" ...
  UINT nPickerControl;    // the picker's button
  const char* pszFolder;  // "FIRSTBIO\" ...
  const char* pszPrefix;  // "1FB-" ...
  WORD idTitleBitmap;     // the navigator's title
  const char* pszOrganizerPicture;
  UINT nHelpTopic;        // context id in the program's help file
  BOOL bTryItOutVideo;    // Try It Out is the movie screen (else the question screen)
};
extern const AssignmentRow ASSIGNMENT_TABLE[8];
// The help topics of the assignments, by assignment (index 0: assignment 1).
extern const UINT ASSIGNMENT_HELP_TOPICS[8];

// ---- The stages ----
struct StageGroupRow {
  int nGroup;           // 1 to 6
  const char* pszName;  // "Introduction" ...
  int nFirstStage, nLastStage;
  UINT nPopupMenu;      // the menu resource of the group button's popup
  UINT nButtonControl;  // the navigator's group button
};
struct StageRow {
  int nStage;  // 1 to 18
  int nGroup;
  UINT nCommand;           // ID_STAGE_HELLO - 1 + stage
  const char* pszMenuText;  // "Hello" ...
};
extern const StageGroupRow STAGE_GROUP_TABLE[6];
extern const StageRow STAGE_TABLE[18];

// ---- The context block ----
extern CString g_strAssignmentNumber;
extern CString g_strAssignmentFolder;
extern CString g_strAssignmentPrefix;
extern CString g_strCommonPrefix;
extern CString g_strLessonVideoDir;
extern CString g_strLessonAudioDir;
extern CString g_strLessonPromptDir;
extern CString g_strLessonTextDir;
extern CString g_strStudentDir;
extern CString g_strStudentAssignmentDir;
extern CString g_strTryItOutStem;
extern CString g_strHelloMovie;
extern CString g_strIntroGuideMovie;
extern CString g_strTryItOutMovie;
extern CString g_strReviseGuideMovie;
extern CString g_strTryItOutSound;
extern CString g_strDraftGuideSound;
extern CString g_strDevelopPromptFile;
extern CString g_strPeerPromptFile;
extern CString g_strReviseGuidelinesFile;
extern CString g_strProofGuidelinesFile;
extern CString g_strDevelopFile;
extern CString g_strOrganizerFile;
extern CString g_strChooseFile;
extern CString g_strDraftFile;
extern CString g_strPeerEditFile;
extern CString g_strReflectFile;
extern CString g_strJournalFile;
extern CString g_strAnnounceFile;
extern CString g_strOrganizerPicture;
extern CString g_strTryItOutPicture;
// The lesson screens' name for the Try It Out picture: the same string.
extern CString& g_strTryPictureName;
// The example screens' kind and file (set by the lesson screens).
extern int g_nExampleType;
extern CString g_strExamplePath;

struct StageBitmapIds {
  WORD idNavigatorTitle;
  WORD idGuideBackground;
  WORD idAudioBackground;
  WORD idTryPicture;
  WORD idTryPicture2;
  WORD idTryPicture3;
  WORD idTryAudioPicture;
  WORD idPrewritingGuidePicture;
  WORD idProofreadingGuidePicture;
  WORD idDraftingGuidePicture;
  WORD idVideoGuidePicture;
  WORD idTryViewPictures[4];
  WORD idMediaLeftPicture;
  WORD idMediaBannerPictures[3];
  WORD idConferencePicture;
  WORD idMessagesPicture;
  WORD idStageBanner;
};
extern StageBitmapIds g_idsStageBitmaps;
extern WORD g_idsExamplePictures[2];
extern WORD g_idsPublishingPictures[4];
extern WORD g_idExampleTextBase;

// Try It Out, by step (index 0: step 1).
constexpr int kTrySteps = 9;
constexpr int kTryQuestionSteps = 7;
extern int g_idsTryStepHints[kTrySteps];
extern CString g_strTryAnswerKeys[kTrySteps];
extern short g_idsTryCaptions[kTryQuestionSteps];
extern short g_idsTryExplanations[kTryQuestionSteps];

constexpr int kOrganizerLabels = 7;
extern short g_idsOrganizerLabels[kOrganizerLabels];

constexpr int kStatusHints = 25;
extern int g_idsStatusHints[kStatusHints];

// Fills the block for assignment nAssignment (1 to 8; any other number sets
// only the fixed values and builds the names from what is left), with the
// lesson folders from the roots and the student's folder.
void SetupAssignmentContext(int nAssignment, const FolderRoots& roots, const CString& strUserFolder);
