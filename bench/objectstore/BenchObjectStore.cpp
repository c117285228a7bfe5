// Times the object database kit next to SQLite on the work a bibliography
// does: bulk insert with commit, reopen with a full walk in sort order, one
// edit with save, and look-up by ID on a freshly opened store, for 100,
// 1,000 and 10,000 source-shaped records. Both write real files with full durability (the
// kit journals or copies, flushes and flushes the folder; SQLite runs with
// synchronous=FULL and its rollback journal). The edit and the look-ups
// are also compared with SQLite in write-ahead-log mode (synchronous=FULL),
// the rows marked WAL. Three runs; each prints times and the ratio kit /
// SQLite, and the last table gives the median of the three per-run ratios.
//
// How a run is timed. A single timing of a few milliseconds moves by a
// quarter with what else the machine (or the machine under this one) does
// at that moment, and on a loaded machine by several times over, so:
// - Each run times every size sixteen times on each side in pairs (kit,
//   SQLite, SQLite, kit: the first kit with the first SQLite, the second
//   SQLite with the second kit), and the run's ratio for a row is the
//   median of its sixteen per-pair ratios (their lowest and highest are
//   printed beside it). On a machine loaded past its cores a flush's
//   wake-up waits now and then for a processor; a few such pairs move
//   neither side's median of sixteen.
// - On a machine loaded past its cores, a timing of a few milliseconds
//   also holds the time the thread stood ready to run while other
//   programs had every processor: a wait of one scheduler slice or more,
//   now on one side, now on the other, several times the work itself. The
//   kernel counts that wait for each thread (/proc/thread-self/schedstat),
//   and every time below is the wall time less that wait: the work's own
//   processor time and its waits for the disk, on both sides alike. On an
//   idle machine the two are the same; the walk's plain wall-clock times
//   are printed on the row after it for comparison.
//
// Where the two sides differ, and why it is fair:
// - SQLite's table and index are created before the timed insert (the kit
//   has no schema to create; its class list is made by the first insert,
//   inside the timing).
// - SQLite's look-ups run with locking_mode=EXCLUSIVE: it keeps its lock
//   between statements as the kit keeps its file locked for as long as the
//   store is open, instead of taking and dropping a lock (and checking its
//   cache) for every look-up.
// - The look-ups run on a store (and a connection) opened afresh after the
//   edit, the open inside the time (a session waits for it before its
//   first look-up): neither side answers from records an earlier step of
//   the run has already loaded.
// - The edit's flushes (fsync and fdatasync, which this program counts and
//   times for both sides, see FlushTally) are printed apart: their count,
//   their time and the edit without them, so a row decided by the disk
//   rather than by the program shows as such.
// - The files the edit makes (an open that creates its file: the kit's
//   journal where its opening made none, a journal SQLite makes at its
//   first write after opening) are counted and timed alike (see
//   FileTally), and the edit is printed again without its flushes and
//   without those calls: the file system's making of a file (an inode and
//   a folder entry, tens of microseconds that swing with what the file
//   system did before) is then out of the row, on both sides. On a local
//   drive the kit's opening makes its journal (inside the walk's time), as
//   SQLite's opening in WAL mode makes its log.
// - The edit rewrites the same data on both sides: the record's sort text
//   and its fields (the kit rewrites the whole record and moves its sort
//   index entry; SQLite updates both columns and its index).
// - The bibliography saves with a compacting commit; so does the kit's edit.
// - On a local drive the kit's save returns once its journal is durable:
//   its worker thread then writes the pages over the database's bytes and
//   flushes it, as SQLite in WAL mode leaves its database pages to the
//   checkpoint at its close. Neither is inside the edit's time.
// - The kit keeps the journal file of a save open for the next save and
//   deletes it when the store closes; SQLite, holding its exclusive lock,
//   likewise keeps its journal file and zeroes its header after each
//   commit. Neither side's close is timed (the store closes after the
//   look-ups; the kit's close then deletes the journal file).
// - The pairs run kit, SQLite, SQLite, kit, so neither side always runs
//   first or last (warm page cache, a folder just flushed by the other).
// - Before the three timed runs, two untimed rounds run both sides at every
//   size in the same order: both start from a process, heap and page cache
//   that have done the work before (the first timed run no longer pays for
//   the program's first use of its memory on whichever side runs first, nor
//   for the kit's pools still growing to the largest size).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include "bench/common/Scratch.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/TestRecords.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/kernel.h"

