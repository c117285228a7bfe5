// Times the object database kit next to SQLite on the work a bibliography
// does: bulk insert with commit, reopen with a full walk in sort order, one
// edit with save, and look-up by ID, for 100, 1,000 and 10,000
// source-shaped records. Both write real files with full durability (the
// kit flushes, renames and flushes the folder; SQLite runs with
// synchronous=FULL). Prints times and the ratio kit / SQLite.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include "objectstore/DbCursor.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/TestRecords.h"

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

struct Times {
  double insert, walk, edit, lookup;
};

Times RunKit(const std::string& path, int n) {
  Times t{};
  unlink(path.c_str());
  double t0 = Now();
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
  t.insert = Now() - t0;
  t0 = Now();
  size_t bytes = 0;
  {
    CDbStore s;
    s.SetPathName(path.c_str());
    s.Open(RW);
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(s.NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    int count = 0;
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next(), ++count)
      bytes += static_cast<TestRecord*>(o)->m_author.size();
    if (count != n) fprintf(stderr, "kit: walked %d of %d\n", count, n);
    c.reset();
    t.walk = Now() - t0;
    t0 = Now();
    CDbObjectIdKey id(DWORD(n / 2 + 1));
    CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
    if (o) {
      s.RemoveObject(o);
      static_cast<TestRecord*>(o)->SetTitle("an edited title");
      s.AddObject(o);
      o->Release();
    }
    s.Commit(1);
    t.edit = Now() - t0;
    t0 = Now();
    std::mt19937 rng(1);
    for (int k = 0; k < 1000; ++k) {
      CDbObjectIdKey key2(DWORD(1 + rng() % unsigned(n)));
      CDbPersist* f = s.FindObject(TEST_CLASS_BASE, &key2, 1, nullptr, nullptr, nullptr);
      if (f) f->Release();
    }
    t.lookup = Now() - t0;
    s.Close(0);
  }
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

Times RunSqlite(const std::string& path, int n) {
  Times t{};
  unlink(path.c_str());
  double t0 = Now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA synchronous=FULL");
  Exec(db, "CREATE TABLE source(id INTEGER PRIMARY KEY, kind INTEGER, sortkey TEXT, fields BLOB)");
  Exec(db, "CREATE INDEX bysort ON source(sortkey, id)");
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
  t.insert = Now() - t0;
  t0 = Now();
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA synchronous=FULL");
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, fields FROM source ORDER BY sortkey, id", -1, &sel, nullptr);
  size_t bytes = 0;
  while (sqlite3_step(sel) == SQLITE_ROW) bytes += size_t(sqlite3_column_bytes(sel, 1));
  sqlite3_finalize(sel);
  t.walk = Now() - t0;
  t0 = Now();
  Exec(db, "BEGIN");
  std::string upd = "UPDATE source SET sortkey='an edited title' WHERE id=" + std::to_string(n / 2 + 1);
  Exec(db, upd.c_str());
  Exec(db, "COMMIT");
  t.edit = Now() - t0;
  t0 = Now();
  sqlite3_stmt* get = nullptr;
  sqlite3_prepare_v2(db, "SELECT fields FROM source WHERE id=?", -1, &get, nullptr);
  std::mt19937 rng(1);
  for (int k = 0; k < 1000; ++k) {
    sqlite3_bind_int(get, 1, int(1 + rng() % unsigned(n)));
    if (sqlite3_step(get) == SQLITE_ROW) bytes += size_t(sqlite3_column_bytes(get, 0));
    sqlite3_reset(get);
  }
  sqlite3_finalize(get);
  t.lookup = Now() - t0;
  sqlite3_close(db);
  (void)bytes;
  return t;
}
}  // namespace

int main() {
  DbKitStartup(1);
  RegisterTestClasses();
  std::string dir = "/tmp/kestrane-bench-" + std::to_string(getpid());
  std::string mk = "mkdir -p " + dir;
  if (system(mk.c_str()) != 0) return 1;
  printf("%-8s %-22s %12s %12s %8s\n", "records", "work", "kit ms", "sqlite ms", "ratio");
  for (int n : {100, 1000, 10000}) {
    Times k = RunKit(dir + "/kit.bib", n);
    Times q = RunSqlite(dir + "/peer.sqlite", n);
    auto row = [&](const char* what, double a, double b) {
      printf("%-8d %-22s %12.2f %12.2f %8.2f\n", n, what, a, b, b > 0 ? a / b : 0.0);
    };
    row("bulk insert + commit", k.insert, q.insert);
    row("reopen + sorted walk", k.walk, q.walk);
    row("one edit + save", k.edit, q.edit);
    row("1000 look-ups by ID", k.lookup, q.lookup);
  }
  std::string rm = "rm -rf " + dir;
  if (system(rm.c_str()) != 0) return 1;
  DbKitShutdown();
  return 0;
}
