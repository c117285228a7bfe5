// The journal, read-document and announcement document (see ADJPageDoc.h).
#include "wordprocessor/windows/ADJPageDoc.h"

#include "resources/resource.h"
#include "base/Folders.h"
#include "base/windows/ShellServices.h"

IMPLEMENT_DYNCREATE(CADJPageDoc, CTextEditDoc)

BEGIN_MESSAGE_MAP(CADJPageDoc, CTextEditDoc)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateWritingMode)
  ON_UPDATE_COMMAND_UI(ID_SPELL_CHECK, OnUpdateWritingMode)
END_MESSAGE_MAP()

CADJPageDoc::CADJPageDoc() : m_nMode(0) {
  if (const CShellApp* pApp = GetShellApp()) m_nMode = pApp->m_nAdjunctDocMode;
}
CADJPageDoc::~CADJPageDoc() = default;

BOOL CADJPageDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  SetPathName(lpszPathName, FALSE);
  return TRUE;
}

void CADJPageDoc::SetPathName(LPCTSTR lpszPathName, BOOL) { SetPathOrUntitled(lpszPathName, FALSE); }

BOOL CADJPageDoc::OnSaveDocument(LPCTSTR lpszPathName) { return SaveAsTyped(lpszPathName); }

BOOL CADJPageDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) { return DoSaveAsking(lpszPathName, bReplace); }

BOOL CADJPageDoc::SaveModified() {
  if (!IsWritingMode()) return TRUE;
  // A journal whose file could not be read as a document has no path and
  // asks for a name rather than writing over that file.
  if (m_strPathName.IsEmpty()) return SaveModifiedAsking();
  // A journal or announcement nobody changed is left as it is on disk; one
  // that does not exist yet is made by the first close.
  if (FileExists(m_strPathName) && !HasChanges()) return TRUE;
  return SaveForClose();
}

BOOL CADJPageDoc::CanCloseFrame(CFrameWnd* pFrame) {
  if (!IsWritingMode()) return TRUE;
  return CanCloseAsking(pFrame);
}

void CADJPageDoc::OnFileSave() {
  if (!IsWritingMode()) return;
  if (m_strPathName.IsEmpty()) {
    SaveToPathOrCopy();
    return;
  }
  SaveAndReport(m_strPathName);
}

void CADJPageDoc::OnUpdateWritingMode(CCmdUI* pCmdUI) { pCmdUI->Enable(IsWritingMode()); }
