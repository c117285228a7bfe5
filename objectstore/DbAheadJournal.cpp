// The kit's worker thread: one for the process, for the file work a save
// need not wait for. It makes the journal file of a store's first save
// ahead (making a file costs the system an inode and a folder entry, tens
// of microseconds and up to a millisecond, which the save would otherwise
// pay while the user waits): a read-write opening posts the making (or, for
// a small store, makes the file itself); the first save takes the file,
// waiting only for a making already under way. The worker flushes the
// file's folder too, so that the journal's name is durable before the
// save. And it writes a journal save's pages into the database
// and flushes it (DbDiskStream.cpp, EndJournal), whose journal holds the
// save durably by then.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include "objectstore/DbStream.h"
#include "platform/win32/kernel/kernel.h"

// One making of a journal file. The opening stream and the worker share it;
// `state` says who may touch `file`.
struct DbAheadJournalJob {
  // kMade: the file is made and may be taken; its folder's flush is under
  // way, or left to the taker (a taker flushes the folder itself rather
  // than wait for it).
  enum State { kQueued, kRunning, kMade, kDone, kCancelled };
  std::mutex mu;
  std::condition_variable done;
  // Changed only under `mu`; read without it by a taker waiting briefly.
  std::atomic<State> state{kQueued};
  CDbFileSystem* fs = nullptr;
  std::string path;
  std::unique_ptr<CDbFile> file;  // the file made, locked (kMade, kDone; null when it failed or was taken)
  BOOL nameDurable = 0;           // and its folder flushed, so its name is durable (kDone)
};

namespace {
// One turn of a short wait for another processor.
inline void DbAheadPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

DbAheadMode g_aheadMode = DbAheadMode::kAuto;

// On its own (kAuto) the worker makes the journal of a file of at least
// this length; a shorter one's the opening makes itself, at once, and
// leaves its folder's flush to the first save. Waking the worker costs the
// opening thread some microseconds of its own processor time on a machine
// whose idle processors halt (a virtual machine), and a small store's first
// save came before the worker had made the file and waited for it; a larger
// store's opening and walk take long enough for the worker to be done. The
// benchmarks' notes (bench/README.md) give the measured figures.
constexpr DWORD kDbAheadFrom = 256u << 10;
std::mutex g_heldAheadMutex;
std::vector<std::function<void()>> g_heldAheadJobs;
int g_heldAheadMade = 0;  // files the held jobs run last made (DbRunHeldAheadJobs)

// Makes the file, unless the stream took the job back first; and, with
// `flushFolder`, makes its name durable (else the first save does).
void RunAheadJournalJob(DbAheadJournalJob& job, bool flushFolder = true) {
  {
    std::lock_guard<std::mutex> hold(job.mu);
    if (job.state != DbAheadJournalJob::kQueued) return;
    job.state = DbAheadJournalJob::kRunning;
  }
  // Exactly as spelt and only where no file holds the name (the opening
  // found none in any spelling): a file someone else put there since is
  // never opened, emptied or, at closing, deleted.
  LONG err = 0;
  std::unique_ptr<CDbFile> file = job.fs->Open(job.path, 1, DB_CREATE_NEW, &err);
  if (file) {
    // Locked whole, as the save locks the journal it makes (see BeginShadow).
    file->LockExclusive();
    if (!flushFolder) {
      // Made by the opening, whose first save flushes the folder: that
      // folder kept open from now, and room for the save's journal, a page
      // of zeros (a journal that is not whole, which an opening after a
      // crash deletes unplayed). The save then opens no folder and writes
      // over bytes the file has, rather than waiting for the file system
      // to find room: some 6 microseconds of a save of 80. Where the write
      // fails, the save finds the room itself, as before.
      file->KeepFolder();
      static const BYTE kRoom[4096] = {};
      file->Write(0, kRoom, sizeof kRoom);
    }
  }
  const bool made = file != nullptr;
  {
    std::lock_guard<std::mutex> hold(job.mu);
    job.file = std::move(file);
    job.state = made ? DbAheadJournalJob::kMade : DbAheadJournalJob::kDone;
  }
  job.done.notify_all();
  if (!made || !flushFolder) return;
  // Its name made durable too, which the first save would otherwise do
  // before its journal may count (a folder's flush, and the folder's
  // opening and closing around it). A save that took the file meanwhile
  // flushes the folder itself.
  const BOOL durable = !job.fs->FlushFolderOf(job.path);
  {
    std::lock_guard<std::mutex> hold(job.mu);
    job.nameDurable = durable && job.file != nullptr;
    job.state = DbAheadJournalJob::kDone;
  }
  job.done.notify_all();
}

// One thread for the whole process, made at the first job and waiting on a
// condition variable between jobs. Never destroyed: a detached thread may
// still wait on it while the process ends.
class DbAheadWorker {
 public:
  static DbAheadWorker& Get() {
    static DbAheadWorker* worker = new DbAheadWorker;
    return *worker;
  }
  void Post(std::function<void()> job) {
    DWORD worker = 0;
    {
      std::lock_guard<std::mutex> hold(m_mu);
      m_queue.push_back(std::move(job));
      if (!m_bStarted) {
        m_bStarted = true;
        std::thread([this] { Loop(); }).detach();
      }
      worker = m_dwWorkerId;
    }
    // Woken, the worker must not run on the poster's processor: there it
    // would hold up the poster (an opening, a save returning) by its whole
    // job on a machine whose processors share no cache, which wakes a
    // thread where its waker runs (virtual machines do). Asked again only
    // when the poster has moved to another processor.
    if (worker) {
      const DWORD here = GetCurrentProcessorNumber();
      if (m_dwKeptOff.exchange(here, std::memory_order_relaxed) != here) KernelKeepThreadOffProcessor(worker, here);
    }
    m_wake.notify_one();
  }

