// CDocument: the data behind one or more views. It keeps its views, path,
// title and modified flag; opens and saves itself through CArchive and
// Serialize; asks the standard save question before closing; and routes the
// commands its views pass on to its template.
//
// A document remembers the stamp (last write time and size) of its file as
// it last read or wrote it; a save over that file after someone else changed
// it asks first, so one station's save never silently wipes out another's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/afx/CmdTarget.h"

class CView;
class CDocTemplate;
class CFrameWnd;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
  virtual void OnChangedViewList();

  virtual void DeleteContents() {}
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual void OnCloseDocument();
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd*) {}
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // ---- The file as this document last read or wrote it ----
  // Notes the stamp of lpszPathName (or that there is no such file) as the
  // document's own: called after the document reads its file and after each
  // of its saves. A write to another path (a copy) is not noted while the
  // document has a path of its own.
  void NoteFileStamp(LPCTSTR lpszPathName);
  // Called before writing lpszPathName. TRUE when the write may go ahead:
  // the path is not the noted file, or the file is as noted, or the user
  // answered the question naming the file with Yes (save anyway). FALSE
  // after No: nothing was written and the document keeps its changes.
  BOOL ConfirmOverwriteIfChanged(LPCTSTR lpszPathName);
  // TRUE when lpszPathName is the noted file and it is not as noted on disk
  // (changed or made since): a write would ask the question above. For
  // writes that must not ask (a store at exit that the close asks for).
  BOOL IsFileChangedSinceNoted(LPCTSTR lpszPathName) const;
  // TRUE when the question was answered No since the last call (the call
  // clears it): a save that failed for that reason has written nothing and
  // said nothing more.
  BOOL TakeOverwriteDeclined();
  // The box after that No when the save was made for a close or exit. It
  // says that the other version stays in the file and this text was not
  // saved there. TRUE (Yes) closes without saving; No, the default, goes
  // back to the text, changed, to be asked again at the next close.
  static BOOL AskCloseKeepingTheirs(LPCTSTR lpszPathName);

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;

 protected:
  CPtrList m_viewList;

 private:
  void NoteStampOf(const CString& path);

  CString m_strStampPath;  // empty: nothing noted
  bool m_bStampExists = false;
  uint64_t m_nStampTime = 0;  // last write, 100 ns units
  uint64_t m_nStampSize = 0;
  BOOL m_bOverwriteDeclined = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The question asked before a save over a file someone else changed since
// the document read or last saved it; %1 is the path.
extern const char kAfxFileChangedOnDiskFormat[];
// The box after No at that question, when a close or exit wanted the save;
// %1 is the path.
extern const char kAfxKeptTheirVersionFormat[];
