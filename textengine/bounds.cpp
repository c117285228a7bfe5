// Word, control-run, line and paragraph boundaries. Words come from the
// character classes each style's CharInfoProc reports; paragraphs from the
// paragraph-end character in a style that lets it count; lines from the line
// records.
#include "textengine/bounds.h"

#include <algorithm>
#include <vector>

#include "textengine/chars.h"
#include "textengine/defaults.h"
#include "textengine/document.h"
#include "textengine/layout.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

// The characters of one block with a walker, for class queries.
struct BlockText {
  // A copy of the block record; LoadTextBlockProc is run on this copy before its text is locked
  // and read.
  TextBlock block;
  std::vector<uint8_t> text;
  BlockText(TextDocRecord* doc, int32_t index) : block(GetTextBlock(doc, index)) {
    doc->docHooks.LoadTextBlockProc(doc, &block);
    int32_t n = block.end - block.begin;
    // The extra zero byte keeps text.data() usable for an empty block.
    text.resize(static_cast<size_t>(n) + 1);
    if (n > 0) {
      MemLock lock(block.text);
      std::copy(lock.as<uint8_t>(), lock.as<uint8_t>() + n, text.begin());
    }
  }
  int32_t length() const { return block.end - block.begin; }
};

}  // namespace

// Moves an offset off the inside of a multi-byte character, back if direction has bit 0x8000 and
// forward otherwise. It takes at most 8 steps and stops at 0 or limit.
int32_t SnapToCharBoundary(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t blockStart, int32_t limit, int32_t offset,
                           uint32_t direction) {
  int32_t i = offset;
  for (int guard = 0; guard < 8 && i > 0 && i < limit; guard++) {
    if (!(CharClassAt(doc, w, text, blockStart, limit, i, CI_MULTIBYTE) & CI_MULTIBYTE)) break;
    i += (direction & 0x8000) ? -1 : 1;
  }
  return i;
}

// Scans both ways from offset for a character of an asked class. Only the block holding the offset
// is searched, so a unit never reaches past that block. Bit 0x1 of q is not a class to stop at; it
// asks for the blanks after the unit.
void FindUnitBounds(TextDocRecord* doc, int32_t offset, uint32_t q, int32_t* start, int32_t* end, bool preferBefore) {
  if (doc->textLength == 0) {
    *start = *end = 0;
    return;
  }
  if (offset < 0) offset = 0;
  if (offset > doc->textLength) offset = doc->textLength;
  const uint32_t asked = q & ~0x1u;
  int32_t index = FindTextBlockIndex(doc, offset);
  BlockText bt(doc, index);
  const int32_t begin = bt.block.begin, length = bt.length();
  const uint8_t* text = bt.text.data();
  ScopedStyleWalker w(doc, begin, false);
  auto cls = [&](int32_t i, uint32_t query) { return CharClassAt(doc, w.get(), text, begin, length, i, query); };
  int32_t rel = offset - begin;
  if ((q & CI_PUNCT) && offset < doc->textLength) {
    SetStyleWalkerOffset(w.get(), offset);
    // Characters with extra bytes are units of fixed size, counted from the start of their style
    // run. With a run at 10 and a step of 2, offset 13 gives 12..14.
    int32_t step = w->curStyle->extraCharBytes + 1;
    if (step > 1) {
      int32_t runStart = w->curStyleRun->offset;
      *start = offset - (offset - runStart) % step;
      *end = *start + step;
      return;
    }
  }
  // Back to the start of the unit.
  int32_t s = rel;
  // The character that stops the backward scan stays outside the unit. Multi-byte places never
  // stop it, so a character is not split.
  while (s > 0) {
    uint32_t c = cls(s - 1, asked | CI_MULTIBYTE);
    if (!(c & CI_MULTIBYTE) && (c & asked)) break;
    s--;
  }
  // Forward to its end.
  int32_t e = rel;
  while (e < length) {
    uint32_t c = cls(e, asked | 0x3020u | CI_PARA_END);
    if (!(c & CI_MULTIBYTE) && (c & asked)) {
      // Going forward, the stopping character can belong to the unit: a control or paragraph-end
      // query takes it in.
      bool include = ((q & CI_PUNCT) && (c & CI_WORD_CHAR)) || (q & CI_CONTROL) || (q & CI_PARA_END);
      if (include) e++;
      break;
    }
    e++;
  }
  if (q & 0x1) {
    while (e < length) {
      uint32_t c = cls(e, CI_BLANK | CI_CONTROL | CI_MULTIBYTE);
      // A blank that is also a control character ends the trailing blanks.
      if ((c & CI_MULTIBYTE) || ((c & CI_BLANK) && !(c & CI_CONTROL)))
        e++;
      else
        break;
    }
  }
  *start = begin + s;
  *end = begin + e;
  // An empty result widens to one character: at offset 5 that is 4..5 with preferBefore, otherwise
  // 5..6. At the end of the text without preferBefore it stays empty.
  if (*start == *end) {
    if (preferBefore && offset > 0) {
      *start = offset - 1;
      *end = offset;
    } else if (offset < doc->textLength) {
      *start = offset;
      *end = offset + 1;
    }
  }
}

void WordBoundsAt(MemRef ref, int32_t offset, int32_t* start, int32_t* end, bool preferBefore, bool withBlanks) {
  DocLock d(ref);
  FindUnitBounds(d.get(), offset, withBlanks ? 0x5u : 0x4u, start, end, preferBefore);
}

