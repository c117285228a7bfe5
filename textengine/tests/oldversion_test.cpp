// Document files of older versions: the same small document (two styles,
// two paragraph formats, two fonts, a selection and page settings) written
// item by item as each older version lays its records out, read back with
// the fields each version carries, then saved again in the current version.
// The files are built here from the record tables of the format, not by the
// engine's writer, so a reader that takes a field a version does not carry
// (or misses one it does) shifts everything after it and the checks fail.
#include <cstdio>
#include <fstream>

#include "textengine/embed.h"
#include "textengine/tests/FileFixture.h"
#include "platform/win32/windows.h"

using namespace testfix;

namespace {

constexpr int32_t kVersions[] = {7, 9, 0x100, 0x101, 0x10000, 0x1000A, 0x1000B, 0x1000C, 0x1000D, 0x1000E, 0x1000F, 0x10010, 0x10011, 0x10012,
                                 0x10013};

const char kText[] = "Old text\rSecond para";
constexpr int32_t kTextLength = sizeof(kText) - 1;

// Items of one record: numbers of kind 1 or 2 and byte strings.
class Items {
 public:
  explicit Items(MemoryGlobals* mg) : data_(AllocMemRef(mg, 1, 0, 64, false)) {}
  ~Items() { DisposeMemRef(data_); }
  Items& n1(int32_t v) { return PutRecordNumber(data_, 1, v), *this; }
  Items& n2(int32_t v) { return PutRecordNumber(data_, 2, v), *this; }
  Items& zeros2(int n) {
    for (int i = 0; i < n; i++) n2(0);
    return *this;
  }
  Items& zeros1(int n) {
    for (int i = 0; i < n; i++) n1(0);
    return *this;
  }
  Items& rect(int32_t t, int32_t l, int32_t b, int32_t r) { return n2(t).n2(l).n2(b).n2(r); }
  Items& bytes(const void* p, int32_t n) { return PutRecordBytes(data_, p, n), *this; }
  // A 32-bit value that files of version 0x1000B exactly hold as a byte string.
  Items& n2OrBytes(int32_t version, int32_t v) { return version == 0x1000B ? bytes(&v, 4) : n2(v); }
  std::string Finish() {
    FinishRecordData(data_);
    std::string s(static_cast<size_t>(GetMemRefSize(data_)), '\0');
    std::memcpy(s.data(), LockMemRef(data_), s.size());
    UnlockMemRef(data_);
    return s;
  }

