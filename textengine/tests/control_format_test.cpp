// Character and paragraph formats through the control's messages. A
// model-based test gives random selections (single ranges, two ranges,
// words selected by double click) bold, italic, sizes, colours,
// justification, indents, spacing and tabs, and compares the document with
// a per-character and per-paragraph model after every step, with the run
// lists and use counts checked; RTM_UNDO must give back the state before each
// change that records undo. Tables pin the single cases.
#include <gtest/gtest.h>

#include <random>

#include "textengine/formats.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/tests/ControlFixture.h"
#include "textengine/textstore.h"

using namespace controlfix;

namespace {

constexpr char kText[] = "The quick brown fox\r\njumps over the lazy dog\r\nPack my box with five dozen jugs\r\nlast line";

struct CharFormat {
  int16_t bold = 0, italic = 0;
  int32_t size = 0;
  COLORREF color = 0;
  bool operator==(const CharFormat& o) const { return bold == o.bold && italic == o.italic && size == o.size && color == o.color; }
};
struct ParFormat {
  int16_t justification = 0;
  int32_t indent = 0, spaceBefore = 0;
  int32_t tabs = 0;
  bool operator==(const ParFormat& o) const {
    return justification == o.justification && indent == o.indent && spaceBefore == o.spaceBefore && tabs == o.tabs;
  }
};
struct State {
  std::vector<CharFormat> chars;
  std::vector<ParFormat> pars;
  bool operator==(const State& o) const { return chars == o.chars && pars == o.pars; }
};
std::ostream& operator<<(std::ostream& os, const State& s) {
  for (const CharFormat& c : s.chars) os << (c.bold ? 'B' : '.') << (c.italic ? 'I' : '.') << c.size << ' ';
  os << "| ";
  for (const ParFormat& p : s.pars) os << p.justification << "/" << p.indent << "/" << p.spaceBefore << "/" << p.tabs << ' ';
  return os;
}

class ControlFormatTest : public ControlTest {
 protected:
  HWND Make() {
    HWND c = NewControl(4, 10, 10, 480, 300);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kText));
    SetFocus(c);
    RunUntilIdle();
    return c;
  }
  static int ParOf(const std::string& t, int32_t i) {
    int n = 0;
    for (int32_t k = 0; k < i && k < static_cast<int32_t>(t.size()); k++) n += t[static_cast<size_t>(k)] == '\r';
    return n;
  }
  State Read(HWND c) {
    State s;
    std::string t = Text(c);
    s.pars.resize(static_cast<size_t>(ParOf(t, static_cast<int32_t>(t.size())) + 1));
    DocLock doc(Doc(c));
    int32_t dpi = static_cast<int32_t>(doc->layoutResolution & 0xFFFF);
    for (int32_t i = 0; i < doc->textLength; i++) {
      StyleRecord st = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, i));
      CharFormat f;
      f.bold = st.styleItems[ITEM_BOLD] ? 1 : 0;
      f.italic = st.styleItems[ITEM_ITALIC] ? 1 : 0;
      f.size = st.pointSize ? static_cast<int32_t>((static_cast<int64_t>(st.pointSize) * dpi + 72 * 32768) / (72 * 65536)) : 0;
      f.color = RGB(st.textColor.red >> 8, st.textColor.green >> 8, st.textColor.blue >> 8);
      s.chars.push_back(f);
      ParagraphRecord p = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, i));
      ParFormat& pf = s.pars[static_cast<size_t>(ParOf(t, i))];
      if (i == 0 || t[static_cast<size_t>(i - 1)] == '\n' || (i > 0 && t[static_cast<size_t>(i - 1)] == '\r'))
        pf = ParFormat{p.justification, p.leftIndent, p.spaceBefore, p.tabCount};
    }
    return s;
  }
  void CheckRuns(HWND c) {
    DocLock doc(Doc(c));
    for (MemRef runs : {doc->styleRuns, doc->paragraphRuns}) {
      int32_t n = GetMemRefSize(runs), prev = -1;
      for (int32_t i = 0; i < n; i++) {
        StyleRun r;
        GetMemRefElement(runs, i, &r);
        ASSERT_GT(r.offset, prev);
        prev = r.offset;
      }
      ASSERT_EQ(prev, doc->textLength + 2);
    }
    std::vector<int32_t> uses(static_cast<size_t>(GetMemRefSize(doc->styles)));
    for (int32_t i = 0; i < GetMemRefSize(doc->styleRuns); i++) {
      StyleRun r;
      GetMemRefElement(doc->styleRuns, i, &r);
      ASSERT_LT(r.index, uses.size());
      uses[r.index]++;
    }
    for (size_t i = 0; i < uses.size(); i++) {
      StyleRecord s = GetStyleRecord(doc.get(), static_cast<int32_t>(i));
      if (s.namedStyleId <= 0 && static_cast<int32_t>(i) != doc->insertStyleIndex) { EXPECT_EQ(s.useCount, uses[i]) << "style " << i; }
    }
  }
};

