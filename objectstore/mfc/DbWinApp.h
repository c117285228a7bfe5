// The kit's application classes. CDbWinApp starts the kit with the program
// (kit classes, the handler for failed allocations) and stops it at exit;
// CDbBudgetApp, the base of the program's application object, sets the
// memory budget from the machine, runs deferred tasks when the program is
// idle and answers low-memory requests. Both only forward to the kit's own
// services (DbKit.h), which work without the framework as well.
#pragma once

#include <cstdint>
#include "objectstore/DbBase.h"
#include "platform/afx/WinApp.h"

class CDbDataStream;
class CDbSpaceReleaseTask;

class CDbWinApp : public CWinApp {
  DECLARE_DYNAMIC(CDbWinApp)
 public:
  explicit CDbWinApp(LPCTSTR lpszAppName = nullptr);
  ~CDbWinApp() override;

  // The shared descriptor of format 512, 768 or 769 (made on first request
  // with that request's tag, then kept); null for any other version.
  virtual CDbFormatInfo* GetFormatInfo(CDbDataStream* stream, LONG reserved, DWORD version, DWORD tag);
  // 256 before and 257 after a format conversion, 512 before and 513 after a
  // rewrite of all indexes. The program may show a wait state.
  virtual void LongOperationNotice(int code) {}
  // Without a task list (CDbBudgetApp keeps one) a task runs at once, so no
  // released file space is lost and no task is leaked.
  virtual void AddDeferredTask(CDbSpaceReleaseTask* task);
  virtual void RunDeferredTasks() {}
  virtual void RemoveDeferredTask(CDbSpaceReleaseTask* task) {}
  // Asked to give memory back; answers whether it did anything.
  virtual BOOL OnLowMemory(int64_t bytes) { return FALSE; }

  // The kit's application object (the last CDbWinApp made), or null.
  static CDbWinApp* GetKitApp();
};

class CDbBudgetApp : public CDbWinApp {
  DECLARE_DYNAMIC(CDbBudgetApp)
 public:
  explicit CDbBudgetApp(LPCTSTR lpszAppName = nullptr);
  ~CDbBudgetApp() override;

  // The framework's idle work first, then the deferred tasks; answers what
  // the framework answered.
  BOOL OnIdle(LONG lCount) override;
  void AddDeferredTask(CDbSpaceReleaseTask* task) override;
  void RunDeferredTasks() override;
  void RemoveDeferredTask(CDbSpaceReleaseTask* task) override;
  // Purges the current store by `bytes`; answers TRUE.
  BOOL OnLowMemory(int64_t bytes) override;
};