 private:
  MemRef data_;
};

std::string Record(int16_t key, uint32_t value, const std::string& data) {
  char h[21];
  std::snprintf(h, sizeof h, "%04X%08X%08X", static_cast<uint16_t>(key), static_cast<unsigned>(data.size()), value);
  return std::string(h, 20) + data;
}

struct StyleSpec {
  int16_t font;
  int32_t pointSize;
  bool bold;
  uint16_t red;
  int32_t object = 0;  // the number of the object the style stands for (L21)
};
struct ParaSpec {
  int16_t justification;
  int32_t leftIndent, minLineHeight, tabPosition, tabSpacing;
  int16_t flags;
};

class OldVersionTest : public FileTest {
 protected:
  std::string DocInfo(int32_t v) {
    Items it(&mg);
    it.n2(v).n2(257).n2(DOC_ATTR_SMART_QUOTES);
    if (v > 0x1000A) it.n2(0x100);  // state flags: a bit that only these versions carry
    if (v > 0x1000F) it.n2(0).n2(0).n2(0);
    it.n2(96 << 16 | 96).n2(-1).n2(0).n2(0);  // resolution, tab base, two values
    it.zeros1(4).n2(0).n2(0);                 // scroll units and extra, align mask
    it.zeros2(4).zeros2(2);                   // anchor and extend ranges, scroll position
    it.n2(0).n2(0).n2(0);                     // display scale
    it.rect(0, 0, 0, 0);                      // document bounds
    it.n1(0xFFFF).n1(0xFFFF).n1(0xFFFF).n1(0).n2(0).n2(0);  // page colour, port scaling origin
    it.n2(1).n2(0).n2(0).n2(0).n2(0).n2(0);                 // direction, three values, visible origin
    return Record(FILE_KEY_DOC_INFO, 0, it.Finish());
  }
  std::string Styles(int32_t v, const std::vector<StyleSpec>& styles) {
    Items it(&mg);
    it.n1(0);  // insertStyleIndex
    for (const StyleSpec& s : styles) {
      it.n1(s.font).n1(0).n1(0).n1(8).n1(2).n1(0).n1(0);
      it.n2(v < 0x1000B ? 0x1 : 0x2).n2(0);  // class flags (older files carry them again below)
      it.n1(s.red).n1(0).n1(0).n1(0).n1(0xFFFF).n1(0xFFFF).n1(0xFFFF).n1(0);
      if (v < 0x1000B) it.n2(0x5555);  // the writing machine's device font
      it.n2(0).n2(s.pointSize).zeros2(9);  // L1 to L11
      if (v < 0x1000B) it.n2(0x2);
      if (v > 0x1000F) it.n2(0);   // L12
      it.n2OrBytes(v, 0);          // L22
      it.n2(1);                    // use count
      it.zeros2(7).n2(s.object);   // L14 to L21
      const int items = v < 257 ? 16 : 32;
      for (int i = 0; i < items; i++) it.n1(i == ITEM_BOLD && s.bold ? 1 : 0);
      if (v > 0xFFFF) it.n2(0);
      if (v > 0x1000F) it.n2(0).n1(0).n1(0).n1(0);
    }
    return Record(FILE_KEY_STYLES, static_cast<uint32_t>(styles.size()), it.Finish());
  }
  std::string Paragraphs(int32_t v, const std::vector<ParaSpec>& pars) {
    Items it(&mg);
    for (const ParaSpec& p : pars) {
      it.n1(p.justification).n1(0).n1(0);
      it.n2(p.leftIndent).n2(0).n2(0);
      it.n2(0).n2(0).n2(0);
      if (v > 0x1000A) it.n2(p.minLineHeight);
      it.zeros2(8);
      if (v > 0x1000F) it.n1(0);
      it.n2OrBytes(v, 0);
      it.n2(1);
      it.zeros2(8);
      it.n1(1);  // one tab stop: kind, position, leader, reference
      it.n2(TAB_RIGHT).n2(p.tabPosition).n2(0).n2OrBytes(v, 0);
      if (v > 7) it.n2(p.tabSpacing);
      if (v > 0x1000B) it.n1(p.flags);
      if (v > 0x1000F) it.n2(0).n1(0).n1(0).n1(0);
    }
    return Record(FILE_KEY_PARAGRAPHS, static_cast<uint32_t>(pars.size()), it.Finish());
  }
  std::string Fonts(int32_t v, const std::vector<std::string>& faces) {
    Items it(&mg);
    for (const std::string& face : faces) {
      uint8_t name[64] = {static_cast<uint8_t>(face.size())};  // a length byte, then the name
      std::memcpy(name + 1, face.data(), face.size());
      it.bytes(name, 64);
      if (v > 0x1000D) it.bytes(name, 64);
      it.n1(0).n1(0).n1(0).n1(0);
      if (v > 0x1000F) it.n2(1252);
      it.n2(0x0409);         // language
      it.n2OrBytes(v, 0);    // auxFontLong2
      it.zeros2(8);          // device settings
      if (v >= 256) it.n2(257).n1(0);
    }
    return Record(FILE_KEY_FONTS, static_cast<uint32_t>(faces.size()), it.Finish());
  }
  std::string Runs(int16_t key, const std::vector<std::pair<int32_t, int32_t>>& runs) {
    Items it(&mg);
    for (auto [offset, index] : runs) it.n2(offset).n1(index);
    return Record(key, static_cast<uint32_t>(runs.size()), it.Finish());
  }
  std::string Selection(int32_t v) {
    Items it(&mg);
    it.n2(5).n2(0).n2(0).n2(0).n2(0).n1(0).n2(50);
    if (v > 9) it.n2(50);
    it.n1(0);
    return Record(FILE_KEY_SELECTION, 1, it.Finish());
  }
  std::string PageInfo(int32_t v) {
    Items it(&mg);
    it.n2(PAGE_STRETCH).n1(0).n2(0);
    it.n2(12).n2(0).rect(0, 0, 0, 0).rect(0, 0, 0, 0);
    it.n1(0).n2(0);
    it.zeros2(8);
    it.n2(0).n1(2).n1(3);  // line limit, widow and orphan lines
    if (v >= 0x10010) {
      it.n2(0).n1(0).n1(0).rect(0, 0, 0, 0);
      it.zeros1(5).zeros2(3).zeros1(4).zeros2(2).zeros1(3).zeros2(2).zeros2(20);
    }
    if (v >= 0x10011) it.zeros2(8);
    return Record(FILE_KEY_PAGE_INFO, 0, it.Finish());
  }
  std::string Shape(int16_t key, int32_t width) {
    Items it(&mg);
    it.rect(0, 0, 1000, width);
    return Record(key, 1, it.Finish());
  }
  // A picture object's key-20 record as the version lays it out: no version
  // number and no border bytes before 0x1000C.
  std::string PictureRecord(int32_t v, int32_t number, const std::vector<uint8_t>& dib, const int32_t (&extra)[6]) {
    Items it(&mg);
    it.n2(number);
    if (v >= 0x1000C) it.n1(3);
    it.n2(5).n2(8).n2(8).n2(2).n2(0x77).n2(static_cast<int32_t>(dib.size())).n2(0x21).n2(1);
    it.n1(1).n1(1).n1(2).n1(2);
    uint8_t inlineBytes[44] = {'p', 'i', 'c'};
    it.bytes(inlineBytes, 44);
    const uint8_t border[14] = {1, 4, 2, 0};
    if (v >= 0x1000C) it.bytes(border, 14);
    it.bytes(dib.data(), static_cast<int32_t>(dib.size()));
    it.bytes(nullptr, 0);  // no owner data
    it.n1(extra[0]).n1(extra[1]).n2(extra[2]).n2(extra[3]).n2(extra[4]).n2(extra[5]);
    return Record(FILE_KEY_EMBED_DATA, static_cast<uint32_t>(number), it.Finish());
  }
  // The whole file of the given version.
  std::string OldFile(int32_t v) {
    std::string sig = Record(FILE_KEY_SIGNATURE, static_cast<uint32_t>(v), std::string("\x01" "77AA\x03", 6));
    std::string text = Record(FILE_KEY_TEXT, 0, std::string("\x00", 1) + "14," + kText + "\x03");
    std::string end = Record(FILE_KEY_END, static_cast<uint32_t>(v), std::string("\x01" "77AA\x03", 6));
    return sig + DocInfo(v) + text + Runs(FILE_KEY_STYLE_RUNS, {{0, 0}, {4, 1}, {8, 0}, {kTextLength + 2, 0}}) +
           Runs(FILE_KEY_PARA_RUNS, {{0, 0}, {9, 1}, {kTextLength + 2, 0}}) +
           Styles(v, {{0, 12 << 16, false, 0}, {1, 14 << 16, true, 0xFFFF}}) +
           Paragraphs(v, {{JUSTIFY_LEFT, 0, 5, 100, 36, 0}, {JUSTIFY_CENTER, 20, 5, 150, 48, PAR_NEW_AREA}}) +
           Fonts(v, {"Times New Roman", "Arial"}) + Shape(FILE_KEY_VIS_AREA, 300) + Shape(FILE_KEY_PAGE_AREA, 300) + Selection(v) +
           PageInfo(v) + end;
  }

