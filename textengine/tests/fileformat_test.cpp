// Document files: item encoding with repeats and runs, the fixed signature
// and end records, a golden styled document, write-read-write stability,
// the reader's rules (early ends, unknown keys, end record, first key) and
// files of older versions.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "textengine/tests/FileFixture.h"

using namespace testfix;

namespace {

// Checks the document file format from single numbers up to whole files. Helpers build records by
// hand, a 20-character hexadecimal header followed by the data, so that expected bytes and damaged
// files can be put together from pieces. The encoding tests compare those bytes with what the
// writer makes, and the document tests save and read through memory and then look at text, styles,
// selection and error codes. Field order matters throughout, because the numbers in a record carry
// no names.
class FileFormatTest : public FileTest {
 protected:
  std::string Items(const std::vector<std::pair<int, int32_t>>& numbers) {
    MemRef data = AllocMemRef(&mg, 1, 0, 64, false);
    for (auto [kind, v] : numbers) PutRecordNumber(data, kind, v);
    // The end of the data is known only here, so this must come before the size is taken; the
    // expected strings below all close with the byte 0x03.
    FinishRecordData(data);
    std::string s(static_cast<size_t>(GetMemRefSize(data)), '\0');
    std::memcpy(s.data(), LockMemRef(data), s.size());
    UnlockMemRef(data);
    DisposeMemRef(data);
    return s;
  }
  // A record: header and data.
  static std::string Record(int16_t key, uint32_t value, const std::string& data) {
    // Four digits of key, eight of length and eight of value make 20, plus the terminating zero
    // that snprintf writes.
    char h[21];
    // The cast keeps a negative key to four digits, so -1 prints as FFFF; without it the sign
    // extension would give eight. Key 2 with 7 bytes and value 0 prints as 00020000000700000000.
    std::snprintf(h, sizeof h, "%04X%08X%08X", static_cast<uint16_t>(key), static_cast<unsigned>(data.size()), value);
    return std::string(h, 20) + data;
  }
  // Six data bytes after the 20-character header make 26 in all. The literal is split after the
  // first escape because the digits behind it would otherwise be read as part of it.
  static std::string Signature() { return Record(-1, DOC_FILE_VERSION, std::string("\x01" "77AA\x03", 6)); }
  static std::string EndRecord() { return Record(-2, DOC_FILE_VERSION, std::string("\x01" "77AA\x03", 6)); }
  std::string Text(MemRef d) { return EngineTest::Text(d); }
};

TEST_F(FileFormatTest, NumbersRepeatsAndRunsAreEncodedAsTheFormatSays) {
  struct Case {
    // A number is its kind byte followed by upper-case hexadecimal digits, with a minus sign
    // before the magnitude if negative. An equal number that follows is a single byte, 0x80 plus
    // the kind. A longer run is 0xC0 plus the kind and then a count, so five fives are one in full
    // and C1 04 for the other four.
    std::vector<std::pair<int, int32_t>> in;
    std::string out;
  } cases[] = {
      {{{1, 0}}, std::string("\x01" "0\x03", 3)},
      {{{1, -1}}, std::string("\x01-1\x03", 4)},
      {{{1, 0xFFFF}}, std::string("\x01" "FFFF\x03", 6)},
      {{{2, INT32_MIN}}, std::string("\x02-80000000\x03", 11)},
      {{{2, 7}, {2, 7}}, std::string("\x02" "7\x82\x03", 4)},
      {{{2, 7}, {1, 7}}, std::string("\x02" "7\x81\x03", 4)},  // the repeat takes the new kind
      {{{1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}}, std::string("\x01" "5\xC1\x04\x03", 5)},
      {{{2, 1}, {2, 2}, {2, 1}}, std::string("\x02" "1\x02" "2\x02" "1\x03", 7)},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.in), c.out);
  // 130 equal numbers: one in full, then runs of 127 and of 2 repeats left as bytes.
  std::vector<std::pair<int, int32_t>> many(130, {2, 9});
  EXPECT_EQ(Items(many), std::string("\x02" "9\xC2\x7F\x82\x82\x03", 7));
}

