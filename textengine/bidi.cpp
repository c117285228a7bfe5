// Right-to-left text. The engine never reorders characters inside an item;
// it reorders and mirrors finished line items.
#include "textengine/bidi.h"

#include <algorithm>
#include <vector>

#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

// Places finished line items for right-to-left text by changing only their horizontal bounds; the
// records stay in text order. ReorderRtlRuns reverses the items inside each right-to-left run,
// while MirrorLineRuns moves whole runs across the area. A paragraph's direction comes from its
// own record or else from the document's default. The caret and highlight code reads the block's
// lines back and uses the same runs, found by CountSameDirection and measured by RunSpan, to turn
// text offsets into horizontal places.
int32_t CountSameDirection(const LineRecord* item, int32_t limit, bool backward, const LineRecord* lineFirst, const LineRecord* lineLast) {
  const uint16_t rtl = item->lineFlags & LINE_RTL;
  int32_t n = 0;
  const LineRecord* p = item;
  while (true) {
    if ((p->lineFlags & LINE_RTL) != rtl) break;
    n++;
    if (limit && n >= limit) break;
    if (backward) {
      if (p == lineFirst || (p->lineFlags & LINE_START)) break;
      p--;
    } else {
      if (p == lineLast || (p->lineFlags & LINE_END)) break;
      p++;
    }
  }
  return n;
}

int LineHasRtl(const LineRecord* first, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    if (first[i].lineFlags & LINE_RTL) return 1;
  return 0;
}

// Answers the byte size of the records whenever one right-to-left item exists, even if no run had
// two items to swap, and 0 otherwise. Line ends do not stop a run here, so pass the items of one
// line.
int32_t ReorderRtlRuns(LineRecord* first, int32_t count) {
  if (!LineHasRtl(first, count)) return 0;
  int32_t i = 0;
  while (i < count) {
    int32_t j = i;
    while (j < count && ((first[j].lineFlags & LINE_RTL) == (first[i].lineFlags & LINE_RTL))) j++;
    if ((first[i].lineFlags & LINE_RTL) && j - i >= 2) {
      // The run keeps its span; its items are placed last to first.
      int32_t edge = first[i].lineBounds.left;
      // Each item keeps its width and is laid against the one before it. Items at 0..10 and 10..30
      // become 20..30 and 0..20.
      for (int32_t k = j - 1; k >= i; k--) {
        int32_t width = first[k].lineBounds.right - first[k].lineBounds.left;
        first[k].lineBounds.left = edge;
        first[k].lineBounds.right = edge + width;
        edge += width;
      }
    }
    i = j;
  }
  return static_cast<int32_t>(count * sizeof(LineRecord));
}

void MirrorSpan(const EngineRect* area, EngineRect* span) {
  // The old left edge is needed after span->left is overwritten. In an area 0..100, a span 10..30
  // becomes 70..90.
  int32_t l = span->left;
  span->left = area->left + area->right - span->right;
  span->right = area->left + area->right - l;
}

// A count of 0 means up to the item flagged LINE_END, so one must follow. The minimum and maximum
// over all items are needed because, after reordering, the first record need not be the leftmost.
void RunSpan(const LineRecord* first, int32_t count, int32_t* left, int32_t* right) {
  int32_t n = count;
  if (n == 0) {
    n = 1;
    while (!(first[n - 1].lineFlags & LINE_END)) n++;
  }
  *left = first[0].lineBounds.left;
  *right = first[0].lineBounds.right;
  for (int32_t i = 1; i < n; i++) {
    *left = std::min(*left, first[i].lineBounds.left);
    *right = std::max(*right, first[i].lineBounds.right);
  }
}

// Does nothing unless direction is -1. Each run moves as one piece, so the order inside it
// survives: in an area 0..100, runs at 0..30 and 30..50 land at 70..100 and 50..70.
void MirrorLineRuns(const EngineRect* area, int32_t direction, LineRecord* first, int32_t count) {
  if (direction != -1) return;
  int32_t i = 0;
  while (i < count) {
    int32_t j = i;
    while (j < count && ((first[j].lineFlags & LINE_RTL) == (first[i].lineFlags & LINE_RTL))) j++;
    int32_t left, right;
    RunSpan(first + i, j - i, &left, &right);
    int32_t newLeft = area->left + area->right - right;
    for (int32_t k = i; k < j; k++) OffsetEngineRect(&first[k].lineBounds, newLeft - left, 0);
    i = j;
  }
}

