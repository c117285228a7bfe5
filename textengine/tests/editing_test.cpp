// Editing and selection against a plain string model: random typing,
// editing keys, selections, deletions and host insertions with fixed seeds,
// checking text, selection and the document's invariants after every step;
// plus smart quotes and the typed-ahead buffer.
#include <random>

#include "textengine/tests/FileFixture.h"

using namespace testfix;

namespace {

// Drives the engine's editing calls and compares the resulting text and selection with expected
// values. The main test applies each random operation twice, once to a document and once to a
// string with two selection ends, and stops at the first difference. The other tests use fixed
// input for quotes, buffered typing, read-only documents, text spanning several blocks and the
// changed range an insertion reports. The helpers send typed input with offset -1 and read the
// selection back as an ordered pair.
class EditingTest : public FileTest {
 protected:
  void Type(MemRef d, const std::string& s, int32_t keys = 0) {
    InsertText(d, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), -1, INSERT_TYPED, keys, 0);
  }
  std::pair<int32_t, int32_t> Sel(MemRef d) {
    DocLock doc(d);
    int32_t a, b;
    GetSelectionRange(doc.get(), &a, &b);
    return {a, b};
  }
};

// The expected state: the text and two selection ends. The anchor stays put while an extending key
// shifts the moving end, so either may be the larger; code that needs them in order goes through
// lo() and hi().
struct Model {
  std::string text;
  int32_t anchor = 0, moving = 0;
  int32_t lo() const { return std::min(anchor, moving); }
  int32_t hi() const { return std::max(anchor, moving); }
  bool range() const { return anchor != moving; }
  void collapse(int32_t c) { anchor = moving = c; }
  // Collapsing after the erase is sound because the erase changes only the text, so lo() still
  // gives the old lower end.
  void eraseRange() {
    text.erase(static_cast<size_t>(lo()), static_cast<size_t>(hi() - lo()));
    collapse(lo());
  }
};

