// The application, main frame and navigator as the modules see them, and the
// walks over the open documents (see ShellServices.h).
#include "base/windows/ShellServices.h"

#include <vector>

#include "base/windows/ShellWindowMessages.h"
#include "resources/resource.h"

namespace {
CShellApp* g_pShellApp = nullptr;
}  // namespace

CShellApp::CShellApp(LPCTSTR lpszAppName) : CDbBudgetApp(lpszAppName) { g_pShellApp = this; }

CShellApp::~CShellApp() {
  if (g_pShellApp == this) g_pShellApp = nullptr;
}

CShellApp* GetShellApp() { return g_pShellApp; }

IMPLEMENT_DYNAMIC(CShellFrame, CMDIFrameWnd)

CShellFrame* GetShellFrame() {
  CWnd* pMain = AfxGetMainWnd();
  return pMain != nullptr && pMain->IsKindOf(RUNTIME_CLASS(CShellFrame)) ? static_cast<CShellFrame*>(pMain) : nullptr;
}

CNavigatorLink* GetNavigator() {
  CShellFrame* pMain = GetShellFrame();
  return pMain != nullptr ? pMain->Navigator() : nullptr;
}

BOOL SendCommandToAllDocuments(UINT nID) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return FALSE;
  BOOL bHandled = FALSE;
  POSITION templatePos = pApp->GetFirstDocTemplatePosition();
  while (templatePos != nullptr) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(templatePos);
    POSITION docPos = pTemplate->GetFirstDocPosition();
    while (docPos != nullptr) {
      CDocument* pDoc = pTemplate->GetNextDoc(docPos);
      if (pDoc != nullptr && pDoc->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) bHandled = TRUE;
    }
  }
  return bHandled;
}

BOOL SaveViewsForClose(CDocument* pDoc) {
  if (pDoc == nullptr) return TRUE;
  BOOL bClose = TRUE;
  POSITION pos = pDoc->GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = pDoc->GetNextView(pos);
    if (pView != nullptr && pView->GetSafeHwnd() != nullptr && pView->SendMessage(WM_SAVE_FOR_CLOSE) != 0)
      bClose = FALSE;
  }
  return bClose;
}

BOOL OfferCommandToViews(CDocument* pDoc, UINT nID) {
  if (pDoc == nullptr) return FALSE;
  BOOL bHandled = FALSE;
  POSITION pos = pDoc->GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = pDoc->GetNextView(pos);
    // The view's own message map only: CView would pass the command back to
    // this document.
    if (pView != nullptr && pView->CWnd::OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) bHandled = TRUE;
  }
  return bHandled;
}

const char* const kWorkNotSavedNothingTurnedIn =
    "Your open work could not be saved, so nothing was turned in.\r\nSave it, then turn it in again.";

BOOL CommitAndSaveWorkIn(const CString& strFolder) {
  SendCommandToAllDocuments(ID_COMMIT_EDITS);
  if (strFolder.IsEmpty()) return TRUE;
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return TRUE;
  // The documents first, then the saves: a save may open a window.
  std::vector<CDocument*> documents;
  POSITION templatePos = pApp->GetFirstDocTemplatePosition();
  while (templatePos != nullptr) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(templatePos);
    POSITION docPos = pTemplate->GetFirstDocPosition();
    while (docPos != nullptr) {
      CDocument* pDoc = pTemplate->GetNextDoc(docPos);
      if (pDoc == nullptr) continue;
      const CString path = pDoc->GetPathName();
      if (path.GetLength() > strFolder.GetLength() && path.Left(strFolder.GetLength()).CompareNoCase(strFolder) == 0)
        documents.push_back(pDoc);
    }
  }
  BOOL bAllSaved = TRUE;
  for (CDocument* pDoc : documents) {
    // A modified document is saved under its own name; one that keeps its
    // text in its own pane (the guidelines' draft) saves it when asked
    // whether it may be left; an unmodified one has nothing to save.
    // A save that throws (its folder gone, a full disk) has failed like any
    // other: the caller says that the work was not saved.
    BOOL bSaved = FALSE;
    try {
      bSaved = pDoc->IsModified() ? pDoc->DoFileSave() : pDoc->SaveModified();
    } catch (CException* e) {
      e->Delete();
    }
    if (!bSaved) bAllSaved = FALSE;
  }
  return bAllSaved;
}

