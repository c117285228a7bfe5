// Formats over a selection (see formats.h). Style records compare their
// 16-bit fields word by word, then their 32-bit fields, then the hook
// pointers; paragraph records the same way; font records compare the two
// face names as names and the rest by fields. Writing through a mask copies
// 16-bit words.
#include "textengine/formats.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/layout.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

struct Region {
  size_t from, to, word;
};

void CompareRegions(const uint8_t* a, const uint8_t* b, uint8_t* mask, const Region* regions, int count, bool set) {
  for (int r = 0; r < count; r++)
    for (size_t at = regions[r].from; at + regions[r].word <= regions[r].to; at += regions[r].word) {
      bool equal = std::memcmp(a + at, b + at, regions[r].word) == 0;
      if (set && equal) std::memset(mask + at, 0xFF, regions[r].word);
      if (!set && !equal) std::memset(mask + at, 0, regions[r].word);
    }
}

struct TouchingRun {
  int32_t start, end;
  uint16_t index;
};

std::vector<TouchingRun> RunsTouching(MemRef runs, int32_t from, int32_t to) {
  std::vector<TouchingRun> out;
  int32_t n = GetMemRefSize(runs);
  for (int32_t i = 0; i + 1 < n; i++) {
    StyleRun a, b;
    GetMemRefElement(runs, i, &a);
    GetMemRefElement(runs, i + 1, &b);
    int32_t s = std::max(a.offset, from), e = std::min(b.offset, to);
    if (s < e || (from == to && a.offset <= from && from < b.offset)) out.push_back(TouchingRun{s, std::max(s, e), a.index});
  }
  return out;
}

}  // namespace

void MoveRunReference(FormatChange* change, int32_t oldIndex, int32_t newIndex) {
  if (oldIndex == newIndex) return;
  const bool styles = (change->kinds & FORMAT_PARAGRAPHS) == 0;
  for (auto [index, delta] : {std::pair{oldIndex, -1}, std::pair{newIndex, 1}}) {
    if (index < 0 || index == RUN_NO_INDEX) continue;
    if (styles)
      AddStyleUse(change->doc, index, delta);
    else
      AddParagraphUse(change->doc, index, delta);
  }
}

void ChangeRunsInRange(MemRef runs, FormatChange* change, const RunIndexCallback& callback, int32_t start, int32_t end) {
  TextDocRecord* doc = change->doc;
  start = ClampTextOffset(doc, start);
  end = ClampTextOffset(doc, end);
  if (end < start) std::swap(start, end);
  const int32_t n = GetMemRefSize(runs);
  if (n < 2) return;
  std::vector<StyleRun> r(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) GetMemRefElement(runs, i, &r[static_cast<size_t>(i)]);
  auto give = [&](size_t i, int32_t index) {
    if (r[i].index == index) return;
    MoveRunReference(change, r[i].index, index);
    r[i].index = static_cast<uint16_t>(index);
  };
  // The run holding an offset (the closing entry never holds one).
  auto holding = [&](int32_t offset) {
    size_t at = 0;
    for (size_t i = 0; i + 1 < r.size() && r[i].offset <= offset; i++) at = i;
    return at;
  };
  if (doc->textLength == 0 || (start == end && start == doc->textLength)) {
    // In place: the one run of an empty text, or a run starting at the end.
    size_t i = holding(start);
    if (doc->textLength != 0 && r[i].offset != start) return;
    give(i, callback(change, r[i].index));
    if (i + 2 == r.size()) give(i + 1, r[i].index);  // the closing entry follows the last run
  } else {
    if (start == end) return;
    const uint16_t after = r[holding(end)].index;  // the format that goes on after the range
    size_t first = holding(start);
    if (r[first].offset < start) {
      // Split: the piece from start on holds one more use of the same record.
      r.insert(r.begin() + static_cast<std::ptrdiff_t>(first) + 1, StyleRun{start, r[first].index, 0});
      MoveRunReference(change, -1, r[first].index);
      first++;
    }
    size_t i = first;
    for (; i + 1 < r.size() && r[i].offset < end; i++) give(i, callback(change, r[i].index));
    if (end < doc->textLength && r[i].offset != end) {
      r.insert(r.begin() + static_cast<std::ptrdiff_t>(i), StyleRun{end, after, 0});
      MoveRunReference(change, -1, after);
    }
  }
  // Neighbours alike (and runs left empty) are joined; each entry removed
  // gives back its use.
  for (size_t i = 1; i + 1 < r.size();) {
    bool empty = i + 2 < r.size() && r[i].offset >= r[i + 1].offset;
    if (r[i].index == r[i - 1].index || empty) {
      MoveRunReference(change, r[i].index, -1);
      r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      i++;
    }
  }
  give(r.size() - 1, r[r.size() - 2].index);
  SetMemRefSize(runs, static_cast<int32_t>(r.size()));
  for (size_t i = 0; i < r.size(); i++) SetMemRefElement(runs, static_cast<int32_t>(i), &r[i]);
}