 private:
  void Loop() {
    {
      std::lock_guard<std::mutex> hold(m_mu);
      m_dwWorkerId = GetCurrentThreadId();
    }
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> hold(m_mu);
        m_wake.wait(hold, [this] { return !m_queue.empty(); });
        job = std::move(m_queue.front());
        m_queue.pop_front();
      }
      job();
    }
  }
  std::mutex m_mu;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_queue;
  bool m_bStarted = false;
  DWORD m_dwWorkerId = 0;                           // once it runs
  std::atomic<DWORD> m_dwKeptOff{0xFFFFFFFFu};       // the processor it was last kept off
};
}  // namespace

DbAheadMode DbSetAheadMode(DbAheadMode mode) {
  DbAheadMode old = g_aheadMode;
  g_aheadMode = mode;
  return old;
}

int DbRunHeldAheadJobs() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard<std::mutex> hold(g_heldAheadMutex);
    jobs.swap(g_heldAheadJobs);
  }
  g_heldAheadMade = 0;
  for (auto& job : jobs) job();
  return g_heldAheadMade;
}

std::shared_ptr<DbAheadJournalJob> DbPostAheadJournal(CDbFileSystem* fs, const std::string& path, DWORD fileLength) {
  DbAheadMode mode = g_aheadMode;
  if (mode == DbAheadMode::kOff) return nullptr;
  if (mode == DbAheadMode::kAuto && !fs->MakesFilesAhead(path)) return nullptr;
  auto job = std::make_shared<DbAheadJournalJob>();
  job->fs = fs;
  job->path = path;
  // A small store's (kAuto) is made here, and leaves its folder's flush to
  // the first save rather than hold the opening for it.
  const bool small = mode == DbAheadMode::kAuto && fileLength < kDbAheadFrom;
  if (small) mode = DbAheadMode::kInline;
  switch (mode) {
    case DbAheadMode::kInline:
      RunAheadJournalJob(*job, !small);
      break;
    case DbAheadMode::kHeld: {
      std::lock_guard<std::mutex> hold(g_heldAheadMutex);
      g_heldAheadJobs.push_back([job] {
        RunAheadJournalJob(*job);
        std::lock_guard<std::mutex> done(job->mu);
        if (job->file) ++g_heldAheadMade;
      });
      break;
    }
    default:
      DbAheadWorker::Get().Post([job] { RunAheadJournalJob(*job); });
      break;
  }
  return job;
}

