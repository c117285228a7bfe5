// Style, paragraph and font tables, run clean-up and the document record's
// starting state.
#include <cstring>

#include "textengine/tests/EngineFixture.h"

namespace {

// Builds small documents and checks how records enter the style and font tables, how equal ones
// are shared, and what clean-up and disposal leave behind. Style tests copy style 0, change a
// field or two and pass the copy to AddStyle, whose index serves the later lookups. Runs,
// companion links and the insertion style name records by index, so the clean-up tests plant such
// indexes and follow them through CleanUpFormats. The document's fields are read under a DocLock.
class StylesTest : public testfix::EngineTest {
 protected:
  // The record is taken by value, so the caller's template stays unchanged and can be reused. The
  // index starts at -1, so an add that fails before assigning it cannot pass for style 0.
  int32_t AddStyle(TextDocRecord* doc, StyleRecord s) {
    int32_t index = -1;
    EXPECT_EQ(RunFramed(&mg, [&] { index = AddStyleRecord(doc, doc, ATTACH_FORMAT, &s); }), 0);
    return index;
  }
};

TEST_F(StylesTest, NewDocumentStartingState) {
  MemRef d = NewDoc();
  DocLock doc(d);
  EXPECT_EQ(doc->textLength, 0);
  EXPECT_EQ(TextBlockCount(doc.get()), 1);
  EXPECT_EQ(GetMemRefSize(doc->styles), 1);
  EXPECT_EQ(GetMemRefSize(doc->paragraphs), 1);
  EXPECT_EQ(GetMemRefSize(doc->fonts), 1);
  EXPECT_EQ(GetStyleRecord(doc.get(), 0).useCount, 2);
  EXPECT_EQ(GetParagraphRecord(doc.get(), 0).useCount, 2);
  StyleRun r;
  GetMemRefElement(doc->styleRuns, 1, &r);
  // Element 1 is the closing run. It must lie beyond the text even when there is none, here at 2
  // for length 0.
  EXPECT_EQ(r.offset, 2);
  EXPECT_EQ(ClampTextOffset(doc.get(), -1), 0);
  EXPECT_EQ(doc->selectionCount, 0);
  // Reads the hooks as an array of pointers, so a hook added later is covered too. This holds only
  // while DocHooks contains nothing but pointers.
  for (size_t k = 0; k < sizeof(DocHooks) / sizeof(void*); k++) EXPECT_NE(reinterpret_cast<void* const*>(&doc->docHooks)[k], nullptr) << k;
}

TEST_F(StylesTest, EqualStylesAreSharedAndNamedIdsNegatedUnlessKept) {
  MemRef d = NewDoc();
  DocLock doc(d);
  StyleRecord s = GetStyleRecord(doc.get(), 0);
  s.useCount = 0;
  EXPECT_EQ(AddStyle(doc.get(), s), 0);
  EXPECT_EQ(GetMemRefSize(doc->styles), 1);
  StyleRecord named = s;
  named.namedStyleId = 5;
  int32_t i = AddStyle(doc.get(), named);
  // Without RECORD_KEEP_NAMED the id 5 is stored as -5, so the lookup of 5 finds nothing. With the
  // flag, id 6 is stored as it is and can be found.
  EXPECT_EQ(GetStyleRecord(doc.get(), i).namedStyleId, -5);
  EXPECT_EQ(LockNamedStyle(doc.get(), 5, nullptr), nullptr);
  named.recordFlags = RECORD_KEEP_NAMED;
  named.namedStyleId = 6;
  int32_t k = AddStyle(doc.get(), named);
  int32_t found = -1;
  ASSERT_NE(LockNamedStyle(doc.get(), 6, &found), nullptr);
  // A successful LockNamedStyle leaves the style table locked, so the caller must unlock it.
  UnlockMemRef(doc->styles);
  EXPECT_EQ(found, k);
  EXPECT_EQ(GetStyleRecord(doc.get(), k).useCount, 1);
}

TEST_F(StylesTest, SmallCapsGetsANinePointCompanion) {
  MemRef d = NewDoc();
  DocLock doc(d);
  StyleRecord s = GetStyleRecord(doc.get(), 0);
  s.styleItems[ITEM_SMALL_CAPS] = -1;
  int32_t i = AddStyle(doc.get(), s);
  StyleRecord added = GetStyleRecord(doc.get(), i);
  // One add stores both records, and the link between them is a table index, which clean-up has to
  // renumber along with the runs.
  StyleRecord companion = GetStyleRecord(doc.get(), added.scaledStyleIndex);
  EXPECT_EQ(companion.pointSize, 9 << 16);
  EXPECT_EQ(companion.styleItems[ITEM_SMALL_CAPS], 0);
}

TEST_F(StylesTest, NamedStyleInvertsItemsMarkedMinusOne) {
  MemRef d = NewDoc();
  DocLock doc(d);
  StyleRecord named = GetStyleRecord(doc.get(), 0);
  named.namedStyleId = 3;
  named.recordFlags = RECORD_KEEP_NAMED;
  named.styleItems[ITEM_ITALIC] = -1;
  named.pointSize = 20 << 16;
  AddStyle(doc.get(), named);
  StyleRecord italic = GetStyleRecord(doc.get(), 0);
  italic.styleItems[ITEM_ITALIC] = -1;  // set
  italic.styleItems[ITEM_NAMED_STYLE] = 3;
  StyleRecord out;
  RunFramed(&mg, [&] { ResolveNamedStyle(doc.get(), &italic, &out, nullptr); });
  // A -1 in the named style inverts the text's own setting: italic set becomes 0. The point size
  // comes from the named style, and the style reference is cleared, since resolving the result
  // again would invert italic back.
  EXPECT_EQ(out.styleItems[ITEM_ITALIC], 0);  // upright
  EXPECT_EQ(out.pointSize, 20 << 16);
  EXPECT_EQ(out.styleItems[ITEM_NAMED_STYLE], 0);
}

TEST_F(StylesTest, CleanUpRemovesUnusedAndRenumbers) {
  MemRef d = NewDoc();
  Insert(d, 0, "abcdef");
  DocLock doc(d);
  std::vector<int32_t> idx;
  for (int k = 1; k <= 4; k++) {
    StyleRecord s = GetStyleRecord(doc.get(), 0);
    // The tag makes the four records differ, so they are not shared, and later tells which old
    // record sits at a new index.
    s.styleItems[30] = static_cast<int16_t>(k);
    idx.push_back(AddStyle(doc.get(), s));
  }
  ASSERT_EQ(GetMemRefSize(doc->styles), 5);
  RunFramed(&mg, [&] {
    AddStyleUse(doc.get(), idx[3], 1);
    SetRunIndexesAt(doc.get(), idx[3], -1, 2);  // style 4 at offset 2; styles 1..3 unused
    CleanUpFormats(doc.get(), FORMAT_STYLES);
  });
  EXPECT_EQ(GetMemRefSize(doc->styles), 2);
  // Offset 3 lies in the run that starts at 2. With styles 1 to 3 gone, old index 4 becomes 1, and
  // the run must follow.
  EXPECT_EQ(RunIndexAt(doc->styleRuns, 3), 1);
  EXPECT_EQ(GetStyleRecord(doc.get(), 1).styleItems[30], 4);
  RunFramed(&mg, [&] { DeleteTextChars(doc.get(), 0, doc->textLength); });
  // Even without text the list keeps two entries, the first run and the closing one.
  EXPECT_EQ(GetMemRefSize(doc->styleRuns), 2);
}

// Unused records between used ones: every index that names a kept record (runs, scaled companions,
// the insertion style) still names the same record afterwards.
TEST_F(StylesTest, CleanUpKeepsEveryIndexOnItsRecordWhenGapsAreRemoved) {
  MemRef d = NewDoc();
  Insert(d, 0, "abcdef");
  DocLock doc(d);
  std::vector<int32_t> idx;
  for (int k = 1; k <= 6; k++) {
    StyleRecord s = GetStyleRecord(doc.get(), 0);
    s.styleItems[30] = static_cast<int16_t>(k);
    idx.push_back(AddStyle(doc.get(), s));
  }
  RunFramed(&mg, [&] {
    AddStyleUse(doc.get(), idx[1], 1);
    SetRunIndexesAt(doc.get(), idx[1], -1, 1);  // style 2 at offset 1
    AddStyleUse(doc.get(), idx[3], 1);
    SetRunIndexesAt(doc.get(), idx[3], -1, 3);  // style 4 at offset 3
  });
  {
    // The lock has its own block, so the table is unlocked before CleanUpFormats changes its size.
    MemLock lock(doc->styles);
    lock.as<StyleRecord>()[idx[3]].scaledStyleIndex = idx[1];
  }
  doc->insertStyleIndex = static_cast<uint16_t>(idx[4]);  // style 5: unused but the insertion style
  RunFramed(&mg, [&] { CleanUpFormats(doc.get(), FORMAT_STYLES); });
  // Records 1, 3 and 6 go. Closing the gaps moves record 2 down by one place but 4 and 5 by two,
  // so one shift for all indexes would not do.
  ASSERT_EQ(GetMemRefSize(doc->styles), 4);  // 0, 2, 4, 5
  auto item = [&](int32_t i) { return GetStyleRecord(doc.get(), i).styleItems[30]; };
  EXPECT_EQ(item(RunIndexAt(doc->styleRuns, 1)), 2);
  EXPECT_EQ(item(RunIndexAt(doc->styleRuns, 3)), 4);
  EXPECT_EQ(item(GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, 3)).scaledStyleIndex), 2);
  EXPECT_EQ(item(doc->insertStyleIndex), 5);
}

