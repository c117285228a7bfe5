// Tab stops: which stop a tab goes to, and where the text after it starts
// (the default ParLineProc).
#include <algorithm>

#include "textengine/defaults.h"
#include "textengine/globals.h"
#include "textengine/layout.h"

// Picks the x position where the text after a tab begins. DefaultParLineProc measures from the
// reference given by TabLeftReference, asks FindTabStop for a stop beyond the current position,
// and falls back to the even spacing of NextMultiple when there is none. A hanging indent acts as
// one extra stop. For stops that are not left-aligned, the start then moves left by the width of
// the text that follows.
int32_t TabLeftReference(TextDocRecord* doc, int32_t lineLeft) {
  if (doc->tabBase >= 0) return doc->tabBase;
  if (doc->tabBase == -1) {
    EngineRect b;
    GetShapeBounds(doc->pageArea, &b);
    return b.left;
  }
  return lineLeft;
}

const TabStop* FindTabStop(TextDocRecord*, const ParagraphRecord* par, int32_t ref, int32_t position, TabStop* out, int32_t* indexOut) {
  int32_t n = std::min<int32_t>(par->tabCount, MAX_TAB_STOPS);
  for (int32_t i = 0; i < n; i++) {
    // The first match in array order wins, so it is the nearest stop only if the stops are stored
    // in ascending order.
    if (static_cast<int64_t>(ref) + par->tabStops[i].tabPosition > position) {
      *out = par->tabStops[i];
      if (indexOut) *indexOut = i;
      return out;
    }
  }
  return nullptr;
}

static int32_t NextMultiple(int32_t ref, int32_t position, int32_t spacing) {
  if (spacing <= 0) spacing = 1;
  int64_t rel = static_cast<int64_t>(position) - ref;
  // The result lies strictly beyond position: with spacing 36, rel 72 gives k = 3, rel -36 gives 0
  // and rel -50 gives -1.
  int64_t k = rel >= 0 ? rel / spacing + 1 : -((-rel) / spacing) + ((-rel) % spacing == 0 ? 1 : 0);
  return static_cast<int32_t>(ref + k * spacing);
}

int32_t DefaultParLineProc(TextDocRecord* doc, StyleWalker* w, int32_t position, int32_t offset, int32_t leftEdge, const uint8_t* text,
                           int32_t count, const int32_t* positions, uint16_t* tabWord) {
  const ParagraphRecord* par = w->curParagraph;
  if (doc->attributes & DOC_ATTR_SIMPLE_TABS) return NextMultiple(leftEdge, position, par->defaultTabSpacing);
  int32_t ref = TabLeftReference(doc, leftEdge);
  int32_t hanging = par->firstLineIndent < 0 ? ref + par->leftIndent : -0x7FFFFFFF;
  TabStop stop;
  int32_t index = 0;
  if (!FindTabStop(doc, par, ref, position, &stop, &index)) {
    if (hanging > position) return hanging;
    return NextMultiple(ref, position, par->defaultTabSpacing);
  }
  int32_t stopX = ref + stop.tabPosition;
  // On a tie the stop wins, so its index still reaches tabWord.
  if (hanging > position && hanging < stopX) return hanging;
  if (tabWord) *tabWord = static_cast<uint16_t>(0x8000 | (index & 0x7FFF));
  int32_t kind = stop.tabKind & 0xFFF;
  if (kind == TAB_LEFT || kind == 0) return stopX;
  // The text after the tab up to the next tab or control character (or,
  // for a decimal stop, its decimal point).
  const EngineGlobals* g = doc->globals;
  uint8_t decimal = g->specialChars[SPECIAL_DECIMAL - 1].bytes[0];
  int32_t j = offset + 1;
  while (j < count && text[j] >= 32 && !(kind == TAB_DECIMAL && text[j] == decimal)) j++;
  int32_t width = positions[j] - positions[offset + 1];
  int32_t startX = kind == TAB_CENTER ? stopX - width / 2 : stopX - width;
  // Wide text never starts left of the tab: position 80, a right stop at 100 and width 30 give 80,
  // not 70.
  return std::max(startX, position);
}
