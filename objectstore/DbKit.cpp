// Kit start-up and shut-down, deferred tasks and long-operation notices.
#include "objectstore/DbKit.h"

#include <algorithm>
#include <new>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbStore.h"

namespace {
std::vector<CDbSpaceReleaseTask*>* s_tasks = nullptr;
DbNoticeHandler s_notice = nullptr;
DbRaiseDocumentHook s_raise = nullptr;
std::new_handler s_previousHandler = nullptr;
bool s_handlerInstalled = false;

// Failed allocations first ask the current store to give memory back
// (records and blob data only: the allocation may come from the middle of a
// tree operation), then the handler that was there before.
void KitNewHandler() {
  if (g_currentStore && !g_dbPurgeBlocked) {
    int64_t want = 65536;
    ++g_dbPurgeRecordsOnly;
    g_dbPurgePassStart = g_dbMemoryUsed;
    BOOL met = g_currentStore->Purge(want);
    --g_dbPurgeRecordsOnly;
    if (met) return;  // retry
  }
  if (s_previousHandler) {
    s_previousHandler();
    return;
  }
  throw std::bad_alloc();
}
}  // namespace

void DbKitStartup(BOOL budgetFromSystem) {
  DbRegisterKitClasses();
#if defined(__GLIBC__) && defined(M_MXFAST)
  // A store that closes frees every record it read, thousands of small
  // blocks at once. The C library keeps such blocks unmerged ("fast bins")
  // until the next larger allocation anywhere in the program, which then
  // merges them all in one pause: the next store's opening paid for it.
  // Without fast bins each block is merged as it is freed.
  mallopt(M_MXFAST, 0);
#endif
  if (!s_handlerInstalled) {
    s_previousHandler = std::set_new_handler(KitNewHandler);
    s_handlerInstalled = true;
  }
  if (budgetFromSystem) DbSetBudgetFromSystem();
}

void DbKitShutdown() {
  if (s_handlerInstalled) {
    std::set_new_handler(s_previousHandler);
    s_handlerInstalled = false;
  }
  if (s_tasks) {
    for (auto* t : *s_tasks) delete t;
    delete s_tasks;
    s_tasks = nullptr;
  }
  DbDeleteRegistry();
  DbFreeFormatInfos();
}

void DbAddDeferredTask(CDbSpaceReleaseTask* task) {
  if (!task) return;
  if (!s_tasks) s_tasks = new std::vector<CDbSpaceReleaseTask*>;
  s_tasks->push_back(task);
}

void DbRunDeferredTasks() {
  if (!s_tasks) return;
  std::vector<CDbSpaceReleaseTask*> run;
  run.swap(*s_tasks);
  for (auto* t : run) {
    t->Run();
    delete t;
  }
}

void DbRemoveDeferredTask(CDbSpaceReleaseTask* task) {
  if (!s_tasks) return;
  auto it = std::find(s_tasks->begin(), s_tasks->end(), task);
  if (it != s_tasks->end()) {
    s_tasks->erase(it);
    delete task;
  }
}

void DbForgetDeferredTasksOf(CDbStore* store) {
  if (!s_tasks || !store) return;
  auto keep = std::stable_partition(s_tasks->begin(), s_tasks->end(),
                                    [store](CDbSpaceReleaseTask* t) { return t->m_pStore != store; });
  for (auto it = keep; it != s_tasks->end(); ++it) delete *it;
  s_tasks->erase(keep, s_tasks->end());
}

int DbDeferredTaskCount() { return s_tasks ? int(s_tasks->size()) : 0; }

void DbSetNoticeHandler(DbNoticeHandler handler) { s_notice = handler; }
void DbLongOperationNotice(int code) {
  if (s_notice) s_notice(code);
}

void DbSetRaiseDocumentHook(DbRaiseDocumentHook hook) { s_raise = hook; }
void DbRaiseDocument(CDbStore* store) {
  if (s_raise && store) s_raise(store);
}
