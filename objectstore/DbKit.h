// The kit's process-wide services that the application binding offers:
// start-up and shut-down, deferred tasks run when the program is idle, and
// notices of long operations. The framework classes (CDbWinApp,
// CDbBudgetApp) forward to these.
#pragma once

#include "objectstore/DbBase.h"

class CDbSpaceReleaseTask;

// Registers the kit's classes; sets the budget from the system when asked.
void DbKitStartup(BOOL budgetFromSystem);
// Deletes every deferred task, the class registry and the format descriptors.
void DbKitShutdown();

void DbAddDeferredTask(CDbSpaceReleaseTask* task);
void DbRunDeferredTasks();
void DbRemoveDeferredTask(CDbSpaceReleaseTask* task);
int DbDeferredTaskCount();
// Drops (deletes) the waiting tasks of a store that closes or goes away.
void DbForgetDeferredTasksOf(CDbStore* store);

// 256/257 around a format conversion, 512/513 around a rewrite of all indexes.
typedef void (*DbNoticeHandler)(int code);
void DbSetNoticeHandler(DbNoticeHandler handler);
void DbLongOperationNotice(int code);

// Called by CDbStore::SetCurrentStore so the document binding can raise the
// document of the current store.
typedef void (*DbRaiseDocumentHook)(CDbStore* store);
void DbSetRaiseDocumentHook(DbRaiseDocumentHook hook);
void DbRaiseDocument(CDbStore* store);