TEST_F(ControlFormatTest, RandomFormatsMatchTheModelAndUndoGivesTheStateBack) {
  const uint32_t seeds = getenv("FORMAT_SEEDS") ? static_cast<uint32_t>(atoi(getenv("FORMAT_SEEDS"))) : 6u;
  for (uint32_t seed = 1; seed <= seeds; seed++) {
    HWND c = Make();
    std::mt19937 rng(seed);
    State model = Read(c);
    const std::string t = Text(c);
    const int32_t len = static_cast<int32_t>(t.size());
    for (int step = 0; step < 30; step++) {
      // The selection: one range, two ranges or a word by double click.
      std::vector<std::pair<int32_t, int32_t>> ranges;
      int how = static_cast<int>(rng() % 4);
      int32_t a = static_cast<int32_t>(rng() % static_cast<uint32_t>(len)), b = static_cast<int32_t>(rng() % static_cast<uint32_t>(len));
      if (a > b) std::swap(a, b);
      if (a == b) b = std::min(len, a + 1);
      if (how == 0 || how == 1) {
        Select(c, a, b);
        ranges.emplace_back(a, b);
      } else if (how == 2) {
        int32_t m = (a + b) / 2;
        if (m > a && m + 1 < b) {
          SetSelectionRanges(Doc(c), {{a, m}, {m + 1, b}}, 0, 1);
          ranges.emplace_back(a, m);
          ranges.emplace_back(m + 1, b);
        } else {
          Select(c, a, b);
          ranges.emplace_back(a, b);
        }
      } else {
        Advance(1000);
        DoubleClick(c, CharPoint(c, a));
        SelectionPair s = Sel(c);
        int32_t e = s.end;
        while (e > s.start && t[static_cast<size_t>(e - 1)] == ' ') e--;  // the blank after a word stays plain
        ranges.emplace_back(s.start, e);
        if (s.start == s.end) continue;
      }
      auto inSel = [&](int32_t i) {
        for (auto [x, y] : ranges)
          if (i >= x && i < y) return true;
        return false;
      };
      std::vector<int> touched;
      for (auto [x, y] : ranges)
        for (int p = ParOf(t, x); p <= ParOf(t, std::max(x, y - 1)); p++) touched.push_back(p);
      int op = static_cast<int>(rng() % 7);
      State before = Read(c);
      int32_t undoKind = static_cast<int32_t>(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0));
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op << " how " << how << " " << a << ".." << b);
      bool records = true;
      switch (op) {
        case 0:
        case 1: {
          uint32_t bit = op == 0 ? STYLE_BOLD : STYLE_ITALIC;
          bool all = true;
          for (int32_t i = 0; i < len; i++)
            if (inSel(i)) all = all && (op == 0 ? model.chars[static_cast<size_t>(i)].bold : model.chars[static_cast<size_t>(i)].italic);
          SendMessageA(c, RTM_TOGGLE_STYLES, 1, static_cast<LPARAM>(bit));
          for (int32_t i = 0; i < len; i++)
            if (inSel(i)) (op == 0 ? model.chars[static_cast<size_t>(i)].bold : model.chars[static_cast<size_t>(i)].italic) = all ? 0 : 1;
          break;
        }
        case 2: {
          int32_t size = 10 + static_cast<int32_t>(rng() % 12);
          SendMessageA(c, RTM_SET_TEXT_SIZE, 1, size);
          for (int32_t i = 0; i < len; i++)
            if (inSel(i)) model.chars[static_cast<size_t>(i)].size = size;
          break;
        }
        case 3: {
          COLORREF color = RGB(rng() % 256, rng() % 256, rng() % 256);
          SendMessageA(c, RTM_SET_TEXT_COLOR, 1, static_cast<LPARAM>(color));
          for (int32_t i = 0; i < len; i++)
            if (inSel(i)) model.chars[static_cast<size_t>(i)].color = color;
          break;
        }
        case 4: {
          int16_t j = static_cast<int16_t>(rng() % 3);
          SendMessageA(c, RTM_SET_JUSTIFICATION, 1, j);
          for (int p : touched) model.pars[static_cast<size_t>(p)].justification = j;
          break;
        }
        case 5: {
          int32_t indent = static_cast<int32_t>(rng() % 40);
          SendMessageA(c, RTM_SET_INDENT, 1, MAKELPARAM(0, indent));
          for (int p : touched) model.pars[static_cast<size_t>(p)].indent = indent;
          break;
        }
        case 6: {
          int32_t space = static_cast<int32_t>(rng() % 12);
          SendMessageA(c, RTM_SET_SPACE_BEFORE, 1, space);
          for (int p : touched) model.pars[static_cast<size_t>(p)].spaceBefore = space;
          records = false;
          break;
        }
      }
      State after = Read(c);
      ASSERT_EQ(after, model) << "\nbefore " << before;
      CheckRuns(c);
      if (!records) {
        EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), undoKind) << "no record for this change";
        continue;
      }
      if (after == before) continue;
      SendMessageA(c, RTM_UNDO, 0, 0);
      ASSERT_EQ(Read(c), before);
      SendMessageA(c, RTM_UNDO, 0, 0);
      ASSERT_EQ(Read(c), after);
      CheckRuns(c);
    }
    DestroyWindow(c);
  }
}