TEST_F(FileFormatTest, ReadingItemsStaysInsideTheRecordAndGivesZerosPastItsEnd) {
  std::string data = Items({{2, INT32_MIN}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {2, 0x1234}});
  RecordCursor c;
  OpenRecordCursor(&c, reinterpret_cast<const uint8_t*>(data.data()), static_cast<int64_t>(data.size()));
  EXPECT_EQ(ReadRecordNumber(&c), INT32_MIN);
  // The file holds the first 3 in full and the others as repeats, but the cursor has to give each
  // one separately before it moves on to 0x1234.
  for (int i = 0; i < 4; i++) EXPECT_EQ(ReadRecordNumber(&c), 3);
  EXPECT_EQ(ReadRecordNumber(&c), 0x1234);
  EXPECT_EQ(ReadRecordNumber(&c), 0);  // the end mark
  EXPECT_EQ(ReadRecordNumber(&c), 0);
  // A byte string claiming more bytes than the record holds is cut at the record's end.
  std::string s("\x00" "FFFF,abc", 9);
  OpenRecordCursor(&c, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int64_t>(s.size()));
  const uint8_t* b;
  EXPECT_EQ(ReadRecordBytes(&c, &b), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 3), "abc");
  EXPECT_EQ(c.left, 0);
}

TEST_F(FileFormatTest, GoldenStyledDocument) {
  MemRef d = StyledDoc();
  std::vector<uint8_t> bytes = Save(d);
  std::string s(bytes.begin(), bytes.end());
  EXPECT_EQ(s.substr(0, 26), Signature());
  EXPECT_EQ(s.substr(s.size() - 26), EndRecord());
  // The count 1C is 28: 17 characters up to and including the return, and 11 after it. Kind byte,
  // count, comma, text and end mark add up to the 33 data bytes.
  EXPECT_NE(s.find(Record(2, 0, std::string("\x00" "1C,Hello bold world\rSecond line\x03", 33))), std::string::npos);
  // Style runs: (0, 0) (6, 1) (10, 0) and the closing entry at 30.
  EXPECT_NE(s.find(Record(4, 4, std::string("\x02" "0\x81\x02" "6\x01" "1\x02" "A\x01" "0\x02" "1E\x01" "0\x03", 17))), std::string::npos);
  std::string golden = std::string(std::getenv("KESTRANE_SOURCE_DIR")) + "/textengine/tests/data/styled.pgf";
  if (std::getenv("KESTRANE_UPDATE_GOLDEN")) {
    // The temporary stream closes at the end of this statement, so the read below sees the
    // complete file. When updating, the comparison is therefore made against the bytes just
    // written.
    std::ofstream(golden, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
  }
  std::ifstream in(golden, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(s, expected) << "golden file " << golden;
}

TEST_F(FileFormatTest, WrittenReadAndWrittenAgainGivesTheSameBytes) {
  MemRef d = StyledDoc();
  {
    DocLock doc(d);
    // A selection away from the start, so that the 3 and 12 found after reading must have come
    // from the file.
    SetSelectionRange(doc.get(), 3, 12);
  }
  std::vector<uint8_t> first = Save(d);
  MemRef e = NewDoc(300);
  ASSERT_EQ(Read(e, first), 0);
  ExpectConsistent(e);
  EXPECT_EQ(Text(e), "Hello bold world\rSecond line");
  {
    DocLock doc(e);
    // Offset 7 lies in the bold run from 6 to 10 and offset 11 behind it. Offset 20, used for the
    // justification, is in the second paragraph, which starts at 17.
    EXPECT_EQ(GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, 7)).styleItems[ITEM_BOLD], 1);
    EXPECT_EQ(GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, 11)).styleItems[ITEM_BOLD], 0);
    EXPECT_EQ(GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, 20)).justification, JUSTIFY_CENTER);
    int32_t a, b;
    GetSelectionRange(doc.get(), &a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 12);
  }
  std::vector<uint8_t> second = Save(e);
  EXPECT_EQ(second, first);
}

