// Document templates: document strings, creation of documents and frames,
// opening with and without a path, and the document lists.
#include "platform/afx/DocTemplate.h"

#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"

// Ties a document class, a frame class and a view class to one resource id, and uses them to open
// documents. OpenDocumentFile creates the document, lets CreateFrameAndLoad_ build the frame and
// load or initialise the data, and then runs the first view update. The base class holds the steps
// the two kinds share and walks documents through GetFirstDocPosition and GetNextDoc.
// CMultiDocTemplate keeps a list of documents, while CSingleDocTemplate holds one pointer and
// closes the old document before opening another. A document's m_pDocTemplate points back to its
// template and is cleared when either side lets go.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  // Loaded once; while the string is still empty, a later call tries again.
  if (m_strDocStrings.IsEmpty()) AfxLoadString(m_nIDResource, m_strDocStrings);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  // The string holds the texts separated by '\n', in DocStringIndex order.
  rString.Empty();
  int start = 0;
  // Each pass skips one text. In "A\nBC\nD", index 1 starts at 2 and ends at the newline at 4,
  // giving "BC"; index 3 finds no third newline and answers FALSE with rString empty.
  for (int i = 0; i < static_cast<int>(index); ++i) {
    int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  int end = m_strDocStrings.Find('\n', start);
  // The last text has no newline after it and runs to the end. An empty text still answers TRUE,
  // which is why callers also test IsEmpty.
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

CString CDocTemplate::GetFilter_() const {
  CString name, ext;
  // A template without a filter name adds nothing to the file dialog's list.
  if (!GetDocString(name, filterName) || name.IsEmpty()) return CString();
  GetDocString(ext, filterExt);
  // With the name "Text" and the extension ".txt" this gives "Text|*.txt|", a pair of label and
  // pattern.
  return name + "|*" + ext + "|";
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document that has since moved to another template keeps its new link.
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) return nullptr;
  CObject* pObject = m_pDocClass->CreateObject();
  if (pObject == nullptr) return nullptr;
  // Unchecked cast: the class given to the constructor must derive from CDocument.
  auto* pDoc = static_cast<CDocument*>(pObject);
  AddDocument(pDoc);
  return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // Lives on the stack for the duration of LoadFrame, so window creation code may read it but must
  // not keep its address.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (m_pFrameClass == nullptr) return nullptr;
  CObject* pObject = m_pFrameClass->CreateObject();
  if (pObject == nullptr) return nullptr;
  auto* pFrame = static_cast<CFrameWnd*>(pObject);
  // A frame that fails to load destroys itself (PostNcDestroy deletes it)
  // when its window existed; otherwise it is deleted here.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) {
    CDocument* pDoc = GetNextDoc(pos);
    // The first document that refuses ends the walk; those before it have already been asked and
    // perhaps saved.
    if (!pDoc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) {
    // GetNextDoc moves pos on before the document closes, since closing may take the document's
    // entry out of the list.
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
  }
}

// Tests from the strongest match to the weakest: already open, extension fits, anything else.
// Paths are compared as text without regard to case, so two spellings of one file do not match.
// rpDocMatch is set only for yesAlreadyOpen.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) {
    CDocument* pDoc = GetNextDoc(pos);
    if (pDoc->GetPathName().CompareNoCase(lpszPathName) == 0) {
      rpDocMatch = pDoc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    CString path(lpszPathName);
    // With ".txt", both "a.txt" and "A.TXT" count as native.
    if (path.GetLength() >= ext.GetLength() && path.Right(ext.GetLength()).CompareNoCase(ext) == 0)
      return yesAttemptNative;
  }
  return yesAttemptForeign;
}

