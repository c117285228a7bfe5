// Fuzz target over whole database files. An input whose first byte is 0 is
// taken as a file as it stands; any other input is a list of 3-byte patches
// (offset high, offset low, value to XOR) applied to a valid sample
// database, which reaches deep into the structure quickly. The file is
// opened, walked both ways, searched, changed and committed, and reopened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "objectstore/DbCursor.h"
#include "objectstore/DbFileLayer.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/fuzz/FilePatches.h"

namespace {
constexpr DWORD RW = 0xC0000000u;
CDbMemoryFileSystem* g_fs = nullptr;
std::vector<BYTE> g_sample;

void Walk(CDbStore* s, BOOL forward) {
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, forward));
  int guard = 0;
  for (CDbPersist* o = c->CurrentObject(); o && guard < 100000; o = c->Next(), ++guard) {
  }
  std::unique_ptr<CDbClassCursor> all(s->NewCursor(0, nullptr, 1, forward));
  guard = 0;
  for (CDbPersist* o = all->CurrentObject(); o && guard < 100000; o = all->Next(), ++guard) {
  }
}

void Exercise(const std::vector<BYTE>& file) {
  g_fs->m_names.clear();
  g_fs->m_durableNames.clear();
  g_fs->PutFile("C:\\F.DB", file);
  {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\F.DB");
    try {
      s->Open(RW);
    } catch (const CDbException&) {
      return;
    }
    Walk(s.get(), 1);
    Walk(s.get(), 0);
    for (DWORD id : {1u, 2u, 7u, 40u}) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
      if (o) {
        if (id == 7) s->RemoveObject(o);
        o->Release();
      }
    }
    auto* r = new TestJournal;
    r->m_title = "fuzz";
    r->m_author = std::string(50, 'f');
    s->AddObject(r);
    r->Release();
    s->Commit(1);
  }
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\F.DB");
  try {
    s->Open(RW);
  } catch (const CDbException&) {
    return;
  }
  Walk(s.get(), 1);
}

void Init() {
  g_fs = new CDbMemoryFileSystem;
  DbSetFileSystem(g_fs);
  DbKitStartup(0);
  g_dbMemoryBudget = int64_t(1) << 32;
  RegisterTestClasses();
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\SAMPLE.DB");
  s->Create();
  s->Open(RW);
  for (int i = 0; i < 45; ++i) {
    TestRecord* r = i % 3 ? static_cast<TestRecord*>(new TestBook) : new TestJournal;
    r->m_title = "title " + std::to_string(i * 7 % 45);
    r->m_author = std::string(size_t(i % 11), 'a');
    s->AddObject(r);
    r->Release();
  }
  s->Commit(0);
  for (DWORD id : {5u, 6u, 20u}) {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
    if (o) {
      s->RemoveObject(o);
      o->Release();
    }
  }
  s->Commit(0);
  g_sample = g_fs->GetFile("C:\\SAMPLE.DB");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_fs) Init();
  Exercise(DbFileFromFuzzInput(data, size, g_sample, DB_PATCH_OFFSET_WRAPS));
  return 0;
}