void FinishFormatChange(TextDocRecord* doc, FormatChange* change, bool mark, int32_t drawMode) {
  CleanUpFormats(doc, change->kinds);
  if (!change->changed && !(doc->attributes & DOC_ATTR_FORMAT_CHANGED)) return;
  if (mark && change->highest > change->lowest)
    InvalidateTextRange(doc, change->lowest, std::min(change->highest + 1, doc->textLength + 1));
  if (change->changed) {
    doc->attributes |= DOC_ATTR_FORMAT_CHANGED;
    doc->changeCount++;
  }
  if (drawMode) DisplayDocument(doc, nullptr, 0, -1, nullptr, nullptr, drawMode == 1 ? 5 : drawMode, true);
}

void FinishFormatsAtCaret(TextDocRecord* doc, bool styles, bool paragraphs) {
  // The working record is all ones but for the kinds not asked for: it
  // counts as a change (the caret's format is new) over no text (lowest and
  // highest -1, nothing to lay out again). It carries no values or mask.
  FormatChange change;
  std::memset(static_cast<void*>(&change), 0xFF, sizeof(change));
  change.doc = doc;
  change.values = change.mask = nullptr;
  if (!styles) change.kinds &= ~static_cast<uint32_t>(FORMAT_STYLES);
  if (!paragraphs) change.kinds &= ~static_cast<uint32_t>(FORMAT_PARAGRAPHS);
  FinishFormatChange(doc, &change, false, 0);
}

int32_t CountTrailingBlanks(TextDocRecord* doc, int32_t start, int32_t end) {
  int32_t n = 0;
  while (end - n > start && CharAt(doc, end - n - 1) == ' ') n++;
  return n;
}

void SortSelectionRanges(RangeList* ranges) {
  std::sort(ranges->begin(), ranges->end());
  for (size_t i = 1; i < ranges->size(); i++) {
    auto& prev = (*ranges)[i - 1];
    auto& cur = (*ranges)[i];
    if (cur.first < prev.second) cur.first = prev.second;
    if (cur.second < cur.first) cur.second = cur.first;
  }
}

void ExpandToParagraphs(TextDocRecord* doc, RangeList* ranges) {
  const uint8_t pe = static_cast<uint8_t>(doc->globals->paraEndChar);
  for (auto& [a, b] : *ranges) {
    while (a > 0 && CharAt(doc, a - 1) != pe) a--;
    if (b == a || CharAt(doc, b - 1) != pe) {
      while (b < doc->textLength && CharAt(doc, b) != pe) b++;
      if (b < doc->textLength) b++;
    }
  }
}