TEST_F(ControlFormatTest, ReadingAndSettingFollowTheMaskRules) {
  HWND c = Make();
  // A selection over bold and plain text: only the bold word disagrees.
  Select(c, 4, 9);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  Select(c, 0, 9);
  StyleRecord s, mask;
  GetSelectionStyle(Doc(c), nullptr, &s, &mask);
  EXPECT_EQ(mask.styleItems[ITEM_BOLD], 0);
  EXPECT_EQ(mask.styleItems[ITEM_ITALIC], -1);
  EXPECT_EQ(mask.pointSize, -1);
  uint32_t agree = 0;
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&agree)), 0) << "the first run is plain";
  EXPECT_EQ(agree & STYLE_BOLD, 0u);
  // Toggling a mixed selection makes all of it bold; toggling again removes it.
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, STYLE_BOLD);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, 0);
  // Superscript turned on is 3; lParam 0 removes every item.
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_SUPERSCRIPT);
  EXPECT_EQ(SendMessageA(c, RTM_GET_BASELINE_SHIFT, 0, 0), -3);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, 0);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0), 0);
  SendMessageA(c, RTM_SET_BASELINE_SHIFT, 0, -4);
  EXPECT_EQ(SendMessageA(c, RTM_GET_BASELINE_SHIFT, 0, 0), -4);
  // Italic in the middle of a run: three runs, the last with the old index.
  Select(c, 21, 46);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, 0);
  Select(c, 27, 31);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_ITALIC);
  {
    DocLock doc(Doc(c));
    EXPECT_EQ(RunIndexAt(doc->styleRuns, 26), RunIndexAt(doc->styleRuns, 31));
    EXPECT_NE(RunIndexAt(doc->styleRuns, 27), RunIndexAt(doc->styleRuns, 26));
  }
  // A change that changes nothing leaves the change counter.
  LRESULT count = SendMessageA(c, RTM_GET_CHANGE_COUNT, 0, 0);
  SendMessageA(c, RTM_SET_TEXT_COLOR, 0, RGB(0, 0, 0));
  EXPECT_EQ(SendMessageA(c, RTM_GET_CHANGE_COUNT, 0, 0), count);
  // Size 16 reads back as 16.
  SendMessageA(c, RTM_SET_TEXT_SIZE, 0, 16);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_SIZE, 0, 0), 16);
}

