// Line layout with a measuring hook of fixed widths (every printable
// character 10 wide, lines 10 high): line breaks, tabs, justification,
// spacing, keep-together, widows and orphans, and incremental re-layout.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "textengine/docprocs.h"
#include "textengine/tests/EngineFixture.h"

namespace {

using testfix::EngineTest;

class LayoutTest : public EngineTest {
 protected:
  void SetParagraphAt(MemRef d, int32_t offset, const ParagraphRecord& par) {
    DocLock doc(d);
    // The steps depend on their order: the record has to be added to get its index, and its use is
    // counted before the run at the offset is switched to it. Formats are cleaned up after the
    // switch, and the whole text is invalidated last so that the next layout takes the new
    // paragraph settings.
    RunFramed(&mg, [&] {
      ParagraphRecord copy = par;
      int32_t index = AddParagraphRecord(doc.get(), doc.get(), ATTACH_FORMAT, &copy);
      AddParagraphUse(doc.get(), index, 1);
      SetRunIndexesAt(doc.get(), -1, index, offset);
      CleanUpFormats(doc.get(), FORMAT_PARAGRAPHS);
      InvalidateWholeText(doc.get());
    });
  }
  // A document whose page area repeats downward, each page `height` high.
  MemRef NewPagedDoc(int32_t width, int32_t height) {
    MemRef d = NewDoc(width);
    EngineRect page{0, 0, height, width};
    {
      DocLock doc(d);
      SetShapeRect(doc->pageArea, &page);
    }
    PageInfoRecord info;
    // The current settings are read first and only changed in part, so the fields not named here
    // keep their values.
    GetPageInfo(d, &info);
    info.pageFlags |= PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE;
    // Without a gap each page starts where the one above ends, so page k begins at k times the
    // height.
    info.pageGapV = 0;
    SetPageInfo(d, &info, true, 0);
    return d;
  }
  // A display line can consist of several items, for example one after a tab. Counting just the
  // items that start a line gives one container number for each display line.
  std::vector<int32_t> StartContainers(MemRef d) {
    std::vector<int32_t> c;
    for (const Line& l : Lines(d))
      if (l.flags & LINE_START) c.push_back(l.container);
    return c;
  }
};

// A width of 200 holds 20 characters. In the second case the first word, its blank and the next
// word need 21, so the break falls after the blank, at offset 11. In the fifth, 19 letters and 4
// blanks make 23 characters, yet the blanks hang over the edge and the next line starts at 23. The
// optional hyphen at offset 15 stays on its line, so the next one starts at 16.
TEST_F(LayoutTest, LineBreaksTable) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int32_t> starts;
  } cases[] = {
      {"fits on one line", "aaaa bbbb cccc", {0}},
      {"breaks after the blank before the word that does not fit", "aaaaaaaaaa bbbbbbbbbb cccccccccc", {0, 11, 22}},
      {"a word longer than the line breaks at the last character that fits", std::string(25, 'x'), {0, 20}},
      {"paragraph ends end lines; the caret line follows the last", "ab\rcd\r", {0, 3, 6}},
      {"blanks at the end stay on the line", std::string(19, 'a') + "    bbb", {0, 23}},
      {"a line break ends the line", "ab\ncd", {0, 3}},
      {"an optional hyphen is a break", std::string(15, 'a') + "\x1f" + std::string(10, 'b'), {0, 16}},
      {"an empty document has one line", "", {0}},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(200);
    Insert(d, 0, c.text);
    EXPECT_EQ(LineStarts(d), c.starts) << c.what;
  }
}

TEST_F(LayoutTest, HyphenatedLineIsOneHyphenWider) {
  MemRef d = NewDoc(200);
  Insert(d, 0, std::string(15, 'a') + "\x1f" + std::string(10, 'b'));
  std::vector<Line> lines = Lines(d);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0].flags & LINE_HYPHENATED);
  EXPECT_EQ(lines[0].r.right, 150 + testfix::kSoftHyphenWidth);
  EXPECT_EQ(lines[1].r.right, 100);  // the b's; the optional hyphen takes no room
}

