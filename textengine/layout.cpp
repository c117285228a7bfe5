// Line layout of one block: the block driver, the default line building,
// breaking, alignment and acceptance, and moving from container to container.
//
// Coordinates are document pixels. A line's items carry absolute rectangles;
// within a line the engine works with x measured from the line's left edge.
#include "textengine/layout.h"

#include <algorithm>
#include <cstring>

#include "textengine/bidi.h"
#include "textengine/chars.h"
#include "textengine/defaults.h"
#include "textengine/docprocs.h"
#include "textengine/globals.h"
#include "textengine/measure.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr int32_t NO_WRAP_WIDTH = 0x3FFFFFF0;

void LoadContainers(TextDocRecord* doc, LayoutState* st) {
  st->containers.clear();
  int32_t n = ShapeRectCount(doc->pageArea);
  if (!IsShapeEmpty(doc->pageArea)) {
    for (int32_t i = 1; i <= n; i++) {
      EngineRect r;
      GetShapeRect(doc->pageArea, i, &r);
      st->containers.push_back(r);
    }
  }
  if (st->containers.empty()) st->containers.push_back(EngineRect{0, 0, LAYOUT_BOTTOMLESS, NO_WRAP_WIDTH});
  st->repeating = PagesRepeat(doc) ? 1 : 0;
  st->perPage = st->repeating ? static_cast<int32_t>(st->containers.size()) : 0;
  GetShapeBounds(doc->pageArea, &st->areaBounds);
  if (IsRectEmpty(&st->areaBounds)) st->areaBounds = st->containers[0];
  st->areaBottom = st->containers.back().bottom;
  st->lastContainerNo = st->repeating ? 0x7FFFFFFF : static_cast<int32_t>(st->containers.size()) - 1;
  st->fitToShape = (ClassifyShape(doc->pageArea) & 0x10) ? 1 : 0;
}

bool NoPageBelow(const TextDocRecord* doc) { return (doc->pageInfo.pageFlags & PAGE_STRETCH) == 0; }

int32_t LineHeightOfStyle(TextDocRecord* doc, const StyleRecord* s) {
  StyleRecord r = *s;
  if (r.styleItems[ITEM_NAMED_STYLE]) ResolveNamedStyle(doc, s, &r, nullptr);
  return r.ascent + r.descent + r.leading + r.ascentAdjust + r.descentAdjust;
}

// The x of the left edge of character i of the line (relative to the line).
struct LineWalk {
  std::vector<int32_t> right;  // right[k]: right edge of char start + k
  std::vector<LineItemInfo> bounds;
};

}  // namespace

void ContainerRect(TextDocRecord* doc, const LayoutState* st, int32_t n, EngineRect* out) {
  int32_t count = static_cast<int32_t>(st->containers.size());
  if (!st->repeating) {
    int32_t i = n < 0 ? 0 : (n >= count ? count - 1 : n);
    *out = st->containers[static_cast<size_t>(i)];
    if (i == count - 1) out->bottom = LAYOUT_BOTTOMLESS;
    return;
  }
  int32_t page = n / count, i = n % count;
  *out = st->containers[static_cast<size_t>(i)];
  int64_t dv = 0, dh = 0;
  if (doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN)
    dv = static_cast<int64_t>(page) * (doc->pageInfo.pageGapV + (st->areaBounds.bottom - st->areaBounds.top));
  if (doc->pageInfo.pageFlags & PAGE_REPEAT_RIGHT)
    dh = static_cast<int64_t>(page) * (doc->pageInfo.pageGapH + (st->areaBounds.right - st->areaBounds.left));
  OffsetEngineRect(out, static_cast<int32_t>(dh), static_cast<int32_t>(dv));
}

// The part of container n that lines may use: the container less the page
// insets that apply to it (top and left on a page's first container, right
// on its last, bottom on every one). The insets must be those of n's page.
static void UsableContainerRect(const LayoutState* st, const EngineRect& r, int32_t n, EngineRect* out) {
  bool firstOfPage = !st->perPage || n % st->perPage == 0;
  bool lastOfPage = !st->perPage || n % st->perPage == st->perPage - 1;
  *out = r;
  if (firstOfPage) out->top += st->pageInsets[0];
  if (firstOfPage) out->left += st->pageInsets[1];
  if (lastOfPage) out->right -= st->pageInsets[3];
  out->bottom = r.bottom - st->pageInsets[2];
}

// Makes container n current: line area, vertical limit and page insets.
static void EnterContainer(TextDocRecord* doc, LayoutState* st, int32_t n, bool setTop) {
  st->containerNo = n;
  EngineRect r;
  ContainerRect(doc, st, n, &r);
  int32_t page = st->perPage ? n / st->perPage : 0;
  if (page != st->curPage) {
    std::memset(st->pageInsets, 0, sizeof(st->pageInsets));
    if (st->repeating) doc->docHooks.PageMarginsProc(doc, page + 1, st->pageInsets);
    st->curPage = page;
  }
  UsableContainerRect(st, r, n, &st->lineArea);
  st->vLimit = st->lineArea.bottom;
  if (!setTop) st->lineArea.top = r.top;
  st->newContainer = true;
}

// Gives the line area back the full width of the current container (a line
// that spanned a narrower neighbour was built in a narrowed area).
static void RestoreAreaWidth(TextDocRecord* doc, LayoutState* st) {
  EngineRect r, u;
  ContainerRect(doc, st, st->containerNo, &r);
  UsableContainerRect(st, r, st->containerNo, &u);
  st->lineArea.left = u.left;
  st->lineArea.right = u.right;
}

// The containers a line from `top` to `bottom` spans when the page area is
// one region (fitToShape): container n, then each following container of the
// same page that starts exactly at the previous one's bottom, as far down as
// the line reaches. Answers the common horizontal part and the lowest usable
// bottom of the chain.
struct ContainerSpan {
  int32_t left, right, bottom;
};
static ContainerSpan SpannedContainers(TextDocRecord* doc, const LayoutState* st, int32_t n, int32_t bottom) {
  EngineRect r, u;
  ContainerRect(doc, st, n, &r);
  UsableContainerRect(st, r, n, &u);
  ContainerSpan span{u.left, u.right, u.bottom};
  if (!st->fitToShape) return span;
  const int32_t count = static_cast<int32_t>(st->containers.size());
  const int32_t pageEnd = st->perPage ? (n / st->perPage + 1) * st->perPage : count;
  for (int32_t k = n + 1; k < pageEnd && span.bottom < bottom; k++) {
    EngineRect next, nu;
    ContainerRect(doc, st, k, &next);
    if (next.top != r.bottom) break;
    UsableContainerRect(st, next, k, &nu);
    span.left = std::max(span.left, nu.left);
    span.right = std::min(span.right, nu.right);
    span.bottom = nu.bottom;
    r = next;
    if (span.right - span.left < doc->globals->minGapWidth) break;
  }
  return span;
}

// With fitToShape: the container after the current one, chained to it edge to
// edge, whose usable part holds y; -1 when there is none.
static int32_t ChainedContainerAt(TextDocRecord* doc, const LayoutState* st, int32_t y) {
  if (!st->fitToShape) return -1;
  const int32_t n = st->containerNo;
  const int32_t count = static_cast<int32_t>(st->containers.size());
  const int32_t pageEnd = st->perPage ? (n / st->perPage + 1) * st->perPage : count;
  EngineRect r;
  ContainerRect(doc, st, n, &r);
  for (int32_t k = n + 1; k < pageEnd; k++) {
    EngineRect next, u;
    ContainerRect(doc, st, k, &next);
    if (next.top != r.bottom) return -1;
    UsableContainerRect(st, next, k, &u);
    if (u.right - u.left < doc->globals->minGapWidth) return -1;
    if (y < u.bottom) return k;
    r = next;
  }
  return -1;
}

// Moves to the next container (the first of the next page when newPage);
// answers false when the page area has none left.
static bool NextContainer(TextDocRecord* doc, LayoutState* st, bool newPage) {
  int32_t minGap = doc->globals->minGapWidth;
  int32_t n = st->containerNo;
  for (int guard = 0; guard < 1024; guard++) {
    if (st->repeating) {
      n = newPage ? (n / st->perPage + 1) * st->perPage : n + 1;
    } else {
      if (n + 1 >= static_cast<int32_t>(st->containers.size())) return false;
      n++;
    }
    newPage = false;
    EngineRect r;
    ContainerRect(doc, st, n, &r);
    if (r.right - r.left >= minGap) {
      EnterContainer(doc, st, n, true);
      return true;
    }
  }
  return false;
}

