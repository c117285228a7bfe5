// CBibDoc: new, open, save and close of a bibliography, the walks in the
// order of the current citation style, adding, deleting and moving between
// sources, the entry title and the commit step (see BibDoc.h).
#include "bibliography/windows/BibDoc.h"

#include <memory>
#include <vector>

#include "bibliography/records/SortIndex.h"
#include "bibliography/windows/BibKinds.h"
#include "bibliography/windows/SourceTypeDlg.h"
#include "objectstore/DbStore.h"
#include "platform/afx/core/Exception.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"

IMPLEMENT_DYNCREATE(CBibDoc, CDbDocMFC)

BEGIN_MESSAGE_MAP(CBibDoc, CDbDocMFC)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEntry)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveCopy)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveCopy)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

const char* const kBibStoreFailedMessage =
    "The bibliography could not be changed. Your last change was not kept; the sources saved earlier are safe.";
const char* const kBibUnreadableMessage =
    "The bibliography could not be changed: part of its file could not be read. Your last change was not kept.";
const char* const kBibReadOnlyMessage =
    "You may not change this bibliography where it is. It is opened read-only: its sources are shown, and changes "
    "to it cannot be saved.";
const char* const kBibDamagedMessage =
    "This bibliography is damaged. It is opened read-only: the sources that could be read are shown, and changes "
    "to it cannot be saved.";

namespace {
const char* const kNotImplemented = "Not implemented yet.";
const char* const kCouldNotAdd = "Could Not Add New Source.";
const char* const kNoRecord = "...";
const char* const kNoCitations = "Can not find citations in this bibliography.";
const char* const kHeldElsewhere =
    "This bibliography is open in another window or on another computer. Close it there first: ";

int s_nFallbackStyle = 1;

// The search keys of the walks live as long as their cursor.
std::unique_ptr<CDbKey> s_pCursorKey;

// Makes the user's folder the current directory (before the file dialogs
// and saves, so relative names land there).
void EnterUserFolder() {
  if (CShellFrame* pMain = GetShellFrame())
    if (pMain->IsUserLoggedIn()) ::SetCurrentDirectoryA(pMain->GetUserFolder());
}
}  // namespace

CBibDoc::CBibDoc() = default;

CBibDoc::~CBibDoc() {
  DeleteCursor();
  if (m_pCurrentSource != nullptr) {
    m_pCurrentSource->Release();
    m_pCurrentSource = nullptr;
  }
}

int CBibDoc::CitationStyle() {
  if (CShellApp* pApp = GetShellApp()) return pApp->m_nCitationStyle == 2 ? 2 : 1;
  return s_nFallbackStyle;
}

void CBibDoc::SetFallbackStyle(int style) { s_nFallbackStyle = style == 2 ? 2 : 1; }

// ---- Walks ---------------------------------------------------------------------
void CBibDoc::NewStyleCursor() {
  DeleteCursor();
  CDbStore* store = GetStore();
  if (store == nullptr) return;
  if (CitationStyle() == 1) {
    s_pCursorKey = std::make_unique<CBibMLAKey>("", 0);
  } else {
    s_pCursorKey = std::make_unique<CBibAPAKey>("", 0);
  }
  m_pCursor = store->NewCursor(BIB_CLASS_WORK_CITED, s_pCursorKey.get(), TRUE, TRUE);
}

int CBibDoc::CountReadableSources() {
  if (m_pCursor == nullptr) return 0;
  int n = 0;
  for (CDbPersist* o = m_pCursor->CurrentObject(); o != nullptr; o = m_pCursor->Next()) ++n;
  m_pCursor->Reset();
  return n;
}

void CBibDoc::DeleteCursor() {
  delete m_pCursor;
  m_pCursor = nullptr;
  s_pCursorKey.reset();
}

void CBibDoc::SetCurrent(DBibWorkCited* pRecord) {
  if (pRecord == m_pCurrentSource) return;
  if (pRecord != nullptr) pRecord->AddReference();
  if (m_pCurrentSource != nullptr) m_pCurrentSource->Release();
  m_pCurrentSource = pRecord;
}

