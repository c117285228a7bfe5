// The stored field block of every kind of source: golden bytes, the length
// the record reports, reading into a fresh record of the kind, the round
// trip through a bibliography file, and the setters' marking for commit.
#include <functional>
#include "bibliography/records/tests/BibTestSupport.h"
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbStore.h"

namespace {
// Each zero is the flag byte of a field that holds nothing. A base record is its selected flag
// followed by eight optional fields, so an empty one takes nine bytes: 01 and these eight zeros. A
// row that fills one of the eight has to spell them out, because a field's data stands directly
// behind its flag.
const char* const ABSENT8 = "00 00 00 00 00 00 00 00";
// Published works add four optional fields behind the base ones and the book kinds four more, so
// this block appears once or twice in a row.
const char* const ABSENT4 = "00 00 00 00";

// Empty parts are skipped so that no doubled or leading space arises; FromHex steps over the text
// three characters at a time and would lose its place.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!s.empty()) s += ' ';
    s += p;
  }
  return s;
}

struct GoldenRow {
  const char* name;
  // A factory rather than a record, because the test needs two equal records: one it keeps for
  // comparison and one it gives to the store. It also puts off building records until the test
  // runs.
  std::function<RecordPtr()> make;
  // Compared as text with what Hex returns, so the spacing and the capital hex digits matter.
  std::string hex;
};

