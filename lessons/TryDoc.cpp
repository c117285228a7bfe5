// The Try It Out document (see TryDoc.h).
#include "lessons/TryDoc.h"

#include <string>

#include "lessons/Audview.h"
#include "lessons/StageProtocol.h"
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "platform/afx/AfxRes.h"
#include "platform/afx/core/File.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "base/windows/ShellServices.h"
#include "wordprocessor/SafeSave.h"

IMPLEMENT_DYNCREATE(CTryDoc, CSwitchDoc)

BEGIN_MESSAGE_MAP(CTryDoc, CSwitchDoc)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

namespace {

CString PagePath(const char* pszPage) {
  if (pszPage == nullptr) return CString();
  if (CString(pszPage) == "WYL") return g_strLessonTextDir + g_strAssignmentPrefix + "WYL." + kLessonFileExt;
  return g_strLessonTextDir + g_strTryItOutStem + pszPage + "." + kLessonFileExt;
}

CString SoundPath(const char* pszDigits) { return g_strLessonAudioDir + g_strTryItOutStem + pszDigits + ".WAV"; }

// Only Problem and Solution takes notes.
constexpr int kNotesAssignment = 8;
constexpr char kNotesName[] = "TRYNOTE.TXT";
constexpr char kCannotReadNotes[] =
    "Your notes could not be read, so they are kept in that file as they are and nothing typed here is saved over "
    "them:\r\n";
constexpr char kCannotSaveNotes[] = "Can not save your notes:\r\n";
constexpr char kCloseWithoutSaving[] = "\r\nDo you want to leave Try It Out without saving them?";

}  // namespace

CTryDoc::CTryDoc() = default;
CTryDoc::~CTryDoc() = default;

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
  // The notes typed on an earlier visit come back.
  m_strReply.Empty();
  m_strSavedReply.Empty();
  m_bNotesUnreadable = FALSE;
  const CString strPath = NotesPath();
  if (!strPath.IsEmpty() && FileExists(strPath)) {
    CFile file;
    std::string bytes;
    bool bRead = file.Open(strPath, CFile::modeRead | CFile::shareDenyNone) != FALSE;
    if (bRead) {
      try {
        char buffer[4096];
        UINT nRead;
        while ((nRead = file.Read(buffer, sizeof buffer)) > 0) bytes.append(buffer, nRead);
      } catch (CException* e) {
        e->Delete();
        bRead = false;
      }
      file.Abort();
    }
    // The notes box cannot hold a zero byte and the program never writes
    // one: notes holding one are damaged, and are kept as they are rather
    // than shown (and later saved) cut at the zero.
    if (bytes.find('\0') != std::string::npos) bRead = false;
    if (bRead) {
      m_strReply = CString(bytes.data(), static_cast<int>(bytes.size()));
      m_strSavedReply = m_strReply;
    } else {
      m_bNotesUnreadable = TRUE;
      AfxMessageBox(CString(kCannotReadNotes) + strPath, MB_OK | MB_ICONEXCLAMATION);
    }
  }
  return TRUE;
}

CString CTryDoc::NotesPath() {
  if (CurrentAssignment() != kNotesAssignment || g_strStudentAssignmentDir.IsEmpty()) return CString();
  return g_strStudentAssignmentDir + g_strAssignmentNumber + kNotesName;
}

void CTryDoc::CollectNotes() {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    CEdit* pNotes = nullptr;
    if (auto* pVid = DYNAMIC_DOWNCAST(CTryVid, pView)) pNotes = &pVid->m_editReply;
    if (auto* pTry = DYNAMIC_DOWNCAST(CTryView, pView)) pNotes = &pTry->m_editReply;
    if (pNotes != nullptr && pNotes->GetSafeHwnd() != nullptr && pNotes->IsWindowVisible())
      pNotes->GetWindowText(m_strReply);
  }
}

BOOL CTryDoc::SaveNotes() {
  CollectNotes();
  const CString strPath = NotesPath();
  if (strPath.IsEmpty() || m_bNotesUnreadable || m_strReply == m_strSavedReply) return TRUE;
  try {
    const CString strText = m_strReply;
    WriteFileSafely(strPath, [&](CFile& file) {
      file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
    });
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  m_strSavedReply = m_strReply;
  return TRUE;
}

void CTryDoc::OnCommitEdits() {
  if (!SaveNotes()) AfxMessageBox(CString(kCannotSaveNotes) + NotesPath(), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CTryDoc::SaveModified() {
  if (SaveNotes()) return TRUE;
  return AfxMessageBox(CString(kCannotSaveNotes) + NotesPath() + kCloseWithoutSaving, MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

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
    for (const char* p = pStep->pszKey; *p != '\0'; ++p) m_strAnswerKey += static_cast<char>(*p - '0');
  }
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
  if (nAssignment == 6 && nStep >= 1 && nStep <= 6)
    g_strTryPictureName.LoadString(static_cast<UINT>(IDS_REPORT_TRY_PICTURE1 + nStep - 1));
}

void CTryDoc::OpenStepView(CRuntimeClass* pViewClass) {
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  pApp->m_pNextViewClass = pViewClass;
  CDocTemplate* pTemplate = GetDocTemplate();
  CFrameWnd* pFrame = pTemplate != nullptr ? pTemplate->CreateNewFrame(this, static_cast<CFrameWnd*>(AfxGetMainWnd()))
                                           : nullptr;
  if (pFrame == nullptr) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    return;
  }
  pTemplate->InitialUpdateFrame(pFrame, this, TRUE);
}

void CTryDoc::NextStep() {
  if (!NavigatorIsOpen()) return;
  const int nAssignment = CurrentAssignment();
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
  if (m_nStep <= 1) {
    SendNavigatorCommand(ID_STAGE_INTRO_GUIDE);
    return;
  }
  --m_nStep;
  LoadStep(m_nStep);
  OpenStepView(StepViewClass(CurrentAssignment(), m_nStep));
}