DBibWorkCited* CBibDoc::FirstEnterableSource() {
  if (m_pCursor == nullptr) return nullptr;
  for (CDbPersist* o = m_pCursor->CurrentObject(); o != nullptr; o = m_pCursor->Next()) {
    auto* r = static_cast<DBibWorkCited*>(o);
    if (IsEnterableKind(int(r->GetClassID()))) return r;
  }
  return nullptr;
}

BOOL CBibDoc::StoreFailed() const {
  CDbStore* store = const_cast<CBibDoc*>(this)->GetStore();
  return store == nullptr || store->IsFailed();
}

void ShowBibMessage(const CString& text, UINT type) {
  if (CShellApp* pApp = GetShellApp()) {
    pApp->ShowMessage(text, type);
  } else {
    AfxMessageBox(text, type);
  }
}

// The sources saved earlier are safe only where the change failed for a
// cause of its own (memory, say); one that met damage in the file read
// back cannot promise them.
void CBibDoc::ShowStoreFailure() {
  CDbStore* store = GetStore();
  const LONG error = store != nullptr ? store->GetLastError() : 0;
  const bool fileUnreadable = error == DB_FILE_ERR_DAMAGED || error == DB_FILE_ERR_SHORT;
  ShowBibMessage(fileUnreadable ? kBibUnreadableMessage : kBibStoreFailedMessage);
}

BOOL CBibDoc::StoreAdd(DBibWorkCited* pRecord) {
  CDbStore* store = GetStore();
  if (store == nullptr) return FALSE;
  store->AddObject(pRecord);
  if (store->IsFailed()) {
    ShowStoreFailure();
    return FALSE;
  }
  return TRUE;
}

BOOL CBibDoc::StoreRemove(DBibWorkCited* pRecord) {
  CDbStore* store = GetStore();
  if (store == nullptr) return FALSE;
  store->RemoveObject(pRecord);
  if (store->IsFailed()) {
    ShowStoreFailure();
    return FALSE;
  }
  return TRUE;
}

// ---- New, open, save, close ------------------------------------------------------
BOOL CBibDoc::OnNewDocument() {
  DeleteCursor();
  SetCurrent(nullptr);
  m_strEntryTitle = "Untitled";
  m_nSourceCount = 1;
  m_nPosition = 1;
  for (int i = 0; i < BIB_KIND_COUNT; ++i) ClearKindFields(KindFromSourceTypeIndex(i));
  const int kind = KindFromSourceTypeIndex(g_sourceTypeIndex);
  if (kind == 0) {
    ShowBibMessage(kNotImplemented);
    return FALSE;
  }
  m_chKind = kind;
  if (!CDbDocMFC::OnNewDocument()) return FALSE;
  return CreateFirstSource(kind);
}

BOOL CBibDoc::CreateFirstSource(int kind) {
  if (!IsEnterableKind(kind)) {
    ShowBibMessage(kNotImplemented);
    ShowBibMessage(kCouldNotAdd);
    return FALSE;
  }
  DBibWorkCited* r = NewRecordOfKind(kind);
  if (r == nullptr) {
    ShowBibMessage(kNoRecord);
    return FALSE;
  }
  if (!StoreAdd(r)) {
    r->Release();
    return FALSE;
  }
  m_pCurrentSource = r;  // the new record's own reference is the document's
  m_nSourceCount = 1;
  m_nPosition = 1;
  return TRUE;
}

