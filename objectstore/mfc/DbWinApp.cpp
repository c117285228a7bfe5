// CDbWinApp and CDbBudgetApp: the kit's start-up, shut-down, notices,
// deferred tasks and memory answers, forwarded to the kit's services.
#include "objectstore/mfc/DbWinApp.h"

#include "objectstore/DbFreeList.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"

IMPLEMENT_DYNAMIC(CDbWinApp, CWinApp)
IMPLEMENT_DYNAMIC(CDbBudgetApp, CDbWinApp)

namespace {
CDbWinApp* s_pKitApp = nullptr;

void NoticeToApp(int code) {
  if (s_pKitApp != nullptr) s_pKitApp->LongOperationNotice(code);
}
}  // namespace

CDbWinApp::CDbWinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {
  // Kit classes first, so the program's own registrations (InitInstance)
  // find their kit ancestors; the budget stays at its start value here.
  DbKitStartup(FALSE);
  s_pKitApp = this;
  DbSetNoticeHandler(&NoticeToApp);
}

CDbWinApp::~CDbWinApp() {
  if (s_pKitApp == this) {
    s_pKitApp = nullptr;
    DbSetNoticeHandler(nullptr);
  }
  DbKitShutdown();
}

CDbWinApp* CDbWinApp::GetKitApp() { return s_pKitApp; }

CDbFormatInfo* CDbWinApp::GetFormatInfo(CDbDataStream*, LONG, DWORD version, DWORD tag) {
  return DbGetFormatInfo(version, tag);
}

void CDbWinApp::AddDeferredTask(CDbSpaceReleaseTask* task) {
  if (task == nullptr) return;
  task->Run();
  delete task;
}

CDbBudgetApp::CDbBudgetApp(LPCTSTR lpszAppName) : CDbWinApp(lpszAppName) {
  // Three quarters of the available physical memory, in 64-bit arithmetic.
  DbSetBudgetFromSystem();
}

// Remaining deferred tasks go with the kit in ~CDbWinApp (DbKitShutdown).
CDbBudgetApp::~CDbBudgetApp() = default;

BOOL CDbBudgetApp::OnIdle(LONG lCount) {
  BOOL bMore = CDbWinApp::OnIdle(lCount);
  RunDeferredTasks();
  return bMore;
}

void CDbBudgetApp::AddDeferredTask(CDbSpaceReleaseTask* task) { DbAddDeferredTask(task); }
void CDbBudgetApp::RunDeferredTasks() { DbRunDeferredTasks(); }
void CDbBudgetApp::RemoveDeferredTask(CDbSpaceReleaseTask* task) { DbRemoveDeferredTask(task); }

BOOL CDbBudgetApp::OnLowMemory(int64_t bytes) {
  if (g_currentStore != nullptr) {
    int64_t want = bytes;
    g_currentStore->Purge(want);
  }
  return TRUE;
}
