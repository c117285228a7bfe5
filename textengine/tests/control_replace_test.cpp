// Replacing selected text keeps the paragraphs it lies in: typing over a
// selection, pasting over it and the spell checker's Change (an inserted
// word) at a paragraph's start, in its middle, at its end and across two
// paragraphs. After each, every paragraph has the format it should have and
// every line stands where it stands in the same text given those formats
// from scratch (a paragraph whose format changed is laid out again whole);
// saved and read back, the document is the same; undone, it is as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "textengine/control.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

// Three paragraphs, each a few lines long in the test's control: the
// first left and double spaced, the second centred and single, the third
// right and double.
const std::string kFirst = "The first paragraph stays at the left margin and keeps its double spacing all the way.";
const std::string kSecond = "Roses by the lake grew tall and red in the summer heat while the children waited.";
const std::string kThird = "The boat was gone and the keys to the canoe lay on the dock.";
constexpr LRESULT kDouble = 0x20000;

struct Format {
  LRESULT justification;
  LRESULT spacing;
  bool operator==(const Format& o) const { return justification == o.justification && spacing == o.spacing; }
};
const Format kLeftDouble{0, kDouble}, kCentreSingle{1, 0}, kRightDouble{2, kDouble};

std::ostream& operator<<(std::ostream& os, const Format& f) {
  static const char* const names[] = {"left", "centre", "right", "full"};
  os << (f.justification >= 0 && f.justification < 4 ? names[f.justification] : "?") << "/"
     << (f.spacing == 0 ? "single" : f.spacing == kDouble ? "double" : "?");
  return os;
}

struct Line {
  int32_t start;
  int32_t top, left, bottom, right;
  bool operator==(const Line& o) const {
    return start == o.start && top == o.top && left == o.left && bottom == o.bottom && right == o.right;
  }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{" << l.start << " at " << l.left << "," << l.top << "-" << l.right << "," << l.bottom << "}";
}