// Without text there is still one line of full height, which gives the caret a place.
TEST_F(LayoutTest, EmptyDocumentLine) {
  MemRef d = NewDoc(200);
  std::vector<Line> lines = Lines(d);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].flags, 0x8E00);
  EXPECT_EQ(lines[0].r.bottom - lines[0].r.top, testfix::kAscent + testfix::kDescent);
}

// The item at a tab includes the tab itself, so its left edge is where the text before it ends.
// After "aaa" at 30 the next multiple of 24 is 48, and one character ends at 58. The centred text
// is 40 wide and runs from 80 to 120. At the decimal stop "12" ends at 100 and ".34" adds 30 after
// it.
TEST_F(LayoutTest, TabsTable) {
  struct Case {
    const char* what;
    int32_t kind, stop;  // kind 0: no explicit stop
    std::string text;
    int32_t itemLeft, itemRight;  // the item that starts at the tab
  } cases[] = {
      {"past the last stop: next multiple of 24", 0, 0, "aaa\tb", 30, 58},
      {"left stop", TAB_LEFT, 100, "a\tbb", 10, 120},
      {"right stop at 200 with text 50 wide", TAB_RIGHT, 200, "\tccccc", 0, 200},
      {"center stop at 100", TAB_CENTER, 100, "\tcccc", 0, 120},
      {"decimal stop at 100", TAB_DECIMAL, 100, "\t12.34", 0, 130},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(300);
    ParagraphRecord par = DefaultPar();
    if (c.kind) {
      par.tabCount = 1;
      par.tabStops[0].tabKind = c.kind;
      par.tabStops[0].tabPosition = c.stop;
    }
    SetParagraph(d, par);
    Insert(d, 0, c.text);
    bool found = false;
    for (const Line& l : Lines(d)) {
      if (!(l.flags & LINE_AFTER_TAB)) continue;
      found = true;
      EXPECT_EQ(l.r.left, c.itemLeft) << c.what;
      EXPECT_EQ(l.r.right, c.itemRight) << c.what;
    }
    // Without this check a layout that marked no item as following a tab would pass, since the
    // loop would compare nothing.
    EXPECT_TRUE(found) << c.what;
  }
}

// Centred text 30 wide leaves 170 free, half of it on each side: 85 to 115. In the full case
// "cccc" would need a 22nd character on the first line, so it wraps; the first line is stretched
// to 200 and the last keeps its own width of 40.
TEST_F(LayoutTest, JustificationTable) {
  struct Case {
    const char* what;
    int16_t justification;
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> lineSpans;  // left and right of each display line
  } cases[] = {
      {"left", JUSTIFY_LEFT, "abc", {{0, 30}}},
      {"center", JUSTIFY_CENTER, "abc", {{85, 115}}},
      {"right", JUSTIFY_RIGHT, "abc", {{170, 200}}},
      {"full stretches all but the last line", JUSTIFY_FULL, "aaaaaaaa bbbbbbbb cccc", {{0, 200}, {0, 40}}},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(200);
    ParagraphRecord par = DefaultPar();
    par.justification = c.justification;
    SetParagraph(d, par);
    Insert(d, 0, c.text);
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (const Line& l : Lines(d)) {
      // The first item opens the span and later items of the same line only move its right edge.
      // This relies on the first item of the layout being a line start, since the list is empty
      // until then.
      if (l.flags & LINE_START) spans.push_back({l.r.left, l.r.right});
      else spans.back().second = l.r.right;
    }
    EXPECT_EQ(spans, c.lineSpans) << c.what;
  }
}