namespace {
constexpr DWORD RW = 0xC0000000u;

double Now() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string Title(int i) {
  static const char* words[] = {"history", "of", "the", "river", "modern", "poetry", "science", "city", "a", "guide"};
  std::string t;
  unsigned x = unsigned(i) * 2654435761u;
  for (int w = 0; w < 4; ++w, x /= 10) t += std::string(words[x % 10]) + " ";
  return t + std::to_string(i);
}
std::string Fields(int i) {
  return "Smith" + std::to_string(i % 97) + "|John|1999|Oxford University Press|New York|" +
         std::string(size_t(40 + i % 60), 'x');
}

// The processor time this thread used: unlike the wall time, it leaves out
// the time other programs had the processor (profiling modes print both).
double CpuNow() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The time this thread has stood ready to run while other programs had
// every processor, in milliseconds: the second figure of the kernel's
// scheduler statistics for the thread (nanoseconds waited on a run queue).
// 0 where the kernel keeps none; the times are then plain wall times.
double WaitedNow() {
  static const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  char buf[128];
  ssize_t got = fd < 0 ? -1 : pread(fd, buf, sizeof buf - 1, 0);
  if (got <= 0) return 0;
  buf[got] = 0;
  unsigned long long ran = 0, waited = 0;
  if (sscanf(buf, "%llu %llu", &ran, &waited) != 2) return 0;
  return double(waited) / 1e6;
}

// One timed stretch: Ms() is its wall time less the time the thread waited
// for a processor inside it (see the head of this file), Wall() the plain
// wall time.
struct Span {
  double w0 = WaitedNow(), t0 = Now();
  double Wall() const { return Now() - t0; }
  double Ms() const {
    double wall = Now() - t0;
    return wall - (WaitedNow() - w0);
  }
};

// The disk's flushes, counted and timed apart: both sides reach the disk
// through fsync and fdatasync (the kit through FlushFileBuffers, SQLite
// directly), and this program's own definitions of the two take their
// place for both (the executable's symbols come first), count each call
// and time it, then call the C library's.
struct FlushTally {
  long count = 0;
  double ms = 0;
};
FlushTally g_flushes;
// The thread that times (the program's first), set before main runs.
const std::thread::id g_timingThread = std::this_thread::get_id();

// `real` is the C library's function of that name, looked up once by the
// caller (one static per function: fsync must stay fsync).
// Only the timing thread's flushes are counted: a flush the kit leaves to
// its worker thread after a save returns is not part of the wait.
// One call timed for a tally: as every time here, less what the thread
// stood waiting for a processor. The two looks at that wait (a read of the
// kernel's statistics each, some microseconds) lie inside the span, so the
// tally takes them and the rest of the edit is its own work only.
struct TallySpan {
  double t0 = Now(), w0 = WaitedNow();
  double End() const {
    const double w1 = WaitedNow();
    return (Now() - t0) - (w1 - w0);
  }
};

int TimedFlush(int (*real)(int), int fd) {
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  if (std::this_thread::get_id() != g_timingThread) return real(fd);
  const TallySpan span;
  const int rc = real(fd);
  const int err = errno;
  g_flushes.ms += span.End();
  ++g_flushes.count;
  errno = err;
  return rc;
}

// The files made, counted and timed apart as the flushes are: an open of
// the timing thread that creates its file (FileTally's interposers of
// open and openat below).
FlushTally g_filesMade;

// An open with O_CREAT that makes its file, timed; one that finds the file
// there is passed on untimed. `open(f)` is the C library's call of that
// kind with the flags `f`: asked first with O_EXCL (make the file or fail),
// which tells the two apart with no extra call when the file is new.
template <class Open>
int TimedMaking(int flags, Open open) {
  if (!(flags & O_CREAT) || std::this_thread::get_id() != g_timingThread) return open(flags);
  const TallySpan span;
  const int fd = open(flags | O_EXCL);
  const int err = errno;
  if (fd < 0 && err == EEXIST && !(flags & O_EXCL)) return open(flags);  // there already: made nothing
  if (fd >= 0) {
    g_filesMade.ms += span.End();
    ++g_filesMade.count;
  }
  errno = err;
  return fd;
}

struct Times {
  double insert, walk, walkWall, edit, editWall, lookup;
  double walkCpu, opened;
  long walkFaults;
  long editFlushes;
  double editFlushMs;
  long editFilesMade;
  double editFilesMs;
};

// The edit's span with the flushes it made.
struct EditClock {
  FlushTally f0 = g_flushes, m0 = g_filesMade;
  Span span;
  void Stop(Times& t) const {
    t.edit = span.Ms();
    t.editWall = span.Wall();
    t.editFlushes = g_flushes.count - f0.count;
    t.editFlushMs = g_flushes.ms - f0.ms;
    t.editFilesMade = g_filesMade.count - m0.count;
    t.editFilesMs = g_filesMade.ms - m0.ms;
  }
};

// Page faults of this process so far (the profiling modes print the walk's).
long Faults() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// The walk's figures: started before the store or database opens, stopped
// when the walk ends (page faults and processor time for the profiling
// modes, read outside the timed stretch).
struct WalkClock {
  long f0 = Faults();
  double c0 = CpuNow();
  Span span;
  void Stop(Times& t) const {
    t.walkWall = span.Wall();
    t.walk = span.Ms();
    t.walkFaults = Faults() - f0;
    t.walkCpu = CpuNow() - c0;
  }
};

double InsertKit(const std::string& path, int n) {
  DeleteFileA(path.c_str());
  Span span;
  {
    CDbStore s;
    s.SetPathName(path.c_str());
    s.Create();
    s.Open(RW);
    for (int i = 0; i < n; ++i) {
      auto* r = new TestBook;
      r->m_title = Title(i);
      r->m_author = Fields(i);
      s.AddObject(r);
      r->Release();
    }
    s.Commit(1);
    if (s.GetStatus() != DB_STATUS_OK) fprintf(stderr, "kit: commit failed (%ld)\n", long(s.GetLastError()));
    s.Close(0);
  }
  return span.Ms();
}

// Opens the store and walks it in sort order; `opened`, when given, gets
// the time the open took (profiling modes print it).
size_t WalkKit(CDbStore& s, const std::string& path, int n, double* opened = nullptr) {
  size_t bytes = 0;
  double t0 = opened ? Now() : 0;
  s.SetPathName(path.c_str());
  s.Open(RW);
  if (opened) *opened = Now() - t0;
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(s.NewCursor(TEST_CLASS_BASE, &key, 1, 1));
  int count = 0;
  for (CDbPersist* o = c->CurrentObject(); o; o = c->Next(), ++count)
    bytes += static_cast<TestRecord*>(o)->m_author.size();
  if (count != n) fprintf(stderr, "kit: walked %d of %d\n", count, n);
  return bytes;
}

// Edits one record's title (moving its sort entry) and saves.
void EditKit(CDbStore& s, int n, const char* title = "an edited title") {
  CDbObjectIdKey id(DWORD(n / 2 + 1));
  CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
  if (o) {
    s.RemoveObject(o);
    static_cast<TestRecord*>(o)->SetTitle(title);
    s.AddObject(o);
    o->Release();
  }
  s.Commit(1);
}

// Opens the store afresh and looks 1,000 records up by ID; answers the
// time, open included. `opened`, when given, gets the open's own time.
double LookupKit(const std::string& path, int n, double* opened = nullptr) {
  size_t bytes = 0;
  Span lookups;
  CDbStore s;
  s.SetPathName(path.c_str());
  s.Open(RW);
  if (opened) *opened = lookups.Wall();
  std::mt19937 rng(1);
  int found = 0;
  for (int k = 0; k < 1000; ++k) {
    CDbObjectIdKey key2(DWORD(1 + rng() % unsigned(n)));
    CDbPersist* f = s.FindObject(TEST_CLASS_BASE, &key2, 1, nullptr, nullptr, nullptr);
    if (f) {
      bytes += static_cast<TestRecord*>(f)->m_author.size();
      ++found;
      f->Release();
    }
  }
  const double ms = lookups.Ms();
  if (found != 1000) fprintf(stderr, "kit: %d of 1000 look-ups found their record\n", found);
  s.Close(0);
  (void)bytes;
  return ms;
}

Times RunKit(const std::string& path, int n) {
  Times t{};
  t.insert = InsertKit(path, n);
  WalkClock walk;
  size_t bytes = 0;
  {
    CDbStore s;
    bytes += WalkKit(s, path, n, &t.opened);
    walk.Stop(t);
    EditClock edit;
    EditKit(s, n);
    edit.Stop(t);
    s.Close(0);
  }
  // The look-ups on a store opened afresh, so they find their records as a
  // new session does, not among those the walk loaded; the open is inside
  // the time (a session's first look-up waits for it).
  t.lookup = LookupKit(path, n);
  (void)bytes;
  return t;
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    sqlite3_free(err);
  }
}

