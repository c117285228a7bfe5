// Text storage against a plain string: random inserts, deletes and
// rebalances with fixed seeds, and a checker of the block, line and run
// invariants after every step; the split rules of full blocks.
#include <random>

#include "textengine/measure.h"
#include "textengine/tests/EngineFixture.h"

namespace {

using testfix::EngineTest;

// Applies each random edit to a document and to a std::string, then lets CheckInvariants compare
// the two and walk the blocks, both run lists and the line caches. The checker returns its first
// fault as text, so a failing assert can print it with the seed and step that repeat it. Blocks
// and runs use document offsets, while line starts count from their block. Several tests change
// g.blockLimit after NewDoc to control when blocks split; the others set up one edit and check its
// exact result.
class TextStoreTest : public EngineTest {
 protected:
  // Checks every invariant of blocks, lines and runs; answers a description
  // of the first fault, or "".
  std::string CheckInvariants(MemRef ref, const std::string& model) {
    DocLock d(ref);
    TextDocRecord* doc = d.get();
    if (doc->textLength != static_cast<int32_t>(model.size())) return "text length";
    int32_t n = TextBlockCount(doc);
    if (n < 1) return "no block";
    // The offset where the next block must begin. Comparing it with each begin and moving it to
    // each end proves that the blocks cover the text without gap or overlap.
    int32_t expect = 0;
    for (int32_t i = 0; i < n; i++) {
      TextBlock b = GetTextBlock(doc, i);
      if (b.begin != expect) return "block " + std::to_string(i) + " begins at " + std::to_string(b.begin);
      if (b.end < b.begin) return "negative block";
      // An empty block is allowed only as the sole block, which is how an empty document is
      // stored.
      if (b.end == b.begin && n > 1) return "empty block among others";
      if (b.end - b.begin > MAX_BLOCK_CHARS) return "block over the line-start limit";
      if (GetMemRefSize(b.text) != b.end - b.begin) return "text store size";
      // Line records mean something only once the block is laid out.
      std::vector<LineRecord> lines;
      if ((b.blockFlags & BLOCK_LAID_OUT) && !(b.blockFlags & BLOCK_REBUILD)) lines = GetBlockLines(doc, i);
      int32_t prev = -1;
      for (const LineRecord& l : lines) {
        if (l.lineStart > b.end - b.begin) return "line start beyond block";
        // Equal starts pass, as does a start exactly at the block's end; only a step backwards is
        // a fault.
        if (l.lineStart < prev) return "line starts out of order";
        prev = l.lineStart;
      }
      expect = b.end;
    }
    if (expect != doc->textLength) return "last block end";
    std::string text(model.size(), '\0');
    GetTextChars(doc, 0, doc->textLength, reinterpret_cast<uint8_t*>(text.data()));
    if (text != model) return "text differs";
    for (MemRef runs : {doc->styleRuns, doc->paragraphRuns}) {
      int32_t rn = GetMemRefSize(runs);
      if (rn < 2) return "run list too short";
      MemLock lock(runs);
      const StyleRun* r = lock.as<StyleRun>();
      if (r[0].offset != 0) return "first run not at 0";
      // The loop leaves out the closing run, which has its own rules: it lies past the end and
      // repeats the index of the run before it. For 10 characters, offsets 0, 4 and 12 pass if the
      // first two indexes differ and the last two agree.
      for (int32_t k = 1; k < rn - 1; k++) {
        if (r[k].offset <= r[k - 1].offset) return "empty or unordered run";
        if (r[k].index == r[k - 1].index) return "neighbouring runs share an index";
        if (r[k].offset >= doc->textLength) return "run at or past the end";
      }
      if (r[rn - 1].offset <= doc->textLength) return "sentinel not past the end";
      if (r[rn - 1].index != r[rn - 2].index) return "sentinel index";
    }
    // A cached block's positions match a fresh measurement.
    for (const LineCacheEntry& e : doc->lineCaches) {
      // A negative begin marks an entry that is not in use.
      if (e.cacheBegin < 0) continue;
      int32_t bi = FindTextBlockIndex(doc, e.cacheBegin);
      TextBlock b = GetTextBlock(doc, bi);
      // An entry that no longer starts at a block's begin is skipped; one that does must also
      // agree on the end.
      if (b.begin != e.cacheBegin) continue;
      if (e.cacheEnd != b.end) return "cache end";
      MemLock p(e.positions), t(b.text);
      const int32_t* pos = p.as<int32_t>();
      int32_t x = 0;
      for (int32_t k = 0; k < b.end - b.begin; k++) {
        // Position k is the sum of the widths before character k, so the first is 0. Adding the
        // width after the comparison keeps that order.
        if (pos[k] != x) return "cached position";
        x += testfix::FixedWidthOf(&g, t.as<uint8_t>()[k]);
      }
    }
    return "";
  }
};

TEST_F(TextStoreTest, RandomEditsMatchStringModel) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    MemRef d = NewDoc();
    g.blockLimit = 64;  // small blocks, so splits and merges happen often
    std::mt19937 rng(seed);
    std::string model;
    const char alphabet[] = "abc de\r\tf-gh";
    for (int step = 0; step < 400; step++) {
      int op = static_cast<int>(rng() % 10);
      // Of ten values, six insert, three delete and one rebalances. An empty model must insert,
      // because the delete branch would take a remainder by zero.
      if (op < 6 || model.empty()) {
        size_t at = model.empty() ? 0 : rng() % (model.size() + 1);
        // One case in ten inserts up to 150 characters, more than twice the block limit of 64, so
        // a single insert can call for several splits.
        size_t len = 1 + rng() % (op == 0 ? 150 : 12);
        std::string s;
        for (size_t k = 0; k < len; k++) s += alphabet[rng() % (sizeof(alphabet) - 1)];
        Insert(d, static_cast<int32_t>(at), s);
        model.insert(at, s);
      } else if (op < 9) {
        size_t at = rng() % model.size();
        // The length stays within the text: at 95 of 100 characters it is 1 to 5. Since the start
        // is below the size, the divisor is at least 1.
        size_t len = 1 + rng() % std::min<size_t>(model.size() - at, 80);
        Delete(d, static_cast<int32_t>(at), static_cast<int32_t>(len));
        model.erase(at, len);
      } else {
        DocLock doc(d);
        RunFramed(&mg, [&] {
          // Layout comes first, so rebalancing meets blocks with valid line records.
          LayoutAll(doc.get());
          RebalanceTextBlocks(doc.get());
        });
      }
      std::string fault = CheckInvariants(d, model);
      ASSERT_EQ(fault, "") << "seed " << seed << " step " << step;
    }
    DisposeTextDocument(d);
    // The fixture's list still names the document just disposed, so it is taken off before
    // anything can use it again.
    docs.pop_back();
  }
}