// In the last case the first line is 10 high plus 7 after it, so it ends at 17. The second adds 5
// before, 10 of text and 7 after, and ends at 39. The space before counts as part of the line, so
// its top stays at 17.
TEST_F(LayoutTest, SpacingTable) {
  struct Case {
    const char* what;
    int32_t fixed, before, after;
    Fixed lineSpacing;
    std::vector<std::pair<int32_t, int32_t>> tops;  // top and bottom of each line
  } cases[] = {
      {"single", 0, 0, 0, 0, {{0, 10}, {10, 20}, {20, 30}}},
      {"fixed height 20", 20, 0, 0, 0, {{0, 20}, {20, 40}, {40, 60}}},
      {"double spacing", 0, 0, 0, 0x20000, {{0, 20}, {20, 40}, {40, 60}}},
      {"space before (not at the start) and after", 0, 5, 7, 0, {{0, 17}, {17, 39}, {39, 61}}},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(200);
    ParagraphRecord par = DefaultPar();
    par.fixedLineHeight = c.fixed;
    par.spaceBefore = c.before;
    par.spaceAfter = c.after;
    par.lineSpacing = c.lineSpacing;
    SetParagraph(d, par);
    Insert(d, 0, "a\rb\rc");
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const Line& l : Lines(d))
      if (l.flags & LINE_START) got.push_back({l.r.top, l.r.bottom});
    if (c.after) got.back().second -= 0;  // the last paragraph has no end and so no space after
    std::vector<std::pair<int32_t, int32_t>> want = c.tops;
    // The table lists the last line with its space after included; taking 7 off gives 61 - 7 = 54,
    // which is 39 + 5 + 10.
    if (c.after) want.back().second -= c.after;
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST_F(LayoutTest, KeepTogetherMovesTheGroupToTheNextContainer) {
  // Pages 50 high hold five lines. Paragraph 1 takes three lines; paragraphs
  // 2 and 3 (kept together) two lines each, so the group would be split.
  MemRef d = NewPagedDoc(100, 50);
  std::string p1 = std::string(25, 'a') + "\r";          // 3 lines of 10 chars
  std::string p2 = std::string(15, 'b') + "\r";          // 2 lines
  std::string p3 = std::string(15, 'c') + "\r";          // 2 lines
  Insert(d, 0, p1 + p2 + p3);
  // Before the flag is set, paragraph 2 fills the first page and paragraph 3 goes to the next. The
  // eighth entry is the caret line after the last paragraph end.
  EXPECT_EQ(StartContainers(d), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 1}));
  ParagraphRecord keep = DefaultPar();
  keep.paragraphFlags = PAR_KEEP_TOGETHER;
  SetParagraphAt(d, static_cast<int32_t>(p1.size()), keep);
  SetParagraphAt(d, static_cast<int32_t>((p1 + p2).size()), keep);
  // Paragraph 2 would fit on the first page by itself, but it has to move because paragraph 3 does
  // not fit there with it.
  EXPECT_EQ(StartContainers(d), (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 1}));
}

TEST_F(LayoutTest, KeepTogetherTallerThanAContainerEnds) {
  MemRef d = NewPagedDoc(100, 30);  // three lines a page
  ParagraphRecord keep = DefaultPar();
  keep.paragraphFlags = PAR_KEEP_TOGETHER;
  SetParagraph(d, keep);
  Insert(d, 0, "x\r" + std::string(75, 'k') + "\r");  // the group needs eight lines
  // Moving the group on can never make it fit, so layout has to give up keeping it together. The
  // test asks only that layout finishes, with every line there and containers that never go
  // backwards.
  std::vector<int32_t> c = StartContainers(d);
  ASSERT_GE(c.size(), 9u);
  for (size_t k = 1; k < c.size(); k++) EXPECT_LE(c[k - 1], c[k]);
}

