// Undo and redo, model-based: random edits of every kind a user or host
// makes (typing, backspace and delete runs, cut, clear, paste, replacing
// the selection, format changes), each followed by RTM_UNDO, which must give
// back the state before the step (text, character and paragraph formats,
// selection), and a second RTM_UNDO, which must give back the state after
// it; the change counter goes one down and one up. Seeds 1 to 12 run by
// default; UNDO_SEEDS=n runs seeds 1 to n.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "textengine/editing.h"
#include "textengine/styles.h"
#include "textengine/tests/ControlFixture.h"
#include "textengine/textstore.h"
#include "textengine/undo.h"

using namespace controlfix;

namespace {

struct Snapshot {
  std::string text;
  std::vector<std::string> styles;  // per character: the style items and font
  std::vector<int16_t> paragraphs;  // per character: justification
  SelectionPair sel;
  int32_t changes;
  bool operator==(const Snapshot& o) const {
    return text == o.text && styles == o.styles && paragraphs == o.paragraphs && sel.start == o.sel.start && sel.end == o.sel.end;
  }
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  std::string shown = s.text;
  for (char& c : shown) c = c == '\r' ? '|' : c == '\n' ? '/' : c;
  os << "\"" << shown << "\" sel " << s.sel.start << ".." << s.sel.end << " styles:";
  for (size_t i = 0; i < s.styles.size(); i++) os << (s.styles[i].empty() ? '.' : 'B');
  os << " pars:";
  for (int16_t p : s.paragraphs) os << p;
  return os;
}

class ControlUndoTest : public ControlTest {
 protected:
  Snapshot Take(HWND c) {
    Snapshot s;
    s.text = Text(c);
    s.sel = Sel(c);
    s.changes = static_cast<int32_t>(SendMessageA(c, RTM_GET_CHANGE_COUNT, 0, 0));
    DocLock doc(Doc(c));
    // The use counts kept through the edits are those the runs give.
    std::vector<int32_t> kept[2], counted[2];
    for (int pass = 0; pass < 2; pass++) {
      for (int32_t i = 0; i < GetMemRefSize(doc->styles); i++) (pass ? counted : kept)[0].push_back(GetStyleRecord(doc.get(), i).useCount);
      for (int32_t i = 0; i < GetMemRefSize(doc->paragraphs); i++)
        (pass ? counted : kept)[1].push_back(GetParagraphRecord(doc.get(), i).useCount);
      if (pass == 0) RecountFormatUses(doc.get());
    }
    EXPECT_EQ(kept[0], counted[0]) << "style uses";
    EXPECT_EQ(kept[1], counted[1]) << "paragraph uses";
    for (int32_t i = 0; i < doc->textLength; i++) {
      StyleRecord st = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, i));
      std::string key;
      for (int k = 0; k < 32; k++)
        if (st.styleItems[k]) key += std::to_string(k) + ",";
      s.styles.push_back(key);
      s.paragraphs.push_back(GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, i)).justification);
    }
    return s;
  }
  void Bold(HWND c, int32_t from, int32_t to) {
    DocLock doc(Doc(c));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      StyleRecord s = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, from));
      s.styleItems[ITEM_BOLD] = s.styleItems[ITEM_BOLD] ? 0 : 1;
      s.useCount = 0;
      ApplyStyleToRange(doc.get(), from, to, AddStyleRecord(doc.get(), doc.get(), 9, &s));
    }), 0);
  }
  void Justify(HWND c, int32_t at, int16_t justification) {
    DocLock doc(Doc(c));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      int32_t a = at, b = at;
      const uint8_t pe = static_cast<uint8_t>(doc->globals->paraEndChar);
      auto ch = [&](int32_t i) {
        uint8_t x = 0;
        GetTextChars(doc.get(), i, 1, &x);
        return x;
      };
      while (a > 0 && ch(a - 1) != pe) a--;
      while (b < doc->textLength && ch(b) != pe) b++;
      if (b < doc->textLength) b++;
      ParagraphRecord p = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, at));
      p.justification = justification;
      p.useCount = 0;
      ApplyParagraphToRange(doc.get(), a, std::max(b, a + 1), AddParagraphRecord(doc.get(), doc.get(), 9, &p));
    }), 0);
  }
  void Type(HWND c, const std::string& s) {
    for (char ch : s) SendMessageA(c, WM_CHAR, static_cast<uint8_t>(ch), 0);
  }
};