class ControlReplaceTest : public ControlTest {
 protected:
  HWND Document() {
    HWND c = NewControl(101, 10, 10, 300, 360);
    const std::string text = kFirst + "\r" + kSecond + "\r" + kThird;
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SetFormat(c, 0, kLeftDouble);
    SetFormat(c, Second(), kCentreSingle);
    SetFormat(c, Third(), kRightDouble);
    return c;
  }
  static int32_t Second() { return static_cast<int32_t>(kFirst.size()) + 1; }
  static int32_t Third() { return Second() + static_cast<int32_t>(kSecond.size()) + 1; }
  static void SetFormat(HWND c, int32_t at, const Format& f) {
    Select(c, at, at, false);
    SendMessageA(c, RTM_SET_JUSTIFICATION, 1, f.justification);
    SendMessageA(c, RTM_SET_LINE_SPACING, 1, f.spacing);
  }
  // The format of every paragraph, read as the Paragraph Format dialog
  // reads it: with the caret in the paragraph.
  static std::vector<Format> Formats(HWND c) {
    const std::string text = Text(c);
    std::vector<Format> out;
    int32_t start = 0;
    while (true) {
      Select(c, start, start, false);
      out.push_back(Format{SendMessageA(c, RTM_GET_JUSTIFICATION, 0, 0), SendMessageA(c, RTM_GET_LINE_SPACING, 0, 0)});
      const size_t end = text.find('\r', static_cast<size_t>(start));
      if (end == std::string::npos || end + 1 >= text.size()) break;
      start = static_cast<int32_t>(end + 1);
    }
    return out;
  }
  static std::vector<Line> Lines(HWND c) {
    std::vector<Line> out;
    const int n = static_cast<int>(SendMessageA(c, RTM_GET_LINE_COUNT, 0, 0));
    for (int k = 1; k <= n; k++) {
      CharRectRequest r{};
      r.offset = static_cast<int32_t>(SendMessageA(c, RTM_LINE_START, 0, k));
      SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
      out.push_back(Line{r.offset, r.top, r.left, r.bottom, r.right});
    }
    return out;
  }
  // What the edit should have made, built from scratch: the text with each
  // paragraph given its format.
  HWND Reference(const std::string& text, const std::vector<Format>& formats) {
    HWND c = NewControl(104, 10, 10, 300, 360);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    int32_t start = 0;
    for (const Format& f : formats) {
      SetFormat(c, start, f);
      start = static_cast<int32_t>(text.find('\r', static_cast<size_t>(start))) + 1;
    }
    RunUntilIdle();
    return c;
  }
  // The document saved and read into a fresh control of the same size: its
  // formats as stored and its lines laid out from scratch.
  HWND Reopened(HWND c) {
    MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
    EXPECT_GT(SendMessageA(c, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
    HWND again = NewControl(102, 10, 10, 300, 360);
    EXPECT_GT(SendMessageA(again, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
    DisposeMemRef(block);
    RunUntilIdle();
    return again;
  }
};

enum class How { Type, Paste, Change };

TEST_F(ControlReplaceTest, ReplacingASelectionKeepsEveryParagraphsFormatAndLayout) {
  const std::string second = kSecond, first = kFirst;
  const int32_t p2 = Second();
  const int32_t lake = p2 + static_cast<int32_t>(second.find("lake"));
  const int32_t waited = p2 + static_cast<int32_t>(second.find("waited."));
  const int32_t way = static_cast<int32_t>(first.find("way."));
  const struct {
    const char* where;
    int32_t from, to;
    std::vector<Format> after;
  } selections[] = {
      {"a paragraph's first word", p2, p2 + 5, {kLeftDouble, kCentreSingle, kRightDouble}},
      {"a word in a paragraph's middle", lake, lake + 4, {kLeftDouble, kCentreSingle, kRightDouble}},
      {"a paragraph's last word", waited, waited + 7, {kLeftDouble, kCentreSingle, kRightDouble}},
      // Two paragraphs joined take the first one's format.
      {"across two paragraphs", way, p2 + 5, {kLeftDouble, kRightDouble}},
  };
  const How hows[] = {How::Type, How::Paste, How::Change};
  const std::string word = "Tulips";
  for (const auto& s : selections) {
    for (How how : hows) {
      const char* name = how == How::Type ? "typed" : how == How::Paste ? "pasted" : "changed";
      SCOPED_TRACE(std::string(s.where) + ", " + name);
      HWND c = Document();
      ASSERT_EQ(Formats(c), (std::vector<Format>{kLeftDouble, kCentreSingle, kRightDouble}));
      if (how == How::Paste) {
        // The word comes from a right-justified paragraph elsewhere: a piece
        // of a paragraph brings no paragraph format with it.
        HWND source = NewControl(103, 320, 10, 180, 100);
        SendMessageA(source, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((word + " grow").c_str()));
        SetFormat(source, 0, kRightDouble);
        Select(source, 0, static_cast<int32_t>(word.size()));
        SendMessageA(source, WM_COPY, 0, 0);
        DestroyWindow(source);
      }
      SetFocus(c);
      RunUntilIdle();
      Select(c, s.from, s.to);
      RunUntilIdle();
      if (how == How::Type) {
        TypeText(word);
      } else if (how == How::Paste) {
        SendMessageA(c, WM_PASTE, 0, 0);
      } else {
        std::vector<char> record(sizeof(int32_t) + word.size() + 1, '\0');
        const int32_t n = static_cast<int32_t>(word.size());
        std::memcpy(record.data(), &n, sizeof n);
        std::memcpy(record.data() + sizeof n, word.data(), word.size());
        SendMessageA(c, RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));
      }
      RunUntilIdle();
      std::string expected = kFirst + "\r" + kSecond + "\r" + kThird;
      expected.replace(static_cast<size_t>(s.from), static_cast<size_t>(s.to - s.from), word);
      ASSERT_EQ(Text(c), expected);
      EXPECT_EQ(Formats(c), s.after);
      HWND reference = Reference(expected, s.after);
      const std::vector<Line> lines = Lines(reference);
      EXPECT_EQ(Lines(c), lines) << "a line stands where the paragraph's format does not put it";
      HWND again = Reopened(c);
      EXPECT_EQ(Text(again), expected);
      EXPECT_EQ(Formats(again), s.after) << "as saved";
      EXPECT_EQ(Lines(again), lines) << "as saved";
      // Typing and pasting undone, the paragraphs are as they were, joined
      // ones too (an inserted word is undone by what its host prepared).
      if (how != How::Change) {
        SendMessageA(c, RTM_UNDO, 0, 0);
        RunUntilIdle();
        HWND original = Document();
        EXPECT_EQ(Text(c), Text(original));
        EXPECT_EQ(Formats(c), (std::vector<Format>{kLeftDouble, kCentreSingle, kRightDouble})) << "undone";
        EXPECT_EQ(Lines(c), Lines(original)) << "undone";
        DestroyWindow(original);
      }
      DestroyWindow(again);
      DestroyWindow(reference);
      DestroyWindow(c);
      RunUntilIdle();
    }
  }
}

}  // namespace
