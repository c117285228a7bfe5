// CBibDoc: the document of the Bibliography Maker. One bibliography is one
// object-database store file (".bib"); every source is one stored record,
// kept in the two style indexes (MLA and APA). The document shows one
// source at a time, the current source, whose entry fields (EntryFields.h)
// the entry form edits; the record is brought up to date from the fields at
// the commit points, and only when they differ from it.
//
// The operations are spread over files by topic: BibDoc.cpp (new, open,
// save, close, walks in style order, adding, deleting, moving),
// EntryFields.cpp (clear, load and store of the entry fields), NameRows.cpp
// (name rows to name and contributor lists), FormChange.cpp (the change
// test) and WorksCited.cpp (the export).
//
// Every store operation is checked: an add, a removal or a commit that the
// kit reports failed leaves count and position as they were, shows a
// message and is never taken for a success.
#pragma once

#include "bibliography/records/WorkCited.h"
#include "bibliography/windows/EntryFields.h"
#include "objectstore/DbCursor.h"
#include "objectstore/mfc/DbDocMFC.h"
#include <string>
#include "platform/afx/afxwin.h"

class CArchive;

class CBibDoc : public CDbDocMFC {
  DECLARE_DYNCREATE(CBibDoc)
 public:
  CBibDoc();
  ~CBibDoc() override;

  void Serialize(CArchive& ar) override {}
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  void OnCloseDocument() override;
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
  // A file that another window or station holds is named in a message of
  // its own; everything else is the framework's report.
  void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

  BOOL CreateFirstSource(int kind);
  BOOL AddNewSource(int kind);
  void AddSource(int kind);
  void DeleteCurrentSource();
  void MoveNext();
  void MovePrevious();
  void UpdatePosition();
  int FindPosition();
  void RepositionAfterDelete();
  void UpdateEntryTitle();
  void CommitCurrentSource();
  void CloseAllFrames();
  void MakeStoreCurrent();

  // Works-cited export (WorksCited.cpp).
  BOOL WriteWorksCited(LPCTSTR lpszPathName, BOOL bRichText);
  void WriteWorksCitedList(CArchive& ar, BOOL bRichText);
  void WriteRtfHeader(CArchive& ar);
  // The list as bytes, without a file (what WriteWorksCitedList writes).
  std::string WorksCitedText(BOOL bRichText);

  // Entry fields (EntryFields.cpp, NameRows.cpp, FormChange.cpp).
  BOOL IsFormChanged(int* pSortKeyChanged);
  void ClearKindFields(int kind);
  void LoadRecordIntoForm();
  void StoreFormIntoRecord();

  // The citation style now in force (1 MLA, 2 APA): the application's.
  static int CitationStyle();
  // Sets the style where there is no application object (tests, tools).
  static void SetFallbackStyle(int style);

  int m_chKind = 0;
  DBibWorkCited* m_pCurrentSource = nullptr;
  int m_nSourceCount = 0;
  int m_nPosition = 0;
  int m_bSelected = 0;
  CDbClassCursor* m_pCursor = nullptr;
  BookEntry m_book;
  PartOfBookEntry m_partOfBook;
  JournalEntry m_journal;
  MagazineEntry m_magazine;
  NewspaperEntry m_newspaper;
  ReferenceArticleEntry m_refArticle;
  OtherEntry m_other;
  TVRadioEntry m_tvRadio;
  LetterEntry m_letter;
  AudioEntry m_audio;
  FilmEntry m_film;
  OnlineEntry m_online;
  CString m_strEntryTitle;

  // Handlers of the document's commands.
  void OnCommitEntry();
  void OnFileSave();
  void OnFileSaveCopy();
  void OnUpdateFileSaveCopy(CCmdUI* pCmdUI);
  void OnFileClose();

 protected:
  // The style cursor: every walk starts here (first source of the current
  // style's order) and ends with DeleteCursor, on every path.
  void NewStyleCursor();
  void DeleteCursor();
  // Walks the cursor over every source it can read, then back to the start.
  int CountReadableSources();
  // Replaces the current source (the document's one reference moves).
  void SetCurrent(DBibWorkCited* pRecord);
  // Current source of an enterable kind: the first such source in style
  // order, stepping over kinds without an entry form (software).
  DBibWorkCited* FirstEnterableSource();
  // Moves to the nearest enterable source after (bForward) or before the
  // current one in style order; stays when there is none.
  void MoveToEnterable(bool bForward);
  // The kit's add and remove with their status checked; a failure shows
  // the store message and answers FALSE.
  BOOL StoreAdd(DBibWorkCited* pRecord);
  BOOL StoreRemove(DBibWorkCited* pRecord);
  BOOL StoreFailed() const;
  void ShowStoreFailure();
  // The commit step without the exchange from the views.
  void CommitFields();
  void UpdateAllViewData(BOOL bSaveAndValidate);

  DECLARE_MESSAGE_MAP()
};

// Shown when the kit reports a failed change of the bibliography.
extern const char* const kBibStoreFailedMessage;
extern const char* const kBibDamagedMessage;
// Told once on opening, and again for a save, when the user may not change
// the file where it lies (it is opened read-only).
extern const char* const kBibReadOnlyMessage;
// A change that failed on damage found in the file (no promise that the
// sources saved earlier are safe).
extern const char* const kBibUnreadableMessage;

// A message box through the shell's application, or the framework's box
// when there is none.
void ShowBibMessage(const CString& text, UINT type = MB_OK);