// The edits of one step; `what` names it for the trace.
TEST_F(ControlUndoTest, EveryEditIsUndoneAndRedoneExactly) {
  HWND c = NewControl(101, 10, 10, 300, 200);
  SetFocus(c);
  RunUntilIdle();
  const uint32_t seeds = getenv("UNDO_SEEDS") ? static_cast<uint32_t>(atoi(getenv("UNDO_SEEDS"))) : 12u;
  for (uint32_t seed = 1; seed <= seeds; seed++) {
    std::mt19937 rng(seed);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("The quick brown fox\r\njumps over\r\nthe lazy dog."));
    SendMessageA(c, RTM_SET_CHANGE_COUNT, 0, 0);
    auto pick = [&](int32_t n) { return n <= 0 ? 0 : static_cast<int32_t>(rng() % static_cast<uint32_t>(n + 1)); };
    auto word = [&] {
      std::string w;
      int n = 1 + static_cast<int>(rng() % 5);
      for (int i = 0; i < n; i++) w += static_cast<char>((rng() % 6 == 0) ? ' ' : 'a' + static_cast<int>(rng() % 26));
      return w;
    };
    for (int step = 0; step < 40; step++) {
      int32_t len = static_cast<int32_t>(SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0));
      int32_t a = pick(len), b = pick(len);
      if (a > b) std::swap(a, b);
      // Offsets inside a CR LF pair are not places a user reaches.
      std::string t = Text(c);
      auto fix = [&](int32_t& x) {
        if (x > 0 && x < len && t[static_cast<size_t>(x)] == '\n') x--;
      };
      fix(a), fix(b);
      int kind = static_cast<int>(rng() % 9);
      std::string what;
      Select(c, kind <= 2 ? b : a, b);
      if (kind == 8 && !SendMessageA(c, RTM_CAN_PASTE, 0, 0)) kind = 0;
      if ((kind == 3 || kind == 4) && a == b) kind = 1;
      Snapshot before = Take(c);
      switch (kind) {
        case 0: what = "type"; Type(c, word() + (rng() % 4 == 0 ? "\r" : "")); break;
        case 1: what = "backspace"; for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; i++) Type(c, "\b"); break;
        case 2: what = "delete"; for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; i++) Type(c, "\x7F"); break;
        case 3: what = "cut"; SendMessageA(c, WM_CUT, 0, 0); break;
        case 4: what = "clear"; SendMessageA(c, WM_CLEAR, 0, 0); break;
        case 5: {
          what = "replace";
          std::string w = word();
          SendMessageA(c, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(w.c_str()));
          break;
        }
        case 6:
          what = "bold";
          SendMessageA(c, RTM_PREPARE_UNDO, UNDO_FORMAT, 0);
          Bold(c, a, std::max(b, a + 1));
          break;
        case 7:
          what = "justify";
          SendMessageA(c, RTM_PREPARE_UNDO, UNDO_FORMAT, 0);
          Justify(c, a, static_cast<int16_t>(1 + rng() % 2));
          break;
        case 8: what = "paste"; SendMessageA(c, WM_PASTE, 0, 0); break;
      }
      Snapshot after = Take(c);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " " << what << " at " << a << ".." << b << "\nbefore "
                                      << before << "\nafter  " << after);
      if (after == before) continue;  // nothing happened (a backspace at 0, say)
      SendMessageA(c, RTM_UNDO, 0, 0);
      Snapshot undone = Take(c);
      ASSERT_EQ(undone, before);
      if (kind <= 5 || kind == 8) { EXPECT_EQ(undone.changes, after.changes - 1); }
      SendMessageA(c, RTM_UNDO, 0, 0);
      Snapshot redone = Take(c);
      ASSERT_EQ(redone, after);
      if (kind <= 5 || kind == 8) { EXPECT_EQ(redone.changes, after.changes); }
      // Now and then the clipboard gets something to paste later.
      if (rng() % 3 == 0 && a != b) {
        Select(c, a, std::min(b, static_cast<int32_t>(SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0))));
        SendMessageA(c, WM_COPY, 0, 0);
      }
    }
  }
}

