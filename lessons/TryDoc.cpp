// The Try It Out document (see TryDoc.h).
#include "lessons/TryDoc.h"

#include "lessons/Audview.h"
#include "lessons/StageProtocol.h"
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "platform/afx/AfxRes.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"

// Walks the student through an assignment's script, one step at a time. A move changes the step
// number, copies that step's script entry into the members, and then opens a new frame whose view
// reads those members while it initialises, so loading must come before opening. The document is
// shared by the outgoing and the incoming view, and it already describes the new step while the
// old frame is still closing. Past either end of the script the navigator receives a command
// instead.
IMPLEMENT_DYNCREATE(CTryDoc, CSwitchDoc)

BEGIN_MESSAGE_MAP(CTryDoc, CSwitchDoc)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

namespace {

CString PagePath(const char* pszPage) {
  if (pszPage == nullptr) return CString();
  // The comparison goes through CString to compare the characters; two const char pointers would
  // be compared by address. This page takes the assignment prefix in place of the Try It Out stem.
  if (CString(pszPage) == "WYL") return g_strLessonTextDir + g_strAssignmentPrefix + "WYL." + kLessonFileExt;
  return g_strLessonTextDir + g_strTryItOutStem + pszPage + "." + kLessonFileExt;
}

CString SoundPath(const char* pszDigits) { return g_strLessonAudioDir + g_strTryItOutStem + pszDigits + ".WAV"; }

}  // namespace

CTryDoc::CTryDoc() = default;
CTryDoc::~CTryDoc() = default;

// Maps the step's view kind to the class to create. A step outside the script gives null.
CRuntimeClass* CTryDoc::StepViewClass(int nAssignment, int nStep) {
  const TryStepScript* pStep = TryStep(nAssignment, nStep);
  if (pStep == nullptr) return nullptr;
  switch (pStep->view) {
    case kTryVideo: return RUNTIME_CLASS(CTryVid);
    case kTryQuestion: return RUNTIME_CLASS(CTryView);
    case kTryAudio: return RUNTIME_CLASS(CTryAud);
  }
  return nullptr;
}

BOOL CTryDoc::OnNewDocument() {
  if (!CSwitchDoc::OnNewDocument()) return FALSE;
  for (int i = 0; i < 8; ++i) {
    m_strExplanation[i].Empty();
    m_strCaption[i].Empty();
  }
  m_nStep = 1;
  LoadStep(1);
  return TRUE;
}

// Copies one script entry into the members and leaves them untouched when the step does not exist.
// It does not set m_nStep, so callers set that themselves.
void CTryDoc::LoadStep(int nStep) {
  const int nAssignment = CurrentAssignment();
  const TryStepScript* pStep = TryStep(nAssignment, nStep);
  if (pStep == nullptr) return;
  m_idHint = pStep->idHint;
  m_idHelp = pStep->idHelp;
  if (pStep->pszPage1 != nullptr) m_strPageFile = PagePath(pStep->pszPage1);
  if (pStep->pszPage2 != nullptr) m_strSecondPageFile = PagePath(pStep->pszPage2);
  if (pStep->view == kTryQuestion) {
    m_strAnswerKey.Empty();
    // Digits become raw character values: "257" is stored as the characters 2, 5 and 7, not '2',
    // '5' and '7'. CTryView::CheckAnswer searches with the bare answer number and depends on this
    // form.
    for (const char* p = pStep->pszKey; *p != '\0'; ++p) m_strAnswerKey += static_cast<char>(*p - '0');
  }
  // String ids run on from the base, one for each answer: report step 3 has caption base
  // IDS_TRY_CAPTIONS_REPORT + 4, so its two captions are + 4 and + 5. The test against 8 keeps the
  // index inside the member arrays.
  for (int i = 0; i < pStep->nAnswers && i < 8; ++i) {
    if (pStep->idCaptionBase != 0) m_strCaption[i].LoadString(static_cast<UINT>(pStep->idCaptionBase + i));
    if (pStep->idExplanationBase != 0)
      m_strExplanation[i].LoadString(static_cast<UINT>(pStep->idExplanationBase + i));
    m_strAnswerSound[i] = SoundPath(pStep->pszSounds[i]);
  }
  if (pStep->bReplaySound) m_strReplaySound = g_strLessonAudioDir + g_strTryItOutStem + ".WAV";
  // Steps that change the pictures the question screen shows.
  if (nAssignment == 4 && (nStep == 1 || nStep == 2))
    g_idsStageBitmaps.idTryPicture = nStep == 1 ? IDB_TRY_STORY : IDB_TRY_STORY2;
  if (nAssignment == 5 && (nStep == 2 || nStep == 3))
    g_idsStageBitmaps.idTryPicture3 = nStep == 2 ? IDB_TRY_HEADING_CAUSE_EFFECT : IDB_TRY_HEADING_CAUSE_EFFECT2;
  // Six question steps have consecutive picture names: step 3 loads IDS_REPORT_TRY_PICTURE1 + 2.
  // The name must be set before the view opens, because the question screen loads the picture file
  // by it.
  if (nAssignment == 6 && nStep >= 1 && nStep <= 6)
    g_strTryPictureName.LoadString(static_cast<UINT>(IDS_REPORT_TRY_PICTURE1 + nStep - 1));
}

void CTryDoc::OpenStepView(CRuntimeClass* pViewClass) {
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  // CreateNewFrame is not given a view class, so the class is left with the application before the
  // call.
  pApp->m_pNextViewClass = pViewClass;
  CDocTemplate* pTemplate = GetDocTemplate();
  CFrameWnd* pFrame = pTemplate != nullptr ? pTemplate->CreateNewFrame(this, static_cast<CFrameWnd*>(AfxGetMainWnd()))
                                           : nullptr;
  if (pFrame == nullptr) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    return;
  }
  // Runs the new view's OnInitialUpdate, which reads the current step's members from this
  // document.
  pTemplate->InitialUpdateFrame(pFrame, this, TRUE);
}

void CTryDoc::NextStep() {
  if (!NavigatorIsOpen()) return;
  const int nAssignment = CurrentAssignment();
  // The last step still has m_nStep equal to the count, so the next call goes to the Example stage
  // without changing the number.
  if (m_nStep < TryStepCount(nAssignment)) {
    ++m_nStep;
    LoadStep(m_nStep);
    OpenStepView(StepViewClass(nAssignment, m_nStep));
  } else {
    SendNavigatorCommand(ID_STAGE_EXAMPLE);
  }
}

void CTryDoc::PreviousStep() {
  if (!NavigatorIsOpen()) return;
  // Before the first step the Guide is asked for and m_nStep stays at 1, so it does not fall
  // outside the script.
  if (m_nStep <= 1) {
    SendNavigatorCommand(ID_STAGE_INTRO_GUIDE);
    return;
  }
  --m_nStep;
  LoadStep(m_nStep);
  OpenStepView(StepViewClass(CurrentAssignment(), m_nStep));
}