std::unique_ptr<CDbFile> DbTakeAheadJournal(const std::shared_ptr<DbAheadJournalJob>& job, BOOL* nameDurable) {
  if (nameDurable) *nameDurable = 0;
  if (!job) return nullptr;
  std::unique_lock<std::mutex> hold(job->mu);
  // Not begun: the caller makes the file itself rather than wait for the
  // worker's turn (and the worker, when it comes to the job, skips it).
  if (job->state == DbAheadJournalJob::kQueued) {
    job->state = DbAheadJournalJob::kCancelled;
    return nullptr;
  }
  // A making under way takes tens of microseconds: the taker watches for
  // its end a little while before it sleeps, since being woken costs about
  // as much again. The folder's flush after it takes hundreds, as long as
  // the taker's own: a file made is taken at once.
  if (job->state == DbAheadJournalJob::kRunning) {
    hold.unlock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    while (job->state.load(std::memory_order_acquire) == DbAheadJournalJob::kRunning &&
           std::chrono::steady_clock::now() < until)
      DbAheadPause();
    hold.lock();
  }
  job->done.wait(hold, [&] { return job->state != DbAheadJournalJob::kRunning; });
  if (nameDurable) *nameDurable = job->state == DbAheadJournalJob::kDone && job->file ? job->nameDurable : 0;
  return std::move(job->file);
}

// ------------------------------------------------------------ deferred work

// Work of a save that may finish after the save returns (a database's
// flush, DbDiskStream.cpp): run by the worker, or by whoever needs it done
// first, whichever comes first.
struct DbDeferredJob {
  enum State { kQueued, kRunning, kDone };
  std::mutex mu;
  std::condition_variable done;
  State state = kQueued;
  std::function<LONG()> work;
  LONG result = 0;
};

namespace {
void RunDeferredJob(DbDeferredJob& job) {
  {
    std::lock_guard<std::mutex> hold(job.mu);
    if (job.state != DbDeferredJob::kQueued) return;
    job.state = DbDeferredJob::kRunning;
  }
  const LONG result = job.work();
  {
    std::lock_guard<std::mutex> hold(job.mu);
    job.result = result;
    job.state = DbDeferredJob::kDone;
  }
  job.done.notify_all();
}
}  // namespace

BOOL DbDefers(CDbFileSystem* fs, const std::string& path, int* layerAnswer) {
  const DbAheadMode mode = g_aheadMode;
  if (mode == DbAheadMode::kHeld) return 1;
  if (mode != DbAheadMode::kAuto) return 0;
  // The layer's answer takes a look at the path (its full form, its
  // drive's kind): a few microseconds, once per file opened.
  if (!layerAnswer) return fs->MakesFilesAhead(path);
  if (*layerAnswer < 0) *layerAnswer = fs->MakesFilesAhead(path) ? 1 : 0;
  return *layerAnswer;
}

std::shared_ptr<DbDeferredJob> DbPostDeferred(std::function<LONG()> work) {
  auto job = std::make_shared<DbDeferredJob>();
  job->work = std::move(work);
  if (g_aheadMode == DbAheadMode::kHeld) {
    std::lock_guard<std::mutex> hold(g_heldAheadMutex);
    g_heldAheadJobs.push_back([job] { RunDeferredJob(*job); });
  } else {
    DbAheadWorker::Get().Post([job] { RunDeferredJob(*job); });
  }
  return job;
}

LONG DbFinishDeferred(const std::shared_ptr<DbDeferredJob>& job) {
  if (!job) return 0;
  RunDeferredJob(*job);  // not begun: done here, now
  std::unique_lock<std::mutex> hold(job->mu);
  job->done.wait(hold, [&] { return job->state == DbDeferredJob::kDone; });
  return job->result;
}