TEST_F(FileFormatTest, ReaderRules) {
  // Just two numbers are given; the fields after them read as zeros, as a cursor gives past the
  // end mark.
  std::string docInfo = Record(0, 0, Items({{2, DOC_FILE_VERSION}, {2, 257}}));
  std::string text = Record(2, 0, std::string("\x00" "3,abc\x03", 7));
  // Malformed records give ERR_BAD_DOCUMENT, whereas whole records without an end record give
  // ERR_FILE_FAILED. In the lower-case row the final a of the header is the only thing wrong,
  // since the length 7 is right. The nested rows open a second document with a key 0 record of
  // value 1, and its text xyz must not replace abc.
  struct Case {
    const char* name;
    std::string file;
    EngineErr err;
    std::string text;
  } cases[] = {
      {"signature, info, text", Signature() + docInfo + text + EndRecord(), 0, "abc"},
      {"no signature: key 0 first is accepted", docInfo + text + EndRecord(), 0, "abc"},
      {"first key above 0", text + EndRecord(), ERR_BAD_DOCUMENT, ""},
      {"unknown key skipped", Signature() + Record(777, 0, "\x01" "5\x03") + text + EndRecord(), 0, "abc"},
      {"a nested document's records are skipped", Signature() + docInfo + text + Record(0, 1, Items({{2, DOC_FILE_VERSION}})) +
                                                     Record(2, 0, std::string("\x00" "3,xyz\x03", 7)) + EndRecord(), 0, "abc"},
      {"bytes after the end record are not read", Signature() + text + EndRecord() + "garbage that is no record", 0, "abc"},
      {"bad mark", Record(-1, DOC_FILE_VERSION, std::string("\x01" "1234\x03", 6)) + text, ERR_BAD_DOCUMENT, ""},
      {"lower-case header digit", Signature() + "0002000000070000000a" + std::string("\x00" "3,abc\x03", 7), ERR_BAD_DOCUMENT, ""},
      {"length beyond the file", Signature() + "0002000FFFFF00000000" + std::string("\x00" "3,abc\x03", 7), ERR_BAD_DOCUMENT, ""},
      {"truncated header", Signature() + "00020000", ERR_BAD_DOCUMENT, ""},
      // Cut at a record boundary: every record is whole, the end record missing.
      {"cut after the text record", Signature() + docInfo + text, ERR_FILE_FAILED, ""},
      {"cut after the signature", Signature(), ERR_FILE_FAILED, ""},
      {"cut inside a nested document", Signature() + docInfo + text + Record(0, 1, Items({{2, DOC_FILE_VERSION}})) +
                                           Record(2, 0, std::string("\x00" "3,xyz\x03", 7)), ERR_FILE_FAILED, ""},
      {"empty", "", ERR_NO_DATA, ""},
      {"refused", Signature() + Record(0, 0, Items({{2, DOC_FILE_VERSION}, {2, 257}, {2, 0}, {2, 0x4000}})), ERR_READ_REFUSED, ""},
  };
  for (const Case& c : cases) {
    // A new document for each row, so text from an earlier read cannot satisfy a later one.
    MemRef d = NewDoc();
    EXPECT_EQ(Read(d, Bytes(c.file)), c.err) << c.name;
    // Checked after failed reads too: a refused file must still leave a document whose structures
    // agree.
    ExpectConsistent(d);
    // Text is compared for successful reads alone, so the empty strings in the failing rows are
    // not tested.
    if (!c.err) { EXPECT_EQ(Text(d), c.text) << c.name; }
  }
  // A document standing at an offset inside other data reads from its
  // position to its end record and leaves the position after it.
  std::string whole = Signature() + docInfo + text + EndRecord();
  std::string outer = "leading data" + whole + "trailing data";
  MemRef file = AllocMemRef(&mg, 1, static_cast<int32_t>(outer.size()), 256, false);
  std::memcpy(LockMemRef(file), outer.data(), outer.size());
  UnlockMemRef(file);
  MemRef d = NewDoc();
  // The length of the leading text, which makes this the offset of the signature.
  int32_t pos = 12;
  EXPECT_EQ(ReadDocumentFile(d, &pos, nullptr, 0, MemoryFileRead, file), 0);
  // The reader has to stop right behind the end record, leaving the trailing text unread for
  // whoever owns the outer data.
  EXPECT_EQ(pos, static_cast<int32_t>(12 + whole.size()));
  EXPECT_EQ(Text(d), "abc");
  // The same document cut short inside the outer data is refused.
  SetMemRefSize(file, static_cast<int32_t>(12 + whole.size() - EndRecord().size()));
  // The new size drops the 26-byte end record along with the trailing text, so the data now stops
  // on a record boundary after the text record.
  MemRef cut = NewDoc();
  // Set again because the first read moved it past the document.
  pos = 12;
  EXPECT_EQ(ReadDocumentFile(cut, &pos, nullptr, 0, MemoryFileRead, file), ERR_FILE_FAILED);
  ExpectConsistent(cut);
  DisposeMemRef(file);
}

TEST_F(FileFormatTest, CheckDocumentFileWantsTheSignature) {
  // The last row has the same first four characters as a signature, but it is shorter than a
  // 20-character header.
  for (auto [file, want] : {std::pair{Signature() + EndRecord(), EngineErr(0)},
                            std::pair{std::string("Just a plain text file, long enough to hold a header."), EngineErr(ERR_BAD_DOCUMENT)},
                            std::pair{std::string("FFFF"), EngineErr(ERR_BAD_DOCUMENT)}}) {
    MemRef f = AllocMemRef(&mg, 1, static_cast<int32_t>(file.size()), 16, false);
    std::memcpy(LockMemRef(f), file.data(), file.size()), UnlockMemRef(f);
    EXPECT_EQ(CheckDocumentFile(f, MemoryFileRead, 0), want);
    DisposeMemRef(f);
  }
}

