// The ring of kit documents and CDbDocMFC, the document over one store.
#include "objectstore/mfc/DbDocMFC.h"

#include <new>
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/WinApp.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/system.h"

IMPLEMENT_DYNAMIC(CDbDocumentBase, CDocument)
IMPLEMENT_DYNCREATE(CDbDocMFC, CDbDocumentBase)

// ---- The ring -----------------------------------------------------------------
// A circular singly linked list with a head; a new document goes in after the
// head and becomes the head.
namespace {
CDbDocumentBase* s_pHead = nullptr;
int s_nDocsMade = 0;
int s_nDocsLive = 0;

void RaiseHook(CDbStore*) { CDbDocumentBase::RaiseCurrentStoreDocument(); }
}  // namespace

CDbDocumentBase::CDbDocumentBase() {
  m_nDbDocNumber = ++s_nDocsMade;
  if (s_pHead == nullptr) {
    m_pNextDbDoc = this;
  } else {
    m_pNextDbDoc = s_pHead->m_pNextDbDoc;
    s_pHead->m_pNextDbDoc = this;
  }
  s_pHead = this;
  ++s_nDocsLive;
  // The store layer raises the document of a store made current.
  DbSetRaiseDocumentHook(&RaiseHook);
}

CDbDocumentBase::~CDbDocumentBase() {
  if (m_pNextDbDoc == nullptr) return;
  if (m_pNextDbDoc == this) {
    s_pHead = nullptr;
  } else {
    CDbDocumentBase* prev = m_pNextDbDoc;
    while (prev->m_pNextDbDoc != this) prev = prev->m_pNextDbDoc;
    prev->m_pNextDbDoc = m_pNextDbDoc;
    if (s_pHead == this) s_pHead = m_pNextDbDoc;
  }
  m_pNextDbDoc = nullptr;
  --s_nDocsLive;
}

CDbDocumentBase* CDbDocumentBase::GetDbDocument(int n) {
  if (n < 1 || n > s_nDocsLive || s_pHead == nullptr) return nullptr;
  CDbDocumentBase* doc = s_pHead;
  while (--n > 0) doc = doc->m_pNextDbDoc;
  return doc;
}

void CDbDocumentBase::RaiseCurrentStoreDocument() {
  if (g_currentStore == nullptr) return;
  CDbDocumentBase* doc = s_pHead;
  for (int i = 0; doc != nullptr && i < s_nDocsLive; ++i, doc = doc->m_pNextDbDoc) {
    if (doc->GetStore() == g_currentStore) {
      s_pHead = doc;
      return;
    }
  }
}

void CDbDocumentBase::SetCurrentStore(CDbStore* store) { CDbStore::SetCurrentStore(store); }

// ---- CDbDocMFC ----------------------------------------------------------------
BOOL CDbDocMFC::s_bDefaultReadOnly = FALSE;

CDbDocMFC::CDbDocMFC() : m_bReadOnly(s_bDefaultReadOnly) {}

// A document deleted without being closed (a failed frame, for one) still
// gives its file back.
CDbDocMFC::~CDbDocMFC() { DiscardStore(); }

void CDbDocMFC::DiscardStore() {
  CDbStore* store = m_pStore;
  if (store == nullptr) return;
  m_pStore = nullptr;
  if (store->IsOpen()) store->Close(0);
  if (g_currentStore == store) g_currentStore = nullptr;
  delete store;
}

void CDbDocMFC::SetStore(CDbStore* store) {
  CDbStore* old = m_pStore;
  m_pStore = store;
  if (store != nullptr) store->m_pDocument = this;
  if (old != nullptr && old == g_currentStore) CDbStore::SetCurrentStore(store);
}

void CDbDocMFC::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  // The store keeps a path up to 255 characters; a longer one is refused by
  // the store, and OnSaveDocument reports it before anything is written.
  if (m_pStore != nullptr && lpszPathName != nullptr && *lpszPathName != 0) m_pStore->SetPathName(lpszPathName);
}