// The state after a line with the given last-item flags, bottom and height.
// After the line that ends the text the test asks for room for one more line
// of the same height (where the caret stands after a last paragraph end).
static void AdvanceAfterLine(TextDocRecord* doc, LayoutState* st, uint16_t lastFlags, int32_t bottom, int32_t lineHeight,
                             int32_t nextOffset) {
  RestoreAreaWidth(doc, st);
  st->lineArea.top = bottom;
  st->newContainer = false;
  st->nextLineFlags = (lastFlags & LINE_ENDS_PARA) ? NEXT_LINE_PARA_START : 0;
  st->prevLineFlags = lastFlags;
  bool newArea = false, newPage = false;
  if (lastFlags & LINE_ENDS_COLUMN) newArea = true;
  if (lastFlags & LINE_ENDS_PAGE) newArea = newPage = true;
  if ((lastFlags & LINE_ENDS_PARA) && nextOffset < doc->textLength) {
    ParagraphRecord p = GetParagraphRecord(doc, RunIndexAt(doc->paragraphRuns, nextOffset));
    if (p.paragraphFlags & PAR_NEW_AREA) newArea = newPage = true;
  }
  if (newArea) {
    NextContainer(doc, st, newPage);
  } else if (!(doc->pageInfo.pageFlags & PAGE_ACCEPT_WIDE_LINES) &&
             (nextOffset >= doc->textLength ? static_cast<int64_t>(bottom) + std::max(lineHeight, 0) > st->vLimit : bottom >= st->vLimit)) {
    // In a page area that is one region, the text goes on in the container
    // below that the line reached into.
    int32_t below = ChainedContainerAt(doc, st, bottom);
    if (below >= 0) {
      EnterContainer(doc, st, below, true);
      st->lineArea.top = std::max(st->lineArea.top, bottom);
      st->newContainer = false;
    } else {
      NextContainer(doc, st, false);
    }
  }
}

// The state at the start of block index (after the previous block's last line).
static void StartBlockState(TextDocRecord* doc, LayoutState* st, int32_t index) {
  st->curPage = -1;
  if (index == 0) {
    EnterContainer(doc, st, 0, true);
    st->nextLineFlags = NEXT_LINE_PARA_START | NEXT_LINE_DOC_START;
    st->prevLineFlags = 0;
    return;
  }
  TextBlock prev = GetTextBlock(doc, index - 1);
  EnterContainer(doc, st, prev.lastLine.container, true);
  st->lineArea.top = prev.lastLine.lineBounds.top;
  AdvanceAfterLine(doc, st, prev.lastLine.lineFlags, prev.lastLine.lineBounds.bottom,
                   prev.lastLine.lineBounds.bottom - prev.lastLine.lineBounds.top, prev.end);
  if (prev.lastLine.lineFlags & LINE_CONTINUES) st->nextLineFlags = 0;
}

std::vector<LineRecord> GetBlockLines(TextDocRecord* doc, int32_t index) {
  TextBlock b = GetTextBlock(doc, index);
  std::vector<LineRecord> out;
  MemLock lock(b.lines);
  const LineRecord* l = lock.as<LineRecord>();
  int32_t n = GetMemRefSize(b.lines);
  for (int32_t i = 0; i < n && l[i].lineFlags != LINE_TERMINATOR; i++) out.push_back(l[i]);
  return out;
}

int32_t LineMaxDescent(const TextBlock* block, const LineRecord* item, StyleWalker* w) {
  int32_t saved = w->walkOffset;
  SetStyleWalkerOffset(w, block->begin + item->lineStart);
  int32_t d = w->curStyle->descent + w->curStyle->leading;
  SetStyleWalkerOffset(w, saved);
  return d;
}

// ---------------------------------------------------------------------------
// Building a line

static void AddItemHeights(TextDocRecord* doc, LayoutState* st, const ParagraphRecord* par, int32_t first, int32_t count) {
  int32_t maxA = 0, maxD = 0, maxL = 0;
  std::vector<int32_t> shifts(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; k++) {
    LineRecord& it = st->lines[static_cast<size_t>(first + k)];
    SetStyleWalkerOffset(st->walker, st->block->begin + it.lineStart);
    StyleRecord s = *st->walker->curStyle;
    if (s.styleItems[ITEM_NAMED_STYLE]) ResolveNamedStyle(doc, st->walker->curStyle, &s, nullptr);
    int32_t A = s.ascent + s.ascentAdjust;
    int32_t D = s.descent + (s.descentAdjust < 0 ? s.descentAdjust : 0);
    if (D < 0) D = 0;
    int32_t L = par->extraLeading + s.leading + s.descentAdjust;
    if (L < 0) L = 0;
    int32_t S = s.styleItems[ITEM_SUPERSCRIPT], B = s.styleItems[ITEM_SUBSCRIPT];
    if (s.shiftUnits == 1) {
      S = S * (A + D) / 100;
      B = B * (A + D) / 100;
    }
    maxA = std::max(maxA, A);
    maxD = std::max(maxD, D);
    maxL = std::max(maxL, L);
    shifts[static_cast<size_t>(k)] = S - B;
  }
  int32_t height;
  if (par->fixedLineHeight) {
    height = par->fixedLineHeight;
  } else {
    height = maxA + maxD + maxL;
    if (height < par->minLineHeight) {
      height = par->minLineHeight;
      maxL = 0;
    }
  }
  st->lineHeight = height;
  for (int32_t k = 0; k < count; k++) {
    LineRecord& it = st->lines[static_cast<size_t>(first + k)];
    it.lineBounds.top = st->lineRect.top;
    it.lineBounds.bottom = st->lineRect.top + height;
    it.lineDescent = static_cast<int16_t>(maxD + maxL + shifts[static_cast<size_t>(k)]);
  }
  st->lineRect.bottom = st->lineRect.top + height;
}

// Free horizontal stretches of [left, right) at the line's height, outside
// the exclusion area, each at least the minimum gap width. Answers false and
// sets *below when nothing is free (the line must move below the exclusion).
static bool ExclusionGaps(TextDocRecord* doc, const EngineRect& line, std::vector<std::pair<int32_t, int32_t>>& gaps, int32_t* below) {
  gaps.clear();
  gaps.push_back({line.left, line.right});
  if (IsShapeEmpty(doc->exclusionArea)) return true;
  int32_t minGap = doc->globals->minGapWidth;
  int32_t n = ShapeRectCount(doc->exclusionArea);
  *below = 0x7FFFFFFF;
  bool hit = false;
  for (int32_t i = 1; i <= n; i++) {
    EngineRect x;
    GetShapeRect(doc->exclusionArea, i, &x);
    if (!(x.top < line.bottom && line.top < x.bottom)) continue;
    if (x.right <= line.left || x.left >= line.right) continue;
    hit = true;
    *below = std::min(*below, x.bottom);
    std::vector<std::pair<int32_t, int32_t>> next;
    for (auto g : gaps) {
      if (x.right <= g.first || x.left >= g.second) {
        next.push_back(g);
        continue;
      }
      if (x.left > g.first) next.push_back({g.first, x.left});
      if (x.right < g.second) next.push_back({x.right, g.second});
    }
    gaps.swap(next);
  }
  gaps.erase(std::remove_if(gaps.begin(), gaps.end(), [&](const std::pair<int32_t, int32_t>& g) { return g.second - g.first < minGap; }),
             gaps.end());
  if (!hit) {
    gaps.assign(1, {line.left, line.right});
    return true;
  }
  return !gaps.empty();
}

static bool EndsLine(const TextDocRecord* doc, uint16_t t) {
  if (t == CHAR_TYPE_PARAGRAPH_END || t == CHAR_TYPE_COLUMN_BREAK || t == CHAR_TYPE_PAGE_BREAK) return true;
  if (t == CHAR_TYPE_LINE_BREAK) return !(doc->attributes & DOC_ATTR_CRLF);
  return false;
}