TEST_F(ControlFormatTest, FormatsChosenOneByOneAtTheCaretAllReachWhatIsTypedNext) {
  HWND c = Make();
  // A font dialog's answer arrives as several messages at one caret: each
  // must add to the ones before, and reading the format in between must
  // not put back the format of the text beside the caret.
  Select(c, 4, 4);
  LOGFONTA face{};
  std::strcpy(face.lfFaceName, "Courier New");
  SendMessageA(c, RTM_SET_FONT_FACE, 0, reinterpret_cast<LPARAM>(&face));
  SendMessageA(c, RTM_SET_TEXT_SIZE, 0, 20);
  uint32_t agree = 0;
  SendMessageA(c, RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&agree));
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  SendMessageA(c, RTM_SET_TEXT_COLOR, 0, RGB(0, 0, 160));
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_SIZE, 0, 0), 20);
  TypeText("new ");
  ASSERT_EQ(Text(c).substr(0, 12), "The new quic");
  Select(c, 4, 8);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&agree)) & STYLE_BOLD, STYLE_BOLD);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_SIZE, 0, 0), 20);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(c, RTM_GET_TEXT_COLOR, 0, 0)), RGB(0, 0, 160));
  char name[64] = {};
  SendMessageA(c, RTM_GET_FONT_NAME, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_STREQ(name, "Courier New");
  // The caret moved elsewhere takes the format of the text there again.
  Select(c, 14, 14);
  TypeText("x");
  Select(c, 14, 15);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, 0);
  EXPECT_NE(SendMessageA(c, RTM_GET_TEXT_SIZE, 0, 0), 20);
}

// A format chosen at the caret of a text is finished like any format
// change: the styles chosen there before and held by nothing go, and the
// document counts a change; what is typed next still takes the last one.
TEST_F(ControlFormatTest, FormatsChosenAtTheCaretLeaveNoUnusedStylesBehind) {
  HWND c = Make();
  auto styleCount = [&] { return GetMemRefSize(DocLock(Doc(c))->styles); };
  const int32_t before = styleCount();
  Select(c, 4, 4);
  SendMessageA(c, EM_SETMODIFY, 0, 0);
  for (int size = 10; size <= 30; size++) SendMessageA(c, RTM_SET_TEXT_SIZE, 0, size);
  EXPECT_LE(styleCount(), before + 1) << "every size chosen on the way is still kept";
  EXPECT_NE(SendMessageA(c, EM_GETMODIFY, 0, 0), 0);
  TypeText("new ");
  Select(c, 4, 7);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_SIZE, 0, 0), 30);

  // Finishing at the caret cleans up the kinds asked for, and only those,
  // and counts the change.
  DocLock doc(Doc(c));
  ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
    StyleRecord s = GetStyleRecord(doc.get(), 0);
    s.styleItems[ITEM_UNDERLINE] = 1, s.useCount = 0;
    AddStyleRecord(doc.get(), doc.get(), 9, &s);
    ParagraphRecord p = GetParagraphRecord(doc.get(), 0);
    p.leftIndent = 77, p.useCount = 0;
    AddParagraphRecord(doc.get(), doc.get(), 9, &p);
    const int32_t styles = GetMemRefSize(doc->styles), paragraphs = GetMemRefSize(doc->paragraphs);
    const int32_t changes = doc->changeCount;
    FinishFormatsAtCaret(doc.get(), true, false);
    EXPECT_EQ(GetMemRefSize(doc->styles), styles - 1);
    EXPECT_EQ(GetMemRefSize(doc->paragraphs), paragraphs);
    EXPECT_EQ(doc->changeCount, changes + 1);
    FinishFormatsAtCaret(doc.get(), false, true);
    EXPECT_EQ(GetMemRefSize(doc->paragraphs), paragraphs - 1);
    EXPECT_EQ(doc->changeCount, changes + 2);
  }), 0);
}