TEST_F(StylesTest, FontNamesCompareByForm) {
  FontRecord a{}, b{}, c{};
  SetFontFaceName(&a, "Arial");
  std::strcpy(reinterpret_cast<char*>(b.faceName), "Arial");
  // The flag marks a name stored as a plain zero-ended string. It must equal the same name in the
  // form SetFontFaceName writes, while a change of case makes names differ.
  b.fontFlags = 0x1;
  SetFontFaceName(&c, "arial");
  EXPECT_TRUE(FontNamesEqual(&a, &b));
  EXPECT_FALSE(FontNamesEqual(&a, &c));
  MemRef d = NewDoc();
  DocLock doc(d);
  FontRecord empty{};
  // A font without a name is refused with -1 and gets no table entry.
  EXPECT_EQ(AddFontRecord(doc.get(), &empty), -1);
  int32_t i = AddFontRecord(doc.get(), &a);
  EXPECT_EQ(AddFontRecord(doc.get(), &b), i);
}

TEST_F(StylesTest, DocumentAttributeAndScaleRules) {
  MemRef d = NewDoc();
  EXPECT_EQ(SetDocAttributes(d, DOC_ATTR_LAZY_LAYOUT), 1);
  EXPECT_EQ(GetDocAttributes(d) & 0x40000003u, 0x40000003u);
  {
    DocLock doc(d);
    doc->drawOrigin = EnginePoint{5, 5};
  }
  SetDocAttributes(d, GetDocAttributes(d) | DOC_ATTR_FIXED_ORIGIN);
  {
    DocLock doc(d);
    // The origin is moved again with the attribute already on, so only the second call can be what
    // zeroes it.
    doc->drawOrigin = EnginePoint{5, 5};
  }
  SetDocAttributes(d, GetDocAttributes(d));  // already set: still resets the origin
  {
    DocLock doc(d);
    EXPECT_EQ(doc->drawOrigin.v, 0);
  }
  EngineScale scale{0, 0, 0x00010001};
  SetDisplayScale(d, &scale, 0);
  EngineScale back;
  GetDisplayScale(d, &back);
  EXPECT_EQ(back.scaleWord, 0x00010001);
  DocLock doc(d);
  // The word 0x00010001, both halves 1, is kept as 0, and GetDisplayScale turns it back. Code that
  // reads the field directly must expect the 0.
  EXPECT_EQ(doc->displayScale.scaleWord, 0);
  Insert(d, 0, "abc");
  EXPECT_EQ(ClampTextOffset(doc.get(), 5), 3);
}

TEST_F(StylesTest, DisposingASharedPortDocumentLeavesTheEnginePort) {
  uint32_t before = CountMemRefs(&mg);
  MemRef d = CreateScratchDocument(&g);
  ASSERT_NE(d, nullptr);
  {
    DocLock doc(d);
    // The test never disposes the nested document itself, so the count returns to its old value
    // only if disposing the outer one takes it along.
    doc->nestedDocs[0] = CreateScratchDocument(&g);
  }
  DisposeTextDocument(d);
  EXPECT_EQ(CountMemRefs(&mg), before);
  EXPECT_NE(g.defaultPort.savedStates, nullptr);
  EXPECT_NE(g.defaultPort.visRegion, nullptr);
}

}  // namespace
