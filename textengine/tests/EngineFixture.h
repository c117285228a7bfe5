// Test fixture: a memory manager, the engine globals and documents whose
// styles measure with fixed widths (every printable character is
// kCharWidth wide, a line is kAscent + kDescent high), so layout results
// can be written down exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textengine/chars.h"
#include "textengine/document.h"
#include "textengine/engine.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace testfix {

// Runs the real engine on made-up font metrics, so that a test can work out line breaks and
// rectangles by hand. SetUp puts the Fixed hooks into the default style, and layout then measures
// through them instead of through a device font. Tests create documents with NewDoc, change them
// through Insert, Delete and SetParagraph, and read the layout back with Lines or LineStarts. The
// documents share one memory manager and one set of globals, and TearDown disposes of them.
constexpr int32_t kCharWidth = 10;
constexpr int32_t kSoftHyphenWidth = 4;
constexpr int16_t kAscent = 8;
constexpr int16_t kDescent = 2;

inline void FixedStyleInit(TextDocRecord*, StyleRecord* s, FontRecord*) {
  int32_t points = FixedWhole(s->pointSize ? s->pointSize : 0xC0000);
  s->ascent = static_cast<int16_t>(kAscent * points / 12);
  s->descent = kDescent;
  s->leading = 0;
  s->overhang = 0;
}
inline void FixedStyleSelect(TextDocRecord*, StyleRecord* s, FontRecord*, StyleRecord* prepared, int32_t) {
  if (prepared) *prepared = *s;
}
inline int32_t FixedWidthOf(const EngineGlobals* g, uint8_t c) {
  if (c == g->softHyphenChar) return kSoftHyphenWidth;
  if (c < 32) return 0;
  return kCharWidth;
}
inline int32_t FixedMeasure(TextDocRecord* doc, StyleWalker*, const uint8_t* text, int32_t count, Fixed, int32_t* pos, uint16_t* types,
                            int32_t widthMode, int32_t, int32_t, int32_t) {
  // Mode 2 stores one advance per character; other modes store running positions, so the caller
  // must set pos[0] and leave room for count + 1 entries. For "ab" with pos[0] = 30 they give 30,
  // 40, 50 and return 50, while mode 2 gives 10, 10 and returns 20.
  int32_t x = widthMode == 2 ? 0 : pos[0];
  for (int32_t i = 0; i < count; i++) {
    int32_t w = FixedWidthOf(doc->globals, text[i]);
    x += w;
    if (widthMode == 2)
      pos[i] = w;
    else
      pos[i + 1] = x;
    if (types) types[i] = CharTypeOf(doc->globals, text[i]);
  }
  return x;
}
inline void NoFontInit(TextDocRecord*, FontRecord*) {}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryManager(&mg, 0);
    InitTextEngine(&g, &mg);
    // The hooks go in after InitTextEngine has set up g and before a test makes its first
    // document.
    g.defaultStyle.styleHooks.StyleInitProc = FixedStyleInit;
    g.defaultStyle.styleHooks.StyleSelectProc = FixedStyleSelect;
    g.defaultStyle.styleHooks.MeasureTextProc = FixedMeasure;
    g.docHookDefaults.FontInitProc = NoFontInit;
  }
  void TearDown() override {
    // Documents go first, then the engine, then the memory manager they were allocated from. A
    // test must not dispose of a NewDoc document itself, or it would be disposed of twice here.
    for (MemRef d : docs) DisposeTextDocument(d);
    ShutdownTextEngine(&g);
    ShutdownMemoryManager(&mg);
  }

  // A document whose page area is one column `width` wide starting at (0, 0).
  MemRef NewDoc(int32_t width = 200, uint32_t attributes = 0) {
    // The order is top, left, bottom, right, so the page is 1000 high and width wide.
    EngineRect page{0, 0, 1000, width};
    EngineShape shape = NewShape(&mg, &page);
    MemRef d = CreateTextDocument(&g, PORT_SOURCE_SHARED, shape, shape, nullptr, attributes);
    DisposeShape(shape);
    EXPECT_NE(d, nullptr);
    docs.push_back(d);
    return d;
  }
  void Insert(MemRef d, int32_t at, const std::string& s) {
    DocLock doc(d);
    EngineErr e = RunFramed(&mg, [&] { InsertTextChars(doc.get(), at, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), false); });
    ASSERT_EQ(e, 0);
  }
  void Delete(MemRef d, int32_t at, int32_t n) {
    DocLock doc(d);
    EngineErr e = RunFramed(&mg, [&] { DeleteTextChars(doc.get(), at, n); });
    ASSERT_EQ(e, 0);
  }
  std::string Text(MemRef d) {
    DocLock doc(d);
    std::string s(static_cast<size_t>(doc->textLength), '\0');
    GetTextChars(doc.get(), 0, doc->textLength, reinterpret_cast<uint8_t*>(s.data()));
    return s;
  }
  // Every line of the document after a full layout: (start offset, flags, rect).
  struct Line {
    int32_t start;
    uint16_t flags;
    EngineRect r;
    int32_t container;
  };
  std::vector<Line> Lines(MemRef d) {
    DocLock doc(d);
    LayoutAll(doc.get());
    std::vector<Line> out;
    for (int32_t i = 0; i < TextBlockCount(doc.get()); i++) {
      TextBlock b = GetTextBlock(doc.get(), i);
      // Line starts are stored relative to their block: a line at 20 in a block that begins at 100
      // is reported as 120.
      for (const LineRecord& l : GetBlockLines(doc.get(), i)) out.push_back(Line{b.begin + l.lineStart, l.lineFlags, l.lineBounds, l.container});
    }
    return out;
  }
  // Start offsets of the display lines (items flagged LINE_START).
  std::vector<int32_t> LineStarts(MemRef d) {
    std::vector<int32_t> s;
    for (const Line& l : Lines(d))
      if (l.flags & LINE_START) s.push_back(l.start);
    return s;
  }
  void SetParagraph(MemRef d, const ParagraphRecord& par) {
    DocLock doc(d);
    RunFramed(&mg, [&] {
      ParagraphRecord copy = par;
      int32_t index = AddParagraphRecord(doc.get(), doc.get(), ATTACH_FORMAT, &copy);
      StyleRun* r = MemRefAt<StyleRun>(doc->paragraphRuns, 0);
      r->index = static_cast<uint16_t>(index);
      AddParagraphUse(doc.get(), index, 1);
      // The last entry closes the run list and must name the new record too. Runs between the
      // first and the last keep their own paragraph, so this suits text with a single paragraph
      // run.
      MemRefAt<StyleRun>(doc->paragraphRuns, GetMemRefSize(doc->paragraphRuns) - 1)->index = static_cast<uint16_t>(index);
      // Without this, lines already laid out could keep the old paragraph's settings.
      InvalidateWholeText(doc.get());
    });
  }
  ParagraphRecord DefaultPar() { return g.defaultParagraph; }

  MemoryGlobals mg;
  EngineGlobals g;
  std::vector<MemRef> docs;
};

}  // namespace testfix