TEST_F(ControlFormatTest, FontsFromLogFontsAndNamedStyles) {
  HWND c = Make();
  Select(c, 0, 3);
  LOGFONTA lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfHeight = -20;
  lf.lfWeight = 600;
  SendMessageA(c, RTM_SET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, 0) << "weight 600 is not bold";
  lf.lfWeight = 700;
  SendMessageA(c, RTM_SET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, STYLE_BOLD);
  LOGFONTA back{};
  EXPECT_EQ(SendMessageA(c, RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&back)), 1);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  EXPECT_EQ(back.lfHeight, -20);
  EXPECT_EQ(back.lfWeight, 700);
  Select(c, 0, 8);
  EXPECT_EQ(SendMessageA(c, RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&back)), 0) << "two faces";
  EXPECT_STREQ(back.lfFaceName, "Arial");
  // WM_SETFONT takes the font's LOGFONT.
  LOGFONTA serif{};
  std::strcpy(serif.lfFaceName, "Courier New");
  serif.lfHeight = -14;
  HFONT font = CreateFontIndirectA(&serif);
  Select(c, 4, 9);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  char name[64] = {};
  SendMessageA(c, RTM_GET_FONT_NAME, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_STREQ(name, "Courier New");
  DeleteObject(font);
  // The same description twice answers the same named style.
  LRESULT id1 = SendMessageA(c, RTM_DEFINE_STYLE_FROM_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  LRESULT id2 = SendMessageA(c, RTM_DEFINE_STYLE_FROM_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  EXPECT_GT(id1, 0);
  EXPECT_EQ(id1, id2);
  Select(c, 21, 26);
  SendMessageA(c, RTM_APPLY_NAMED_STYLE, 1, id1);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, STYLE_BOLD);
}

TEST_F(ControlFormatTest, TabStopsFollowTheirRules) {
  HWND c = Make();
  auto tab = [&](int16_t kind, int32_t pos) {
    TabRecord r{kind, 0, pos};
    SendMessageA(c, RTM_SET_TAB, 0, reinterpret_cast<LPARAM>(&r));
  };
  Select(c, 0, 0);
  tab(1, 50);
  tab(1, 100);
  Select(c, 21, 21);
  tab(1, 100);
  tab(1, 150);
  Select(c, 0, 30);
  TabStop stops[8];
  int32_t agree[8];
  EXPECT_EQ(SendMessageA(c, RTM_GET_TABS, 0, reinterpret_cast<LPARAM>(stops)), 3);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_AGREEMENT, 0, reinterpret_cast<LPARAM>(agree)), 3);
  EXPECT_EQ(stops[0].tabPosition, 50);
  EXPECT_EQ(agree[0], 0);
  EXPECT_EQ(agree[1], -1);
  EXPECT_EQ(agree[2], 0);
  Select(c, 0, 0);
  tab(0, 70);  // no stop there: nothing
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 2);
  tab(3, 50);  // replaced
  SendMessageA(c, RTM_GET_TABS, 0, reinterpret_cast<LPARAM>(stops));
  EXPECT_EQ(stops[0].tabKind, 3);
  tab(0, 50);  // removed
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 1);
  for (int i = 0; i < 40; i++) tab(1, 200 + i * 10);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 32) << "a 33rd stop is ignored";
  tab(0, 200);  // a full paragraph can still lose a stop
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 31);
  // EM_SETTABSTOPS over the whole text.
  int32_t three[3] = {30, 60, 90};
  SendMessageA(c, EM_SETTABSTOPS, 0, 0);
  Select(c, 46, 46);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 0);
  SendMessageA(c, EM_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(three));
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 3);
  int32_t one = 40;
  SendMessageA(c, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&one));
  EXPECT_EQ(SendMessageA(c, RTM_GET_TAB_COUNT, 0, 0), 0);
  {
    DocLock doc(Doc(c));
    EXPECT_EQ(GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, 0)).defaultTabSpacing, 40);
    EXPECT_EQ(GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, 50)).defaultTabSpacing, 40);
  }
  // Keep-with-next and space after record no undo and send no change notice.
  SendMessageA(c, RTM_SET_JUSTIFICATION, 0, 1);
  LRESULT kind = SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0);
  notices.clear();
  SendMessageA(c, RTM_SET_KEEP_WITH_NEXT, 0, 1);
  SendMessageA(c, RTM_SET_SPACE_AFTER, 0, 6);
  EXPECT_EQ(SendMessageA(c, RTM_GET_KEEP_WITH_NEXT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(c, RTM_GET_SPACE_AFTER, 0, 0), 6);
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), kind);
  EXPECT_EQ(ChangeNotices(), 0);
  SendMessageA(c, RTM_SET_INDENT, 0, MAKELPARAM(2, 20));
  EXPECT_EQ(SendMessageA(c, RTM_GET_INDENT, 0, 2), 20);
}

}  // namespace