// A page holds five lines of ten characters. With 35 and 25 letters the paragraphs take four and
// three lines, so one line of the second is left at the bottom; two orphan lines are asked for,
// and the whole paragraph moves. In the last case both take three lines, so one line would be
// carried over alone; two widow lines are asked for, and again the paragraph moves as a whole.
TEST_F(LayoutTest, WidowsAndOrphansTable) {
  struct Case {
    const char* what;
    int16_t widows, orphans;
    std::string text;
    std::vector<int32_t> containers;
  } cases[] = {
      {"no limits", 0, 0, std::string(35, 'a') + "\r" + std::string(25, 'b') + "\r", {0, 0, 0, 0, 0, 1, 1}},
      {"two lines carried over satisfy two widow lines", 2, 0, std::string(35, 'a') + "\r" + std::string(25, 'b') + "\r",
       {0, 0, 0, 0, 0, 1, 1}},
      {"one line left at the bottom breaks the orphan rule", 0, 2, std::string(35, 'a') + "\r" + std::string(25, 'b') + "\r",
       {0, 0, 0, 0, 1, 1, 1}},
      {"two lines left at the bottom break the orphan rule", 0, 3, std::string(25, 'a') + "\r" + std::string(35, 'b') + "\r",
       {0, 0, 0, 1, 1, 1, 1}},
      {"one line carried over breaks the widow rule", 2, 0, std::string(25, 'a') + "\r" + std::string(25, 'b') + "\r", {0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    MemRef d = NewPagedDoc(100, 50);
    PageInfoRecord info;
    GetPageInfo(d, &info);
    info.widowLines = c.widows;
    info.orphanLines = c.orphans;
    SetPageInfo(d, &info, true, 0);
    Insert(d, 0, c.text);
    std::vector<int32_t> got = StartContainers(d);
    got.pop_back();  // the caret line after the last paragraph end
    EXPECT_EQ(got, c.containers) << c.what;
  }
}

// Deleting whole lines: a line whose text is all gone must not stay behind.
TEST_F(LayoutTest, DeletingWholeLinesLeavesNoStaleLine) {
  struct Case {
    const char* what;
    std::string text;
    int32_t at, count;
  } cases[] = {
      {"the whole first line with its paragraph end", "facdgh\r\rbhc ac  \rc", 0, 7},
      {"a whole middle line", "aaa\rbbb\rccc\rddd", 4, 4},
      {"two whole lines at the start", "aaa\rbbb\rccc", 0, 8},
      {"the last full line before the caret line", "aaa\rbbb\r", 4, 4},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(120);
    Insert(d, 0, c.text);
    // Laying out before the deletion matters: it leaves lines for the edit to update. Without it
    // the second call would lay everything out afresh and the comparison would show nothing.
    Lines(d);
    Delete(d, c.at, c.count);
    std::vector<Line> edited = Lines(d);
    MemRef fresh = NewDoc(120);
    Insert(fresh, 0, Text(d));
    std::vector<Line> full = Lines(fresh);
    // The sizes must agree before the loop, which indexes both lists by the same k.
    ASSERT_EQ(edited.size(), full.size()) << c.what;
    for (size_t k = 0; k < full.size(); k++) {
      EXPECT_EQ(edited[k].start, full[k].start) << c.what << " line " << k;
      EXPECT_EQ(edited[k].r.top, full[k].r.top) << c.what << " line " << k;
      EXPECT_EQ(edited[k].flags, full[k].flags) << c.what << " line " << k;
    }
  }
}

TEST_F(LayoutTest, IncrementalRelayoutEqualsFullLayout) {
  for (uint32_t seed : {11u, 12u, 13u}) {
    MemRef d = NewDoc(120);
    // Such a small block limit spreads even short texts over several blocks, so edits also fall at
    // block edges.
    g.blockLimit = 80;
    std::mt19937 rng(seed);
    const char alphabet[] = "aaaa bbb cc d\r\t";
    // A plain copy of the text, changed by the same edits as the document. It supplies the length
    // that keeps the random offsets in range.
    std::string model;
    for (int step = 0; step < 150; step++) {
      if (model.empty() || rng() % 3) {
        size_t at = model.empty() ? 0 : rng() % (model.size() + 1);
        std::string s;
        // The size of the array includes its terminating zero, which is left out of the choice.
        // Blanks and 'a' occur more often in the alphabet and so in the text.
        for (size_t k = 0, n = 1 + rng() % 9; k < n; k++) s += alphabet[rng() % (sizeof(alphabet) - 1)];
        Insert(d, static_cast<int32_t>(at), s);
        model.insert(at, s);
      } else {
        size_t at = rng() % model.size();
        // The count is at least 1 and is cut at the end of the text: two characters before the end
        // at most 2 can go.
        size_t n = 1 + rng() % std::min<size_t>(6, model.size() - at);
        Delete(d, static_cast<int32_t>(at), static_cast<int32_t>(n));
        model.erase(at, n);
      }
      // The incremental result has to be taken before the text is invalidated below, because the
      // next call to Lines then lays out everything again. The same document serves for both, so
      // each step also continues from a full layout.
      std::vector<Line> incremental = Lines(d);
      if (getenv("TE_DEBUG")) {
        std::string shown = model;
        for (char& ch : shown) if (ch == '\r') ch = '|'; else if (ch == '\t') ch = '>';
        printf("step %d: [%s]\n", step, shown.c_str());
        for (const Line& l : incremental) printf("  inc %d %04x %d %d %d %d c%d\n", l.start, l.flags, l.r.top, l.r.left, l.r.bottom, l.r.right, l.container);
      }
      {
        DocLock doc(d);
        InvalidateWholeText(doc.get());
      }
      std::vector<Line> full = Lines(d);
      if (getenv("TE_DEBUG"))
        for (const Line& l : full) printf("  full %d %04x %d %d %d %d c%d\n", l.start, l.flags, l.r.top, l.r.left, l.r.bottom, l.r.right, l.container);
      ASSERT_EQ(incremental.size(), full.size()) << "seed " << seed << " step " << step;
      for (size_t k = 0; k < full.size(); k++) {
        ASSERT_EQ(incremental[k].start, full[k].start) << "seed " << seed << " step " << step << " item " << k;
        ASSERT_EQ(incremental[k].flags, full[k].flags) << "seed " << seed << " step " << step << " item " << k;
        ASSERT_EQ(incremental[k].r.top, full[k].r.top) << "seed " << seed << " step " << step << " item " << k;
        ASSERT_EQ(incremental[k].r.left, full[k].r.left) << "seed " << seed << " step " << step << " item " << k;
        ASSERT_EQ(incremental[k].r.right, full[k].r.right) << "seed " << seed << " step " << step << " item " << k;
      }
    }
  }
}

TEST_F(LayoutTest, LineTallerThanEveryContainerIsTakenWhereItStands) {
  MemRef d = NewPagedDoc(100, 5);  // pages lower than one line
  // "aaaa bbbb" has nine characters and fits the width of ten; its paragraph end is at offset 9,
  // so the second line starts at 10. Moving a line on in search of a higher page would never end.
  Insert(d, 0, "aaaa bbbb\rcccc");
  std::vector<int32_t> starts = LineStarts(d);
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 10}));
}