BOOL CDbDocMFC::OnNewDocument() {
  BOOL result = CDocument::OnNewDocument();
  DiscardStore();
  // A new database lives in memory only; it gets its file at the first save.
  SetStore(new CDbStore);
  CDbStore::SetCurrentStore(m_pStore);
  SetModifiedFlag(FALSE);
  return result;
}

void CDbDocMFC::ReportKitFailure(LPCTSTR lpszPathName, BOOL bMemory, LONG lError, BOOL bSaving) {
  UINT nIDP = bSaving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC;
  if (bMemory || lError == 8 /* not enough memory */) {
    CMemoryException e(FALSE);
    ReportSaveLoadException(lpszPathName, &e, bSaving, nIDP);
    return;
  }
  // The kit's own codes stand for damage, an unknown format, a short file, a
  // file held elsewhere or an over-long path; the rest are system errors.
  if (lError == DB_FILE_ERR_UNFINISHED && lpszPathName != nullptr) {
    AfxMessageBox(CString("Unable to read from ") + lpszPathName +
                      ": a save of it was cut short when a computer stopped. Open it where you may change it, and "
                      "that save is finished first.",
                  MB_ICONEXCLAMATION, nIDP);
    return;
  }
  switch (lError) {
    case DB_FILE_ERR_DAMAGED:
    case DB_FILE_ERR_FORMAT:
    case DB_FILE_ERR_SHORT:
    case DB_FILE_ERR_SHARED_INDEX: {
      CArchiveException e(CArchiveException::badSchema, lpszPathName);
      ReportSaveLoadException(lpszPathName, &e, bSaving, nIDP);
      return;
    }
    default: break;
  }
  // Access refused for a folder, or for a file this user may not read, is
  // not someone else holding the file (what the framework's text for it
  // says): the user is told the real reason. (A file another window or
  // station holds fails with a sharing violation, reported as before.)
  if (lError == 5 /* access denied */ && lpszPathName != nullptr) {
    const DWORD attributes = ::GetFileAttributesA(lpszPathName);
    CString strText;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      strText = CString(lpszPathName) + " is a folder, not a file.";
    else if (attributes != INVALID_FILE_ATTRIBUTES && !bSaving)
      strText = CString("Unable to read from ") + lpszPathName + ", you are not allowed to read it.";
    if (!strText.IsEmpty()) {
      AfxMessageBox(strText, MB_ICONEXCLAMATION, nIDP);
      return;
    }
  }
  int cause = CFileException::generic;
  if (lError == DB_FILE_ERR_LOCKED) cause = CFileException::sharingViolation;
  else if (lError == DB_FILE_ERR_PATH) cause = CFileException::badPath;
  else if (lError > 0) cause = CFileException::OsErrorToException(lError);
  CFileException e(cause, lError, lpszPathName);
  ReportSaveLoadException(lpszPathName, &e, bSaving, nIDP);
}