// The text ranges of a block highlight: for each of its rectangles, on every
// line whose middle lies in it, the characters from its left edge to its
// right edge (hit-tested at the nearest position at or left of each edge).
static RangeList BlockRanges(TextDocRecord* doc) {
  RangeList ranges;
  EngineShape shape = NewShape(doc->globals->memory, nullptr);
  GetSelectionShape(doc, nullptr, shape);
  std::vector<EngineRect> rects;
  for (int32_t i = 1; !IsShapeEmpty(shape) && i <= ShapeRectCount(shape); i++) {
    EngineRect r;
    GetShapeRect(shape, i, &r);
    rects.push_back(r);
  }
  DisposeShape(shape);
  for (int32_t bi = 0; bi < TextBlockCount(doc); bi++) {
    for (const LineRecord& l : GetBlockLines(doc, bi)) {
      if (!(l.lineFlags & LINE_START)) continue;
      const int32_t mid = l.lineBounds.top + (l.lineBounds.bottom - l.lineBounds.top) / 2;
      for (const EngineRect& r : rects) {
        if (mid < r.top || mid >= r.bottom) continue;
        SelectionPoint p{};
        EnginePoint left{mid, r.left}, right{mid, r.right};
        int32_t a = doc->docHooks.HitTestProc(doc, &left, &p, HIT_POSITIONAL);
        int32_t b = doc->docHooks.HitTestProc(doc, &right, &p, HIT_POSITIONAL);
        a = ClampTextOffset(doc, a), b = ClampTextOffset(doc, b);
        if (a != b) ranges.emplace_back(std::min(a, b), std::max(a, b));
      }
    }
  }
  return ranges;
}

RangeList GetSelectionRanges(TextDocRecord* doc, const int32_t* range, bool wholeParagraphs, bool trim) {
  RangeList ranges;
  if (range) {
    int32_t a = ClampTextOffset(doc, range[0]), b = ClampTextOffset(doc, range[1]);
    if (a != b) ranges.emplace_back(std::min(a, b), std::max(a, b));
  } else if (doc->selectionCount > 0 && (GetSelectionPoints(doc)[0].flags & POINT_UNIT_SPAN)) {
    // A block highlight: the ranges are the characters its rectangles cover.
    ranges = BlockRanges(doc);
  } else if (doc->selectionCount > 0) {
    std::vector<SelectionPoint> p = GetSelectionPoints(doc);
    for (size_t i = 0; i + 1 < p.size() && i < 2 * static_cast<size_t>(doc->selectionCount); i += 2) {
      const SelectionPoint& lo = p[i].offset <= p[i + 1].offset ? p[i] : p[i + 1];
      const SelectionPoint& hi = p[i].offset <= p[i + 1].offset ? p[i + 1] : p[i];
      int32_t a = ClampTextOffset(doc, lo.offset), b = ClampTextOffset(doc, hi.offset);
      if (trim && (hi.flags & POINT_BY_UNIT) && !(doc->attributes & DOC_ATTR_WORD_NO_BLANK)) b -= CountTrailingBlanks(doc, a, b);
      if (a != b) ranges.emplace_back(a, b);
    }
  }
  if (ranges.empty()) {
    if (!wholeParagraphs) return ranges;
    int32_t c = range ? ClampTextOffset(doc, range[0]) : GetCaretOffset(doc);
    ranges.emplace_back(c, c);
  }
  SortSelectionRanges(&ranges);
  if (wholeParagraphs) ExpandToParagraphs(doc, &ranges);
  return ranges;
}