// The journal SQLite keeps: its rollback journal, or its write-ahead log
// (what a user would choose for small durable edits; synchronous=FULL
// flushes the log at every commit).
enum class Journal { kRollback, kWal };

// The connection's settings for this side, run right after every open.
void Settings(sqlite3* db, Journal journal) {
  Exec(db, "PRAGMA synchronous=FULL");
  if (journal == Journal::kWal) Exec(db, "PRAGMA journal_mode=WAL");
}

void RemoveSqlite(const std::string& path) {
  unlink(path.c_str());
  unlink((path + "-wal").c_str());
  unlink((path + "-shm").c_str());
  unlink((path + "-journal").c_str());
}

double InsertSqlite(const std::string& path, int n, Journal journal = Journal::kRollback) {
  RemoveSqlite(path);
  sqlite3* db = nullptr;
  // The schema, outside the timing.
  sqlite3_open(path.c_str(), &db);
  Settings(db, journal);
  Exec(db, "CREATE TABLE source(id INTEGER PRIMARY KEY, kind INTEGER, sortkey TEXT, fields BLOB)");
  Exec(db, "CREATE INDEX bysort ON source(sortkey, id)");
  sqlite3_close(db);
  Span span;
  sqlite3_open(path.c_str(), &db);
  Settings(db, journal);
  Exec(db, "BEGIN");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO source(id, kind, sortkey, fields) VALUES(?, 51, ?, ?)", -1, &ins, nullptr);
  for (int i = 0; i < n; ++i) {
    std::string title = Title(i), fields = Title(i) + '\0' + Fields(i);
    sqlite3_bind_int(ins, 1, i + 1);
    sqlite3_bind_text(ins, 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins, 3, fields.data(), int(fields.size()), SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return span.Ms();
}

// Opens the database and walks it in sort order.
size_t WalkSqlite(sqlite3** db, const std::string& path, Journal journal = Journal::kRollback) {
  sqlite3_open(path.c_str(), db);
  Exec(*db, "PRAGMA locking_mode=EXCLUSIVE");
  Settings(*db, journal);
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(*db, "SELECT id, fields FROM source ORDER BY sortkey, id", -1, &sel, nullptr);
  size_t bytes = 0;
  while (sqlite3_step(sel) == SQLITE_ROW) bytes += size_t(sqlite3_column_bytes(sel, 1));
  sqlite3_finalize(sel);
  return bytes;
}

double LookupSqlite(const std::string& path, int n, Journal journal);

Times RunSqlite(const std::string& path, int n, Journal journal = Journal::kRollback) {
  Times t{};
  t.insert = InsertSqlite(path, n, journal);
  WalkClock walk;
  sqlite3* db = nullptr;
  size_t bytes = WalkSqlite(&db, path, journal);
  walk.Stop(t);
  EditClock edit;
  Exec(db, "BEGIN");
  {
    int id = n / 2 + 1;
    std::string title = "an edited title", fields = title + '\0' + Fields(id - 1);
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(db, "UPDATE source SET sortkey=?, fields=? WHERE id=?", -1, &upd, nullptr);
    sqlite3_bind_text(upd, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(upd, 2, fields.data(), int(fields.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upd, 3, id);
    if (sqlite3_step(upd) != SQLITE_DONE) fprintf(stderr, "sqlite: update failed\n");
    sqlite3_finalize(upd);
  }
  Exec(db, "COMMIT");
  edit.Stop(t);
  sqlite3_close(db);
  t.lookup = LookupSqlite(path, n, journal);
  (void)bytes;
  return t;
}

// The look-ups on a connection opened afresh, with an empty page cache,
// as the kit's side; the open is inside the time, as there.
double LookupSqlite(const std::string& path, int n, Journal journal) {
  size_t bytes = 0;
  sqlite3* db = nullptr;
  Span lookups;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
  Settings(db, journal);
  sqlite3_stmt* get = nullptr;
  sqlite3_prepare_v2(db, "SELECT fields FROM source WHERE id=?", -1, &get, nullptr);
  std::mt19937 rng(1);
  for (int k = 0; k < 1000; ++k) {
    sqlite3_bind_int(get, 1, int(1 + rng() % unsigned(n)));
    if (sqlite3_step(get) == SQLITE_ROW) bytes += size_t(sqlite3_column_bytes(get, 0));
    sqlite3_reset(get);
  }
  sqlite3_finalize(get);
  const double ms = lookups.Ms();
  sqlite3_close(db);
  (void)bytes;
  return ms;
}
double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The rows of the tables; the walk's plain wall-clock row is printed for
// comparison after the walk's own row.
// The edit's flushes and the edit without them follow the edit's row: where
// the edit's ratio is decided by the disk rather than the program, these
// rows show it.
// Then the files it made and the edit less its flushes and those; and the
// edit less its flushes by the wall clock, which holds what the timing
// thread waited for a processor: on an idle machine that is the time the
// program's own other threads (the kit's worker) held its processor.
// The last rows compare the kit with SQLite in write-ahead-log mode.
constexpr int kRowCount = 19, kFirstWalRow = 11;
const char* const kRows[kRowCount] = {"bulk insert + commit", "reopen + sorted walk", "  (walk, wall clock)",
                                      "one edit + save",      "  (edit: flushes, ms)", "  (edit: flush count)",
                                      "  (edit less flushes)", "  (edit: files made)",
                                      "  (less flushes and files made)", "  (less flushes, wall clock)",
                                      "open + 1000 look-ups",
                                      "WAL: one edit + save", "WAL:  (flushes, ms)", "WAL:  (flush count)",
                                      "WAL:  (less flushes)", "WAL:  (files made)", "WAL:  (less flushes and files made)",
                                      "WAL:  (less flushes, wall clock)", "WAL: open + 1000 look-ups"};
double Field(const Times& t, int row) {
  if (row >= kFirstWalRow) row = row == kRowCount - 1 ? 10 : row - kFirstWalRow + 3;
  switch (row) {
    case 0: return t.insert;
    case 1: return t.walk;
    case 2: return t.walkWall;
    case 3: return t.edit;
    case 4: return t.editFlushMs;
    case 5: return double(t.editFlushes);
    case 6: return t.edit - t.editFlushMs;
    case 7: return double(t.editFilesMade);
    case 8: return t.edit - t.editFlushMs - t.editFilesMs;
    case 9: return t.editWall - t.editFlushMs;
    default: return t.lookup;
  }
}
}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return TimedFlush(real, fd);
}
extern "C" int fdatasync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
  return TimedFlush(real, fd);
}

// The calls that make files, for FileTally: `open` and `openat` (and their
// 64-bit names) of both sides, as fsync above.
namespace {
template <class T>
T BenchRealCall(const char* name) {
  return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}
int BenchModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}
}  // namespace
extern "C" int open(const char* path, int flags, ...) {
  static const auto real = BenchRealCall<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const int mode = BenchModeOf(flags, args);
  va_end(args);
  return TimedMaking(flags, [&](int f) { return real(path, f, mode); });
}
extern "C" int open64(const char* path, int flags, ...) {
  static const auto real = BenchRealCall<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const int mode = BenchModeOf(flags, args);
  va_end(args);
  return TimedMaking(flags, [&](int f) { return real(path, f, mode); });
}
extern "C" int openat(int dir, const char* path, int flags, ...) {
  static const auto real = BenchRealCall<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const int mode = BenchModeOf(flags, args);
  va_end(args);
  return TimedMaking(flags, [&](int f) { return real(dir, path, f, mode); });
}
extern "C" int openat64(int dir, const char* path, int flags, ...) {
  static const auto real = BenchRealCall<int (*)(int, const char*, int, ...)>("openat64");
  va_list args;
  va_start(args, flags);
  const int mode = BenchModeOf(flags, args);
  va_end(args);
  return TimedMaking(flags, [&](int f) { return real(dir, path, f, mode); });
}