TEST_F(ControlUndoTest, TypingRunsAreOneRecordUntilTheCaretMoves) {
  HWND c = NewControl(101, 10, 10, 300, 200);
  SetFocus(c);
  RunUntilIdle();
  Type(c, "abcd");
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), UNDO_TYPING);
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "");
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), -UNDO_TYPING);
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "abcd");
  Select(c, 1, 1);
  Type(c, "XY");
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "abcd") << "only the second run goes";
  // Backspace at offset 0 keeps the stored record.
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), -UNDO_TYPING);
  Select(c, 0, 0);
  Type(c, "\b");
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), -UNDO_TYPING);
  EXPECT_EQ(Text(c), "abcd");
}

TEST_F(ControlUndoTest, AStaleRecordIsDroppedWhenTextChangesWithoutIt) {
  HWND c = NewControl(101, 10, 10, 300, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
  Select(c, 3, 7);
  SendMessageA(c, WM_CLEAR, 0, 0);
  ASSERT_EQ(SendMessageA(c, EM_CANUNDO, 0, 0), 1);
  // Text put in by the host without a record prepared for it.
  std::string rec(4, '\0');
  int32_t n = 3;
  std::memcpy(rec.data(), &n, 4);
  rec += "xyz";
  SendMessageA(c, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
  EXPECT_EQ(SendMessageA(c, EM_CANUNDO, 0, 0), 0);
  EXPECT_EQ(Text(c), "onexyz");
  // A kind-7 record prepared just before its insertion stays and undoes it.
  SendMessageA(c, RTM_PREPARE_UNDO, UNDO_INSERT, 3);
  SendMessageA(c, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
  EXPECT_EQ(SendMessageA(c, EM_CANUNDO, 0, 0), 1);
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "onexyz");
  // Edits with undo recording off drop the record as well.
  SendMessageA(c, RTM_ENABLE_UNDO, 0, 0);
  SetFocus(c);
  RunUntilIdle();
  Type(c, "q");
  EXPECT_EQ(SendMessageA(c, EM_CANUNDO, 0, 0), 0);
  EXPECT_EQ(SendMessageA(c, RTM_UNDO, 0, 0), 0);
  EXPECT_EQ(Text(c), "onexyzq");
}

// A record for inserting a given range keeps the selection the insertion
// replaces, so undoing gives it back; the document's undo hook hears of
// every record prepared (with its data) and performed.
std::vector<std::pair<int32_t, const void*>> g_undoHookCalls;
void RecordUndoHook(TextDocRecord*, MemRef record, const void* data, int32_t phase) {
  if (record) g_undoHookCalls.emplace_back(phase, data);
}

TEST_F(ControlUndoTest, AnInsertedRangeUndoesToTheSelectionItReplaced) {
  HWND c = NewControl(101, 10, 10, 300, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three"));
  {
    DocLock doc(Doc(c));
    doc->docHooks.EditNoticeProc = RecordUndoHook;
  }
  g_undoHookCalls.clear();
  Select(c, 4, 7);
  const int32_t range[2] = {4, 4};
  SendMessageA(c, RTM_PREPARE_UNDO, UNDO_INSERT_RANGE, reinterpret_cast<LPARAM>(range));
  std::string rec(4, '\0');
  int32_t n = 4;
  std::memcpy(rec.data(), &n, 4);
  rec += "TWO!";
  SendMessageA(c, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
  ASSERT_EQ(Text(c), "one TWO! three");
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), UNDO_INSERT_RANGE);
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "one two three");
  EXPECT_EQ(Sel(c).start, 4);
  EXPECT_EQ(Sel(c).end, 7);
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "one TWO! three") << "undoing twice redoes";
  // Prepared once with its (offset, length), performed twice.
  ASSERT_GE(g_undoHookCalls.size(), 3u);
  EXPECT_EQ(g_undoHookCalls[0].first, 0);
  EXPECT_NE(g_undoHookCalls[0].second, nullptr);
  int performed = 0;
  for (const auto& call : g_undoHookCalls) performed += call.first == 1 ? 1 : 0;
  EXPECT_EQ(performed, 2);
}

// Typing, backspacing and forward deleting over text of several formats,
// and typing over a selection: undo gives back the text, every character's
// style and paragraph format and the selection exactly, redo the state after
// the keys, and so on through two round trips.
struct FormatState {
  std::string text;
  std::vector<std::string> chars;  // per character: items, size, font, colour, paragraph fields
  SelectionPair sel;
  bool operator==(const FormatState& o) const { return text == o.text && chars == o.chars && sel.start == o.sel.start && sel.end == o.sel.end; }
};
std::ostream& operator<<(std::ostream& os, const FormatState& s) {
  os << "\"" << s.text << "\" sel " << s.sel.start << ".." << s.sel.end;
  for (const std::string& c : s.chars) os << "\n  " << c;
  return os;
}