TEST_F(TextStoreTest, SplitPointsOfFullBlocks) {
  struct Case {
    const char* what;
    std::string text;
    int32_t firstBlockEnd;  // 0 = not split
  } cases[] = {
      {"letters only split in the middle", std::string(5000, 'x'), 2500},
      {"exactly the limit is not split", std::string(4096, 'x'), 0},
      {"one over the limit is split", std::string(4097, 'x'), 2048},
      {"a paragraph end in the middle range wins",
       std::string(2000, 'x') + "\r" + std::string(2999, 'x'), 2001},
      {"a blank in the middle range", std::string(2000, 'x') + " " + std::string(2999, 'x'), 2001},
      {"a blank before the middle range is not used", std::string(1600, 'x') + " " + std::string(3399, 'x'), 2500},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc();
    Insert(d, 0, c.text);
    DocLock doc(d);
    // A break or blank at offset 2000 gives an end of 2001, so it stays with the first block.
    // Without a usable one the cut is at half the length, rounded down: 4097 gives 2048.
    int32_t end = GetTextBlock(doc.get(), 0).end;
    if (c.firstBlockEnd == 0)
      EXPECT_EQ(TextBlockCount(doc.get()), 1) << c.what;
    else
      EXPECT_EQ(end, c.firstBlockEnd) << c.what;
  }
}