// Texts are stored as flag, characters and a closing zero. The first row is 01 selected, 01 title
// present, 41 62 63 00, then seven absent flags: 13 bytes. The date row has four absent fields, 01
// 05 03, then three absent fields: 11 bytes with the selected flag. The medium that ends an audio
// recording or film has no flag before it, so a new film still ends in 01.
const GoldenRow kGolden[] = {
    {"base record with a three-letter title", [] { return RecordPtr(new DBibWorkCited(S("Abc"))); },
     "01 01 41 62 63 00 00 00 00 00 00 00 00"},
    {"empty base record", [] { return RecordPtr(new DBibWorkCited); }, Cat({"01", ABSENT8})},
    {"base record not selected", [] { auto* r = new DBibWorkCited; r->SetSelected(0); return RecordPtr(r); }, Cat({"00", ABSENT8})},
    {"base record with a date", [] { BibDayMonth d(5, 3); return RecordPtr(new DBibWorkCited(nullptr, nullptr, nullptr, nullptr, &d)); },
     "01 00 00 00 00 01 05 03 00 00 00"},
    {"published work with pages", [] { BibPageRange p("12", "19", 1); return RecordPtr(new DBibPublishedWork(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &p)); },
     Cat({"01", ABSENT8, "00 00 00 01 00 31 32 00 31 39 00 01"})},
    {"book", [] {
       // Lists carry a count behind their flag: one author is 01 01, Doe, J, and one contributor
       // is 01 01, Lane, A and the role byte 04. The book's own role is flag 01 and value 03.
       // These locals end with the lambda, so the row can match only if the record keeps its own
       // copies.
       BibNameList n = Names({{"Doe", "J"}});
       CBibRole role(BIB_ROLE_EDITOR);
       BibContributorList c = Contributors({{"Lane", "A", BIB_ROLE_TRANSLATOR}});
       BibPublisherPlace pp("P", "C");
       return RecordPtr(new DBibBook(S("Abc"), &n, &role, S("1995"), nullptr, nullptr, nullptr, nullptr, nullptr, S("2"), nullptr, &c, S("3"), &pp));
     },
     Cat({"01 01 41 62 63 00 01 01 44 6F 65 00 4A 00 01 03 01 31 39 39 35 00 00 00 00 00",
          "00 00 01 32 00 00", "00 01 01 4C 61 6E 65 00 41 00 04 01 33 00 01 50 00 43 00"})},
    {"part of a book", [] { return RecordPtr(new DBibPartOfBook(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("Abc"))); },
     Cat({"01", ABSENT8, ABSENT4, ABSENT4, "01 41 62 63 00"})},
    {"part of a book without book title", [] { return RecordPtr(new DBibPartOfBook); }, Cat({"01", ABSENT8, ABSENT4, ABSENT4, "00"})},
    {"encyclopedia article", [] { return RecordPtr(new DBibReferenceArticle(S("Tides"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("E"))); },
     Cat({"01 01 54 69 64 65 73 00 00 00 00 00 00 00 00", ABSENT4, ABSENT4, "01 45 00"})},
    {"software", [] { return RecordPtr(new DBibSoftware(S("W"), nullptr, nullptr, nullptr, S("V"))); },
     Cat({"01 01 57 00 00 00 00 00 01 56 00 00 00", ABSENT4, ABSENT4})},
    {"journal article", [] { BibPageRange p("45", "67", 1); return RecordPtr(new DBibJournal(S("A"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("12"), &p, S("J"), S("3"))); },
     Cat({"01 01 41 00 00 00 00 00 00 00 00", "00 01 31 32 00 00 01 00 34 35 00 36 37 00 01", "01 4A 00 01 33 00"})},
    {"magazine article stores as the journal article", [] { BibPageRange p("45", "67", 1); return RecordPtr(new DBibMagazine(S("A"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("12"), &p, S("J"), S("3"))); },
     Cat({"01 01 41 00 00 00 00 00 00 00 00", "00 01 31 32 00 00 01 00 34 35 00 36 37 00 01", "01 4A 00 01 33 00"})},
    {"newspaper article with its city", [] { return RecordPtr(new DBibNewspaper(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("Boston"))); },
     Cat({"01", ABSENT8, ABSENT4, "00 00", "01 42 6F 73 74 6F 6E 00"})},
    {"newspaper article without city", [] { return RecordPtr(new DBibNewspaper); }, Cat({"01", ABSENT8, ABSENT4, "00 00", "00"})},
    {"online source with a zero access date", [] { BibDayMonth zero(0, 0); return RecordPtr(new DBibOnlineSource(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("u"), nullptr, &zero)); },
     Cat({"01", ABSENT8, ABSENT4, "00 00", "00 01 75 00 00 01 00 00"})},
    {"audio recording", [] { return RecordPtr(new DBibAudioRecording(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("Hey"), BIB_AUDIO_CASSETTE)); },
     Cat({"01", ABSENT8, ABSENT4, ABSENT4, "01 48 65 79 00 03"})},
    {"film", [] { return RecordPtr(new DBibFilm(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, BIB_FILM_VIDEOCASSETTE)); },
     Cat({"01", ABSENT8, ABSENT4, ABSENT4, "02"})},
    {"new film", [] { return RecordPtr(new DBibFilm); }, Cat({"01", ABSENT8, ABSENT4, ABSENT4, "01"})},
    {"program", [] { return RecordPtr(new DBibTVRadio(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, S("E"), nullptr, S("F"))); },
     Cat({"01", ABSENT8, ABSENT4, ABSENT4, "01 45 00 00 01 46 00"})},
    {"letter", [] { BibDayMonth d(5, 3); return RecordPtr(new DBibLetter(S("S"), nullptr, S("1995"), &d, nullptr, nullptr, nullptr, S("e-mail"))); },
     Cat({"01 01 53 00 00 00 01 31 39 39 35 00 01 05 03 00 00 00", "01 65 2D 6D 61 69 6C 00"})},
    {"other source", [] { return RecordPtr(new DBibOther(S("Abc"))); }, "01 01 41 62 63 00 00 00 00 00 00 00 00"},
};

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out;
  // Two digits and a space make a step of three: "01 41" is read at 0 and 3 and gives two bytes.
  // The bound i + 1 keeps a lone last digit from being read as a byte.
  for (size_t i = 0; i + 1 < hex.size(); i += 3) out.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Gives null when the class ID is not registered or has no factory, so callers must check before
// use.
RecordPtr MakeOfClass(DWORD classId) {
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(classId);
  return RecordPtr(info && info->m_pFactory ? static_cast<DBibWorkCited*>(info->m_pFactory()) : nullptr);
}

class GoldenBlock : public BibKitTest, public ::testing::WithParamInterface<GoldenRow> {};
}  // namespace

// Checks writing, reading and storing in turn against the same golden bytes, so a mistake made
// alike in writer and reader still shows.
TEST_P(GoldenBlock, WritesReadsAndSurvivesTheFile) {
  const GoldenRow& row = GetParam();
  RecordPtr r = row.make();
  std::vector<unsigned char> block = r->GetFieldBlock();
  EXPECT_EQ(Hex(block), row.hex);
  // The length is reported by a separate call from the one that writes the block, so a field added
  // to one but not the other fails here.
  EXPECT_EQ(size_t(r->GetFieldsLength()), block.size());

  // Read into a fresh record of the kind, made by the registered factory.
  RecordPtr fresh = MakeOfClass(r->GetClassID());
  ASSERT_TRUE(fresh);
  std::vector<unsigned char> golden = FromHex(row.hex);
  // Reads the golden bytes, not the block just written, so this check does not depend on the
  // writer being right.
  EXPECT_TRUE(fresh->SetFieldBlock(golden.data(), golden.size()));
  EXPECT_EQ(Hex(fresh->GetFieldBlock()), row.hex);

  // Store and reload through a bibliography file.
  DWORD id;
  {
    // The inner scope destroys this store before the file is opened again, so the second store has
    // to load the record from the file.
    CDbStore store;
    ASSERT_TRUE(store.SetPathName("C:\\GOLDEN.BIB"));
    store.Create();
    store.Open(RW);
    DBibWorkCited* stored = row.make().release();
    store.AddObject(stored);
    // The ID is taken after AddObject and before Release, while the test still holds its own
    // reference.
    id = stored->GetID();
    stored->Release();
    store.Commit(0);
    ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
  }
  CDbStore store;
  store.SetPathName("C:\\GOLDEN.BIB");
  store.Open(RW);
  CDbObjectIdKey key(id);
  // The search names the base class, yet must find a record of whichever kind was stored; the
  // class ID check below proves that the kind survived.
  auto* back = static_cast<DBibWorkCited*>(store.FindObject(BIB_CLASS_WORK_CITED, &key, 1, nullptr, nullptr, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetClassID(), r->GetClassID());
  EXPECT_EQ(Hex(back->GetFieldBlock()), row.hex);
  EXPECT_EQ(back->IsSelected(), r->IsSelected());
  // Presence is compared first, since the texts may only be followed when the pointers are not
  // null.
  EXPECT_EQ(back->GetTitle() != nullptr, r->GetTitle() != nullptr);
  if (r->GetTitle()) { EXPECT_EQ(back->GetTitle()->Str(), r->GetTitle()->Str()); }
  EXPECT_EQ(back->GetYear() != nullptr, r->GetYear() != nullptr);
  EXPECT_EQ(Mla(back), Mla(r.get()));
  EXPECT_EQ(Apa(back), Apa(r.get()));
  back->Release();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, GoldenBlock, ::testing::ValuesIn(kGolden), [](const auto& info) {
  std::string n;
  // GoogleTest refuses duplicate test names, so row names must differ in more than punctuation.
  // The cast is needed because isalnum is undefined for negative char values.
  for (const char* p = info.param.name; *p; ++p) n += isalnum((unsigned char)*p) ? *p : '_';
  return n;
});

TEST(StoredBlock, NonzeroFlagBytesReadAsSetAndShortBlocksKeepWhatWasRead) {
  // 7 is the selected flag, 2 the title's flag, then "A" with its closing zero and seven absent
  // fields, 11 bytes in all.
  std::vector<unsigned char> block = {7, 2, 'A', 0, 0, 0, 0, 0, 0, 0, 0};
  DBibWorkCited r;
  EXPECT_TRUE(r.SetFieldBlock(block.data(), block.size()));
  EXPECT_TRUE(r.IsSelected());
  ASSERT_NE(r.GetTitle(), nullptr);
  EXPECT_STREQ(r.GetTitle()->GetText(), "A");

  std::vector<unsigned char> cut = {1, 1, 'T', 0, 1, 3};  // names claim three pairs, the block ends
  DBibBook book;
  // A failed read does not roll back: the title comes before the names in the block and stays set.
  EXPECT_FALSE(book.SetFieldBlock(cut.data(), cut.size()));
  ASSERT_NE(book.GetTitle(), nullptr);
  EXPECT_STREQ(book.GetTitle()->GetText(), "T");
}

TEST(StoredBlock, TwelveContributorsComeBackAsTen) {
  BibContributorList c;
  for (int i = 0; i < 12; ++i) c.Add(BibContributor(BibNamePair("L", "F"), CBibRole(BIB_ROLE_EDITOR)));
  DBibBook book;
  book.SetContributors(&c);
  std::vector<unsigned char> block = book.GetFieldBlock();
  DBibBook back;
  EXPECT_TRUE(back.SetFieldBlock(block.data(), block.size()));
  ASSERT_NE(back.GetContributors(), nullptr);
  // Reading still succeeds; the two entries above ten are dropped without an error.
  EXPECT_EQ(back.GetContributors()->GetCount(), 10);
}

TEST(Setters, MarkTheRecordForWritingAsTheFormatRequires) {
  struct Row {
    const char* name;
    std::function<void(DBibWorkCited&)> prepare;
    std::function<void(DBibWorkCited&)> act;
    int state;
  } rows[] = {
      {"same year", [](DBibWorkCited& r) { r.SetYear(S("1995")); }, [](DBibWorkCited& r) { r.SetYear(S("1995")); }, DB_STATE_NEW},
      {"null title on absent title", [](DBibWorkCited&) {}, [](DBibWorkCited& r) { r.SetTitle(nullptr); }, DB_STATE_NEW},
      {"null book title on absent", [](DBibWorkCited&) {}, [](DBibWorkCited& r) { static_cast<DBibPartOfBook&>(r).SetBookTitle(nullptr); }, DB_STATE_NEW},
      {"medium index 1 twice", [](DBibWorkCited& r) { static_cast<DBibPublishedWork&>(r).SetMediumIndex(1); },
       [](DBibWorkCited& r) { static_cast<DBibPublishedWork&>(r).SetMediumIndex(1); }, DB_STATE_CLEAN},
      {"medium index 0 without medium", [](DBibWorkCited&) {}, [](DBibWorkCited& r) { static_cast<DBibPublishedWork&>(r).SetMediumIndex(0); }, DB_STATE_CLEAN},
      {"medium index 5 removes", [](DBibWorkCited& r) { static_cast<DBibPublishedWork&>(r).SetMediumIndex(2); },
       [](DBibWorkCited& r) { static_cast<DBibPublishedWork&>(r).SetMediumIndex(5); }, DB_STATE_NEW},
  };
  for (const Row& row : rows) {
    DBibPartOfBook r;
    row.prepare(r);
    // Cleared after prepare, whose setters may have marked the record already; otherwise the state
    // would not show what act alone did.
    r.SetState(DB_STATE_CLEAN);
    row.act(r);
    EXPECT_EQ(r.GetState(), row.state) << row.name;
  }
  DBibPartOfBook r;
  r.SetMediumIndex(1);
  EXPECT_STREQ(r.GetMedium()->GetText(), "CD-ROM");
  r.SetMediumIndex(5);
  EXPECT_EQ(r.GetMedium(), nullptr);
  r.SetMedium(S("CD-ROM "));
  // The trailing space is enough to miss the "CD-ROM" entry, so the medium is matched on its exact
  // text.
  EXPECT_EQ(r.GetMediumIndex(), 0);

  DBibFilm film;
  film.SetState(DB_STATE_CLEAN);
  film.SetMedium(BIB_FILM_FILM);
  // A new film already has this medium, and setting an equal value leaves the record unmarked,
  // unlike SetYear in the table above.
  EXPECT_EQ(film.GetState(), DB_STATE_CLEAN);
  film.SetMedium(6);  // out of the table: stored, no word
  EXPECT_EQ(film.GetState(), DB_STATE_NEW);
  EXPECT_EQ(film.GetMedium(), 6);
  EXPECT_EQ(film.GetMediumWord().Str(), "");
}