TEST_F(EditingTest, RandomEditingMatchesAStringModel) {
  const char kLeft = 28, kRight = 29, kBack = 8, kDel = 127;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    MemRef d = StyledDoc();
    {
      DocLock doc(d);
      // Puts the caret where a new Model starts, with both ends at 0.
      SetCaretOffset(doc.get(), 0);
    }
    Model m;
    m.text = Text(d);
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, so n must be above zero; offsets are therefore picked with len + 1, which
    // also allows the end of the text.
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int step = 0; step < 300; step++) {
      // Of the nine values, 0 and 1 type text, 2 and 3 are arrows, 4 and 5 erase, 6 selects, 7
      // deletes the selection and 8 inserts host text.
      int op = pick(9);
      int32_t len = static_cast<int32_t>(m.text.size());
      if (op <= 1) {
        std::string s;
        for (int i = 0, n = 1 + pick(6); i < n; i++) s.push_back(pick(8) == 0 ? '\r' : static_cast<char>('a' + pick(26)));
        Type(d, s);
        // Typing replaces a selected range, and the erase has to come first because it leaves the
        // anchor at the insertion point.
        if (m.range()) m.eraseRange();
        m.text.insert(static_cast<size_t>(m.anchor), s);
        m.collapse(m.anchor + static_cast<int32_t>(s.size()));
      } else if (op == 2 || op == 3) {
        bool extend = pick(2);
        bool left = op == 2;
        Type(d, std::string(1, left ? kLeft : kRight), extend ? KEY_EXTEND : 0);
        if (extend) {
          m.moving = std::clamp(m.moving + (left ? -1 : 1), 0, len);
        } else if (m.range()) {
          // An arrow without extension does not step when a range is selected, it drops to that
          // side: with 3 to 7 selected, left gives 3 and right gives 7.
          m.collapse(left ? m.lo() : m.hi());
        } else {
          m.collapse(std::clamp(m.anchor + (left ? -1 : 1), 0, len));
        }
      } else if (op == 4 || op == 5) {
        bool back = op == 4;
        Type(d, std::string(1, back ? kBack : kDel));
        if (m.range()) {
          // With a range selected, either key removes just the range and no neighbouring
          // character.
          m.eraseRange();
        } else if (back && m.anchor > 0) {
          m.text.erase(static_cast<size_t>(m.anchor - 1), 1);
          m.collapse(m.anchor - 1);
        } else if (!back && m.anchor < len) {
          // Forward delete leaves the caret where it is, while backspace moves it back by one; at
          // the end or the start of the text they change nothing.
          m.text.erase(static_cast<size_t>(m.anchor), 1);
        }
      } else if (op == 6) {
        int32_t a = pick(len + 1), b = pick(len + 1);
        DocLock doc(d);
        SetSelectionRange(doc.get(), a, b);
        // The picks may come in reverse, yet the anchor is the lower one: 9 and 4 give anchor 4
        // and moving end 9, so a later extending key moves the 9.
        m.anchor = std::min(a, b), m.moving = std::max(a, b);
      } else if (op == 7) {
        DeleteSelection(d, nullptr, 0);
        if (m.range()) m.eraseRange();
      } else {
        // Host text at an offset: the selection points at or after it move
        // with their characters, and a range stays selected.
        int32_t at = pick(len + 1);
        std::string s = "<ins>";
        InsertText(d, reinterpret_cast<const uint8_t*>(s.data()), 5, at, INSERT_HOST, 0, 0);
        m.text.insert(static_cast<size_t>(at), s);
        if (!m.range()) {
          if (m.anchor >= at) m.collapse(m.anchor + 5);
        } else {
          int32_t a = m.lo(), b = m.hi();
          // With 3 to 8 selected, an insertion at 3 gives 8 to 13, and one at 8 gives 3 to 13,
          // taking the new text into the range. The anchor ends up at the lower end whichever way
          // the range ran before.
          m.anchor = a >= at ? a + 5 : a;
          m.moving = b >= at ? b + 5 : b;
        }
      }
      ASSERT_EQ(Text(d), m.text) << "step " << step << " op " << op;
      auto [a, b] = Sel(d);
      ASSERT_EQ(a, m.lo()) << "step " << step << " op " << op;
      ASSERT_EQ(b, m.hi()) << "step " << step << " op " << op;
      // Runs at steps 0, 50 and so on up to 250; the call after the loop covers the final state.
      if (step % 50 == 0) ExpectConsistent(d, false);
    }
    ExpectConsistent(d, false);
  }
}

TEST_F(EditingTest, SmartQuotesOpenAtTheStartAndAfterBlanksAndCloseAfterLetters) {
  MemRef d = NewDoc(300, DOC_ATTR_SMART_QUOTES);
  Type(d, "\"a\" 'b'");
  // The first quote opens at the start, the one after a closes, the single quote after the blank
  // opens and the one after b closes. The literals are split because a hex escape would otherwise
  // swallow the letters a and b as further digits.
  EXPECT_EQ(Text(d), "\x93" "a\x94 \x91" "b\x92");
  MemRef plain = NewDoc();
  Type(plain, "\"a\"");
  EXPECT_EQ(Text(plain), "\"a\"");
}

TEST_F(EditingTest, BufferedTypingWaitsForTheFlushAndKeepsOrder) {
  MemRef d = NewDoc();
  InsertText(d, reinterpret_cast<const uint8_t*>("ab"), 2, -1, INSERT_TYPED_BUFFERED, 0, 1);
  InsertText(d, reinterpret_cast<const uint8_t*>("cd"), 2, -1, INSERT_TYPED_BUFFERED, 0, 1);
  EXPECT_EQ(Text(d), "");
  Type(d, "e");  // a character that is not buffered goes in after those waiting
  EXPECT_EQ(Text(d), "abcde");
  InsertText(d, reinterpret_cast<const uint8_t*>("fg"), 2, -1, INSERT_TYPED_BUFFERED, 0, 1);
  FlushTypedAhead(d);
  EXPECT_EQ(Text(d), "abcdefg");
  EXPECT_EQ(Sel(d), std::make_pair(7, 7));
}