TEST_F(TextStoreTest, BlocksStayWithinLineStartLimitWhateverTheSettings) {
  MemRef d = NewDoc();
  g.blockLimit = 200000;  // more than 16-bit line starts can address
  {
    DocLock doc(d);
    doc->stateFlags |= DOC_STATE_NO_REBALANCE;
  }
  std::string model;
  for (int i = 0; i < 3; i++) {
    // Three chunks make 120000 characters, below the raised limit of 200000, so only the fixed
    // maximum can force a split, even with rebalancing off.
    std::string chunk(40000, static_cast<char>('a' + i));
    Insert(d, static_cast<int32_t>(model.size()), chunk);
    model += chunk;
  }
  EXPECT_EQ(CheckInvariants(d, model), "");
  DocLock doc(d);
  EXPECT_GE(TextBlockCount(doc.get()), 2);
}

TEST_F(TextStoreTest, EmptiedBlocksGoAndCutBlocksMerge) {
  MemRef d = NewDoc();
  g.blockLimit = 100;
  Insert(d, 0, std::string(150, 'a') + "\r" + std::string(150, 'b'));
  {
    DocLock doc(d);
    ASSERT_GE(TextBlockCount(doc.get()), 2);
  }
  // Deleting the end of the first block marks it for merging.
  int32_t firstEnd;
  {
    DocLock doc(d);
    firstEnd = GetTextBlock(doc.get(), 0).end;
  }
  Delete(d, firstEnd - 3, 3);
  {
    DocLock doc(d);
    TextBlock b = GetTextBlock(doc.get(), 0);
    // Any of three outcomes will do: one block is left, the cut block is marked for merging, or
    // its end shows that it has already changed further. A shortened block left unmarked fails.
    EXPECT_TRUE(TextBlockCount(doc.get()) == 1 || (b.blockFlags & BLOCK_MERGE) || b.end != firstEnd - 3);
  }
  Delete(d, 0, static_cast<int32_t>(Text(d).size()));
  DocLock doc(d);
  EXPECT_EQ(TextBlockCount(doc.get()), 1);
  TextBlock only = GetTextBlock(doc.get(), 0);
  EXPECT_EQ(only.begin, 0);
  EXPECT_EQ(only.end, 0);
}

TEST_F(TextStoreTest, InsertingAtZeroKeepsFirstRunAndMovesLaterRuns) {
  MemRef d = NewDoc();
  Insert(d, 0, "hello world");
  {
    DocLock doc(d);
    StyleRecord bold = GetStyleRecord(doc.get(), 0);
    bold.styleItems[ITEM_BOLD] = 1;
    RunFramed(&mg, [&] {
      int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &bold);
      // The use is counted before a run is made to name the style.
      AddStyleUse(doc.get(), index, 1);
      SetRunIndexesAt(doc.get(), index, -1, 6);
    });
  }
  Insert(d, 0, "0123456789");
  DocLock doc(d);
  StyleRun* r = FindStyleRun(doc.get(), 0, nullptr);
  EXPECT_EQ(r[0].offset, 0);
  // The run at 6 moves by the ten inserted characters to 16. The first run stays at 0, so the new
  // text takes its style.
  EXPECT_EQ(r[1].offset, 16);
  // FindStyleRun leaves the run list locked, and the pointer is good only until this unlock.
  UnlockMemRef(doc->styleRuns);
}

TEST_F(TextStoreTest, TypingPatchesTheCacheByTheNewWidthOnly) {
  MemRef d = NewDoc();
  Insert(d, 0, "abcdef");
  DocLock doc(d);
  TextBlock b = GetTextBlock(doc.get(), 0);
  MemRef pos;
  // Fills the cache before the edit. The comma makes the call finish before pos is read, and the
  // positions come back locked, so they are unlocked at once.
  UnlockMemRef((GetBlockPositions(doc.get(), &b, &pos, nullptr), pos));
  RunFramed(&mg, [&] { InsertTextChars(doc.get(), 3, reinterpret_cast<const uint8_t*>("X"), 1, false); });
  MemRef cached = FindCacheEntry(doc.get(), &b, nullptr, nullptr, true);
  ASSERT_NE(cached, nullptr);
  MemLock p(cached);
  // Seven characters have eight positions, the last being the right edge at 70. Those after the
  // insertion each moved by 10, the width of the new character.
  std::vector<int32_t> got(p.as<int32_t>(), p.as<int32_t>() + 8);
  EXPECT_EQ(got, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70}));
}

}  // namespace