TEST_F(LayoutTest, LazyLayoutEstimatesTheBlocksBefore) {
  MemRef d = NewDoc(200, DOC_ATTR_LAZY_LAYOUT);
  g.blockLimit = 40;
  std::string text;
  for (int i = 0; i < 12; i++) text += "abcdefghi\r";  // ten characters a paragraph
  Insert(d, 0, text);
  DocLock doc(d);
  RunFramed(&mg, [&] {
    // The text went in as one piece of 120 characters; rebalancing applies the limit of 40 and
    // gives the blocks the test needs. Only then is layout asked for at the very end of the text.
    RebalanceTextBlocks(doc.get());
    InvalidateWholeText(doc.get());
    LayOutThrough(doc.get(), doc->textLength - 1, true);
  });
  int32_t n = TextBlockCount(doc.get());
  // With three blocks or more, at least two come before the last and have to be estimated.
  ASSERT_GE(n, 3);
  int32_t paras = 0;
  for (int32_t i = 0; i < n - 1; i++) {
    TextBlock b = GetTextBlock(doc.get(), i);
    EXPECT_TRUE(b.blockFlags & BLOCK_ESTIMATED) << i;
    EXPECT_FALSE(b.blockFlags & BLOCK_LAID_OUT) << i;
    paras += CountCharInBlock(&b, '\r');
  }
  TextBlock last = GetTextBlock(doc.get(), n - 1);
  EXPECT_TRUE(last.blockFlags & BLOCK_LAID_OUT);
  // Each paragraph is ten characters and fits on one line, so counting paragraph ends gives the
  // exact height here. With eight paragraphs before it, the last block would start at 8 * 10 = 80.
  EXPECT_EQ(last.bounds.top, paras * (testfix::kAscent + testfix::kDescent));
}