namespace {

// The run under an offset and its class flags; walking the runs of a range
// visits exactly the runs that meet it, in order.
TEST_F(ControlFormatTest, RunsAreFoundAndWalkedByRange) {
  HWND c = NewControl(1, 10, 10, 300, 100);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain bold plain"));
  Select(c, 6, 10);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  MemRef doc = Doc(c);
  int32_t a = -1, b = -1;
  GetRunClassAt(doc, 7, &a, &b);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 10);
  GetRunClassAt(doc, 100, &a, &b);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 16) << "the end is the text's";
  struct Case {
    int32_t start, end;
    std::vector<int32_t> starts;
  } cases[] = {{3, 12, {0, 6, 10}}, {6, 6, {6}}, {0, 6, {0}}, {10, 16, {10}}, {5, 7, {0, 6}}};
  for (const Case& k : cases) {
    std::vector<int32_t> seen;
    DocLock d(doc);
    WalkRuns(
        d->styleRuns, &seen,
        [](void* state, const StyleRun& run, int32_t, int32_t) {
          static_cast<std::vector<int32_t>*>(state)->push_back(run.offset);
          return true;
        },
        k.start, k.end);
    EXPECT_EQ(seen, k.starts) << k.start << ".." << k.end;
  }
}

// Changing a named style gives the text it was applied to its new look,
// except in what the text was given since.
TEST_F(ControlFormatTest, TextOfAChangedNamedStyleTakesItsNewLookButKeepsItsOwnChanges) {
  HWND c = NewControl(1, 10, 10, 300, 100);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Heading and body text"));
  StyleDescription sd = NamedStyle("Times New Roman", 14, STYLE_BOLD);
  LRESULT id = SendMessageA(c, RTM_DEFINE_STYLE, 0, reinterpret_cast<LPARAM>(&sd));
  ASSERT_GT(id, 0);
  Select(c, 0, 7);
  SendMessageA(c, RTM_APPLY_NAMED_STYLE, 0, id);
  Select(c, 0, 3);
  SendMessageA(c, RTM_SET_TEXT_SIZE, 0, 10);  // the first three letters made smaller by hand
  sd.pointSize = 20;
  sd.styleBits = STYLE_BOLD | STYLE_UNDERLINE;
  EXPECT_EQ(SendMessageA(c, RTM_DEFINE_STYLE, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&sd)), 0);
  struct Case {
    int32_t a, b;
    LRESULT size;
    uint32_t styles;
  } cases[] = {
      {3, 7, 27, STYLE_BOLD | STYLE_UNDERLINE},  // 20 points, read back in pixels
      {0, 3, 10, STYLE_BOLD | STYLE_UNDERLINE},  // its own size kept
      {8, 12, 16, 0},                            // plain text untouched
  };
  for (const Case& k : cases) {
    Select(c, k.a, k.b);
    EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_SIZE, 0, 0), k.size) << k.a;
    EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & (STYLE_BOLD | STYLE_UNDERLINE), k.styles) << k.a;
  }
}