void ControlRunBoundsAt(MemRef ref, int32_t offset, int32_t* start, int32_t* end, bool preferBefore) {
  DocLock d(ref);
  FindUnitBounds(d.get(), offset, CI_CONTROL, start, end, preferBefore);
}

// Tests the character before offset, so offset 0 answers 0. A paragraph-end character does not
// count in a hidden style or in one with class flag 0x100.
int CountsAsParagraphEnd(TextDocRecord* doc, int32_t offset) {
  if (offset <= 0 || offset > doc->textLength) return 0;
  uint8_t c;
  GetTextChars(doc, offset - 1, 1, &c);
  if (c != doc->globals->paraEndChar) return 0;
  StyleRecord s = GetStyleRecord(doc, RunIndexAt(doc->styleRuns, offset - 1));
  return !(s.classFlags & 0x100) && !s.styleItems[ITEM_HIDDEN];
}

// With the paragraph end at 4 and a line break at 5, both offset 5 and offset 6 answer true.
bool EndsParagraph(TextDocRecord* doc, int32_t offset) {
  if (CountsAsParagraphEnd(doc, offset)) return true;
  if (offset < 2 || offset > doc->textLength) return false;
  uint8_t c;
  GetTextChars(doc, offset - 1, 1, &c);
  return c == doc->globals->lineBreakChar && CountsAsParagraphEnd(doc, offset - 1);
}

bool StartsParagraph(TextDocRecord* doc, int32_t offset) { return offset <= 0 || EndsParagraph(doc, offset); }

// Without a range it only tells whether the first selection point starts a paragraph. With one,
// range[0] is the offset to look up, and both entries are replaced by the paragraph's bounds, its
// end character included.
int32_t DefaultTextScan(TextDocRecord* doc, int32_t* range) {
  if (!range) {
    SelectionPoint p;
    GetMemRefElement(doc->selection, 0, &p);
    return p.offset <= 0 || CountsAsParagraphEnd(doc, p.offset);
  }
  int32_t offset = std::clamp(range[0], 0, doc->textLength);
  // Paragraph ends are rare; each test is two binary searches.
  int32_t s = offset;
  while (s > 0 && !CountsAsParagraphEnd(doc, s)) s--;
  int32_t e = offset;
  while (e < doc->textLength && !CountsAsParagraphEnd(doc, e + 1)) e++;
  // The loop stops on the end character itself, and this steps past it. With text of length 5 and
  // a paragraph end at 2, offset 1 gives 0..3 and offset 4 gives 3..5.
  if (e < doc->textLength) e++;
  range[0] = s;
  range[1] = e;
  return offset == s;
}

void ParagraphBoundsAt(MemRef ref, int32_t offset, int32_t* start, int32_t* end) {
  DocLock d(ref);
  int32_t range[2] = {offset, offset};
  // Calling the hook rather than DefaultTextScan lets a document with its own TextScanProc define
  // its paragraphs.
  d->docHooks.TextScanProc(d.get(), range);
  *start = range[0];
  *end = range[1];
}

int32_t GetLineItems(TextDocRecord* doc, const TextBlock* block, int32_t* index, int32_t* start, int32_t* end) {
  MemLock lock(block->lines);
  const LineRecord* l = lock.as<LineRecord>();
  int32_t n = GetMemRefSize(block->lines);
  // An index on a terminator item is moved back to the text before it; from there the first item
  // of the line is sought.
  int32_t i = std::clamp(*index, 0, n - 1);
  while (i > 0 && l[i].lineFlags == LINE_TERMINATOR) i--;
  while (i > 0 && !(l[i].lineFlags & LINE_START) && !(l[i - 1].lineFlags & LINE_END)) i--;
  int32_t j = i;
  while (j + 1 < n && l[j + 1].lineFlags != LINE_TERMINATOR && !(l[j].lineFlags & LINE_END)) j++;
  *index = i;
  *start = l[i].lineStart;
  *end = (j + 1 < n) ? l[j + 1].lineStart : block->end - block->begin;
  (void)doc;
  return j - i + 1;
}

void LineBoundsAt(MemRef ref, int32_t offset, int32_t* start, int32_t* end) {
  DocLock d(ref);
  TextDocRecord* doc = d.get();
  doc->docHooks.PrepareDrawingProc(doc, 0, &doc->port, nullptr);
  // The destructor makes the closing PrepareDrawingProc call on every way out, and before the
  // document is unlocked, because d was declared earlier.
  struct Restore {
    TextDocRecord* doc;
    ~Restore() { doc->docHooks.PrepareDrawingProc(doc, 1, &doc->port, nullptr); }
  } restore{doc};
  offset = ClampTextOffset(doc, offset);
  int32_t index = FindTextBlockIndex(doc, offset);
  // The layout call comes before the block and its lines are fetched, so that the copies below
  // reflect its result.
  LayoutBlocksFrom(doc, index, nullptr, false);
  TextBlock b = GetTextBlock(doc, index);
  std::vector<LineRecord> lines = GetBlockLines(doc, index);
  int32_t rel = offset - b.begin;
  int32_t item = 0;
  // Takes the last item starting at or before the offset, so an offset where two lines meet
  // belongs to the later line.
  for (int32_t k = 0; k < static_cast<int32_t>(lines.size()); k++)
    if (lines[static_cast<size_t>(k)].lineStart <= rel) item = k;
  int32_t s, e;
  GetLineItems(doc, &b, &item, &s, &e);
  *start = b.begin + s;
  *end = std::min(b.begin + e, doc->textLength);
}