// ---- CMultiDocTemplate ---------------------------------------------------------
CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open when the template goes are closed with it.
  while (!m_docList.IsEmpty()) {
    auto* pDoc = static_cast<CDocument*>(m_docList.RemoveHead());
    // Clears the link so the document does not point at a destroyed template; the document object
    // is not deleted here.
    pDoc->m_pDocTemplate = nullptr;
  }
  // The template loaded this menu and destroys it, so windows that show it must not outlive the
  // template.
  if (m_hMenuShared != nullptr) ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // The null tests here and below make repeated calls harmless: a second load would lose the first
  // menu handle.
  if (m_hMenuShared == nullptr) m_hMenuShared = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nIDResource));
  if (m_hAccelTable == nullptr)
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  POSITION pos = m_docList.Find(pDoc);
  // A document missing from the list is ignored, so removing twice does no harm.
  if (pos != nullptr) m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) AfxLoadString(AFX_IDS_UNTITLED, title);
  char num[16];
  // The counter goes up before it is used: with "Chart" and a counter of 2 the title becomes
  // "Chart3". Closing a document does not give its number back here.
  snprintf(num, sizeof num, "%u", ++m_nUntitledCount);
  title += num;
  pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = CreateNewDocument();
  if (pDocument == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  // A new document made for embedding (never shown) says so.
  if (lpszPathName == nullptr && !bMakeVisible) pDocument->m_bEmbedded = TRUE;
  CFrameWnd* pFrame = CreateFrameAndLoad_(pDocument, lpszPathName);
  // CreateFrameAndLoad_ has already disposed of the document on failure, so pDocument must not be
  // touched here.
  if (pFrame == nullptr) return nullptr;
  // Runs after loading, so the views' first update sees the finished data.
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

// Answers the frame with its document loaded, or null after cleaning up. Who cleans up changes
// midway: until the frame exists this function deletes the document itself, and afterwards it
// destroys the frame.
CFrameWnd* CDocTemplate::CreateFrameAndLoad_(CDocument* pDocument, LPCTSTR lpszPathName) {
  BOOL bAutoDelete = pDocument->m_bAutoDelete;
  pDocument->m_bAutoDelete = FALSE;  // the frame's failure must not delete it
  CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
  // Put back before any later step, since closing the frame relies on the document's own setting.
  pDocument->m_bAutoDelete = bAutoDelete;
  if (pFrame == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete pDocument;
    return nullptr;
  }
  // From here on the frame owns the document: destroying it on a failure
  // closes the document too.
  if (lpszPathName == nullptr) {
    // The title is set before OnNewDocument, which may then replace it with its own.
    SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument()) {
      pFrame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return nullptr;
    }
    // Recorded only once the file has opened, so a failed open does not leave its path on the
    // document.
    pDocument->SetPathName(lpszPathName);
  }
  return pFrame;
}

// ---- CSingleDocTemplate ----------------------------------------------------------
CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}
CSingleDocTemplate::~CSingleDocTemplate() {
  // The document may outlive the template and must not keep a pointer to it.
  if (m_pOnlyDoc != nullptr) m_pOnlyDoc->m_pDocTemplate = nullptr;
}
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  // The position is the document pointer itself, and null when there is none, so the base class
  // loops work without a list.
  return m_pOnlyDoc == nullptr ? nullptr : reinterpret_cast<POSITION>(m_pOnlyDoc);
}
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* p = reinterpret_cast<CDocument*>(rPos);
  // Ends the walk after one document.
  rPos = nullptr;
  return p;
}
void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  // Overwrites the earlier pointer; OpenDocumentFile closes the old document before it gets here.
  m_pOnlyDoc = pDoc;
}
void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  // Compared first, so removing an older document does not drop the current one.
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  // No number is added, as only one document is open at a time.
  if (!GetDocString(title, docName) || title.IsEmpty()) AfxLoadString(AFX_IDS_UNTITLED, title);
  pDocument->SetTitle(title);
}
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  // One document in one frame: an open document is replaced after asking.
  if (m_pOnlyDoc != nullptr) {
    // If the user cancels, the current document stays open and the caller gets null.
    if (!m_pOnlyDoc->SaveModified()) return nullptr;
    m_pOnlyDoc->OnCloseDocument();
  }
  CDocument* pDocument = CreateNewDocument();
  if (pDocument == nullptr) return nullptr;
  CFrameWnd* pFrame = CreateFrameAndLoad_(pDocument, lpszPathName);
  if (pFrame == nullptr) return nullptr;
  // The first frame becomes the application's main window; one that is already set is kept. This
  // precedes the initial update, so code run by the views can already find the main window.
  if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == nullptr) AfxGetApp()->m_pMainWnd = pFrame;
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}