// The paragraph's own direction wins; 0 or a null paragraph falls back to the document's default,
// where everything except -1 counts as left to right.
int32_t ParagraphDirection(const TextDocRecord* doc, const ParagraphRecord* par) {
  if (par && par->direction == -1) return -1;
  if (par && par->direction != 0) return 1;
  return doc->defaultDirection == -1 ? -1 : 1;
}

// Answers 1 only when the default changed. It then flags every text block and selection point and
// resets caretPos, since places worked out under the old direction no longer hold.
int UpdateDefaultDirection(TextDocRecord* doc) {
  int32_t system = SystemDirection(doc->globals);
  if (system == doc->defaultDirection) return 0;
  doc->defaultDirection = system;
  {
    MemLock lock(doc->textBlocks);
    TextBlock* b = lock.as<TextBlock>();
    for (int32_t i = 0; i < TextBlockCount(doc); i++) b[i].blockFlags |= BLOCK_DIRECTION;
  }
  int32_t n = GetMemRefSize(doc->selection);
  MemLock lock(doc->selection);
  SelectionPoint* p = lock.as<SelectionPoint>();
  for (int32_t i = 0; i < n; i++) p[i].flags |= 0x1;
  doc->caretPos = EnginePoint{0, 0};
  return 1;
}

// ---------------------------------------------------------------------------
// Caret and highlight at direction boundaries

namespace {

// The run of items with one direction that ends at item k (backward) or starts there.
void RunEdges(const std::vector<LineRecord>& l, int32_t k, bool backward, int32_t* left, int32_t* right) {
  int32_t n = CountSameDirection(&l[static_cast<size_t>(k)], 0, backward, l.data(), l.data() + l.size() - 1);
  // A backward count ends at k, so with k = 5 and n = 3 the run is items 3 to 5.
  int32_t first = backward ? k - n + 1 : k;
  RunSpan(&l[static_cast<size_t>(first)], n, left, right);
}

bool ParagraphRtlAt(TextDocRecord* doc, int32_t offset) {
  ParagraphRecord p = GetParagraphRecord(doc, RunIndexAt(doc->paragraphRuns, offset));
  return ParagraphDirection(doc, &p) == -1;
}

}  // namespace

void CaretDirectionEdge(TextDocRecord* doc, const TextBlock* block, SelectionPoint* point) {
  point->wantedH = point->pos.h;
  std::vector<LineRecord> l = GetBlockLines(doc, FindTextBlockIndex(doc, block->begin));
  if (l.empty()) return;
  int32_t rel = point->offset - block->begin;
  int32_t k = point->lineIndex;
  // A lineIndex that is out of range or starts after the caret is not used; the last item starting
  // at or before the caret replaces it.
  if (k < 0 || k >= static_cast<int32_t>(l.size()) || l[static_cast<size_t>(k)].lineStart > rel) {
    k = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(l.size()); i++)
      if (l[static_cast<size_t>(i)].lineStart <= rel) k = i;
  }
  const LineRecord& item = l[static_cast<size_t>(k)];
  int32_t itemEnd = k + 1 < static_cast<int32_t>(l.size()) ? l[static_cast<size_t>(k) + 1].lineStart : block->end - block->begin;
  // An empty item has its start and end at the same offset and counts as a start only.
  bool atStart = rel == item.lineStart, atEnd = !atStart && rel == itemEnd;
  if (!atStart && !atEnd) return;
  // The character before the caret decides the paragraph, so a caret just after a paragraph's end
  // still uses that paragraph's direction.
  const bool paraRtl = ParagraphRtlAt(doc, point->offset > 0 ? point->offset - 1 : 0);
  const bool itemRtl = (item.lineFlags & LINE_RTL) != 0;
  // At the outer edge of a line there is no neighbour, and the paragraph's direction stands in for
  // it.
  int32_t neighbour = -1;
  bool neighbourRtl = paraRtl;
  if (atStart && !(item.lineFlags & LINE_START) && k > 0) neighbour = k - 1;
  if (atEnd && !(item.lineFlags & LINE_END) && k + 1 < static_cast<int32_t>(l.size())) neighbour = k + 1;
  if (neighbour >= 0) neighbourRtl = (l[static_cast<size_t>(neighbour)].lineFlags & LINE_RTL) != 0;
  if (neighbourRtl == itemRtl) return;
  int32_t left, right;
  // The item follows the paragraph, so pos.h stays and only wantedH moves, to the far side of the
  // neighbouring run. In a left-to-right paragraph, a caret at 30 before a right-to-left run at
  // 30..50 gets wantedH 50.
  if (itemRtl == paraRtl) {
    if (neighbour < 0) return;
    RunEdges(l, neighbour, atStart, &left, &right);
    if (atStart)
      point->wantedH = paraRtl ? right : left;
    else
      point->wantedH = paraRtl ? left : right;
  } else {
    // The item runs against the paragraph, so the caret itself moves. For a right-to-left run at
    // 30..50 in a left-to-right paragraph, its start puts pos.h at 30 and its end at 50; wantedH
    // keeps the earlier place.
    RunEdges(l, k, atEnd, &left, &right);
    if (atEnd)
      point->pos.h = paraRtl ? left : right;
    else
      point->pos.h = paraRtl ? right : left;
  }
}

