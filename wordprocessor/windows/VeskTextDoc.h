// CVeskTextDoc: the word processor's document (File New, and File Open of
// any file that is not a bibliography). The file is read by the view when
// it first shows; Save asks for a name when the document has none, and
// closing a changed document asks whether to save it.
#pragma once

#include "wordprocessor/windows/TextEditDoc.h"

class CVeskTextDoc : public CTextEditDoc {
  DECLARE_DYNCREATE(CVeskTextDoc)
 public:
  CVeskTextDoc();
  ~CVeskTextDoc() override;

  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override { SetPathOrUntitled(lpszPathName, bAddToMRU); }
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override { return SaveAsTyped(lpszPathName); }
  BOOL SaveModified() override { return SaveModifiedAsking(); }
  BOOL CanCloseFrame(CFrameWnd* pFrame) override { return CanCloseAsking(pFrame); }
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override { return DoSaveAsking(lpszPathName, bReplace); }

  void OnFileSave() { SaveToPathOrCopy(); }

 protected:
  DECLARE_MESSAGE_MAP()
};
