// Fuzz target over whole bibliography files. An input whose first byte is 0
// is taken as a file as it stands; any other input is a list of 3-byte
// patches (offset high, offset low, value to XOR; the offset is scaled over
// the file) applied to a valid sample bibliography holding sources of
// several kinds in both style indexes. The file is opened, walked in both
// style orders both ways, searched by ID, changed and committed, and
// reopened. A file refused or opened read-only is fine; a crash is not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Periodicals.h"
#include "bibliography/records/SortIndex.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbFileLayer.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/fuzz/FilePatches.h"

namespace {
constexpr DWORD RW = 0xC0000000u;
CDbMemoryFileSystem* g_fs = nullptr;
std::vector<BYTE> g_sample;

void Walk(CDbStore* s, DbTag tag, BOOL forward) {
  CDbTextKey key(tag, "");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(BIB_CLASS_WORK_CITED, &key, 1, forward));
  int guard = 0;
  for (CDbPersist* o = c->CurrentObject(); o && guard < 10000; o = c->Next(), ++guard) {
  }
}

void Exercise(const std::vector<BYTE>& file) {
  g_fs->m_names.clear();
  g_fs->m_durableNames.clear();
  g_fs->PutFile("C:\\F.BIB", file);
  {
    CBibText fuzzed("Fuzzed");
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\F.BIB");
    try {
      s->Open(RW);
    } catch (const CDbException&) {
      return;
    }
    for (DbTag tag : {BIB_MLA_SORT_TAG, BIB_APA_SORT_TAG}) {
      Walk(s.get(), tag, 1);
      Walk(s.get(), tag, 0);
    }
    for (DWORD id : {1u, 3u, 9u, 17u}) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s->FindObject(BIB_CLASS_WORK_CITED, &key, 1, nullptr, nullptr, nullptr);
      if (o) {
        if (id == 9) s->RemoveObject(o);
        o->Release();
      }
    }
    auto* r = new DBibBook(&fuzzed);
    s->AddObject(r);
    r->Release();
    s->Commit(1);
  }
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\F.BIB");
  try {
    s->Open(RW);
  } catch (const CDbException&) {
    return;
  }
  Walk(s.get(), BIB_MLA_SORT_TAG, 1);
}

void Init() {
  g_fs = new CDbMemoryFileSystem;
  DbSetFileSystem(g_fs);
  DbKitStartup(0);
  g_dbMemoryBudget = int64_t(1) << 32;
  RegisterBibliographyClasses();
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\SAMPLE.BIB");
  s->Create();
  s->Open(RW);
  const CBibText y1999("1999"), y2001("2001");
  for (int i = 0; i < 40; ++i) {
    const CBibText title(("Title " + std::to_string(i * 7 % 40)).c_str());
    DBibWorkCited* r;
    if (i % 3 == 0) r = new DBibBook(&title);
    else if (i % 3 == 1) r = new DBibJournal(&title, nullptr, &y1999);
    else r = new DBibLetter(&title, nullptr, &y2001);
    s->AddObject(r);
    r->Release();
  }
  s->Commit(0);
  for (DWORD id : {5u, 6u, 20u}) {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(BIB_CLASS_WORK_CITED, &key, 1, nullptr, nullptr, nullptr);
    if (o) {
      s->RemoveObject(o);
      o->Release();
    }
  }
  s->Commit(0);
  g_sample = g_fs->GetFile("C:\\SAMPLE.BIB");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_fs) Init();
  Exercise(DbFileFromFuzzInput(data, size, g_sample, DB_PATCH_OFFSET_SCALES));
  return 0;
}
