// Word, control-run, paragraph and line boundaries.
#include "textengine/bounds.h"
#include "textengine/tests/EngineFixture.h"

namespace {

// Puts short literal texts into new documents and checks the half-open [start, end) ranges that
// the bounds functions report for an offset. The tables build a new document for each case, so one
// case's text or styles can't reach the next. Paragraph results also depend on the hidden style
// item, and line results on the width the document is made with.
class BoundsTest : public testfix::EngineTest {};

TEST_F(BoundsTest, WordBoundsTable) {
  struct Case {
    const char* what;
    std::string text;
    int32_t offset;
    bool before, blanks;
    int32_t start, end;
  } cases[] = {
      {"first word", "hello world", 0, false, false, 0, 5},
      {"first word with its blank", "hello world", 0, false, true, 0, 6},
      {"inside the second word", "hello world", 8, false, false, 6, 11},
      {"between two blanks takes the character after", "ab  cd", 3, false, false, 3, 4},
      {"between two blanks, preferring the one before", "ab  cd", 3, true, false, 2, 3},
      {"empty document", "", 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc();
    Insert(d, 0, c.text);
    // Starting at -1 makes an output left unwritten fail even for the empty document, which
    // expects 0 and 0.
    int32_t s = -1, e = -1;
    WordBoundsAt(d, c.offset, &s, &e, c.before, c.blanks);
    EXPECT_EQ(s, c.start) << c.what;
    EXPECT_EQ(e, c.end) << c.what;
  }
}

TEST_F(BoundsTest, ControlRunIncludesItsClosingControlCharacter) {
  MemRef d = NewDoc();
  Insert(d, 0, "a,b\tc");
  int32_t s, e;
  // The comma at 1 doesn't stop the run; the tab at 3 does and is counted in, hence the end of 4.
  ControlRunBoundsAt(d, 1, &s, &e, false);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 4);
}

TEST_F(BoundsTest, ParagraphBoundsTable) {
  struct Case {
    const char* what;
    int32_t offset, start, end;
    bool hideSecondEnd;
  } cases[] = {
      {"first paragraph", 1, 0, 4, false},
      {"the last paragraph without an end reaches the text end", 9, 8, 11, false},
      {"a hidden paragraph end does not end its paragraph", 5, 4, 11, true},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc();
    Insert(d, 0, "abc\rdef\rghi");
    if (c.hideSecondEnd) {
      DocLock doc(d);
      StyleRecord hidden = GetStyleRecord(doc.get(), 0);
      hidden.styleItems[ITEM_HIDDEN] = 1;
      RunFramed(&mg, [&] {
        // Hides just the paragraph end at 7: the hidden style starts there and style 0 returns at
        // 8.
        int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &hidden);
        AddStyleUse(doc.get(), index, 1);
        SetRunIndexesAt(doc.get(), index, -1, 7);
        AddStyleUse(doc.get(), 0, 1);
        SetRunIndexesAt(doc.get(), 0, -1, 8);
      });
    }
    int32_t s, e;
    ParagraphBoundsAt(d, c.offset, &s, &e);
    EXPECT_EQ(s, c.start) << c.what;
    EXPECT_EQ(e, c.end) << c.what;
  }
}

TEST_F(BoundsTest, LineBoundsFollowTheLayout) {
  MemRef d = NewDoc(100);
  Insert(d, 0, "aaaa bbbb cccc dddd");
  int32_t s, e;
  // The line breaks after "bbbb ", so that blank at 9 still belongs to the first line.
  LineBoundsAt(d, 7, &s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 10);
  LineBoundsAt(d, 12, &s, &e);
  EXPECT_EQ(s, 10);
  EXPECT_EQ(e, 19);
}

}  // namespace