TEST_F(LayoutTest, OverflowOfAFixedPageAreaIsCounted) {
  MemRef d = NewDoc(100);
  {
    DocLock doc(d);
    EngineRect page{0, 0, 30, 100};  // three lines
    SetShapeRect(doc->pageArea, &page);
    // Set before the first layout, so that the count is there when the text is laid out.
    doc->stateFlags |= DOC_STATE_COUNT_PAGES;
  }
  PageInfoRecord info;
  GetPageInfo(d, &info);
  info.pageFlags |= PAGE_KEEP_SIZE;
  SetPageInfo(d, &info, true, 0);
  Insert(d, 0, "l1\rl2\rl3\rl4\rl5");
  Lines(d);
  {
    DocLock doc(d);
    EXPECT_EQ(doc->overflowChars, 5);  // "l4\rl5"
  }
  // Offset 8 is the paragraph end after "l3". What remains is the three lines the page holds, so
  // the count has to return to 0 and not keep its old value.
  Delete(d, 8, 7);
  Lines(d);
  DocLock doc(d);
  EXPECT_EQ(doc->overflowChars, 0);
}

TEST_F(LayoutTest, EmptyLineStandsBesideTheExclusion) {
  MemRef d = NewDoc(200);
  {
    DocLock doc(d);
    EngineRect x{0, 0, 25, 60};
    SetShapeRect(doc->exclusionArea, &x);
  }
  std::vector<Line> lines = Lines(d);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].r.left, 60);
  {
    DocLock doc(d);
    EngineRect x{0, 0, 25, 200};  // the whole width: below it
    SetShapeRect(doc->exclusionArea, &x);
    // The exclusion is changed directly in the document after a layout has been made, so the old
    // line has to be invalidated by hand. The first exclusion needed no such call because nothing
    // had been laid out yet.
    InvalidateWholeText(doc.get());
  }
  lines = Lines(d);
  EXPECT_EQ(lines[0].r.top, 25);
}

TEST_F(LayoutTest, ExclusionAreaIsFlowedAround) {
  MemRef d = NewDoc(200);
  {
    DocLock doc(d);
    EngineRect x{0, 80, 25, 120};
    SetShapeRect(doc->exclusionArea, &x);
  }
  Insert(d, 0, std::string(30, 'a'));
  for (const Line& l : Lines(d)) {
    // Lines starting at 25 or lower are clear of the exclusion. One that starts at 20 still
    // reaches into it with its upper half and is checked. On each side of the exclusion there is
    // room for eight characters, so the 30 letters need more than one line.
    if (l.r.top >= 25) continue;
    EXPECT_TRUE(l.r.right <= 80 || l.r.left >= 120) << l.r.left << ".." << l.r.right;
  }
}

}  // namespace