class TypingUndoTest : public ControlUndoTest {
 protected:
  static FormatState State(HWND c) {
    FormatState s;
    s.text = Text(c);
    s.sel = Sel(c);
    DocLock doc(Doc(c));
    for (int32_t i = 0; i < doc->textLength; i++) {
      StyleRecord st = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, i));
      ParagraphRecord p = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, i));
      std::string key;
      for (int k = 0; k < 32; k++)
        if (st.styleItems[k]) key += std::to_string(k) + "=" + std::to_string(st.styleItems[k]) + ",";
      key += " size " + std::to_string(st.pointSize) + " font " + std::to_string(st.fontIndex) + " colour " +
             std::to_string(st.textColor.red) + " | just " + std::to_string(p.justification) + " indent " +
             std::to_string(p.leftIndent) + " first " + std::to_string(p.firstLineIndent);
      s.chars.push_back(key);
    }
    return s;
  }
  // Gives [from, to) a style changed by `change`, or the paragraphs there a
  // paragraph format changed by `par`.
  void Restyle(HWND c, int32_t from, int32_t to, const std::function<void(StyleRecord*)>& change) {
    DocLock doc(Doc(c));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      StyleRecord s = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, from));
      change(&s);
      s.useCount = 0;
      ApplyStyleToRange(doc.get(), from, to, AddStyleRecord(doc.get(), doc.get(), 9, &s));
    }), 0);
  }
  void Reformat(HWND c, int32_t from, int32_t to, int16_t justification, int32_t indent) {
    DocLock doc(Doc(c));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      ParagraphRecord p = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, from));
      p.justification = justification;
      p.leftIndent = indent;
      p.useCount = 0;
      ApplyParagraphToRange(doc.get(), from, to, AddParagraphRecord(doc.get(), doc.get(), 9, &p));
    }), 0);
  }
};

TEST_F(TypingUndoTest, KeysOverFormattedTextUndoAndRedoExactly) {
  struct Case {
    const char* name;
    int32_t selStart, selEnd;
    const char* keys;
    int32_t kind;  // what RTM_GET_UNDO_KIND answers after the keys
  };
  // "one two\r\nthree four\r\nfive": "two" bold, "hre" italic 14 points,
  // "four" red; the paragraphs centred, right-aligned and indented, plain.
  const Case cases[] = {
      {"typing inside bold text", 5, 5, "XYZ", UNDO_TYPING},
      {"typing a paragraph end", 12, 12, "a\rb", UNDO_TYPING},
      {"backspacing over earlier text and a paragraph end", 13, 13, "\b\b\b\b\b\b", UNDO_BACKSPACE},
      {"three backspaces at the end of a bold centred paragraph", 7, 7, "\b\b\b", UNDO_BACKSPACE},
      {"forward deleting across formats", 5, 5, "\x7F\x7F\x7F\x7F\x7F\x7F", UNDO_FORWARD_DELETE},
      {"forward deleting over a paragraph end", 17, 17, "\x7F\x7F\x7F\x7F\x7F\x7F\x7F", UNDO_FORWARD_DELETE},
      {"typing over a selection across paragraphs", 5, 12, "QR", UNDO_TYPING},
      {"backspace over a selection", 2, 15, "\b", UNDO_BACKSPACE},
      {"delete over a selection", 2, 15, "\x7F", UNDO_FORWARD_DELETE},
  };
  HWND c = NewControl(101, 10, 10, 300, 200);
  SetFocus(c);
  RunUntilIdle();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two\r\nthree four\r\nfive"));
    Restyle(c, 4, 7, [](StyleRecord* s) { s->styleItems[ITEM_BOLD] = 1; });
    Restyle(c, 10, 13, [](StyleRecord* s) {
      s->styleItems[ITEM_ITALIC] = 1;
      s->pointSize = 14 << 16;
    });
    Restyle(c, 15, 19, [](StyleRecord* s) { s->textColor = EngineColor{0xFFFF, 0, 0, 0}; });
    Reformat(c, 0, 9, 1, 0);
    Reformat(c, 9, 21, 2, 20);
    SendMessageA(c, RTM_SET_CHANGE_COUNT, 0, 0);
    Select(c, k.selStart, k.selEnd);
    const FormatState before = State(c);
    Type(c, k.keys);
    const FormatState after = State(c);
    const LRESULT changes = SendMessageA(c, RTM_GET_CHANGE_COUNT, 0, 0);
    ASSERT_NE(after.text, before.text);
    EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), k.kind);
    for (int round = 0; round < 2; round++) {
      SCOPED_TRACE(round == 0 ? "first round" : "second round");
      SendMessageA(c, RTM_UNDO, 0, 0);
      EXPECT_EQ(State(c), before);
      EXPECT_EQ(SendMessageA(c, RTM_GET_CHANGE_COUNT, 0, 0), changes - 1);
      SendMessageA(c, RTM_UNDO, 0, 0);
      EXPECT_EQ(State(c), after);
      EXPECT_EQ(SendMessageA(c, RTM_GET_CHANGE_COUNT, 0, 0), changes);
    }
    Take(c);  // the use counts agree with the runs
  }
}