// bench_objectstore [kit|sqlite N [R]]: the full comparison, or one side
// alone at one size, R times (for profiling). kit-walk and sqlite-walk
// instead fill the file once and time only the reopen + sorted walk, R
// times (the store or database is closed outside the timing); kit-edit
// times only the kit's edit + save, R times; kit-lookup only the open +
// 1,000 look-ups, R times.
int main(int argc, char** argv) {
  DbKitStartup(1);
  RegisterTestClasses();
  // The files go in a folder of this run's own under $TMPDIR;
  // KESTRANE_BENCH_DIR puts it elsewhere (a memory file system shows what
  // the work costs without the disk).
  const char* base = getenv("KESTRANE_BENCH_DIR");
  if (base && *base) setenv("TMPDIR", base, 1);
  bench::ScratchFolder scratch("bench-objectstore");
  if (!scratch.ok()) return 1;
  const std::string dir = scratch.path();
  // The kit's file is named as the program names a bibliography: by a
  // drive letter (a local drive, here mapped to that folder), through the
  // same file layer. SQLite takes the folder's own path.
  KernelSetDrive('K', dir.c_str(), DRIVE_FIXED, nullptr);
  const std::string kitFile = "K:\\kit.bib";
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "kit-edit") {
    int n = atoi(argv[2]);
    std::string path = kitFile;
    InsertKit(path, n);
    for (int r = 0, runs = argc == 4 ? atoi(argv[3]) : 1; r < runs; ++r) {
      CDbStore s;
      WalkKit(s, path, n);
      // Each run gives the record another title than the run before: an
      // edit to the title it already has would change no byte and save
      // an empty journal.
      double t0 = Now();
      const FlushTally f0 = g_flushes, m0 = g_filesMade;
      EditKit(s, n, r % 2 ? "another edited title" : "an edited title");
      const double ms = Now() - t0;
      printf("%s: edit %.3f ms (flushes %ld, %.3f ms; files made %ld, %.3f ms)\n", argv[1], ms,
             g_flushes.count - f0.count, g_flushes.ms - f0.ms, g_filesMade.count - m0.count, g_filesMade.ms - m0.ms);
      s.Close(0);
    }
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "kit-lookup") {
    int n = atoi(argv[2]);
    std::string path = kitFile;
    InsertKit(path, n);
    for (int r = 0, runs = argc == 4 ? atoi(argv[3]) : 1; r < runs; ++r) {
      double opened = 0;
      double ms = LookupKit(path, n, &opened);
      printf("%s: open + 1000 look-ups %.2f ms (open %.2f ms)\n", argv[1], ms, opened);
    }
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::string(argv[1]).ends_with("-walk")) {
    bool kit = std::string(argv[1]) == "kit-walk";
    int n = atoi(argv[2]);
    std::string path = kit ? kitFile : dir + "/peer.sqlite";
    if (kit) InsertKit(path, n);
    else InsertSqlite(path, n);
    for (int r = 0, runs = argc == 4 ? atoi(argv[3]) : 1; r < runs; ++r) {
      double t0 = Now(), c0 = CpuNow(), t1, c1, opened = 0;
      if (kit) {
        CDbStore s;
        WalkKit(s, path, n, &opened);
        t1 = Now();
        c1 = CpuNow();
        s.Close(0);
      } else {
        sqlite3* db = nullptr;
        WalkSqlite(&db, path);
        t1 = Now();
        c1 = CpuNow();
        sqlite3_close(db);
      }
      if (kit) printf("%s: walk %.2f ms (processor %.2f ms; open %.2f ms, cursor %.2f ms)\n", argv[1], t1 - t0, c1 - c0, opened, t1 - t0 - opened);
      else printf("%s: walk %.2f ms (processor %.2f ms)\n", argv[1], t1 - t0, c1 - c0);
    }
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "sqlite-wal") {
    for (int r = 0, runs = argc == 4 ? atoi(argv[3]) : 1; r < runs; ++r) {
      Times t = RunSqlite(dir + "/wal.sqlite", atoi(argv[2]), Journal::kWal);
      printf("%s: insert %.2f walk %.2f edit %.2f (flushes %ld, %.2f ms; files made %ld, %.2f ms) lookup %.2f ms\n",
             argv[1], t.insert, t.walk, t.edit, t.editFlushes, t.editFlushMs, t.editFilesMade, t.editFilesMs, t.lookup);
    }
    return 0;
  }
  if (argc == 3 || argc == 4) {
    bool kit = std::string(argv[1]) == "kit";
    for (int r = 0, runs = argc == 4 ? atoi(argv[3]) : 1; r < runs; ++r) {
      Times t = kit ? RunKit(kitFile, atoi(argv[2])) : RunSqlite(dir + "/peer.sqlite", atoi(argv[2]));
      printf("%s: insert %.2f walk %.2f (processor %.2f) edit %.2f lookup %.2f ms", argv[1], t.insert, t.walk,
             t.walkCpu, t.edit, t.lookup);
      if (kit) printf(" (walk: open %.2f, cursor %.2f, %ld page faults)", t.opened, t.walk - t.opened, t.walkFaults);
      if (!kit) printf(" (walk: %ld page faults)", t.walkFaults);
      printf("\n");
    }
    if (getenv("BENCH_KEEP")) return system(("ls -l " + dir).c_str()) != 0;
    return 0;
  }
  const int sizes[] = {100, 1000, 10000};
  for (int n : sizes) {
    for (int round = 0; round < 2; ++round) {
      RunKit(kitFile, n);
      RunSqlite(dir + "/peer.sqlite", n);
      RunSqlite(dir + "/wal.sqlite", n, Journal::kWal);
      RunSqlite(dir + "/wal.sqlite", n, Journal::kWal);
      RunSqlite(dir + "/peer.sqlite", n);
      RunKit(kitFile, n);
    }
  }
  constexpr int kRuns = 3, kReps = 8;
  double ratios[kRuns][3][kRowCount] = {};
  for (int run = 0; run < kRuns; ++run) {
    double load[1] = {0};
    if (getloadavg(load, 1) != 1) load[0] = -1;
    printf("run %d (load %.2f)\n%-8s %-35s %10s %10s %7s  %s\n", run + 1, load[0], "records", "work", "kit ms",
           "sqlite ms", "ratio", "pairs' lowest to highest");
    for (int si = 0; si < 3; ++si) {
      int n = sizes[si];
      // Kit, SQLite, SQLite, kit, kReps times; pairs (kit[2i], peer[2i])
      // and (kit[2i + 1], peer[2i + 1]).
      // The write-ahead-log side runs between the two SQLite runs (kit,
      // SQLite, WAL, WAL, SQLite, kit), paired with the kit alike.
      std::vector<Times> kit, peer, wal;
      for (int rep = 0; rep < kReps; ++rep) {
        kit.push_back(RunKit(kitFile, n));
        peer.push_back(RunSqlite(dir + "/peer.sqlite", n));
        wal.push_back(RunSqlite(dir + "/wal.sqlite", n, Journal::kWal));
        wal.push_back(RunSqlite(dir + "/wal.sqlite", n, Journal::kWal));
        peer.push_back(RunSqlite(dir + "/peer.sqlite", n));
        kit.push_back(RunKit(kitFile, n));
      }
      for (int row = 0; row < kRowCount; ++row) {
        std::vector<double> ks, qs, pairs;
        const std::vector<Times>& other = row >= kFirstWalRow ? wal : peer;
        for (size_t i = 0; i < kit.size(); ++i) {
          double a = Field(kit[i], row), b = Field(other[i], row);
          ks.push_back(a);
          qs.push_back(b);
          pairs.push_back(b > 0 ? a / b : 0.0);
        }
        ratios[run][si][row] = MedianOf(pairs);
        printf("%-8d %-35s %10.2f %10.2f %7.2f  %.2f to %.2f\n", n, kRows[row], MedianOf(ks), MedianOf(qs),
               ratios[run][si][row], *std::min_element(pairs.begin(), pairs.end()),
               *std::max_element(pairs.begin(), pairs.end()));
      }
    }
  }
  // The opening with 1,000 look-ups also at 100,000 records, where the
  // file (some 55 MB) is filled once on each side (no walk or edit before):
  // kReps times kit, SQLite, SQLite, kit in each run, as above.
  constexpr int kLargeRecords = 100000;
  double largeRatios[kRuns] = {};
  {
    InsertKit(kitFile, kLargeRecords);
    const std::string peerPath = dir + "/large.sqlite";
    InsertSqlite(peerPath, kLargeRecords);
    for (int run = 0; run < kRuns; ++run) {
      std::vector<double> ks, qs, pairs;
      for (int rep = 0; rep < kReps; ++rep) {
        ks.push_back(LookupKit(kitFile, kLargeRecords));
        qs.push_back(LookupSqlite(peerPath, kLargeRecords, Journal::kRollback));
        qs.push_back(LookupSqlite(peerPath, kLargeRecords, Journal::kRollback));
        ks.push_back(LookupKit(kitFile, kLargeRecords));
      }
      for (size_t i = 0; i < ks.size(); ++i) pairs.push_back(qs[i] > 0 ? ks[i] / qs[i] : 0.0);
      largeRatios[run] = MedianOf(pairs);
      printf("run %d %-8d %-35s %10.2f %10.2f %7.2f  %.2f to %.2f\n", run + 1, kLargeRecords, "open + 1000 look-ups",
             MedianOf(ks), MedianOf(qs), largeRatios[run], *std::min_element(pairs.begin(), pairs.end()),
             *std::max_element(pairs.begin(), pairs.end()));
    }
    RemoveSqlite(peerPath);
  }
  printf("median of the %d per-run ratios kit / SQLite (the runs' ratios in brackets)\n", kRuns);
  for (int si = 0; si < 3; ++si) {
    for (int row = 0; row < kRowCount; ++row) {
      double r[kRuns];
      for (int run = 0; run < kRuns; ++run) r[run] = ratios[run][si][row];
      double sorted[kRuns];
      std::copy(r, r + kRuns, sorted);
      std::sort(sorted, sorted + kRuns);
      printf("%-8d %-35s %8.2f   [%.2f %.2f %.2f]%s\n", sizes[si], kRows[row], sorted[kRuns / 2], r[0], r[1], r[2],
             sorted[0] <= 1.0 && sorted[kRuns - 1] >= 1.0 ? "  (runs on both sides of 1.0)" : "");
    }
  }
  {
    double sorted[kRuns];
    std::copy(largeRatios, largeRatios + kRuns, sorted);
    std::sort(sorted, sorted + kRuns);
    printf("%-8d %-35s %8.2f   [%.2f %.2f %.2f]%s\n", kLargeRecords, "open + 1000 look-ups", sorted[kRuns / 2],
           largeRatios[0], largeRatios[1], largeRatios[2],
           sorted[0] <= 1.0 && sorted[kRuns - 1] >= 1.0 ? "  (runs on both sides of 1.0)" : "");
  }
  DbKitShutdown();
  return 0;
}