void CompareFormatFields(const void* record, const void* reference, void* mask, int kind, bool set) {
  const uint8_t* a = static_cast<const uint8_t*>(record);
  const uint8_t* b = static_cast<const uint8_t*>(reference);
  uint8_t* m = static_cast<uint8_t*>(mask);
  if (kind == 0) {
    const Region r[] = {{0, offsetof(StyleRecord, classFlags), 2},
                        {offsetof(StyleRecord, classFlags), offsetof(StyleRecord, embedCallback), 4},
                        {offsetof(StyleRecord, embedCallback), offsetof(StyleRecord, recordFlags), sizeof(void*)}};
    CompareRegions(a, b, m, r, 3, set);
  } else if (kind == 1) {
    const Region r[] = {{0, offsetof(ParagraphRecord, tabStops), 2},
                        {offsetof(ParagraphRecord, tabStops), offsetof(ParagraphRecord, paragraphHooks), 4},
                        {offsetof(ParagraphRecord, paragraphHooks), offsetof(ParagraphRecord, recordFlags), sizeof(void*)}};
    CompareRegions(a, b, m, r, 3, set);
  } else if (kind == 2) {
    const FontRecord* fa = static_cast<const FontRecord*>(record);
    const FontRecord* fb = static_cast<const FontRecord*>(reference);
    FontRecord one{}, two{};
    std::memcpy(one.faceName, fa->faceName, sizeof(one.faceName));
    std::memcpy(two.faceName, fb->faceName, sizeof(two.faceName));
    bool sameFace = FontNamesEqual(&one, &two) != 0;
    std::memcpy(one.faceName, fa->altFaceName, sizeof(one.faceName));
    std::memcpy(two.faceName, fb->altFaceName, sizeof(two.faceName));
    bool sameAlt = FontNamesEqual(&one, &two) != 0;
    auto field = [&](size_t at, size_t size, bool equal) {
      if (set && equal) std::memset(m + at, 0xFF, size);
      if (!set && !equal) std::memset(m + at, 0, size);
    };
    field(offsetof(FontRecord, faceName), 64, sameFace);
    field(offsetof(FontRecord, altFaceName), 64, sameAlt);
    const Region r[] = {{offsetof(FontRecord, fontFlags), offsetof(FontRecord, auxFontLong1), 2},
                        {offsetof(FontRecord, auxFontLong1), sizeof(FontRecord), 4}};
    CompareRegions(a, b, m, r, 2, set);
  } else if (kind < 0) {
    const Region r[] = {{0, static_cast<size_t>(-kind), 4}};
    CompareRegions(a, b, m, r, 1, set);
  }
}

int ApplyMaskedFields(void* target, const void* values, const void* mask, size_t length) {
  uint8_t* t = static_cast<uint8_t*>(target);
  const uint8_t* v = static_cast<const uint8_t*>(values);
  const uint8_t* m = static_cast<const uint8_t*>(mask);
  int changed = 0;
  for (size_t at = 0; at + 2 <= length; at += 2) {
    if (!m[at] && !m[at + 1]) continue;
    if (t[at] != v[at] || t[at + 1] != v[at + 1]) changed = 1;
    t[at] = v[at];
    t[at + 1] = v[at + 1];
  }
  return changed;
}

bool MaskFieldSet(const void* mask, size_t offset, size_t size) {
  const uint8_t* m = static_cast<const uint8_t*>(mask) + offset;
  for (size_t i = 0; i < size; i++)
    if (m[i]) return true;
  return false;
}

int MatchesMaskedFields(const void* record, const void* values, const void* mask, const void* andMask, size_t length) {
  const uint8_t* r = static_cast<const uint8_t*>(record);
  const uint8_t* v = static_cast<const uint8_t*>(values);
  const uint8_t* m = static_cast<const uint8_t*>(mask);
  const uint8_t* a = static_cast<const uint8_t*>(andMask);
  for (size_t at = 0; at + 2 <= length; at += 2) {
    if (m && !m[at] && !m[at + 1]) continue;
    uint16_t word = static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
    if (a) word &= static_cast<uint16_t>(a[at] | (a[at + 1] << 8));
    if (!v) {
      if (word) return 1;
      continue;
    }
    if (word != static_cast<uint16_t>(v[at] | (v[at + 1] << 8))) return 0;
  }
  return v ? 1 : 0;
}