TEST_F(EditingTest, RefusedWhileReadOnlyAndHostTextIgnoresTheFlag) {
  MemRef d = NewDoc(300, DOC_ATTR_NO_EDIT);
  Type(d, "abc");
  EXPECT_EQ(Text(d), "");
  InsertText(d, reinterpret_cast<const uint8_t*>("abc"), 3, 0, INSERT_HOST, 0, 0);
  EXPECT_EQ(Text(d), "abc");
}

TEST_F(EditingTest, LargeHostTextIsStoredInPiecesAndDeletingAcrossBlocksLeavesTheStart) {
  MemRef d = NewDoc();
  std::string big;
  for (int i = 0; i < 10000; i++) big.push_back(static_cast<char>('a' + i % 26));
  InsertText(d, reinterpret_cast<const uint8_t*>(big.data()), 10000, 0, INSERT_HOST, 0, 2);
  EXPECT_EQ(Text(d), big);
  {
    DocLock doc(d);
    // Shows that the text really is split, so the deletion below is not just an edit inside one
    // block.
    EXPECT_GE(TextBlockCount(doc.get()), 3);
    SetSelectionRange(doc.get(), 100, 9900);
  }
  DeleteSelection(d, nullptr, 0);
  // The first and last 100 characters remain, with the caret at the seam.
  EXPECT_EQ(Text(d), big.substr(0, 100) + big.substr(9900));
  EXPECT_EQ(Sel(d), std::make_pair(100, 100));
  ExpectConsistent(d, false);
}

TEST_F(EditingTest, TheChangedRangeOfAnInsertionTellsWhatToDraw) {
  // 20 characters a line: "one two\r" | "three four five six " "seven\r" | "end".
  const std::string text = "one two\rthree four five six seven\rend";
  const int32_t length = static_cast<int32_t>(text.size());
  struct Case {
    const char* what;
    std::string base, chars;
    int32_t at;
    // Expected offsets count in the text after the insertion: two characters added to the line
    // from 28 to 34 give 28 to 36. Where everything below moves, the end is the new text length
    // and the line count is 0xFFFF.
    int32_t flags, start, end, lines;
  } cases[] = {
      {"at a line end: only the new characters", text, "s", 7, 0x3, 0, 9, 1},
      {"mid-line: the line", text, "x", 2, 0x1, 0, 9, 1},
      {"at the end of a wrapped paragraph's last line", text, "zz", 33, 0x3, 28, 36, 1},
      {"a paragraph end: everything below moves", text, "\r", 4, 0, 0, length + 1, 0xFFFF},
      {"a line that wraps: everything below moves", text, "xxxxxxxxxxxxxx", 7, 0, 0, length + 14, 0xFFFF},
      {"a line after a tab", "x\tyz\rend", "q", 4, 0x81, 0, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemRef d = NewDoc(200);
    Insert(d, 0, c.base);
    DocLock doc(d);
    ChangedRange range{};
    ASSERT_EQ(RunFramed(&mg, [&] {
      LayoutAll(doc.get());
      // StoreTextAt is called directly because it hands back the changed range. Layout comes
      // before it, so the lines already exist when the text goes in.
      StoreTextAt(doc.get(), reinterpret_cast<const uint8_t*>(c.chars.data()), static_cast<int32_t>(c.chars.size()), c.at, &range,
                  INSERT_TYPED);
    }), 0);
    EXPECT_EQ(range.rangeFlags, c.flags);
    EXPECT_EQ(range.rangeStart, c.start);
    EXPECT_EQ(range.rangeEnd, c.end);
    EXPECT_EQ(range.lineCount, c.lines);
  }
}

}  // namespace