BOOL CBibDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  DeleteCursor();
  SetCurrent(nullptr);
  m_strEntryTitle = "Untitled";
  if (!CDbDocMFC::OnOpenDocument(lpszPathName)) return FALSE;
  NewStyleCursor();
  // A store found damaged on opening (cut short, a record that cannot be
  // read, counts that disagree) is read-only; the user is told once, and
  // the count shown is of the sources the walk can read.
  const bool bDamaged = GetStore()->GetStatus() == DB_STATUS_DAMAGED;
  m_nSourceCount = bDamaged ? CountReadableSources() : int(GetStore()->CountObjects(1, TRUE));
  m_nPosition = 1;
  if (bDamaged) {
    if (m_nSourceCount == 0) {
      DeleteCursor();
      ShowBibMessage(kNoCitations);
      return FALSE;
    }
    ShowBibMessage(kBibDamagedMessage);
  } else if (m_bOpenedReadOnly) {
    // On a CD, in a folder the user may only read (the class's DOCS folder
    // for a student), a read-only file or file system.
    ShowBibMessage(kBibReadOnlyMessage);
  }
  if (m_nSourceCount > 0) {
    if (m_pCursor == nullptr || m_pCursor->CurrentObject() == nullptr) {
      DeleteCursor();
      ShowBibMessage(kNoCitations);
      return FALSE;
    }
    m_chKind = int(static_cast<DBibWorkCited*>(m_pCursor->CurrentObject())->GetClassID());
    // A source of a kind without an entry form (software) is never made
    // current; the first source of another kind is, so that every source
    // that can be shown stays in reach.
    if (DBibWorkCited* first = FirstEnterableSource()) {
      SetCurrent(first);
      m_chKind = int(first->GetClassID());
    }
    DeleteCursor();
    if (m_pCurrentSource != nullptr) m_nPosition = FindPosition();
    return TRUE;
  }
  DeleteCursor();
  m_nPosition = 0;
  // An empty bibliography: the user picks the kind of a first source, which
  // opens as a new bibliography of its own.
  CSourceTypeDlg dlg(nullptr);
  if (dlg.DoModal() != IDOK) return FALSE;
  m_nSourceCount = 0;
  return TRUE;
}

void CBibDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (!bSaving && e != nullptr && e->IsKindOf(RUNTIME_CLASS(CFileException)) &&
      static_cast<CFileException*>(e)->m_cause == CFileException::sharingViolation) {
    ShowBibMessage(CString(kHeldElsewhere) + lpszPathName);
    return;
  }
  CDbDocMFC::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

BOOL CBibDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  UpdateAllViewData(TRUE);
  CommitFields();
  if (GetStore() == nullptr) return FALSE;
  if (StoreFailed()) {
    // A store that failed in the middle of a change never writes; the file
    // on disk keeps what was saved before.
    ShowStoreFailure();
    return FALSE;
  }
  if (GetStore()->GetStatus() == DB_STATUS_DAMAGED) {
    // Read-only because it is damaged, not because of its rights or another
    // station: say so.
    ShowBibMessage(kBibDamagedMessage);
    return FALSE;
  }
  if (m_bOpenedReadOnly && GetStore()->IsReadOnly()) {
    ShowBibMessage(kBibReadOnlyMessage);
    return FALSE;
  }
  return CDbDocMFC::OnSaveDocument(lpszPathName);
}

void CBibDoc::OnCloseDocument() {
  SetCurrent(nullptr);
  DeleteCursor();
  CDbDocMFC::OnCloseDocument();
}

BOOL CBibDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  if (lpszPathName == nullptr) EnterUserFolder();
  return CDbDocMFC::DoSave(lpszPathName, bReplace);
}

void CBibDoc::OnFileSave() {
  EnterUserFolder();
  CDocument::OnFileSave();
}

void CBibDoc::OnFileSaveCopy() {
  EnterUserFolder();
  CDocument::OnFileSaveAs();
}

void CBibDoc::OnUpdateFileSaveCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CBibDoc::OnFileClose() {
  CommitCurrentSource();
  CDocument::OnFileClose();
}

// ---- Commit ----------------------------------------------------------------------
void CBibDoc::UpdateAllViewData(BOOL bSaveAndValidate) {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView->GetSafeHwnd() != nullptr) pView->UpdateData(bSaveAndValidate);
  }
}

void CBibDoc::CommitFields() {
  int sortKeyChanged = 0;
  if (!IsFormChanged(&sortKeyChanged)) return;
  DBibWorkCited* r = m_pCurrentSource;
  // Out of both style indexes, changed, and in again under its new sort
  // texts; a failed removal leaves the record as it was.
  if (!StoreRemove(r)) return;
  StoreFormIntoRecord();
  if (!StoreAdd(r)) return;
  SetModifiedFlag(TRUE);
}

