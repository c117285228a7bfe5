// CTextLessonDoc: the student's draft in the Drafting stage and the other
// stage documents. It is written to its preset path without asking when
// its text was changed or its file does not exist yet (an unchanged draft
// is never rewritten); only a
// file that cannot be written stops a close, through the question whether
// to close without saving. A document whose file could not be read as a
// document has no path (the view drops it) and asks for a name instead.
#pragma once

#include "wordprocessor/windows/VeskTextDoc.h"

class CTextLessonDoc : public CVeskTextDoc {
  DECLARE_DYNCREATE(CTextLessonDoc)
 public:
  CTextLessonDoc();
  ~CTextLessonDoc() override;

  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  BOOL SaveModified() override;
  void OnFileSave();

 protected:
  DECLARE_MESSAGE_MAP()
};