int32_t GetSelectionStyle(MemRef docRef, const int32_t* range, StyleRecord* style, StyleRecord* mask, bool match) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  // With match the caller's values stay; a field is marked when any run
  // (or the insertion style) has the same value.
  const StyleRecord wanted = *style;
  auto mark = [&](const StyleRecord& s) { CompareFormatFields(&s, &wanted, mask, 0, true); };
  if (match) {
    FillStyleMask(mask, 0);
  } else {
    std::memset(static_cast<void*>(style), 0, sizeof(*style));
    FillStyleMask(mask, 0xFF);
  }
  // Read over the ranges a change would make (a word chosen by words
  // without its trailing blanks), so that what is read is what a toggle
  // then changes.
  RangeList ranges = GetSelectionRanges(d, range, false, true);
  if (ranges.empty()) {
    int32_t at = range ? ClampTextOffset(d, range[0]) : GetCaretOffset(d);
    StyleRecord s;
    if (range) {
      s = GetStyleRecord(d, RunIndexAt(d->styleRuns, at > 0 && at == d->textLength ? at - 1 : at));
    } else {
      // A format just chosen at the caret stands; otherwise the insertion
      // style is brought up to the text at the caret first.
      if (!d->insertStyleChosen) UpdateInsertionStyle(d);
      s = GetStyleRecord(d, d->insertStyleIndex);
    }
    if (match)
      mark(s);
    else
      *style = s;
    return at;
  }
  bool first = true;
  for (auto [a, b] : ranges)
    for (const TouchingRun& r : RunsTouching(d->styleRuns, a, b)) {
      StyleRecord s = GetStyleRecord(d, r.index);
      if (match)
        mark(s);
      else if (first)
        *style = s, first = false;
      else
        CompareFormatFields(&s, style, mask, 0, false);
    }
  return ranges.front().first;
}

int32_t ChangeSelectionStyles(MemRef docRef, const int32_t* range, const std::function<bool(StyleRecord*)>& change, int32_t drawMode,
                              const StyleRecord* mask) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  FlushTypedAhead(docRef);
  RangeList ranges = GetSelectionRanges(d, range, false, true);
  FormatChange work{d, nullptr, mask, FORMAT_STYLES, 0, d->textLength, 0};
  if (ranges.empty()) {
    // The insertion point: the style of what is typed next, changed on top
    // of any change made there before (a face, then a size, then bold).
    if (!d->insertStyleChosen) UpdateInsertionStyle(d);
    StyleRecord copy = GetStyleRecord(d, d->insertStyleIndex);
    if (!change(&copy)) return 0;
    copy.useCount = 0;
    copy.recordFlags &= ~RECORD_KEEP_NAMED;
    if (copy.styleHooks.InsertStyleProc) copy.styleHooks.InsertStyleProc(d, &copy, GetCaretOffset(d));
    int32_t index = AddStyleRecord(d, d, ATTACH_FORMAT, &copy);
    d->insertStyleIndex = static_cast<uint16_t>(index);
    d->insertStyleChosen = 1;
    const bool emptyText = d->textLength == 0;
    int32_t runsChanged = 0;
    if (emptyText && copy.embedType == 0 && copy.extraCharBytes == 0) {
      // An empty text's only run takes the new style as well.
      ChangeRunsInRange(d->styleRuns, &work, [&](FormatChange*, int32_t) { return index; }, 0, 0);
      runsChanged = 1;
    }
    // The styles no run holds any more (an insertion style chosen before
    // this one) go; the change is counted.
    FinishFormatsAtCaret(d, true, false);
    if (emptyText) {
      // The empty line takes the new style's height.
      InvalidateWholeText(d);
      if (drawMode) DisplayDocument(d, nullptr, 0, -1, nullptr, nullptr, drawMode == 1 ? 5 : drawMode, true);
    }
    return runsChanged;
  }
  // Each run of the selection gets a record with the change made to its own.
  const RunIndexCallback restyle = [&](FormatChange* fc, int32_t index) -> int32_t {
    StyleRecord copy = GetStyleRecord(d, index);
    if (!change(&copy)) return index;
    StyleRecord old = GetStyleRecord(d, index);
    copy.useCount = 0;
    copy.recordFlags &= ~RECORD_KEEP_NAMED;
    if (old.styleHooks.StyleChangedProc) old.styleHooks.StyleChangedProc(d, &old, &copy, mask);
    fc->changed++;
    return AddStyleRecord(d, d, ATTACH_FORMAT, &copy);
  };
  for (auto [a, b] : ranges) {
    int32_t before = work.changed;
    ChangeRunsInRange(d->styleRuns, &work, restyle, a, b);
    if (work.changed != before) work.lowest = std::min(work.lowest, a), work.highest = std::max(work.highest, b);
  }
  FinishFormatChange(d, &work, true, drawMode);
  return work.changed;
}

