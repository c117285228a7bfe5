// Fuzz target: arbitrary bytes read as the stored field block of every
// kind of source record. Reading must stop at the block's end; whatever is
// read must format in both styles, give its sort texts, and write a block
// that reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"

namespace {
typedef CDbPersist* (*Factory)();
const Factory kFactories[] = {
    DBibWorkCited::New,  DBibPublishedWork::New, DBibNonPeriodical::New, DBibPeriodical::New,  DBibBook::New,
    DBibPartOfBook::New, DBibReferenceArticle::New, DBibSoftware::New,   DBibJournal::New,     DBibMagazine::New,
    DBibNewspaper::New,  DBibOnlineSource::New,  DBibAudioRecording::New, DBibFilm::New,        DBibTVRadio::New,
    DBibLetter::New,     DBibOther::New,
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dbMemoryBudget = int64_t(1) << 40;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (Factory make : kFactories) {
    DBibWorkCited* record = static_cast<DBibWorkCited*>(make());
    record->SetFieldBlock(data, size);
    CBibText mla, apa;
    record->FormatMLA(mla);
    record->FormatAPA(apa);
    mla.StripRtf();
    apa.StripRtf();
    CHeapString mlaKey, apaKey;
    record->GetMLASortKey(mlaKey);
    record->GetAPASortKey(apaKey);
    std::vector<unsigned char> block = record->GetFieldBlock();
    if (block.size() != size_t(record->GetFieldsLength())) abort();
    DBibWorkCited* again = static_cast<DBibWorkCited*>(make());
    if (!again->SetFieldBlock(block.data(), block.size())) abort();
    if (again->GetFieldBlock() != block) abort();
    delete again;
    delete record;
  }
  return 0;
}
