// Character positions and the two-entry position cache.
#include "textengine/measure.h"
#include "textengine/tests/EngineFixture.h"

namespace {

// Checks the positions measured for a text block and what the cache holds afterwards. Positions
// copies the locked array out and, by measuring, fills the cache, so the cache tests call it
// before looking with FindCacheEntry.
class MeasureTest : public testfix::EngineTest {
 protected:
  std::vector<int32_t> Positions(TextDocRecord* doc, int32_t blockIndex) {
    TextBlock b = GetTextBlock(doc, blockIndex);
    MemRef pos;
    int32_t* p = GetBlockPositions(doc, &b, &pos, nullptr);
    // A block of n characters has n + 1 positions, so "abc" gives four. The copy comes before the
    // unlock because p points into the locked block.
    std::vector<int32_t> out(p, p + (b.end - b.begin) + 1);
    UnlockMemRef(pos);
    return out;
  }
};

TEST_F(MeasureTest, EmptyBlockHasOnePosition) {
  MemRef d = NewDoc();
  DocLock doc(d);
  EXPECT_EQ(Positions(doc.get(), 0), std::vector<int32_t>{0});
}

TEST_F(MeasureTest, HiddenTextHasNoWidthWhenHidden) {
  MemRef d = NewDoc(200, DOC_ATTR_HIDE_HIDDEN);
  Insert(d, 0, "abc");
  DocLock doc(d);
  StyleRecord hidden = GetStyleRecord(doc.get(), 0);
  hidden.styleItems[ITEM_HIDDEN] = 1;
  RunFramed(&mg, [&] {
    int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &hidden);
    AddStyleUse(doc.get(), index, 1);
    SetRunIndexesAt(doc.get(), index, -1, 0);
    CleanUpFormats(doc.get(), FORMAT_STYLES);
  });
  // Positions measured while the text was still visible must not be found in the cache.
  ClearLineCaches(doc.get());
  EXPECT_EQ(Positions(doc.get(), 0), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(MeasureTest, ThirdBlockReplacesTheFarthestEntry) {
  MemRef d = NewDoc();
  g.blockLimit = 10;
  std::string text;
  for (int i = 0; i < 6; i++) text += "abcdefgh\r";
  Insert(d, 0, text);
  DocLock doc(d);
  RunFramed(&mg, [&] { RebalanceTextBlocks(doc.get()); });
  ASSERT_GE(TextBlockCount(doc.get()), 4);
  ClearLineCaches(doc.get());
  TextBlock b0 = GetTextBlock(doc.get(), 0), b1 = GetTextBlock(doc.get(), 1), b3 = GetTextBlock(doc.get(), 3);
  Positions(doc.get(), 0);
  Positions(doc.get(), 1);
  // Blocks 0 and 1 hold both entries, so block 3 needs one of them: 0 is three blocks away and 1
  // only two, so 0 goes.
  Positions(doc.get(), 3);
  EXPECT_EQ(FindCacheEntry(doc.get(), &b0, nullptr, nullptr, true), nullptr);  // farthest from block 3
  EXPECT_NE(FindCacheEntry(doc.get(), &b1, nullptr, nullptr, true), nullptr);
  EXPECT_NE(FindCacheEntry(doc.get(), &b3, nullptr, nullptr, true), nullptr);
}

// The expected values fit 32500 / points with a ceiling of 3250: 100 points gives 325, 12 gives
// 2708, while 2 would give 16250 and is capped. Size 0 counts as 12 points.
TEST_F(MeasureTest, ChunkLengthFollowsThePointSize) {
  struct Case {
    Fixed size;
    int32_t chunk;
  } cases[] = {{1 << 16, 3250}, {12 << 16, 2708}, {0, 2708}, {2 << 16, 3250}, {100 << 16, 325}};
  for (const Case& c : cases) {
    StyleRecord s{};
    s.pointSize = c.size;
    EXPECT_EQ(MeasureChunkLength(&s), c.chunk) << (c.size >> 16);
  }
}

TEST_F(MeasureTest, DeletingPatchesTheCache) {
  MemRef d = NewDoc();
  Insert(d, 0, "abcdef");
  {
    DocLock doc(d);
    Positions(doc.get(), 0);
  }
  Delete(d, 1, 2);
  DocLock doc(d);
  TextBlock b = GetTextBlock(doc.get(), 0);
  // The test does not measure again after the deletion, so this is the earlier entry, adjusted.
  MemRef cached = FindCacheEntry(doc.get(), &b, nullptr, nullptr, true);
  ASSERT_NE(cached, nullptr);
  MemLock p(cached);
  EXPECT_EQ(std::vector<int32_t>(p.as<int32_t>(), p.as<int32_t>() + 5), (std::vector<int32_t>{0, 10, 20, 30, 40}));
}

}  // namespace
