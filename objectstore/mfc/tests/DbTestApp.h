// A small framework program over the kit for the binding's tests: an MDI
// main frame, one template whose documents are kit documents of test
// records, File New and File Open handled by the application, and answers
// for the file-name prompt of Open and Save As.
#pragma once

#include <string>
#include <vector>

#include "objectstore/mfc/DbDocMFC.h"
#include "objectstore/mfc/DbWinApp.h"
#include "platform/afx/afxwin.h"

#define IDR_DBTEST_MAINFRAME 100
#define IDR_DBTEST_DOC 140

class CTestDbView : public CView {
  DECLARE_DYNCREATE(CTestDbView)
 public:
  void OnDraw(CDC*) override {}
};

class CTestDbDoc : public CDbDocMFC {
  DECLARE_DYNCREATE(CTestDbDoc)
 public:
  // Adds a book to the store and marks the document modified, as an edit does.
  void AddBook(const std::string& title);
  // Every record's title, in sort order.
  std::vector<std::string> Titles();
  CFrameWnd* Frame();
};

class CDbTestApp : public CDbBudgetApp {
 public:
  CDbTestApp() : CDbBudgetApp("DbTest") {}
  BOOL InitInstance() override;
  void LongOperationNotice(int code) override { m_notices.push_back(code); }

  CMultiDocTemplate* m_pTemplate = nullptr;
  std::vector<int> m_notices;
  DECLARE_MESSAGE_MAP()
};