// Whether the user may change the file at `path` where it lies: the
// program's own rules for the user's role (a student writes nothing in the
// class's DOCS folder), the medium (a CD), and the rights of the file and
// of its folder (where a save makes its journal). Asked before anything is
// opened for writing, so that nothing is made, locked or removed where the
// answer is no.
static bool MayWriteWhereItLies(LPCTSTR path) {
  if ((::KernelUserAccess(path) & KERNEL_USER_WRITE) == 0) return false;
  const CString full(path);
  if (full.GetLength() >= 3 && full[1] == ':' && full[2] == '\\') {
    const CString root = full.Left(3);
    if (::GetDriveTypeA(root) == DRIVE_CDROM) return false;
  }
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  const int slash = full.ReverseFind('\\');
  if (slash > 0) {
    CString folder = full.Left(slash);
    if (folder.GetLength() == 2 && folder[1] == ':') folder += "\\";
    const DWORD folderAttributes = ::GetFileAttributesA(folder);
    if (folderAttributes != INVALID_FILE_ATTRIBUTES && (folderAttributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  }
  return true;
}

BOOL CDbDocMFC::OnOpenDocument(LPCTSTR lpszPathName) {
  DiscardStore();
  auto* store = new CDbStore;
  SetStore(store);
  CDbStore::SetCurrentStore(store);
  BOOL bMemory = FALSE;
  LONG lError = 0;
  // A file the user may not or cannot change opens read-only (the kit's
  // read-only opening makes, locks and removes nothing beside the file).
  m_bOpenedReadOnly = !m_bReadOnly && lpszPathName != nullptr && !MayWriteWhereItLies(lpszPathName);
  BOOL bReadOnly = m_bReadOnly || m_bOpenedReadOnly;
  try {
    if (!store->SetPathName(lpszPathName)) DbThrowFile(DB_FILE_ERR_PATH);
    // A missing file becomes a new empty database at that path, where the
    // user may write.
    if (!store->FileExists()) {
      if (bReadOnly) DbThrowFile(2 /* file not found */);
      store->Create();
    }
    // A document shows what its file holds at once: the whole check runs
    // on opening, and a file it refuses is not opened at all.
    store->SetWholeCheckOnOpen(TRUE);
    try {
      store->Open(bReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE);
    } catch (const CDbException& e) {
      // Writing refused by the system (a read-only file system, rights the
      // questions above did not see): read-only, if it can be read at all.
      const bool refusedWrite = e.m_kind == CDbException::file && (e.m_lOsError == 5 || e.m_lOsError == 19);
      if (bReadOnly || !refusedWrite) throw;
      DiscardStore();
      store = new CDbStore;
      SetStore(store);
      CDbStore::SetCurrentStore(store);
      store->SetPathName(lpszPathName);
      store->SetWholeCheckOnOpen(TRUE);
      store->Open(GENERIC_READ);
      m_bOpenedReadOnly = TRUE;
    }
  } catch (const CDbException& e) {
    bMemory = e.m_kind == CDbException::memory;
    lError = e.m_lOsError;
  } catch (const std::bad_alloc&) {
    bMemory = TRUE;
  }
  if (bMemory || lError != 0) {
    // Nothing stays half-open: the store, its file handle and its lock go.
    DiscardStore();
    m_bOpenedReadOnly = FALSE;
    ReportKitFailure(lpszPathName, bMemory, lError, FALSE);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDbDocMFC::OnSaveDocument(LPCTSTR lpszPathName) {
  CDbStore* store = m_pStore;
  if (store == nullptr) return FALSE;
  // The store is pointed at the path first (on an open store a different
  // path becomes a Save As target): an over-long path or a target another
  // window holds is refused before the document takes the new name.
  if (!store->SetPathName(lpszPathName)) {
    ReportKitFailure(lpszPathName, FALSE, store->GetLastError(), TRUE);
    return FALSE;
  }
  if (!store->IsOpen()) {
    try {
      store->Create();
      store->Open(GENERIC_READ | GENERIC_WRITE);
    } catch (const CDbException& e) {
      ReportKitFailure(lpszPathName, e.m_kind == CDbException::memory, e.m_lOsError, TRUE);
      return FALSE;
    }
  }
  if (store->IsReadOnly()) {
    // A store opened read-only (or found damaged) never writes.
    ReportKitFailure(lpszPathName, FALSE, 5 /* access denied */, TRUE);
    return FALSE;
  }
  store->Commit(1);
  if (store->IsModified() || store->GetStatus() != DB_STATUS_OK) {
    ReportKitFailure(lpszPathName, FALSE, store->GetLastError(), TRUE);
    return FALSE;
  }
  CDocument::SetPathName(lpszPathName, m_bAddToRecent);
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDbDocMFC::OnCloseDocument() {
  // The framework's work (views and frames go) must not delete the document
  // before its store is closed.
  BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  CDocument::OnCloseDocument();
  DiscardStore();
  m_bAutoDelete = bAutoDelete;
  if (bAutoDelete) delete this;
}
