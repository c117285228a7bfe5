// A store grown one record per save, as a student grows a bibliography,
// from a small file to past 32 MB on real files under the Win32 file layer
// (journal saves, reads into the stream's chunks): reopened after every
// further megabyte, it opens whole and writable and gives back every record
// it was given. Once with adds only, once with edits and removals mixed in.
// A long test: its own program, run by the sanitizer build only.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "objectstore/tests/TreeChecker.h"
#include "platform/win32/kernel/kernel.h"

namespace {

struct GrowthTest : KitTest {
  std::string host;
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
    char tmpl[] = "/tmp/kestrane-growth-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    host = tmpl;
    ASSERT_TRUE(KernelSetDrive('V', host.c_str(), DRIVE_FIXED, nullptr));
    DbSetFileSystem(nullptr);  // the Win32 layer
  }
  void TearDown() override {
    KernelClearDrive('V');
    std::error_code ignored;
    std::filesystem::remove_all(host, ignored);
    KitTest::TearDown();
  }
  off_t Length(const char* name) const {
    struct stat st;
    return stat((host + "/" + name).c_str(), &st) == 0 ? st.st_size : -1;
  }
  static std::unique_ptr<CDbStore> OpenStore(const char* path) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Open(RW);
    return s;
  }
  // A title unique by its number, `filler` bytes and more long (an edit
  // keeps its length): with 1,200, some 18,000 records fill 32 MB (an ID
  // index built as the kit once built it passed the opening's depth limit
  // at about 16,900).
  static std::string TitleOf(int n, int edition, int filler) {
    char head[64];
    std::snprintf(head, sizeof head, "Saved book %d edition %06d ", n, edition);
    return head + std::string(size_t(filler + n % 131), char('a' + n % 26));
  }
  // Every record of the model read back by ID with its title, the count of
  // the class and the status as the whole check leaves it.
  static void ExpectWhole(CDbStore* s, const std::map<DWORD, std::string>& model, const std::string& step) {
    ASSERT_TRUE(s->IsOpen()) << step;
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK) << step;
    EXPECT_FALSE(s->IsReadOnly()) << step;
    EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 0), long(model.size())) << step;
    int wrong = 0;
    for (const auto& [id, title] : model) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
      if ((!o || static_cast<TestRecord*>(o)->m_title != title) && ++wrong <= 3)
        ADD_FAILURE() << step << ": record " << id << (o ? " has another title" : " is missing");
      if (o) o->Release();
    }
    EXPECT_EQ(wrong, 0) << step;
  }
};

// One record per save: added with no title, taken out of its indexes and
// put back under its title (as the bibliography's window adds a source),
// then saved. With `mixed`, every fifth save also edits an earlier record
// (its title and so its place in the sort index change) and every
// twenty-fifth one removes another; its records are twice as long, so
// that half as many saves reach 32 MB.
TEST_F(GrowthTest, AStoreGrownOneRecordPerSavePast32MegabytesReopensWhole) {
  for (const bool mixed : {false, true}) {
    SCOPED_TRACE(mixed ? "adds, edits and removals" : "adds");
    const char* path = mixed ? "V:\\MIXED.DB" : "V:\\ADDS.DB";
    const char* name = mixed ? "MIXED.DB" : "ADDS.DB";
    const int filler = mixed ? 3000 : 1200;
    std::map<DWORD, std::string> model;
    std::minstd_rand rng(mixed ? 11 : 5);
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Create();
    s->Open(RW);
    off_t nextCheck = 1 << 20;
    int saves = 0, reopenings = 0, edits = 0, removals = 0;
    auto pick = [&]() {
      auto it = model.begin();
      std::advance(it, long(rng() % model.size()));
      return it->first;
    };
    while (Length(name) <= off_t(32) << 20) {
      ++saves;
      auto* r = new TestBook;
      s->AddObject(r);
      s->RemoveObject(r);
      r->m_title = TitleOf(saves, 1, filler);
      s->AddObject(r);
      model[r->m_dwID] = r->m_title;
      r->Release();
      if (mixed && model.size() > 10 && saves % 5 == 0) {
        CDbObjectIdKey key(pick());
        CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(o, nullptr);
        s->RemoveObject(o);
        static_cast<TestRecord*>(o)->SetTitle(TitleOf(int(o->m_dwID), 2 + saves, filler));
        s->AddObject(o);
        model[o->m_dwID] = static_cast<TestRecord*>(o)->m_title;
        o->Release();
        ++edits;
        if (saves % 25 == 0) {
          CDbObjectIdKey gone(pick());
          CDbPersist* g = s->FindObject(TEST_CLASS_BOOK, &gone, 0, nullptr, nullptr, nullptr);
          ASSERT_NE(g, nullptr);
          model.erase(g->m_dwID);
          s->RemoveObject(g);
          g->Release();
          ++removals;
        }
      }
      s->Commit(1);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK) << "save " << saves;
      ASSERT_FALSE(s->IsModified()) << "save " << saves;
      if (Length(name) >= nextCheck) {
        const std::string step = "reopened at " + std::to_string(Length(name)) + " bytes, save " + std::to_string(saves);
        s.reset();
        s = OpenStore(path);
        ++reopenings;
        ExpectWhole(s.get(), model, step);
        if (HasFatalFailure() || HasNonfatalFailure()) return;
        nextCheck = (Length(name) / (1 << 20) + 1) << 20;
      }
    }
    TreeShape shape;
    ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &shape), "");
    const int idDepth = shape.depth;
    ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 1, &shape), "");
    std::printf("%s: %d saves, %zu records, %ld bytes, %d reopenings, %d edits, %d removals, trees %d and %d levels\n",
                mixed ? "mixed" : "adds", saves, model.size(), long(Length(name)), reopenings, edits, removals, idDepth,
                shape.depth);
    EXPECT_LE(idDepth, 4);
    EXPECT_LE(shape.depth, 4);
    s.reset();
    s = OpenStore(path);
    ExpectWhole(s.get(), model, "last opening");
  }
}

}  // namespace