static uint16_t EndingFlags(uint16_t t) {
  switch (t) {
    case CHAR_TYPE_PARAGRAPH_END: return LINE_ENDS_PARA;
    case CHAR_TYPE_LINE_BREAK: return LINE_ENDS_BREAK;
    case CHAR_TYPE_COLUMN_BREAK: return LINE_ENDS_COLUMN;
    case CHAR_TYPE_PAGE_BREAK: return LINE_ENDS_PAGE;
  }
  return 0;
}

void DefaultLineBuildProc(TextDocRecord* doc, LayoutState* st) {
  const int32_t start = st->lineStart;
  const int32_t begin = st->block->begin;
  StyleWalker* w = st->walker;
  SetStyleWalkerOffset(w, begin + start);
  const ParagraphRecord par = *w->curParagraph;
  const bool paraStart = (st->nextLineFlags & NEXT_LINE_PARA_START) != 0;
  st->firstItem = static_cast<int32_t>(st->lines.size());
  st->hyphenated = 0;
  st->tabItems.clear();

  int32_t left = st->lineArea.left + par.leftIndent + par.leftInset + (paraStart ? par.firstLineIndent : 0);
  int32_t right = st->lineArea.right - par.rightIndent - par.rightInset;
  if (right < left) right = left;
  st->lineRect = EngineRect{st->lineArea.top, left, st->lineArea.top, right};
  const bool noWrap = (doc->attributes & DOC_ATTR_WRAP_NONE) != 0;

  // Exclusion gaps at the height of the line's first style.
  std::vector<std::pair<int32_t, int32_t>> gaps;
  {
    EngineRect probe = st->lineRect;
    probe.bottom = probe.top + std::max<int32_t>(1, LineHeightOfStyle(doc, w->curStyle));
    int32_t below = 0;
    if (!ExclusionGaps(doc, probe, gaps, &below)) {
      // Nothing free at this height: the line moves below the exclusion.
      st->lineArea.top = below > st->lineArea.top ? below : st->lineArea.top + 1;
      st->charsTaken = -1;
      return;
    }
  }
  const bool hasGaps = gaps.size() > 1 || gaps[0].first != left || gaps[0].second != right;
  size_t gapIndex = 0;
  auto gapRight = [&]() -> int32_t { return noWrap ? NO_WRAP_WIDTH : gaps[gapIndex].second - left; };

  const int32_t* pos = st->positions;
  const uint16_t* types = st->types;
  const int32_t length = st->length;
  int32_t maxChars = doc->pageInfo.lineCharLimit > 0 ? doc->pageInfo.lineCharLimit : length - start;
  st->maxChars = maxChars;
  const int32_t limitEnd = std::min<int64_t>(length, static_cast<int64_t>(start) + maxChars);
  const int32_t base = pos[start];
  int32_t shift = gaps[0].first - left;
  int32_t gapStartIndex = start;
  std::vector<int32_t> right_;  // right edge per char
  std::vector<LineItemInfo> bounds;
  int32_t end = -1;
  uint16_t endType = 0;
  int32_t i = start;
  bool endsText = false;
  while (i < limitEnd) {
    const uint16_t t = types[i];
    const int32_t wdt = pos[i + 1] - pos[i];
    const int32_t leftX = pos[i] - base + shift;
    if (t == CHAR_TYPE_TAB) {
      int32_t nextX;
      uint16_t word = 0;
      SetStyleWalkerOffset(w, begin + i);
      if (doc->attributes & DOC_ATTR_SIMPLE_TABS) {
        int32_t sp = par.defaultTabSpacing > 0 ? par.defaultTabSpacing : 1;
        nextX = (leftX / sp + 1) * sp;
      } else {
        nextX = w->curParagraph->paragraphHooks.ParLineProc(doc, w, left + leftX, i, left, st->text, length, pos, &word) - left;
      }
      if (nextX < leftX) nextX = leftX;
      shift += nextX - (leftX + wdt);
      bounds.push_back(LineItemInfo{i, nextX - leftX, 0, 0, leftX, 0, word, LINE_AFTER_TAB});
    } else if (t == CHAR_TYPE_SOFT_HYPHEN) {
      shift -= wdt;  // shown (and counted) only at a line end
      bounds.push_back(LineItemInfo{i + 1, 0, 0, 0, leftX, 0, 0, LINE_AFTER_GAP});
    }
    const int32_t rightX = pos[i + 1] - base + shift;
    right_.push_back(rightX);
    const bool zeroWidth = rightX == leftX || ((t & CHAR_TYPE_CONTROL) && t != CHAR_TYPE_TAB);
    SetStyleWalkerOffset(w, begin + i);
    const int32_t overhang = w->curStyle->overhang;
    if (!zeroWidth && rightX + overhang > gapRight()) {
      int32_t breakAt = i;
      int32_t hy = doc->docHooks.LineBreakProc(doc, st, gapStartIndex, i, hasGaps ? 1 : 0, &breakAt);
      if (breakAt < gapStartIndex) breakAt = gapStartIndex;
      if (breakAt > i + 1) breakAt = i + 1;
      if (gapIndex + 1 < gaps.size()) {
        // The rest continues in the next gap of the same line.
        if (hasGaps && breakAt <= gapStartIndex) breakAt = gapStartIndex;
        right_.resize(static_cast<size_t>(breakAt - start));
        bounds.erase(std::remove_if(bounds.begin(), bounds.end(), [&](const LineItemInfo& b) { return b.charIndex >= breakAt; }),
                     bounds.end());
        gapIndex++;
        int32_t gx = gaps[gapIndex].first - left;
        shift = gx - (pos[breakAt] - base);
        bounds.push_back(LineItemInfo{breakAt, 0, 0, 0, gx, 0, 0, LINE_AFTER_GAP});
        gapStartIndex = breakAt;
        i = breakAt;
        continue;
      }
      if (breakAt <= start) breakAt = start + 1;  // a line always takes a character
      end = breakAt;
      st->hyphenated = static_cast<int16_t>(hy);
      right_.resize(static_cast<size_t>(end - start));
      // Blanks (and a leading tab) after the break stay on this line.
      while (end < limitEnd) {
        SetStyleWalkerOffset(w, begin + end);
        uint32_t cls = w->curStyle->styleHooks.CharInfoProc(doc, w, st->text, begin, 0, length, end, 0x409);
        if (!cls) break;
        uint16_t te = types[end];
        if (te == CHAR_TYPE_TAB && end > start) break;
        right_.push_back(right_.empty() ? pos[end + 1] - base + shift : right_.back() + (pos[end + 1] - pos[end]));
        end++;
        if (EndsLine(doc, te) || te == CHAR_TYPE_LINE_BREAK) {
          endType = te;
          break;
        }
      }
      break;
    }
    if (EndsLine(doc, t)) {
      end = i + 1;
      endType = t;
      break;
    }
    if (t == CHAR_TYPE_LINE_BREAK) bounds.push_back(LineItemInfo{i + 1, 0, 0, 0, rightX, 0, 0, LINE_AFTER_GAP});
    i++;
  }
  if (end < 0) end = i;
  if (end <= start && start < length) {
    end = start + 1;
    right_.assign(1, pos[start + 1] - base + (gaps[0].first - left));
  }
  // A line break after a paragraph end belongs to the line when asked.
  if (endType == CHAR_TYPE_PARAGRAPH_END && (doc->attributes & DOC_ATTR_CRLF) && end < length && types[end] == CHAR_TYPE_LINE_BREAK) {
    right_.push_back(right_.back());
    end++;
    endType = CHAR_TYPE_LINE_BREAK | 0x8000;
  }
  bounds.erase(std::remove_if(bounds.begin(), bounds.end(), [&](const LineItemInfo& b) { return b.charIndex >= end || b.charIndex <= start - 1; }),
               bounds.end());
  if (st->hyphenated && end - 1 >= start && types[end - 1] == CHAR_TYPE_SOFT_HYPHEN) {
    right_[static_cast<size_t>(end - 1 - start)] += pos[end] - pos[end - 1];
    bounds.erase(std::remove_if(bounds.begin(), bounds.end(), [&](const LineItemInfo& b) { return b.charIndex == end; }), bounds.end());
  } else {
    st->hyphenated = 0;
  }
  endsText = st->endsText && end >= length;

  // Split into items: at style runs, at tabs and gaps, and as LineFitProc allows.
  auto itemLeft = [&](int32_t a) -> int32_t {
    for (const LineItemInfo& b : bounds)
      if (b.charIndex == a) return b.startPosition;
    if (a == start) return gaps[0].first - left;
    return right_[static_cast<size_t>(a - 1 - start)];
  };
  const bool full = par.justification == JUSTIFY_FULL;
  int32_t a = start;
  while (a < end) {
    SetStyleWalkerOffset(w, begin + a);
    int32_t b = std::min<int32_t>(end, StyleWalkerRunEnd(w) - begin);
    if (b <= a) b = a + 1;
    for (const LineItemInfo& bd : bounds)
      if (bd.charIndex > a && bd.charIndex < b) b = bd.charIndex;
    LineRecord item{};
    item.lineStart = static_cast<uint16_t>(a);
    item.container = st->containerNo;
    int32_t fit = doc->docHooks.LineFitProc(doc, st, &item, a, end, b - a);
    if (fit > 0 && fit < b - a) b = a + fit;
    const StyleRecord* s = w->curStyle;
    uint16_t flags = LINE_VALID;
    if (a == start) flags |= LINE_START | (paraStart ? LINE_PARA_START : 0);
    for (const LineItemInfo& bd : bounds)
      if (bd.charIndex == a) {
        flags |= static_cast<uint16_t>(bd.itemFlags);
        item.lineExtra = static_cast<uint16_t>(bd.word);
      }
    if (s->classFlags & 0x20) flags |= LINE_STYLE_MARK;
    if (s->classFlags & 0x4000) flags |= LINE_RTL;
    if (IsHiddenStyle(doc, s)) flags |= LINE_HIDDEN;
    if (full) {
      for (int32_t k = a; k + 1 < b; k++)
        if (types[k] == CHAR_TYPE_BLANK && types[k + 1] != CHAR_TYPE_BLANK) flags |= LINE_HAS_SPACES;
    }
    item.lineFlags = flags;
    item.lineBounds.left = left + itemLeft(a);
    item.lineBounds.right = left + right_[static_cast<size_t>(b - 1 - start)];
    if (item.lineBounds.right < item.lineBounds.left) item.lineBounds.right = item.lineBounds.left;
    st->lines.push_back(item);
    a = b;
  }
  int32_t count = static_cast<int32_t>(st->lines.size()) - st->firstItem;
  AddItemHeights(doc, st, &par, st->firstItem, count);
  // Close the line.
  int32_t lastVisible = static_cast<int32_t>(st->lines.size()) - 1;
  while (lastVisible > st->firstItem && (st->lines[static_cast<size_t>(lastVisible)].lineFlags & LINE_HIDDEN)) lastVisible--;
  LineRecord& last = st->lines[static_cast<size_t>(lastVisible)];
  last.lineFlags |= LINE_END;
  uint16_t ending = EndingFlags(static_cast<uint16_t>(endType & 0x7FFF));
  if (endType & 0x8000) ending = LINE_ENDS_PARA | LINE_ENDS_BREAK;
  LineRecord& tail = st->lines.back();
  tail.lineFlags |= ending;
  if (st->hyphenated) tail.lineFlags |= LINE_HYPHENATED;
  if (tail.lineFlags & LINE_HIDDEN) last.lineFlags |= ending;
  st->lineEnd = end;
  st->charsTaken = end - start;
  SetStyleWalkerOffset(w, begin + start);
  doc->docHooks.LineAlignProc(doc, st, &st->lines[static_cast<size_t>(st->firstItem)], count, &par, endsText ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Breaking

int32_t DefaultLineBreakProc(TextDocRecord* doc, LayoutState* st, int32_t lineStart, int32_t overflow, int32_t hasGaps, int32_t* breakAt) {
  StyleWalker* w = st->walker;
  const int32_t begin = st->block->begin;
  const int32_t length = st->length;
  const bool softOff = (doc->attributes & DOC_ATTR_NO_SOFT_HYPHEN) != 0;
  auto cls = [&](int32_t i, uint32_t q) -> uint32_t {
    SetStyleWalkerOffset(w, begin + i);
    return w->curStyle->styleHooks.CharInfoProc(doc, w, st->text, begin, 0, length, i, q);
  };
  int32_t o = overflow;
  while (o < length && (cls(o, CI_MULTIBYTE) & CI_MULTIBYTE)) o++;
  SetStyleWalkerOffset(w, begin + overflow);
  const uint32_t overflowClass = w->curStyle->classFlags;
  for (int32_t j = std::min(o, length - 1); j >= lineStart; j--) {
    SetStyleWalkerOffset(w, begin + j);
    const uint32_t sc = w->curStyle->classFlags;
    if ((sc & 0x8) && !(sc & 0x2)) {
      if (w->curStyleRun->offset == begin + j && j > lineStart) {
        *breakAt = j;
        return 0;
      }
      if (!(overflowClass & 0x8) && j < overflow) {
        *breakAt = j + 1;
        return 0;
      }
      continue;
    }
    uint32_t c = cls(j, CI_BREAK_AFTER | CI_SOFT_HYPHEN | CI_WORD_JOIN | CI_BLANK | CI_NO_BREAK_AFTER | CI_MULTIBYTE);
    bool soft = (c & CI_SOFT_HYPHEN) && !softOff;
    bool breakable = (c & CI_BREAK_AFTER) || soft;
    if (!breakable || (c & CI_MULTIBYTE) || (c & CI_NO_BREAK_AFTER)) continue;
    if (j + 1 < length && (cls(j + 1, CI_NO_BREAK_BEFORE) & CI_NO_BREAK_BEFORE)) continue;
    // Only a blank may hang past the edge; anything else that overflows moves on.
    if (j >= overflow && !(c & CI_BLANK)) continue;
    if (soft && (c & CI_BLANK) && !(c & 0x30)) soft = false;
    *breakAt = j + 1;
    return soft ? 1 : 0;
  }
  if (hasGaps) {
    *breakAt = lineStart;
    return 0;
  }
  *breakAt = overflow > lineStart ? overflow : overflow + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Alignment

void DefaultLineAlignProc(TextDocRecord* doc, LayoutState* st, LineRecord* items, int32_t count, const ParagraphRecord* par,
                          int32_t endsText) {
  if (count <= 0) return;
  const bool paraStart = (items[0].lineFlags & LINE_PARA_START) != 0;
  const bool docStart = st->blockIndex == 0 && items[0].lineStart == 0;
  const bool atContainerTop = st->newContainer && (doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN);
  int32_t before = (paraStart && !docStart && !atContainerTop) ? par->spaceBefore : 0;
  const uint16_t lastFlags = items[count - 1].lineFlags;
  int32_t after = (lastFlags & LINE_ENDS_PARA) ? par->spaceAfter : 0;
  if (par->lineSpacing) {
    int32_t h = items[0].lineBounds.bottom - items[0].lineBounds.top;
    after += FixedMul(par->lineSpacing, h) - h;
  }
  if (before || after) {
    for (int32_t k = 0; k < count; k++) {
      items[k].lineBounds.bottom += before + after;
      items[k].lineDescent = static_cast<int16_t>(items[k].lineDescent + after);
    }
    st->lineRect.bottom += before + after;
  }
  int32_t h = st->lineRect.right - items[count - 1].lineBounds.right;
  if (doc->attributes & DOC_ATTR_WRAP_NONE) h = 0;
  if (h < 0 && par->justification != JUSTIFY_FULL) h = 0;
  switch (par->justification) {
    case JUSTIFY_CENTER:
      for (int32_t k = 0; k < count; k++) OffsetEngineRect(&items[k].lineBounds, h / 2, 0);
      return;
    case JUSTIFY_RIGHT:
      for (int32_t k = 0; k < count; k++) OffsetEngineRect(&items[k].lineBounds, h, 0);
      return;
    case JUSTIFY_FULL: break;
    default: return;
  }
  if (endsText || (lastFlags & LINE_ENDINGS) || h == 0) return;
  if (count == 1) {
    items[0].lineExtra = MakeLineExtra(h);
    items[0].lineBounds.right += h;
    return;
  }
  int32_t firstShare = 0;
  for (int32_t k = 0; k < count; k++)
    if (items[k].lineFlags & LINE_AFTER_TAB) firstShare = k;
  const int64_t total = static_cast<int64_t>(items[count - 1].lineBounds.right) - items[firstShare].lineBounds.left;
  if (total <= 0) return;
  // Shares follow the widths, computed cumulatively so the whole h is spread.
  int64_t widthSoFar = 0;
  int32_t given = 0;
  for (int32_t k = firstShare; k < count; k++) {
    LineRecord& it = items[k];
    int32_t width = it.lineBounds.right - it.lineBounds.left;
    int32_t share = 0;
    bool skip = width <= 0 || (k > firstShare && (it.lineFlags & LINE_AFTER_GAP) && (items[k - 1].lineFlags & LINE_AFTER_GAP));
    if (!skip) {
      widthSoFar += width;
      int32_t target = static_cast<int32_t>(static_cast<int64_t>(h) * widthSoFar / total);
      share = target - given;
    } else {
      widthSoFar += width > 0 ? width : 0;
    }
    OffsetEngineRect(&it.lineBounds, given, 0);
    if (share) {
      it.lineExtra = MakeLineExtra(share);
      if (it.lineFlags & (LINE_START | LINE_HAS_SPACES))
        it.lineBounds.right += share;
      else
        OffsetEngineRect(&it.lineBounds, share, 0);
    }
    given += share;
  }
  if (given != h) items[count - 1].lineBounds.right += h - given;
}

// ---------------------------------------------------------------------------
// Accepting

// With fitToShape: moves the line down to the next container top where a
// rectangle of the line's height fits in the region (over the containers it
// would span, at least the minimum gap wide). Answers false when no such place
// is left on this page (a repeating area then goes on to the next page).
static bool MoveToNextFittingPlace(TextDocRecord* doc, LayoutState* st, int32_t height) {
  const int32_t count = static_cast<int32_t>(st->containers.size());
  const int32_t minGap = doc->globals->minGapWidth;
  const int32_t n = st->containerNo;
  const int32_t pageEnd = st->perPage ? (n / st->perPage + 1) * st->perPage : count;
  for (int32_t k = n + 1; k < pageEnd; k++) {
    EngineRect r, u;
    ContainerRect(doc, st, k, &r);
    UsableContainerRect(st, r, k, &u);
    ContainerSpan span = SpannedContainers(doc, st, k, u.top + height);
    if (span.right - span.left >= minGap && u.top + height <= span.bottom) {
      EnterContainer(doc, st, k, true);
      return true;
    }
  }
  return st->repeating && NextContainer(doc, st, true);
}

// Does any item of the line overlap the exclusion area?
static bool TouchesExclusion(TextDocRecord* doc, const LineRecord* items, int32_t count) {
  if (IsShapeEmpty(doc->exclusionArea)) return false;
  for (int32_t k = 0; k < count; k++) {
    EngineRect r = items[k].lineBounds;
    if (r.right == r.left) r.right = r.left + 1;
    if (ShapeRectSect(doc->exclusionArea, &r, nullptr)) return true;
  }
  return false;
}

// Right-to-left runs are reordered, and a right-to-left paragraph's runs and
// line mirrored within the page area's bounds, once the line's place is final.
static int32_t AcceptPlacedLine(TextDocRecord* doc, LayoutState* st, LineRecord* items, int32_t count) {
  if (st->lineMode == 0) {
    ReorderRtlRuns(items, count);
    ParagraphRecord par = *st->walker->curParagraph;
    if (ParagraphDirection(doc, &par) == -1) {
      MirrorLineRuns(&st->areaBounds, -1, items, count);
      MirrorSpan(&st->areaBounds, &st->lineRect);
    }
  }
  return 1;
}

// The line must fit every container it touches: horizontally the common part
// of the containers it spans (only the current one unless the page area is
// one region), vertically down to the last of them less the bottom inset.
// Whether a line fits is judged on the line as built; the right-to-left
// reordering and mirroring are applied only to a line that stays.
int32_t DefaultLineAcceptProc(TextDocRecord* doc, LayoutState* st) {
  if (st->lineMode == -3) return 0;
  if (st->charsTaken < 0) return 0;  // moved below an exclusion: build again
  LineRecord* items = &st->lines[static_cast<size_t>(st->firstItem)];
  int32_t count = static_cast<int32_t>(st->lines.size()) - st->firstItem;
  const int32_t top = st->lineRect.top;
  int32_t bottom = st->lineRect.bottom;
  for (int32_t k = 0; k < count; k++) bottom = std::max(bottom, items[k].lineBounds.bottom);
  const int32_t height = bottom - top;
  ContainerSpan span = SpannedContainers(doc, st, st->containerNo, bottom);
  int32_t vLimit = std::max(st->vLimit, span.bottom);
  if (doc->keepTarget >= 0 && st->block->begin + st->lineStart == doc->keepTarget) {
    doc->keepTarget = -1;
    if (!st->newContainer) vLimit = bottom - 1;
  }
  if (st->lineMode == 1) {
    // Kept lines being placed again: only the vertical limit counts.
    if (bottom <= vLimit || st->attempts >= MAX_LINE_ATTEMPTS || !NextContainer(doc, st, false)) return AcceptPlacedLine(doc, st, items, count);
    return 0;
  }
  if (st->attempts >= MAX_LINE_ATTEMPTS) return AcceptPlacedLine(doc, st, items, count);
  const int32_t minGap = doc->globals->minGapWidth;
  if (bottom <= vLimit) {
    if (st->charsTaken == 0) return AcceptPlacedLine(doc, st, items, count);
    // Only the line's items must lie inside (its indents may reach outside).
    int32_t lo = items[0].lineBounds.left, hi = items[0].lineBounds.right;
    for (int32_t k = 1; k < count; k++) lo = std::min(lo, items[k].lineBounds.left), hi = std::max(hi, items[k].lineBounds.right);
    if ((lo >= span.left && hi <= span.right) || (doc->pageInfo.pageFlags & PAGE_ACCEPT_WIDE_LINES))
      return AcceptPlacedLine(doc, st, items, count);
    if (span.right - span.left >= minGap) {
      // Build the line again in the common part, unless it was built there
      // already (a line always takes a character, which may be wider).
      int32_t left = std::max(st->lineArea.left, span.left), right = std::min(st->lineArea.right, span.right);
      if (left == st->lineArea.left && right == st->lineArea.right) return AcceptPlacedLine(doc, st, items, count);
      st->lineArea.left = left;
      st->lineArea.right = right;
      return 0;
    }
  }
  // The line moves on: to the next container, or in a page area that is one
  // region down to the next place where a rectangle of its height fits.
  const int32_t fromNo = st->containerNo;
  EngineRect from;
  ContainerRect(doc, st, fromNo, &from);
  bool moved = st->fitToShape ? MoveToNextFittingPlace(doc, st, height) : NextContainer(doc, st, false);
  if (!moved) return AcceptPlacedLine(doc, st, items, count);  // nowhere left: the line stays where it is
  EngineRect to;
  ContainerRect(doc, st, st->containerNo, &to);
  // A container of the same size (the same width too, or the line would break
  // differently) takes the line as it is; a paragraph's first line arriving
  // at the top of a page loses its space before, so it is built again there.
  const bool sameSize = to.bottom - to.top == from.bottom - from.top && to.right - to.left == from.right - from.left;
  const bool spacingChanges = (items[0].lineFlags & LINE_PARA_START) && (doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN);
  if (sameSize && !spacingChanges && st->charsTaken > 0 && st->lineArea.top + height <= st->vLimit) {
    const int32_t dv = st->lineArea.top - top;
    const int32_t dh = to.left - from.left;
    for (int32_t k = 0; k < count; k++) {
      OffsetEngineRect(&items[k].lineBounds, dh, dv);
      items[k].container = st->containerNo;
    }
    OffsetEngineRect(&st->lineRect, dh, dv);
    if (!TouchesExclusion(doc, items, count)) return AcceptPlacedLine(doc, st, items, count);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Block driver

static void BuildEmptyLine(TextDocRecord* doc, LayoutState* st, int32_t at, bool hidden) {
  StyleWalker* w = st->walker;
  SetStyleWalkerOffset(w, st->block->begin + (at > 0 ? at - 1 : 0));
  if (at >= st->length && st->block->end >= doc->textLength) SetStyleWalkerOffset(w, doc->textLength);
  ParagraphRecord par = *w->curParagraph;
  bool paraStart = (st->nextLineFlags & NEXT_LINE_PARA_START) != 0;
  int32_t left = st->lineArea.left + par.leftIndent + par.leftInset + (paraStart ? par.firstLineIndent : 0);
  int32_t right = st->lineArea.right - par.rightIndent - par.rightInset;
  if (right < left) right = left;
  st->firstItem = static_cast<int32_t>(st->lines.size());
  LineRecord item{};
  item.lineStart = static_cast<uint16_t>(at);
  item.container = st->containerNo;
  item.lineFlags = hidden ? static_cast<uint16_t>(LINE_START | LINE_VALID | LINE_PARA_START | LINE_HIDDEN) : static_cast<uint16_t>(LINE_END | LINE_VALID | LINE_START | (paraStart ? LINE_PARA_START : 0));
  if (st->blockIndex == 0 && at == 0) item.lineFlags |= LINE_PARA_START;
  int32_t just = par.justification;
  int32_t x = just == JUSTIFY_CENTER ? (left + right) / 2 : (just == JUSTIFY_RIGHT ? right : left);
  // A line without text stands beside the exclusion area: on the first free
  // stretch of at least the minimum gap width, or below the exclusion.
  if (!hidden && !IsShapeEmpty(doc->exclusionArea)) {
    SetStyleWalkerOffset(w, st->block->begin + (at > 0 ? at - 1 : 0));
    EngineRect probe{st->lineArea.top, left, st->lineArea.top + std::max<int32_t>(1, LineHeightOfStyle(doc, w->curStyle)), right};
    std::vector<std::pair<int32_t, int32_t>> gaps;
    int32_t below = 0;
    for (int guard = 0; guard < 64; guard++) {
      if (ExclusionGaps(doc, probe, gaps, &below)) {
        bool inside = false;
        for (auto gp : gaps)
          if (x >= gp.first && x + doc->globals->minGapWidth <= gp.second) inside = true;
        if (!inside) x = just == JUSTIFY_RIGHT ? gaps.back().second : gaps.front().first;
        break;
      }
      int32_t h = probe.bottom - probe.top;
      probe.top = below > probe.top ? below : probe.top + 1;
      probe.bottom = probe.top + h;
      st->lineArea.top = probe.top;
    }
  }
  item.lineBounds = EngineRect{st->lineArea.top, x, st->lineArea.top, x};
  st->lineRect = EngineRect{st->lineArea.top, left, st->lineArea.top, right};
  st->lines.push_back(item);
  if (!hidden) AddItemHeights(doc, st, &par, st->firstItem, 1);
  st->charsTaken = 0;
  doc->docHooks.LineStartProc(doc, st, 1);
  doc->docHooks.LineAlignProc(doc, st, &st->lines.back(), 1, &par, 1);
  if (ParagraphDirection(doc, &par) == -1) MirrorSpan(&st->areaBounds, &st->lines.back().lineBounds);
}

// Builds, accepts and places one line at st->lineStart; answers the offset after it.
static int32_t BuildOneLine(TextDocRecord* doc, LayoutState* st) {
  doc->docHooks.LineStartProc(doc, st, 1);
  st->attempts = 0;
  for (;;) {
    st->lines.resize(static_cast<size_t>(st->firstItem));
    st->lineMode = 0;
    doc->docHooks.LineBuildProc(doc, st);
    if (doc->docHooks.LineAcceptProc(doc, st)) break;
    if (++st->attempts > MAX_LINE_ATTEMPTS) {
      // Give up moving the line: take it where it stands.
      st->lines.resize(static_cast<size_t>(st->firstItem));
      st->lineMode = 1;
      doc->docHooks.LineBuildProc(doc, st);
      if (st->charsTaken < 0) {
        st->lines.resize(static_cast<size_t>(st->firstItem));
        BuildEmptyLine(doc, st, st->lineStart, false);
        st->charsTaken = st->lineStart < st->length ? 1 : 0;
        st->lineEnd = st->lineStart + st->charsTaken;
      }
      break;
    }
  }
  const LineRecord& last = st->lines.back();
  int32_t bottom = st->lineRect.bottom;
  for (size_t k = static_cast<size_t>(st->firstItem); k < st->lines.size(); k++) bottom = std::max(bottom, st->lines[k].lineBounds.bottom);
  uint16_t flags = 0;
  for (size_t k = static_cast<size_t>(st->firstItem); k < st->lines.size(); k++) flags |= st->lines[k].lineFlags & LINE_ENDINGS;
  (void)last;
  AdvanceAfterLine(doc, st, flags, bottom, bottom - st->lineRect.top, st->block->begin + st->lineEnd);
  return st->lineEnd;
}

static bool AllValidFrom(const std::vector<LineRecord>& lines, size_t from) {
  for (size_t k = from; k < lines.size(); k++)
    if (!(lines[k].lineFlags & LINE_VALID)) return false;
  return true;
}

static thread_local int s_layoutDepth = 0;

void LayoutBlock(TextDocRecord* doc, int32_t index, int32_t* changed) {
  TextBlock b = GetTextBlock(doc, index);
  doc->docHooks.LoadTextBlockProc(doc, &b);
  const int32_t length = b.end - b.begin;
  MemRef posRef = nullptr, typeRef = nullptr;
  int32_t* positions = GetBlockPositions(doc, &b, &posRef, &typeRef);
  std::vector<int32_t> posCopy(positions, positions + length + 1);
  UnlockMemRef(posRef);
  std::vector<uint16_t> typeCopy(static_cast<size_t>(length) + 1, 0);
  if (length > 0) {
    MemLock t(typeRef);
    std::memcpy(typeCopy.data(), t.as<uint16_t>(), static_cast<size_t>(length) * sizeof(uint16_t));
  }
  std::vector<uint8_t> text(static_cast<size_t>(length) + 1, 0);
  if (length > 0) {
    MemLock t(b.text);
    std::memcpy(text.data(), t.as<uint8_t>(), static_cast<size_t>(length));
  }
  ScopedStyleWalker walker(doc, b.begin, true);
  LayoutState st{};
  st.walker = walker.get();
  st.block = &b;
  st.blockIndex = index;
  st.text = text.data();
  st.length = length;
  st.positions = posCopy.data();
  st.types = typeCopy.data();
  st.endsText = b.end >= doc->textLength;
  LoadContainers(doc, &st);

  std::vector<LineRecord> old = GetBlockLines(doc, index);
  const bool incremental = (b.blockFlags & BLOCK_LAID_OUT) && !(b.blockFlags & BLOCK_ESTIMATED) && !AllValidFrom(old, 0) && length > 0;
  int32_t kind = LINES_BUILT_WHOLE;
  int32_t oldStart = 0, oldEnd = 0;
  StartBlockState(doc, &st, index);

  // Is the whole block hidden text?
  bool allHidden = length > 0 && (doc->attributes & DOC_ATTR_HIDE_HIDDEN);
  if (allHidden) {
    for (int32_t i = 0; i < length && allHidden; i++) {
      SetStyleWalkerOffset(walker.get(), b.begin + i);
      if (!walker->curStyle->styleItems[ITEM_HIDDEN]) allHidden = false;
    }
  }
  bool builtLast = true;
  if (length == 0 || allHidden) {
    kind = LINES_BUILT_EMPTY;
    BuildEmptyLine(doc, &st, 0, allHidden);
    if (allHidden) st.lines.back().lineStart = 0;
  } else if (!st.repeating && st.containerNo >= static_cast<int32_t>(st.containers.size()) - 1 &&
             st.lineArea.top >= st.containers.back().bottom && NoPageBelow(doc)) {
    kind = LINES_BUILT_BELOW_AREA;
    LineRecord item{};
    item.lineFlags = LINE_END | LINE_VALID | LINE_START;
    item.container = st.containerNo;
    item.lineBounds = EngineRect{st.lineArea.top, st.lineArea.left, st.lineArea.top, st.lineArea.left};
    st.lines.push_back(item);
    builtLast = false;
  } else {
    int32_t at = 0;
    size_t resumeFrom = 0;
    if (incremental) {
      kind = LINES_BUILT_INCREMENTAL;
      size_t fi = 0;
      while (fi < old.size() && (old[fi].lineFlags & LINE_VALID)) fi++;
      size_t ls = fi;
      while (ls > 0 && !(old[ls].lineFlags & LINE_START)) ls--;
      // A word may now fit on the line before, unless a paragraph starts here.
      if (ls > 0 && !(old[ls].lineFlags & LINE_PARA_START)) {
        ls--;
        while (ls > 0 && !(old[ls].lineFlags & LINE_START)) ls--;
      }
      // Lines ending with a page or column break are rebuilt with what follows.
      while (ls > 0 && (old[ls - 1].lineFlags & (LINE_ENDS_PAGE | LINE_ENDS_COLUMN))) {
        ls--;
        while (ls > 0 && !(old[ls].lineFlags & LINE_START)) ls--;
      }
      if (ls > 0) {
        st.lines.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(ls));
        uint16_t flags = 0;
        int32_t bottom = old[ls - 1].lineBounds.bottom;
        size_t k = ls;
        while (k > 0) {
          k--;
          flags |= old[k].lineFlags & LINE_ENDINGS;
          bottom = std::max(bottom, old[k].lineBounds.bottom);
          if (old[k].lineFlags & LINE_START) break;
        }
        EnterContainer(doc, &st, old[ls - 1].container, true);
        st.lineArea.top = old[ls - 1].lineBounds.top;
        AdvanceAfterLine(doc, &st, flags, bottom, bottom - old[ls - 1].lineBounds.top, b.begin + old[ls].lineStart);
      }
      at = ls < old.size() ? old[ls].lineStart : 0;
      oldStart = at;
      resumeFrom = ls;
    }
    int32_t guard = 0;
    while (at < length) {
      st.lineStart = at;
      st.firstItem = static_cast<int32_t>(st.lines.size());
      int32_t next = BuildOneLine(doc, &st);
      if (next <= at) next = at + 1;  // layout always advances
      at = next;
      if (++guard > length + 16) break;
      if (incremental && at < length) {
        // Stop when the old lines from here on are still good.
        for (size_t k = resumeFrom; k < old.size(); k++) {
          const LineRecord& o = old[k];
          if (!(o.lineFlags & LINE_START) || o.lineStart != at) continue;
          bool para = (o.lineFlags & LINE_PARA_START) != 0;
          if (o.container == st.containerNo && o.lineBounds.top == st.lineArea.top && para == ((st.nextLineFlags & NEXT_LINE_PARA_START) != 0) &&
              AllValidFrom(old, k)) {
            st.lines.insert(st.lines.end(), old.begin() + static_cast<std::ptrdiff_t>(k), old.end());
            oldEnd = at;
            at = length;
            builtLast = false;
          }
          break;
        }
      }
    }
  }
  // The caret's line after a final paragraph end or break.
  if (builtLast && st.endsText && length > 0 && (st.prevLineFlags & LINE_ENDINGS)) {
    BuildEmptyLine(doc, &st, length, false);
  }
  // A last line without a break continues in the next block.
  b.blockFlags &= static_cast<uint16_t>(~BLOCK_CONTINUES);
  if (!st.endsText && !st.lines.empty()) {
    bool anyEnding = false;
    for (size_t k = st.lines.size(); k > 0; k--) {
      anyEnding |= (st.lines[k - 1].lineFlags & LINE_ENDINGS) != 0;
      if (st.lines[k - 1].lineFlags & LINE_START) break;
    }
    if (!anyEnding) {
      st.lines.back().lineFlags |= LINE_CONTINUES;
      b.blockFlags |= BLOCK_CONTINUES;
    }
  }
  // Write the lines back with their terminator.
  int32_t n = static_cast<int32_t>(st.lines.size());
  SetMemRefSize(b.lines, n + 1);
  {
    MemLock lock(b.lines);
    LineRecord* l = lock.as<LineRecord>();
    if (n) std::memcpy(l, st.lines.data(), static_cast<size_t>(n) * sizeof(LineRecord));
    LineRecord term{};
    term.lineStart = static_cast<uint16_t>(length);
    term.lineFlags = LINE_TERMINATOR;
    l[n] = term;
  }
  EngineRect bounds{};
  bool firstRect = true;
  for (const LineRecord& l : st.lines) {
    if (firstRect) {
      bounds = l.lineBounds;
      firstRect = false;
    } else {
      CombineEngineRect(&bounds, &l.lineBounds, &bounds);
      bounds.top = std::min(bounds.top, l.lineBounds.top);
      bounds.bottom = std::max(bounds.bottom, l.lineBounds.bottom);
    }
  }
  b.bounds = bounds;
  for (size_t k = st.lines.size(); k > 0; k--) {
    if (!(st.lines[k - 1].lineFlags & LINE_HIDDEN)) {
      b.lastLine = st.lines[k - 1];
      break;
    }
    if (k == 1) b.lastLine = st.lines[0];
  }
  // The last line's flags as a whole, for the block after it.
  if (!st.lines.empty()) {
    uint16_t endings = 0;
    int32_t bottom = st.lines.back().lineBounds.bottom;
    for (size_t k = st.lines.size(); k > 0; k--) {
      endings |= st.lines[k - 1].lineFlags & (LINE_ENDINGS | LINE_CONTINUES);
      bottom = std::max(bottom, st.lines[k - 1].lineBounds.bottom);
      if (st.lines[k - 1].lineFlags & LINE_START) break;
    }
    b.lastLine.lineFlags = static_cast<uint16_t>((b.lastLine.lineFlags & ~(LINE_ENDINGS | LINE_CONTINUES)) | endings | LINE_END);
    b.lastLine.lineBounds.bottom = bottom;
  }
  doc->docHooks.LineStartProc(doc, &st, 2);
  b.blockFlags = static_cast<uint16_t>((b.blockFlags | BLOCK_LAID_OUT) & ~(BLOCK_REBUILD | BLOCK_REPOSITION | BLOCK_ESTIMATED | BLOCK_DIRECTION | BLOCK_FROM_FILE));
  if (doc->attributes & (DOC_ATTR_COUNT_LINES | DOC_ATTR_LAZY_LAYOUT)) {
    uint16_t lines = 0, paras = 0;
    for (const LineRecord& l : st.lines) {
      if ((l.lineFlags & (LINE_START | LINE_PARA_START)) && !(l.lineFlags & LINE_HIDDEN)) {
        lines++;
        if (l.lineFlags & LINE_PARA_START) paras++;
      }
    }
    b.estLines = lines;
    b.paraCount = paras;
  }
  PutTextBlock(doc, index, &b);
  if (changed) {
    changed[0] = b.begin + oldStart;
    changed[1] = b.begin + (oldEnd ? oldEnd : length);
  }
  if (s_layoutDepth < 4) {
    s_layoutDepth++;
    doc->docHooks.LinesBuiltProc(doc, MemRefAt<TextBlock>(doc->textBlocks, index), changed, oldStart, oldEnd, kind);
    s_layoutDepth--;
  }
}

// A block that is not needed yet gets an estimated height instead of lines:
// its paragraph ends times the height of style 0, below the block before it.
static void EstimateBlock(TextDocRecord* doc, int32_t index) {
  TextBlock b = GetTextBlock(doc, index);
  LayoutState st{};
  LoadContainers(doc, &st);
  StartBlockState(doc, &st, index);
  StyleRecord s0 = GetStyleRecord(doc, 0);
  int32_t paras = CountCharInBlock(&b, static_cast<uint8_t>(doc->globals->paraEndChar));
  int32_t height = paras * (s0.ascent + s0.descent + s0.leading);
  b.bounds = EngineRect{st.lineArea.top, st.lineArea.left, st.lineArea.top + height, st.lineArea.right};
  LineRecord est{};
  est.lineFlags = LINE_ENDS_PARA;
  est.container = st.containerNo;
  est.lineBounds = b.bounds;
  b.lastLine = est;
  b.estLines = static_cast<uint16_t>(paras);
  b.paraCount = static_cast<uint16_t>(paras);
  b.blockFlags = static_cast<uint16_t>((b.blockFlags | BLOCK_ESTIMATED) & ~(BLOCK_LAID_OUT | BLOCK_REPOSITION));
  PutTextBlock(doc, index, &b);
}

// Whether block index starts where the block before it left off.
// The block's first line record, without copying its whole list (callers
// walk every block before the one they need).
static bool FirstBlockLine(TextDocRecord* doc, int32_t index, LineRecord* out) {
  TextBlock b = GetTextBlock(doc, index);
  if (!b.lines || !*b.lines || GetMemRefSize(b.lines) == 0) return false;
  GetMemRefElement(b.lines, 0, out);
  return out->lineFlags != LINE_TERMINATOR;
}

// base: a state with the page's containers loaded (LoadContainers).
static bool StartsInPlace(TextDocRecord* doc, const LayoutState& base, int32_t index, int32_t* dv) {
  LineRecord f;
  if (!FirstBlockLine(doc, index, &f)) return false;
  LayoutState st = base;
  StartBlockState(doc, &st, index);
  *dv = st.lineArea.top - f.lineBounds.top;
  bool para = (f.lineFlags & LINE_PARA_START) != 0;
  bool wantPara = (st.nextLineFlags & NEXT_LINE_PARA_START) != 0;
  return f.container == st.containerNo && *dv == 0 && para == wantPara;
}

static void MoveBlockLines(TextDocRecord* doc, int32_t index, int32_t dv) {
  TextBlock b = GetTextBlock(doc, index);
  {
    MemLock lock(b.lines);
    LineRecord* l = lock.as<LineRecord>();
    int32_t n = GetMemRefSize(b.lines);
    for (int32_t i = 0; i < n && l[i].lineFlags != LINE_TERMINATOR; i++) OffsetEngineRect(&l[i].lineBounds, 0, dv);
  }
  OffsetEngineRect(&b.bounds, 0, dv);
  OffsetEngineRect(&b.lastLine.lineBounds, 0, dv);
  b.blockFlags &= static_cast<uint16_t>(~BLOCK_REPOSITION);
  PutTextBlock(doc, index, &b);
}

int LayoutBlocksFrom(TextDocRecord* doc, int32_t index, int32_t* changed, bool withFollowing) {
  int32_t count = TextBlockCount(doc);
  if (index >= count) index = count - 1;
  bool moved = false;
  bool noticed = false;
  const bool lazy = (doc->attributes & DOC_ATTR_LAZY_LAYOUT) && !withFollowing;
  bool singleColumn = ShapeRectCount(doc->pageArea) <= 1 && !PagesRepeat(doc);
  // The page's containers, read once: laying blocks out never changes them.
  LayoutState base{};
  LoadContainers(doc, &base);
  // Blocks before the first one any change has marked still stand where the
  // last layout put them (every edit marks the blocks after it, and page
  // changes set DOC_ATTR_PAGES_CHANGED): the walk starts at that block, or
  // at index when it comes first, instead of checking each clean block.
  int32_t first = 0;
  if (!(doc->attributes & DOC_ATTR_PAGES_CHANGED)) {
    MemLock lock(doc->textBlocks);
    const TextBlock* blocks = lock.as<TextBlock>();
    const uint16_t work = BLOCK_REBUILD | BLOCK_REPOSITION | BLOCK_NOT_LAID | BLOCK_DIRECTION | BLOCK_FROM_FILE | BLOCK_ESTIMATED;
    while (first < index && (blocks[first].blockFlags & BLOCK_LAID_OUT) && !(blocks[first].blockFlags & work)) first++;
  }
  for (int32_t i = first; i < count; i++) {
    TextBlock b = GetTextBlock(doc, i);
    bool needs = !(b.blockFlags & BLOCK_LAID_OUT) || (b.blockFlags & (BLOCK_REBUILD | BLOCK_DIRECTION | BLOCK_FROM_FILE));
    bool touched = false;
    if (needs && lazy && i < index && (b.blockFlags & BLOCK_ESTIMATED)) {
      EstimateBlock(doc, i);
      touched = true;
    } else if (needs) {
      LayoutBlock(doc, i, i == index ? changed : nullptr);
      touched = true;
    } else {
      int32_t dv = 0;
      bool inPlace = StartsInPlace(doc, base, i, &dv);
      if (inPlace && (b.blockFlags & BLOCK_REPOSITION)) {
        // Marked for moving by an edit whose height change a later edit
        // undid: it stands where it belongs, so the mark goes here rather
        // than sending every later caller through the layout again.
        b.blockFlags &= static_cast<uint16_t>(~BLOCK_REPOSITION);
        PutTextBlock(doc, i, &b);
      }
      if (!inPlace) {
        LineRecord first;
        bool hasLines = FirstBlockLine(doc, i, &first);
        LayoutState st = base;
        StartBlockState(doc, &st, i);
        bool sameStart = hasLines && first.container == st.containerNo &&
                         ((first.lineFlags & LINE_PARA_START) != 0) == ((st.nextLineFlags & NEXT_LINE_PARA_START) != 0);
        if (singleColumn && sameStart) {
          MoveBlockLines(doc, i, dv);
        } else {
          b.blockFlags &= static_cast<uint16_t>(~BLOCK_LAID_OUT);
          PutTextBlock(doc, i, &b);
          LayoutBlock(doc, i, nullptr);
        }
        touched = true;
        if (i > index) moved = true;
      }
    }
    count = TextBlockCount(doc);
    if (touched) {
      TextBlock laid = GetTextBlock(doc, i);
      bool quiet = count == 1 && (laid.end - laid.begin < 501);
      if (!quiet) doc->docHooks.NoticeProc(doc, LAYOUT_NOTICE, i, count);
      noticed |= !quiet;
    }
    if (i >= index && !withFollowing) break;
    if (i > index && !touched) break;
  }
  TextBlock last = GetTextBlock(doc, TextBlockCount(doc) - 1);
  if (last.blockFlags & BLOCK_LAID_OUT) doc->docBounds.bottom = last.bounds.bottom;
  if (doc->attributes & (DOC_ATTR_COUNT_LINES | DOC_ATTR_LAZY_LAYOUT)) {
    MemLock lock(doc->textBlocks);
    TextBlock* bl = lock.as<TextBlock>();
    int32_t lineBase = 0, paraBase = 0;
    for (int32_t i = 0; i < TextBlockCount(doc); i++) {
      bl[i].lineBase = lineBase;
      bl[i].paraBase = paraBase;
      lineBase += bl[i].estLines;
      paraBase += bl[i].paraCount;
    }
  }
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_PAGES_CHANGED);
  if (noticed) doc->docHooks.NoticeProc(doc, LAYOUT_NOTICE, TextBlockCount(doc), TextBlockCount(doc));
  return moved ? 1 : 0;
}

void LayoutAll(TextDocRecord* doc) { LayoutBlocksFrom(doc, TextBlockCount(doc) - 1, nullptr, true); }

int32_t MarkLinesChanged(TextDocRecord* doc, int32_t index, int32_t offset, int32_t count) {
  TextBlock b = GetTextBlock(doc, index);
  if (!(b.blockFlags & BLOCK_LAID_OUT)) return b.begin;
  // The change can end the line before it too (a removed paragraph end, a
  // word that now fits), so marking starts at the character before it.
  int32_t e = offset - b.begin + (count > 0 ? count : 0);
  int32_t a = offset - b.begin > 0 ? offset - b.begin - 1 : 0;
  MemLock lock(b.lines);
  LineRecord* l = lock.as<LineRecord>();
  int32_t n = GetMemRefSize(b.lines);
  int32_t last = 0;
  while (last + 1 < n && l[last + 1].lineFlags != LINE_TERMINATOR && l[last + 1].lineStart <= a) last++;
  int32_t ls = last;
  while (ls > 0 && !(l[ls].lineFlags & LINE_START)) ls--;
  // Lines whose whole text was deleted now start where the line after them
  // does: they are rebuilt too, or they would stay behind as stale lines.
  for (int guard = 0; ls > 0 && guard < n; guard++) {
    int32_t prev = ls - 1;
    while (prev > 0 && !(l[prev].lineFlags & LINE_START)) prev--;
    if (l[prev].lineStart < l[ls].lineStart) break;
    ls = prev;
  }
  int32_t i = ls;
  for (; i < n && l[i].lineFlags != LINE_TERMINATOR; i++) {
    bool pastChange = l[i].lineStart > e && (l[i].lineFlags & LINE_START) && i > last;
    if (pastChange) break;
    l[i].lineFlags &= static_cast<uint16_t>(~LINE_VALID);
  }
  int32_t first = l[ls].lineStart;
  b.blockFlags |= BLOCK_REBUILD;
  PutTextBlock(doc, index, &b);
  return b.begin + first;
}