void CBibDoc::CommitCurrentSource() {
  UpdateAllViewData(TRUE);
  CommitFields();
}

void CBibDoc::OnCommitEntry() { CommitCurrentSource(); }

// ---- Adding and deleting -----------------------------------------------------------
BOOL CBibDoc::AddNewSource(int kind) {
  DBibWorkCited* old = m_pCurrentSource;
  if (!IsEnterableKind(kind)) {
    ShowBibMessage(kNotImplemented);
    ShowBibMessage(kCouldNotAdd);
    return FALSE;  // the old source stays current
  }
  DBibWorkCited* r = NewRecordOfKind(kind);
  if (r == nullptr) {
    SetCurrent(nullptr);
    ShowBibMessage(kNoRecord);
    return FALSE;
  }
  if (!StoreAdd(r)) {
    r->Release();
    return FALSE;  // count and position as they were, the old source current
  }
  if (old != nullptr) old->Release();
  m_pCurrentSource = r;
  m_chKind = kind;
  ++m_nSourceCount;
  m_nPosition = FindPosition();
  return TRUE;
}

void CBibDoc::AddSource(int kind) {
  if (m_nSourceCount > 0) {
    const int index = SourceTypeIndexFromKind(kind);
    g_sourceTypeIndex = short(index < 0 ? 0 : index);
    auto* dlg = new CSourceTypeDlg(this);
    dlg->DoModal();
    delete dlg;
    return;
  }
  if (AddNewSource(kind)) {
    m_nPosition = 1;
    m_nSourceCount = 1;
    UpdateAllViews(nullptr);
  } else {
    CloseAllFrames();
  }
}

void CBibDoc::DeleteCurrentSource() {
  DBibWorkCited* old = m_pCurrentSource;
  if (old == nullptr) return;
  const int oldKind = m_chKind;
  ClearKindFields(oldKind);
  if (m_nSourceCount < 2) {
    // The only source is replaced by a new, empty one of the same kind.
    old->AddReference();
    const int before = m_nSourceCount;
    if (!AddNewSource(oldKind) || m_nSourceCount == before) {
      old->Release();
      return;
    }
    if (StoreRemove(old)) {
      SetModifiedFlag(TRUE);
      --m_nSourceCount;
    }
    old->Release();
    m_nPosition = 1;
    return;
  }
  if (!StoreRemove(old)) return;  // nothing changed
  m_pCurrentSource = nullptr;
  old->Release();
  SetModifiedFlag(TRUE);
  --m_nSourceCount;
  RepositionAfterDelete();
  if (m_pCurrentSource != nullptr) m_chKind = int(m_pCurrentSource->GetClassID());
}

void CBibDoc::RepositionAfterDelete() {
  const int p = m_nPosition;
  NewStyleCursor();
  if (m_pCursor == nullptr || m_nSourceCount <= 0 || m_pCursor->CurrentObject() == nullptr) {
    DeleteCursor();
    return;
  }
  // The source that followed the deleted one takes its place, or the one
  // before it when the last was deleted.
  const int target = p > m_nSourceCount ? (p < 3 ? 1 : p - 1) : (p < 2 ? 1 : p);
  int position = 1;
  DBibWorkCited* found = static_cast<DBibWorkCited*>(m_pCursor->CurrentObject());
  while (position < target) {
    CDbPersist* next = m_pCursor->Next();
    if (next == nullptr) break;
    found = static_cast<DBibWorkCited*>(next);
    ++position;
  }
  // Kinds without an entry form are stepped over (forwards, else backwards).
  if (!IsEnterableKind(int(found->GetClassID()))) {
    DBibWorkCited* candidate = nullptr;
    int pos = position;
    for (CDbPersist* o = m_pCursor->Next(); o != nullptr && candidate == nullptr; o = m_pCursor->Next()) {
      ++pos;
      if (IsEnterableKind(int(static_cast<DBibWorkCited*>(o)->GetClassID()))) candidate = static_cast<DBibWorkCited*>(o);
    }
    if (candidate == nullptr) {
      DeleteCursor();
      NewStyleCursor();
      pos = 0;
      int i = 0;
      for (CDbPersist* o = m_pCursor->CurrentObject(); o != nullptr && i < position; o = m_pCursor->Next()) {
        ++i;
        if (IsEnterableKind(int(static_cast<DBibWorkCited*>(o)->GetClassID()))) {
          candidate = static_cast<DBibWorkCited*>(o);
          pos = i;
        }
      }
    }
    found = candidate;
    position = pos;
  }
  SetCurrent(found);
  m_nPosition = found != nullptr ? position : 0;
  DeleteCursor();
}