int32_t SetSelectionStyle(MemRef docRef, const int32_t* range, const StyleRecord* values, const StyleRecord* mask, int32_t drawMode) {
  return ChangeSelectionStyles(
      docRef, range,
      [&](StyleRecord* s) {
        StyleRecord limited;
        const StyleRecord* use = mask;
        DocLock doc(docRef);
        if ((doc->stateFlags & DOC_STATE_LIMIT_FORMATS) && (s->embedRef || s->namedStyleId < 0)) {
          // Under the limit state a style with an object keeps all but its
          // items, font, named style, companion, colours, ascent and descent
          // adjustments, kept value and size adjustment; a style derived
          // from a named style changes only the fields in which it still
          // equals that style, and the id. (Both limits narrow the caller's
          // mask: a field the caller did not choose never changes.)
          FillStyleMask(&limited, 0);
          if (s->embedRef) {
            auto allow = [&](size_t at, size_t size) { std::memset(reinterpret_cast<uint8_t*>(&limited) + at, 0xFF, size); };
            allow(offsetof(StyleRecord, fontIndex), sizeof(s->fontIndex));
            allow(offsetof(StyleRecord, styleItems), sizeof(s->styleItems));
            allow(offsetof(StyleRecord, namedStyleId), sizeof(s->namedStyleId));
            allow(offsetof(StyleRecord, scaledStyleIndex), sizeof(s->scaledStyleIndex));
            allow(offsetof(StyleRecord, textColor), sizeof(s->textColor));
            allow(offsetof(StyleRecord, backColor), sizeof(s->backColor));
            allow(offsetof(StyleRecord, ascentAdjust), sizeof(s->ascentAdjust));
            allow(offsetof(StyleRecord, descentAdjust), sizeof(s->descentAdjust));
            allow(offsetof(StyleRecord, auxLong2), sizeof(s->auxLong2));
            allow(offsetof(StyleRecord, sizeAdjust), sizeof(s->sizeAdjust));
          } else if (StyleRecord* named = LockNamedStyle(doc.get(), static_cast<int16_t>(-s->namedStyleId), nullptr)) {
            CompareFormatFields(s, named, &limited, 0, true);
            UnlockMemRef(doc->styles);
            std::memset(reinterpret_cast<uint8_t*>(&limited) + offsetof(StyleRecord, namedStyleId), 0xFF, sizeof(s->namedStyleId));
          } else {
            FillStyleMask(&limited, 0xFF);
          }
          uint8_t* l = reinterpret_cast<uint8_t*>(&limited);
          const uint8_t* m = reinterpret_cast<const uint8_t*>(mask);
          for (size_t i = 0; i < sizeof(StyleRecord); i++) l[i] &= m[i];
          use = &limited;
        }
        return ApplyMaskedFields(s, values, use, offsetof(StyleRecord, styleHooks)) != 0;
      },
      drawMode, mask);
}

void ForEachSelectedParagraph(MemRef docRef, const std::function<void(const ParagraphRecord&)>& visit) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  for (auto [a, b] : GetSelectionRanges(d, nullptr, true, false))
    for (const TouchingRun& r : RunsTouching(d->paragraphRuns, a, b)) visit(GetParagraphRecord(d, r.index));
}

int32_t GetSelectionParagraph(MemRef docRef, ParagraphRecord* par, ParagraphRecord* mask) {
  std::memset(static_cast<void*>(par), 0, sizeof(*par));
  std::memset(static_cast<void*>(mask), 0xFF, sizeof(*mask));
  bool first = true;
  ForEachSelectedParagraph(docRef, [&](const ParagraphRecord& p) {
    if (first)
      *par = p, first = false;
    else
      CompareFormatFields(&p, par, mask, 1, false);
  });
  return first ? 0 : 1;
}

