// The stage documents (see TextLessonDoc.h).
#include "wordprocessor/windows/TextLessonDoc.h"

#include "base/Folders.h"

IMPLEMENT_DYNCREATE(CTextLessonDoc, CVeskTextDoc)

BEGIN_MESSAGE_MAP(CTextLessonDoc, CVeskTextDoc)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

CTextLessonDoc::CTextLessonDoc() = default;
CTextLessonDoc::~CTextLessonDoc() = default;

void CTextLessonDoc::SetPathName(LPCTSTR lpszPathName, BOOL) { SetPathOrUntitled(lpszPathName, FALSE); }

BOOL CTextLessonDoc::SaveModified() {
  // Without a path (its file could not be read as a document) the draft is
  // never written silently: the user is asked as in the word processor.
  if (m_strPathName.IsEmpty()) return SaveModifiedAsking();
  // A draft nobody changed is left as it is on disk; one that does not
  // exist yet is made by the first close.
  if (FileExists(m_strPathName) && !HasChanges()) return TRUE;
  return SaveForClose();
}

void CTextLessonDoc::OnFileSave() {
  if (m_strPathName.IsEmpty()) {
    SaveToPathOrCopy();
    return;
  }
  SaveAndReport(m_strPathName);
}