// Which given values occur in a selection (the match reading); finding the
// runs whose masked words, ANDed, match; the changed hook told the mask; and
// under the limit state an object's style keeps its size but takes bold.
int g_changedWithMask = 0;
void CountChangedMask(TextDocRecord*, const StyleRecord*, const StyleRecord*, const StyleRecord* mask) {
  if (mask) g_changedWithMask++;
}

TEST_F(ControlFormatTest, MatchReadingFindingAndTheLimitState) {
  HWND c = Make();
  Select(c, 4, 9);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  Select(c, 0, 9);
  {
    StyleRecord wanted = GetStyleRecord(DocLock(Doc(c)).get(), 0), mask;
    wanted.styleItems[ITEM_BOLD] = -1, wanted.styleItems[ITEM_ITALIC] = -1;  // an item turned on holds -1
    const StyleRecord before = wanted;
    GetSelectionStyle(Doc(c), nullptr, &wanted, &mask, true);
    EXPECT_EQ(std::memcmp(&wanted, &before, sizeof(wanted)), 0) << "the values stay as given";
    EXPECT_EQ(mask.styleItems[ITEM_BOLD], -1) << "a bold run is selected";
    EXPECT_EQ(mask.styleItems[ITEM_ITALIC], 0) << "no italic run is selected";
  }
  // The bold run found through its item word, ANDed so that any non-zero
  // bold value matches 1 in the low bit, within a length that ends after
  // the items.
  {
    StyleRecord values{}, mask{}, andMask{};
    values.styleItems[ITEM_BOLD] = 1, mask.styleItems[ITEM_BOLD] = -1, andMask.styleItems[ITEM_BOLD] = 1;
    int32_t at = 0, end = -1;
    EXPECT_EQ(FindStyleMatch(Doc(c), &at, &end, &values, &mask, &andMask, offsetof(StyleRecord, extraCharBytes)), 1);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(end, 9);
    at = 9;
    EXPECT_EQ(FindStyleMatch(Doc(c), &at, &end, &values, &mask, &andMask, offsetof(StyleRecord, extraCharBytes)), 0);
  }
  // The answer is the whole matching run, wherever in it the search
  // starts; a search starts only inside the text.
  {
    const int32_t length = static_cast<int32_t>(SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0));
    const struct {
      const char* what;
      int16_t bold;  // the bold word searched for
      int32_t from;
      int found, at, end;
    } cases[] = {
        {"bold, from inside the bold run", 1, 6, 1, 4, 9},
        {"bold, from the bold run's last character", 1, 8, 1, 4, 9},
        {"plain, from inside the bold run", 0, 6, 1, 9, length},
        {"plain, from inside the first plain run", 0, 2, 1, 0, 4},
        {"plain, from the text's end", 0, length, 0, -1, -1},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      StyleRecord values{}, mask{}, andMask{};
      values.styleItems[ITEM_BOLD] = k.bold, mask.styleItems[ITEM_BOLD] = -1, andMask.styleItems[ITEM_BOLD] = 1;
      int32_t at = k.from, end = -1;
      EXPECT_EQ(FindStyleMatch(Doc(c), &at, &end, &values, &mask, &andMask, offsetof(StyleRecord, extraCharBytes)), k.found);
      if (k.found) {
        EXPECT_EQ(at, k.at);
        EXPECT_EQ(end, k.end);
      }
    }
  }
  const uint8_t word[4] = {1, 0, 0, 0};
  EXPECT_EQ(MatchesMaskedFields(word, nullptr, nullptr, nullptr, 4), 1) << "without values: any word set";
  EXPECT_EQ(MatchesMaskedFields(word + 2, nullptr, nullptr, nullptr, 2), 0);
  // The changed hook hears the mask of a masked change.
  {
    DocLock doc(Doc(c));
    StyleRecord* all = static_cast<StyleRecord*>(LockMemRef(doc->styles));
    for (int32_t i = 0; i < GetMemRefSize(doc->styles); i++) all[i].styleHooks.StyleChangedProc = CountChangedMask;
    UnlockMemRef(doc->styles);
  }
  g_changedWithMask = 0;
  Select(c, 0, 3);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_ITALIC);
  EXPECT_GT(g_changedWithMask, 0);
  // The limit state: an object's style keeps its point size.
  EmbedInfo box{};
  box.infoKind = EMBED_INFO_RECT, box.infoWidth = 10, box.infoHeight = 10, box.infoOffset = 0;
  SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&box));
  {
    DocLock doc(Doc(c));
    doc->stateFlags |= DOC_STATE_LIMIT_FORMATS;
  }
  const int32_t object[2] = {0, 2};
  StyleRecord values{}, mask{};
  values.pointSize = 30 << 16, mask.pointSize = -1;
  values.styleItems[ITEM_UNDERLINE] = 1, mask.styleItems[ITEM_UNDERLINE] = -1;
  SetSelectionStyle(Doc(c), object, &values, &mask, 0);
  StyleRecord after = GetStyleRecord(DocLock(Doc(c)).get(), RunIndexAt(DocLock(Doc(c))->styleRuns, 0));
  EXPECT_NE(after.embedRef, nullptr);
  EXPECT_EQ(after.styleItems[ITEM_UNDERLINE], 1) << "items may change";
  EXPECT_NE(after.pointSize, 30 << 16) << "the size is fixed under the limit state";
}