int32_t ChangeSelectionParagraphs(MemRef docRef, const std::function<bool(ParagraphRecord*)>& change, int32_t drawMode,
                                  const int32_t* range) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  FlushTypedAhead(docRef);
  if (drawMode && SelectionIsVisible(d)) HideSelection(d);
  FormatChange work{d, nullptr, nullptr, FORMAT_PARAGRAPHS, 0, d->textLength, 0};
  const RunIndexCallback reformat = [&](FormatChange* fc, int32_t index) -> int32_t {
    ParagraphRecord copy = GetParagraphRecord(d, index);
    if (!change(&copy)) return index;
    copy.useCount = 0;
    fc->changed++;
    return AddParagraphRecord(d, d, ATTACH_FORMAT, &copy);
  };
  for (auto [a, b] : GetSelectionRanges(d, range, true, false)) {
    // A range of whole paragraphs; an empty one (the empty last paragraph)
    // still names the paragraph it is in.
    int32_t before = work.changed;
    ChangeRunsInRange(d->paragraphRuns, &work, reformat, a, std::max(b, a + 1));
    if (d->textLength == 0) InvalidateWholeText(d);
    if (work.changed != before) work.lowest = std::min(work.lowest, a), work.highest = std::max(work.highest, std::max(b, a + 1));
  }
  FinishFormatChange(d, &work, true, drawMode);
  return work.changed;
}

int FindStyleMatch(MemRef docRef, int32_t* offset, int32_t* end, const StyleRecord* values, const StyleRecord* mask,
                   const StyleRecord* andMask, size_t length) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  // A search starts inside the text only.
  if (*offset < 0 || *offset >= d->textLength) return 0;
  if (length == 0 || length > offsetof(StyleRecord, recordFlags)) length = offsetof(StyleRecord, recordFlags);
  auto matches = [&](const StyleRecord& s) { return MatchesMaskedFields(&s, values, mask, andMask, length) != 0; };
  // The runs from the one holding the offset on, each whole: a match
  // answers its run's start, wherever in the run the search began.
  const int32_t n = GetMemRefSize(d->styleRuns);
  bool found = false;
  for (int32_t i = 0; i + 1 < n; i++) {
    StyleRun r, next;
    GetMemRefElement(d->styleRuns, i, &r);
    GetMemRefElement(d->styleRuns, i + 1, &next);
    const int32_t runEnd = std::min(next.offset, d->textLength);
    if (runEnd <= *offset && !found) continue;
    if (r.offset >= d->textLength) break;
    const bool ok = matches(GetStyleRecord(d, r.index));
    if (ok && !found) {
      found = true;
      *offset = r.offset;
      *end = runEnd;
    } else if (ok) {
      *end = runEnd;
    } else if (found) {
      break;
    }
  }
  return found ? 1 : 0;
}

uint32_t GetRunClassAt(MemRef docRef, int32_t offset, int32_t* start, int32_t* end) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  const int32_t at = ClampTextOffset(d, offset);
  int32_t a = 0, b = d->textLength, index = 0;
  const int32_t n = GetMemRefSize(d->styleRuns);
  for (int32_t i = 0; i + 1 < n; i++) {
    StyleRun r, next;
    GetMemRefElement(d->styleRuns, i, &r);
    GetMemRefElement(d->styleRuns, i + 1, &next);
    if (r.offset <= at && (at < next.offset || i + 2 == n)) {
      a = r.offset, b = std::min(next.offset, d->textLength), index = r.index == RUN_NO_INDEX ? 0 : r.index;
      break;
    }
  }
  if (start) *start = a;
  if (end) *end = b;
  return GetStyleRecord(d, index).classFlags;
}

void WalkRuns(MemRef runs, void* state, RunVisitor visit, int32_t start, int32_t end) {
  const int32_t n = GetMemRefSize(runs);
  for (int32_t i = 0; i + 1 < n; i++) {
    StyleRun r, next;
    GetMemRefElement(runs, i, &r);
    GetMemRefElement(runs, i + 1, &next);
    if (next.offset <= start && i + 2 < n) continue;  // ends before the start
    if (r.offset >= end && !(r.offset == start)) break;
    if (!visit(state, r, std::max(r.offset, 0), next.offset)) break;
  }
}
