// The framework program of the binding's tests.
#include "objectstore/mfc/tests/DbTestApp.h"

#include <memory>
#include "objectstore/DbCursor.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/TestRecords.h"

// Supplies the document, view and application that the tests drive. InitInstance registers the
// record classes and ties document, frame and view together in one template, which creates them by
// runtime class; hence the dynamic-creation macros here. The document's helpers then work directly
// on its store.
IMPLEMENT_DYNCREATE(CTestDbView, CView)
IMPLEMENT_DYNCREATE(CTestDbDoc, CDbDocMFC)

void CTestDbDoc::AddBook(const std::string& title) {
  auto* r = new TestBook;
  r->m_title = title;
  r->m_author = "author of " + title;
  GetStore()->AddObject(r);
  // Gives up the creator's reference; the store keeps the record by its own.
  r->Release();
  SetModified(TRUE);
}

std::vector<std::string> CTestDbDoc::Titles() {
  std::vector<std::string> out;
  if (GetStore() == nullptr) return out;
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(GetStore()->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
  for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) out.push_back(static_cast<TestRecord*>(o)->m_title);
  return out;
}

CFrameWnd* CTestDbDoc::Frame() {
  POSITION pos = GetFirstViewPosition();
  // The frame is reached through the first view, so a document without views answers null.
  return pos != nullptr ? GetNextView(pos)->GetParentFrame() : nullptr;
}

BOOL CDbTestApp::InitInstance() {
  // The kit's classes were registered by the application's constructor.
  RegisterTestClasses();
  m_pTemplate = new CMultiDocTemplate(IDR_DBTEST_DOC, RUNTIME_CLASS(CTestDbDoc), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CTestDbView));
  AddDocTemplate(m_pTemplate);
  auto* pMainFrame = new CMDIFrameWnd;
  if (!pMainFrame->LoadFrame(IDR_DBTEST_MAINFRAME)) return FALSE;
  m_pMainWnd = pMainFrame;
  pMainFrame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
  pMainFrame->ShowWindow(SW_SHOW);
  pMainFrame->UpdateWindow();
  return TRUE;
}

// Commands not listed here go on to the map of CDbBudgetApp, named as the base.
BEGIN_MESSAGE_MAP(CDbTestApp, CDbBudgetApp)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()
