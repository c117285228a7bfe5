// The word processor's document (see VeskTextDoc.h).
#include "wordprocessor/windows/VeskTextDoc.h"

IMPLEMENT_DYNCREATE(CVeskTextDoc, CTextEditDoc)

BEGIN_MESSAGE_MAP(CVeskTextDoc, CTextEditDoc)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

CVeskTextDoc::CVeskTextDoc() = default;
CVeskTextDoc::~CVeskTextDoc() = default;

// The view reads the file when it first shows.
BOOL CVeskTextDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  SetPathName(lpszPathName, TRUE);
  return TRUE;
}