void AddMixedHighlight(TextDocRecord* doc, const TextBlock* block, EngineShape shape, const SelectionPoint* startPoint,
                       const SelectionPoint* endPoint, const EngineRect* area) {
  int32_t s = std::max(startPoint->offset, block->begin) - block->begin;
  int32_t e = std::min(endPoint->offset, block->end) - block->begin;
  if (e <= s) return;
  std::vector<LineRecord> l = GetBlockLines(doc, FindTextBlockIndex(doc, block->begin));
  MemRef posRef;
  const int32_t* pos = GetBlockPositions(doc, block, &posRef, nullptr);
  // The copy lets the positions be unlocked before the loop calls back into the document. It holds
  // one entry more than the block has characters, so the end offset can be looked up too.
  std::vector<int32_t> positions(pos, pos + (block->end - block->begin) + 1);
  UnlockMemRef(posRef);
  const int32_t length = block->end - block->begin;
  for (size_t k = 0; k < l.size(); k++) {
    const LineRecord& item = l[k];
    if (item.lineFlags & LINE_HIDDEN) continue;
    int32_t a = item.lineStart, b = k + 1 < l.size() ? l[k + 1].lineStart : length;
    int32_t from = std::max(a, s), to = std::min(b, e);
    // Since e is clamped to the block, this is false for the block's last item.
    bool lineEndsInside = (item.lineFlags & LINE_END) && e > b;
    if (from < to) {
      std::vector<int32_t> extras;
      if (LineExtraAmount(item.lineExtra) != 0 && b > a) {
        std::vector<uint8_t> text(static_cast<size_t>(b - a));
        GetTextChars(doc, block->begin + a, b - a, text.data());
        JustifiedBoundaryExtras(doc, item, text.data(), b - a, &extras);
      }
      // Turns a block-relative offset into a horizontal place, adding justification extras if
      // there are any. Right-to-left items measure from their right edge: with right = 100, an
      // offset 10 units into the item lies at 90.
      auto x = [&](int32_t i) {
        int32_t d = positions[static_cast<size_t>(i)] - positions[static_cast<size_t>(a)];
        if (!extras.empty()) d += extras[static_cast<size_t>(i - a)];
        return (item.lineFlags & LINE_RTL) ? item.lineBounds.right - d : item.lineBounds.left + d;
      };
      int32_t x1 = x(from), x2 = x(to);
      if (x1 > x2) std::swap(x1, x2);
      // A selection reaching the line's end covers the item up to its right bound, even where the
      // character positions stop short of it.
      if (to == b && (item.lineFlags & LINE_END) && !(item.lineFlags & LINE_RTL)) x2 = std::max(x2, item.lineBounds.right);
      EngineRect r{item.lineBounds.top, x1, item.lineBounds.bottom, x2};
      if (r.left < r.right) UnionRectWithShape(shape, &r);
    }
    // In a right-to-left paragraph the room before the line's text belongs
    // to a selection that goes on past the line.
    if (lineEndsInside && from <= b && area && ParagraphRtlAt(doc, block->begin + a)) {
      // The leftmost item of the line may be any of its records, so the search goes back to the
      // line's start.
      size_t first = k;
      while (first > 0 && !(l[first].lineFlags & LINE_START)) first--;
      int32_t left = item.lineBounds.left;
      for (size_t j = first; j <= k; j++) left = std::min(left, l[j].lineBounds.left);
      EngineRect r{item.lineBounds.top, area->left, item.lineBounds.bottom, left};
      if (r.left < r.right && s < b) UnionRectWithShape(shape, &r);
    }
  }
}