  // What every version must give, and what only some versions carry.
  void ExpectOldDocument(MemRef d, int32_t v, const ParagraphRecord& fresh, uint32_t freshState) {
    SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << v);
    EXPECT_EQ(Text(d), kText);
    ExpectConsistent(d);
    DocLock doc(d);
    EXPECT_EQ(doc->docVersion, DOC_VERSION_NEW);
    EXPECT_TRUE(doc->attributes & DOC_ATTR_SMART_QUOTES);
    EXPECT_EQ(doc->stateFlags & 0x100u, v > 0x1000A ? 0x100u : (freshState & 0x100u));
    // Styles by their runs: "Old " plain 12 point, "text" bold 14 point in red in the second font.
    StyleRecord plain = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, 0));
    StyleRecord bold = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, 5));
    EXPECT_EQ(plain.pointSize, 12 << 16);
    EXPECT_EQ(plain.styleItems[ITEM_BOLD], 0);
    EXPECT_EQ(bold.pointSize, 14 << 16);
    EXPECT_EQ(bold.styleItems[ITEM_BOLD], 1);
    EXPECT_EQ(bold.textColor.red, 0xFFFF);
    EXPECT_EQ(bold.classFlags & 0xF, 0x2u);
    EXPECT_EQ(bold.deviceFont, 0u);
    for (int i = 0; i < 32; i++)
      if (i != ITEM_BOLD) { EXPECT_EQ(bold.styleItems[i], 0) << "item " << i; }
    EXPECT_EQ(RunIndexAt(doc->styleRuns, 9), RunIndexAt(doc->styleRuns, 0));
    ASSERT_LT(bold.fontIndex, GetMemRefSize(doc->fonts));
    FontRecord arial;
    GetMemRefElement(doc->fonts, bold.fontIndex, &arial);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arial.faceName + 1), arial.faceName[0]), "Arial");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arial.altFaceName + 1), arial.altFaceName[0]), v > 0x1000D ? "Arial" : "");
    EXPECT_EQ(arial.languageInfo & 0xFFFF, 0x0409);
    // Paragraphs: the second is centred, indented, with a right tab at 150.
    ParagraphRecord first = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, 0));
    ParagraphRecord second = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, 12));
    EXPECT_EQ(first.justification, JUSTIFY_LEFT);
    EXPECT_EQ(second.justification, JUSTIFY_CENTER);
    EXPECT_EQ(second.leftIndent, 20);
    ASSERT_EQ(second.tabCount, 1);
    EXPECT_EQ(second.tabStops[0].tabKind, TAB_RIGHT);
    EXPECT_EQ(second.tabStops[0].tabPosition, 150);
    EXPECT_EQ(second.tabStops[0].tabLeader, 0);
    EXPECT_EQ(second.defaultTabSpacing, v > 7 ? 48 : fresh.defaultTabSpacing);
    EXPECT_EQ(second.minLineHeight, v > 0x1000A ? 5 : 0);
    EXPECT_EQ(second.paragraphFlags & PAR_NEW_AREA, v > 0x1000B ? PAR_NEW_AREA : 0);
    // Selection and page settings.
    SelectionPoint p;
    GetMemRefElement(doc->selection, 0, &p);
    EXPECT_EQ(p.offset, 5);
    EXPECT_EQ(doc->pageInfo.widowLines, 2);
    EXPECT_EQ(doc->pageInfo.orphanLines, 3);
    EXPECT_EQ(doc->pageInfo.pageGapV, 12);
  }
};