// A backspace record keeps each character it removes with private copies
// of its formats (each copy once); undoing puts them back and answers a
// record whose typed span is the characters put back, which redoing
// deletes again.
TEST_F(TypingUndoTest, BackspacesKeepTheirCharactersAndFormatsInTheRecord) {
  HWND c = NewControl(101, 10, 10, 300, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain bold"));
  Restyle(c, 6, 10, [](StyleRecord* s) { s->styleItems[ITEM_BOLD] = 1; });
  SetFocus(c);
  RunUntilIdle();
  MemRef d = Doc(c);
  Select(c, 8, 8);
  MemRef record = nullptr;
  for (int i = 0; i < 4; i++) {  // "bo" and the blank and "n"
    const int32_t length = GetTextLength(d);
    MemRef next = PrepareUndo(d, UNDO_BACKSPACE, record);
    ASSERT_NE(next, nullptr);
    if (next != record) DisposeUndo(record);
    record = next;
    const uint8_t key = 8;
    InsertText(d, &key, 1, -1, INSERT_TYPED, 0, 0);
    FinishTypingUndo(d, record, length);
  }
  ASSERT_EQ(Text(c), "plaild");
  {
    MemLock lock(record);
    const UndoRecord* u = lock.as<UndoRecord>();
    ASSERT_NE(u->deletedChars, nullptr);
    std::string kept;
    for (int32_t i = 0; i < GetMemRefSize(u->deletedChars); i++) {
      DeletedChar e;
      GetMemRefElement(u->deletedChars, i, &e);
      kept += static_cast<char>(e.character);
      StyleRecord s;
      GetMemRefElement(u->styleTable, e.styleIndex, &s);
      EXPECT_EQ(s.styleItems[ITEM_BOLD] != 0, e.character == 'b' || e.character == 'o') << static_cast<char>(e.character);
    }
    EXPECT_EQ(kept, "ob n") << "in the order they went";
    EXPECT_EQ(GetMemRefSize(u->styleTable), 2);
    EXPECT_EQ(GetMemRefSize(u->paragraphTable), 1);
    EXPECT_EQ(u->typedStart, u->typedEnd);
    EXPECT_EQ(u->undoStart, 4);
  }
  MemRef reverse = PerformUndo(d, record, true, 0);
  DisposeUndo(record);
  ASSERT_NE(reverse, nullptr);
  EXPECT_EQ(Text(c), "plain bold");
  EXPECT_EQ(GetUndoKind(reverse), -UNDO_BACKSPACE);
  {
    MemLock lock(reverse);
    const UndoRecord* u = lock.as<UndoRecord>();
    EXPECT_EQ(u->typedStart, 4);
    EXPECT_EQ(u->typedEnd, 8);
  }
  MemRef again = PerformUndo(d, reverse, true, 0);
  DisposeUndo(reverse);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Text(c), "plaild");
  EXPECT_EQ(GetUndoKind(again), UNDO_BACKSPACE);
  MemRef last = PerformUndo(d, again, true, 0);
  DisposeUndo(again);
  DisposeUndo(last);
  EXPECT_EQ(Text(c), "plain bold");
  Select(c, 6, 10);
  EXPECT_EQ(SendMessageA(c, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, static_cast<LRESULT>(STYLE_BOLD));
}

}  // namespace