// A file of an older version: the style record carries the device font
// after the colours and the class flags again after L11, and no L12, L13
// or the three short values; the document info lacks the state flags and
// the owner values.
TEST_F(FileFormatTest, OlderVersionsReadTheFieldsTheyCarry) {
  // The signature built below still carries DOC_FILE_VERSION; the older number stands in the info
  // record, as its first field.
  const int32_t version = 0x1000A;
  // Values are listed in the order the reader takes them, so one too many or too few would shift
  // every field behind it.
  std::vector<std::pair<int, int32_t>> info = {{2, version}, {2, 257}, {2, 0x800}, {2, 0x600060}, {2, 0}, {2, 0}, {2, 0}};
  for (int i = 0; i < 4; i++) info.push_back({1, 0});
  for (int i = 0; i < 2; i++) info.push_back({2, -1});
  for (int i = 0; i < 6; i++) info.push_back({2, 0});
  info.push_back({2, 0}), info.push_back({2, 0}), info.push_back({2, 0});  // display scale
  for (int i = 0; i < 4; i++) info.push_back({2, 0});
  std::vector<std::pair<int, int32_t>> style = {{1, 0}};  // insertStyleIndex
  style.push_back({1, 0});                                 // fontIndex
  for (int i = 0; i < 6; i++) style.push_back({1, 0});
  style.push_back({2, 0x1}), style.push_back({2, 0});     // classFlags, namedStyleId
  for (int i = 0; i < 8; i++) style.push_back({1, 0});    // colours
  // Has to be read past but not kept: deviceFont is expected to be 0 at the end. If it were not
  // consumed, the width scale and point size would be taken from the wrong places.
  style.push_back({2, 0x5555});                            // device font of the old machine
  style.push_back({2, 0}), style.push_back({2, 14 << 16}); // widthScale, pointSize
  for (int i = 3; i <= 11; i++) style.push_back({2, 0});
  // Differs from the 0x1 given earlier, so the check for 0x2 below proves that the later value
  // wins.
  style.push_back({2, 0x2});                               // classFlags again
  style.push_back({2, 0});                                 // L22
  style.push_back({2, 2});                                 // useCount
  for (int i = 0; i < 8; i++) style.push_back({2, 0});
  for (int i = 0; i < 32; i++) style.push_back({1, i == ITEM_ITALIC ? 1 : 0});
  style.push_back({2, 0});  // scaledStyleIndex
  std::string file = Signature() + Record(0, 0, Items(info)) + Record(2, 0, std::string("\x00" "2,ok\x03", 6)) +
                     Record(6, 1, Items(style)) + EndRecord();
  MemRef d = NewDoc();
  ASSERT_EQ(Read(d, Bytes(file)), 0);
  ExpectConsistent(d);
  DocLock doc(d);
  EXPECT_EQ(doc->docVersion, DOC_VERSION_NEW);
  EXPECT_TRUE(doc->attributes & DOC_ATTR_SMART_QUOTES);
  StyleRecord s = GetStyleRecord(doc.get(), 0);
  EXPECT_EQ(s.pointSize, 14 << 16);
  EXPECT_EQ(s.classFlags, 0x2u);
  EXPECT_EQ(s.styleItems[ITEM_ITALIC], 1);
  EXPECT_EQ(s.deviceFont, 0u);
}

TEST_F(FileFormatTest, StoredResolutionIsRescaledAndNonsenseResolutionIgnored) {
  MemRef d = NewDoc(300);
  Insert(d, 0, "abc");
  std::vector<uint8_t> bytes = Save(d);
  std::string s(bytes.begin(), bytes.end());
  // Claim the document was laid out at 48 dpi: coordinates double at 96.
  size_t at = s.find("\x02" "600060");
  ASSERT_NE(at, std::string::npos);
  s.replace(at, 7, std::string("\x02" "300030", 7));
  // A width of 10 differs from the saved 300, so the sizes checked below can come only from the
  // file.
  MemRef e = NewDoc(10);
  ASSERT_EQ(Read(e, Bytes(s)), 0);
  {
    DocLock doc(e);
    EngineRect r;
    GetShapeRect(doc->pageArea, 1, &r);
    // The saved width 300 times 96 / 48 gives 600.
    EXPECT_EQ(r.right, 600);
    EXPECT_EQ(r.bottom, 2000);
  }
  s = std::string(bytes.begin(), bytes.end());
  // Starts again from the saved bytes, in which the search above has already found this pattern.
  s.replace(s.find("\x02" "600060"), 7, std::string("\x02" "000000", 7));
  MemRef f = NewDoc(10);
  ASSERT_EQ(Read(f, Bytes(s)), 0);
  DocLock doc(f);
  EngineRect r;
  GetShapeRect(doc->pageArea, 1, &r);
  // A stored resolution of zero gives no usable ratio, so the width stays at the saved 300.
  EXPECT_EQ(r.right, 300);
}

}  // namespace