TEST_F(OldVersionTest, EveryOlderVersionReadsItsFieldsAndSavesAsTheCurrentVersion) {
  ParagraphRecord fresh;
  uint32_t freshState;
  {
    MemRef probe = NewDoc();
    DocLock doc(probe);
    fresh = GetParagraphRecord(doc.get(), 0);
    freshState = doc->stateFlags;
  }
  for (int32_t v : kVersions) {
    MemRef d = NewDoc();
    ASSERT_EQ(Read(d, Bytes(OldFile(v))), 0) << std::hex << v;
    ExpectOldDocument(d, v, fresh, freshState);
    // Saved again, the file is of the current version and reads back the same.
    std::vector<uint8_t> saved = Save(d);
    std::string s(saved.begin(), saved.end());
    EXPECT_EQ(s.substr(0, 20), "FFFF0000000600010012");
    EXPECT_EQ(s.substr(26, 4), "0000");  // key 0 follows the signature
    EXPECT_EQ(s.substr(46 + 1, 5), "10012");  // its first number: the version
    MemRef again = NewDoc();
    ASSERT_EQ(Read(again, saved), 0);
    ExpectOldDocument(again, v, fresh, freshState);  // the same fields, now carried over
    std::vector<uint8_t> savedAgain = Save(again);
    size_t same = 0;
    while (same < saved.size() && same < savedAgain.size() && saved[same] == savedAgain[same]) same++;
    EXPECT_EQ(same, saved.size()) << "the second save differs from byte " << same << " of " << saved.size() << ": "
                                  << s.substr(same > 40 ? same - 40 : 0, 60);
  }
}

// An 8 x 8 bitmap in one grey, as a packed device-independent bitmap.
std::vector<uint8_t> GreyDib() {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(h);
  h.biWidth = 8;
  h.biHeight = 8;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  std::vector<uint8_t> out(sizeof(h) + 8 * 24, 0x80);
  std::memcpy(out.data(), &h, sizeof(h));
  return out;
}