// Small capitals chosen over a selection keep their reduced companion:
// lower-case letters show smaller than the capitals beside them, and go on
// doing so after more format changes elsewhere.
TEST_F(ControlFormatTest, SmallCapitalsOverASelectionShowLowerCaseReduced) {
  HWND c = NewControl(101, 10, 10, 300, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("BBbb xx"));
  auto left = [&](int32_t offset) {
    CharRectRequest r{};
    r.offset = offset;
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.left;
  };
  auto width = [&](int32_t offset) { return left(offset + 1) - left(offset); };
  Select(c, 0, 4);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, 1 << ITEM_SMALL_CAPS);
  EXPECT_GT(width(0), width(2)) << "lower case is shown in the reduced capitals";
  Select(c, 5, 7);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, 1 << ITEM_BOLD);
  EXPECT_GT(width(0), width(2)) << "after another change";
}

// A word chosen by a double click is styled without the blank after it, and
// reading its style leaves that blank out too: toggling bold twice on the
// double-clicked word makes it bold and then plain again.
TEST_F(ControlFormatTest, ADoubleClickedWordTogglesOnAndOffAgain) {
  HWND c = Make();
  for (uint32_t bit : {static_cast<uint32_t>(STYLE_BOLD), static_cast<uint32_t>(STYLE_ITALIC)}) {
    SCOPED_TRACE(bit);
    for (int round = 0; round < 2; round++) {
      Advance(1000);
      DoubleClick(c, CharPoint(c, 5));  // "quick"
      ASSERT_EQ(Sel(c).start, 4);
      SendMessageA(c, RTM_TOGGLE_STYLES, 1, static_cast<LPARAM>(bit));
      Select(c, 4, 9);
      EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & bit, round == 0 ? bit : 0u) << "round " << round;
      Select(c, 9, 10);
      EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & bit, 0u) << "the blank after the word";
    }
  }
}

}  // namespace