// ---- Moving ---------------------------------------------------------------------------
namespace {
bool Enterable(CDbPersist* o) { return IsEnterableKind(int(static_cast<DBibWorkCited*>(o)->GetClassID())); }
}  // namespace

void CBibDoc::MoveNext() { MoveToEnterable(true); }

void CBibDoc::MovePrevious() { MoveToEnterable(false); }

void CBibDoc::MoveToEnterable(bool bForward) {
  NewStyleCursor();
  if (m_pCursor == nullptr || m_pCurrentSource == nullptr) {
    DeleteCursor();
    return;
  }
  int counter = 1;
  CDbPersist* o = m_pCursor->CurrentObject();
  while (o != nullptr && o != m_pCurrentSource) {
    o = m_pCursor->Next();
    ++counter;
  }
  if (o != nullptr) {
    m_nPosition = counter;
    // The nearest source that has an entry form.
    auto step = [&] { return bForward ? m_pCursor->Next() : m_pCursor->Previous(); };
    int steps = 1;
    CDbPersist* found = step();
    while (found != nullptr && !Enterable(found)) {
      found = step();
      ++steps;
    }
    if (found != nullptr) {
      SetCurrent(static_cast<DBibWorkCited*>(found));
      m_nPosition += bForward ? steps : -steps;
    }
    m_chKind = int(m_pCurrentSource->GetClassID());
  }
  DeleteCursor();
}

void CBibDoc::UpdatePosition() {
  NewStyleCursor();
  if (m_pCursor != nullptr && m_pCurrentSource != nullptr) {
    int counter = 1;
    for (CDbPersist* o = m_pCursor->CurrentObject(); o != nullptr; o = m_pCursor->Next(), ++counter) {
      if (o == m_pCurrentSource) {
        m_nPosition = counter;
        break;
      }
    }
  }
  DeleteCursor();
}

int CBibDoc::FindPosition() {
  if (m_pCurrentSource == nullptr) return 0;
  const DWORD id = m_pCurrentSource->GetID();
  NewStyleCursor();
  int found = 0;
  if (m_pCursor != nullptr) {
    int counter = 1;
    for (CDbPersist* o = m_pCursor->CurrentObject(); o != nullptr && counter <= m_nSourceCount;
         o = m_pCursor->Next(), ++counter) {
      DbHold hold(o);
      if (o->GetID() == id) {
        found = counter;
        break;
      }
    }
  }
  DeleteCursor();
  return found;
}

void CBibDoc::UpdateEntryTitle() {
  m_strEntryTitle = "Untitled";
  if (m_pCurrentSource == nullptr) return;
  CBibText citation;
  if (CitationStyle() == 1) {
    m_pCurrentSource->FormatMLA(citation);
  } else {
    m_pCurrentSource->FormatAPA(citation);
  }
  citation.StripRtf();
  if (citation.GetLength() > 0) m_strEntryTitle = CString(citation.GetText()).Left(15);
}

// ---- Windows ----------------------------------------------------------------------------
void CBibDoc::CloseAllFrames() {
  std::vector<HWND> frames;
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (CWnd* pParent = pView->GetParentFrame()) frames.push_back(pParent->GetSafeHwnd());
  }
  for (HWND hFrame : frames)
    if (::IsWindow(hFrame)) ::SendMessageA(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CBibDoc::MakeStoreCurrent() {
  SetCurrentStore(GetStore());
  if (g_currentStore != nullptr && GetDbDocument(1) != nullptr) RaiseCurrentStoreDocument();
}