// A picture in a file of any version reads whole (not as a damaged object):
// files before 0x1000C carry neither the object's version nor its border
// bytes. The picture's extra values come back, are written again (16-bit
// ones as 16-bit items), and a second read and save give the same bytes.
TEST_F(OldVersionTest, PicturesOfEveryVersionReadWholeWithTheirExtraValues) {
  RegisterEmbedHandler(&g, nullptr, nullptr);
  const std::vector<uint8_t> dib = GreyDib();
  const int32_t extra[6] = {-3, 7, 70000, -5, 11, 120000};
  auto save = [&](MemRef d) {
    MemRef file = AllocMemRef(&mg, 1, 0, 256, false);
    int32_t pos = 0;
    EngineErr e = SaveDocumentFile(d, &pos, nullptr, 0, MemoryFileWrite, file, 0);
    if (!e) e = WriteEmbeds(d, &pos, MemoryFileWrite, file);
    if (!e) e = WriteEndRecord(d, &pos, MemoryFileWrite, file);
    EXPECT_EQ(e, 0);
    std::vector<uint8_t> out(static_cast<size_t>(GetMemRefSize(file)));
    std::memcpy(out.data(), LockMemRef(file), out.size());
    UnlockMemRef(file);
    DisposeMemRef(file);
    return out;
  };
  auto expectPicture = [&](MemRef d, bool border) {
    DocLock doc(d);
    std::vector<EmbedPlace> objects = ListEmbeds(doc.get(), 0, doc->textLength);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].offset, 15);
    const EmbedRecord* r = MemRefAt<EmbedRecord>(objects[0].record, 0);
    EXPECT_EQ(r->embedSpare, 0) << "read as damaged";
    EXPECT_EQ(r->embedKind, 5u);
    EXPECT_EQ(r->embedHeight, 8);
    EXPECT_EQ(r->embedAux, 0x77);
    EXPECT_EQ(r->embedCreateValue, 0x21);
    EXPECT_EQ(r->embedMargins[3], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->embedInline)), "pic");
    EXPECT_EQ(r->embedBorder[0], border ? 1 : 0);
    EXPECT_EQ(r->embedBorder[1], border ? 4 : 0);
    for (int i = 0; i < 6; i++) EXPECT_EQ(r->embedExtra[i], extra[i]) << "extra value " << i;
    ASSERT_NE(r->embedData, nullptr);
    EXPECT_EQ(GetMemRefByteSize(r->embedData), static_cast<int32_t>(dib.size()));
  };
  for (int32_t v : {0x10000, 0x1000B, 0x1000C, 0x10013}) {
    SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << v);
    std::string file = OldFile(v);
    // The characters "co" (15 and 16) stand for object 3, the third style.
    const std::string styles = Styles(v, {{0, 12 << 16, false, 0}, {1, 14 << 16, true, 0xFFFF}});
    const std::string runs = Runs(FILE_KEY_STYLE_RUNS, {{0, 0}, {4, 1}, {8, 0}, {kTextLength + 2, 0}});
    const std::string end = file.substr(file.size() - 26);
    file = file.substr(0, file.size() - 26);
    file.replace(file.find(styles), styles.size(),
                 Styles(v, {{0, 12 << 16, false, 0}, {1, 14 << 16, true, 0xFFFF}, {0, 12 << 16, false, 0, 3}}));
    file.replace(file.find(runs), runs.size(),
                 Runs(FILE_KEY_STYLE_RUNS, {{0, 0}, {4, 1}, {8, 0}, {15, 2}, {17, 0}, {kTextLength + 2, 0}}));
    file += PictureRecord(v, 3, dib, extra) + end;
    MemRef d = NewDoc();
    ASSERT_EQ(Read(d, Bytes(file)), 0);
    expectPicture(d, v >= 0x1000C);
    std::vector<uint8_t> saved = save(d);
    MemRef again = NewDoc();
    ASSERT_EQ(Read(again, saved), 0);
    expectPicture(again, v >= 0x1000C);
    EXPECT_EQ(save(again), saved);
  }
}

// The version word of a file's document-info record decides the fields;
// the signature's value does not: an old file with a current signature
// still reads as the old version.
TEST_F(OldVersionTest, TheDocumentInfoVersionDecidesNotTheSignature) {
  std::string file = OldFile(0x1000A);
  std::snprintf(&file[12], 9, "%08X", DOC_FILE_VERSION);
  file[20] = '\x01';  // snprintf's terminator overwrote the signature's first data byte
  MemRef d = NewDoc();
  ParagraphRecord fresh;
  uint32_t freshState;
  {
    DocLock doc(d);
    fresh = GetParagraphRecord(doc.get(), 0);
    freshState = doc->stateFlags;
  }
  ASSERT_EQ(Read(d, Bytes(file)), 0);
  ExpectOldDocument(d, 0x1000A, fresh, freshState);
}

}  // namespace
