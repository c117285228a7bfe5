// Mouse tracking and moving the caret: button down, moves and button up
// with word, line, paragraph and run units and added ranges; the highlight
// redrawn by difference while the selection changes (the highlight is an
// inversion, so inverting old-minus-new and new-minus-old turns the old
// picture into the new one); the arrow keys by characters and by lines with
// the remembered column.
//
// The anchor of a range is kept in anchorRange: the unit a unit selection
// started in, or the anchor offset twice for a plain one. Key extension
// moves the other end, so Shift+arrows grow and shrink a selection from the
// side the user is working on, also after the pair was put in order.
#include <algorithm>
#include <cstdlib>

#include "textengine/bounds.h"
#include "textengine/chars.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/embed.h"
#include "textengine/layout.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr uint32_t kHiddenSelection = DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION;

// PrepareDrawingProc verb 0 now and verb 1 on every way out.
class DrawingBracket {
 public:
  explicit DrawingBracket(TextDocRecord* doc) : m_doc(doc) { doc->docHooks.PrepareDrawingProc(doc, 0, &doc->port, nullptr); }
  ~DrawingBracket() { m_doc->docHooks.PrepareDrawingProc(m_doc, 1, &m_doc->port, nullptr); }
  DrawingBracket(const DrawingBracket&) = delete;
  DrawingBracket& operator=(const DrawingBracket&) = delete;

 private:
  TextDocRecord* m_doc;
};

// Inverts the area that changed selection state between two highlight shapes.
void DrawShapeDifference(TextDocRecord* doc, EngineShape oldShape, EngineShape newShape) {
  bool oldEmpty = IsShapeEmpty(oldShape), newEmpty = IsShapeEmpty(newShape);
  if (oldEmpty && newEmpty) return;
  if (oldEmpty || newEmpty) {
    doc->docHooks.DrawHighlightProc(doc, oldEmpty ? newShape : oldShape);
    return;
  }
  if (EqualShapes(oldShape, newShape)) return;
  EngineShape piece = NewShape(doc->globals->memory, nullptr);
  DiffShapes(newShape, oldShape, piece);  // old minus new
  if (!IsShapeEmpty(piece)) doc->docHooks.DrawHighlightProc(doc, piece);
  SetShapeRect(piece, nullptr);
  DiffShapes(oldShape, newShape, piece);  // new minus old
  if (!IsShapeEmpty(piece)) doc->docHooks.DrawHighlightProc(doc, piece);
  DisposeShape(piece);
}

// Index of the moving point of the last pair (the end that is not the anchor).
size_t MovingIndex(TextDocRecord* doc, const std::vector<SelectionPoint>& pts) {
  size_t ia = doc->selectionCount > 0 ? 2 * static_cast<size_t>(doc->selectionCount - 1) : 0;
  if (doc->selectionCount == 0) return 0;
  bool plainAnchor = doc->anchorRange[0] == doc->anchorRange[1];
  if (plainAnchor && pts[ia + 1].offset == doc->anchorRange[0] && pts[ia].offset != doc->anchorRange[0]) return ia;
  return ia + 1;
}

// Button up: empty pairs go, every pair is put in order; with no range left
// the selection is the insertion point.
void FinishTracking(TextDocRecord* doc) {
  std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
  int32_t pairs = doc->selectionCount;
  std::vector<SelectionPoint> kept;
  for (int32_t i = 0; i < pairs; i++) {
    SelectionPoint a = pts[static_cast<size_t>(2 * i)], b = pts[static_cast<size_t>(2 * i + 1)];
    if (a.offset == b.offset) continue;
    if (a.offset > b.offset) std::swap(a, b);
    kept.push_back(a), kept.push_back(b);
  }
  if (kept.empty()) {
    SelectionPoint caret = pairs > 0 ? pts[static_cast<size_t>(MovingIndex(doc, pts))] : pts[0];
    PutSelectionPoints(doc, {caret, caret}, 0);
    UpdateInsertionStyle(doc);
    doc->caretPos = EnginePoint{0, 0};
  } else {
    PutSelectionPoints(doc, kept, static_cast<int32_t>(kept.size() / 2));
  }
}

void MarkMoved(SelectionPoint* p, int32_t offset) {
  if (p->offset != offset) p->flags = (p->flags & ~POINT_LINE_END) | POINT_RECOMPUTE;
  p->offset = offset;
}

// Puts the moving point of the last pair second, so a plain extension moves it.
void MovingPointLast(TextDocRecord* doc) {
  if (doc->selectionCount == 0) return;
  std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
  size_t m = MovingIndex(doc, pts);
  size_t ia = 2 * static_cast<size_t>(doc->selectionCount - 1);
  if (m == ia) std::swap(pts[ia], pts[ia + 1]);
  PutSelectionPoints(doc, pts, doc->selectionCount);
}

// The hit-test of a window point while tracking, after scrolling when the
// point left the visible area.
SelectionPoint HitWindowPoint(TextDocRecord* doc, EnginePoint w, int32_t phase, uint32_t modifiers, bool autoScroll) {
  if (phase == 1 && autoScroll) {
    EngineRect vis;
    GetShapeBounds(doc->visArea, &vis);
    if (const EngineScale* s = ViewScale(doc)) ScaleEngineRect(s, nullptr, &vis);
    EnginePoint probe = w;
    if (doc->stateFlags & DOC_STATE_LOCK_V) probe.v = std::clamp(probe.v, vis.top, std::max(vis.top, vis.bottom - 1));
    if (doc->stateFlags & DOC_STATE_LOCK_H) probe.h = std::clamp(probe.h, vis.left, std::max(vis.left, vis.right - 1));
    int32_t vdir = probe.v < vis.top ? 1 : probe.v >= vis.bottom ? -1 : 0;
    int32_t hdir = probe.h < vis.left ? 1 : probe.h >= vis.right ? -1 : 0;
    if (vdir || hdir) {
      EnginePoint before = doc->scrollPos;
      doc->docHooks.ScrollProc(doc, 0, hdir, vdir, 1);
      if (doc->attributes & DOC_ATTR_FIXED_ORIGIN) {
        // The drawing origin stays: the window point moves by the amount scrolled.
        w.v += doc->scrollPos.v - before.v;
        w.h += doc->scrollPos.h - before.h;
      }
    }
  }
  EnginePoint d;
  PointToDocCoords(doc, &w, nullptr, &d);
  SelectionPoint np{};
  int32_t hitFlags = (modifiers & (UNIT_CONTROL_RUN | UNIT_POSITIONAL)) ? HIT_POSITIONAL : 0;
  doc->docHooks.HitTestProc(doc, &d, &np, hitFlags);
  np.offset = std::clamp(np.offset, 0, doc->textLength);
  doc->caretPos = EnginePoint{0, 0};
  return np;
}

// The offset falls inside a character of several bytes (class 0x3000).
bool IsContinuationByte(TextDocRecord* doc, int32_t offset) {
  if (offset <= 0 || offset >= doc->textLength) return false;
  TextBlock b = GetTextBlock(doc, FindTextBlockIndex(doc, offset));
  int32_t length = b.end - b.begin;
  if (length <= 0 || offset <= b.begin) return false;
  doc->docHooks.LoadTextBlockProc(doc, &b);
  MemLock lock(b.text);
  ScopedStyleWalker w(doc, offset, false);
  return (CharClassAt(doc, w.get(), lock.as<uint8_t>(), b.begin, length, offset - b.begin, CI_MULTIBYTE) & CI_MULTIBYTE) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Extending

void ExtendSelectionTo(TextDocRecord* doc, const SelectionPoint* given, uint32_t modifiers, bool extend, bool draw, bool showCaret) {
  SelectionPoint np = *given;
  np.offset = std::clamp(np.offset, 0, doc->textLength);
  uint32_t unit = modifiers & UNIT_MASK;
  if (unit) np.flags |= POINT_BY_UNIT;
  np.unitRange[0] = np.unitRange[1] = np.offset;
  bool drawing = draw && !(doc->attributes & kHiddenSelection);
  std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
  int32_t pairs = doc->selectionCount;
  if (drawing) {
    if (pairs > 0)
      GetSelectionShape(doc, nullptr, doc->prevHighlightShape);
    else
      SetShapeRect(doc->prevHighlightShape, nullptr);
    if (pairs == 0 && (doc->attributes & DOC_ATTR_CARET_SHOWN)) doc->docHooks.CaretProc(doc, &pts[0], 4);
    pts = GetSelectionPoints(doc);
  }
  size_t ia = pairs > 0 ? 2 * static_cast<size_t>(pairs - 1) : 0;
  if (extend) {
    if (pairs == 0) pts.resize(2), pts[1] = pts[0];
    SelectionPoint* a = &pts[ia];
    SelectionPoint* m = &pts[ia + 1];
    if ((modifiers & UNIT_EXTEND) && pairs > 0 && !(modifiers & UNIT_KEEP_FLAGS)) {
      // Shift on a range: the end nearer to the new point moves.
      if (std::abs(a->offset - np.offset) < std::abs(m->offset - np.offset)) std::swap(*a, *m);
    }
    if (unit) {
      if (!(a->flags & POINT_BY_UNIT)) doc->anchorRange[0] = doc->anchorRange[1] = a->offset;
      bool backward = np.offset < doc->anchorRange[0];
      int32_t us, ue;
      SelectionUnitBounds(doc, np.offset, unit, backward && (unit & (UNIT_WORD | UNIT_STYLE_RUN)), &us, &ue);
      doc->extendRange[0] = us, doc->extendRange[1] = ue;
      SelectionPoint moved = np;
      moved.unitRange[0] = us, moved.unitRange[1] = ue;  // the unit around the new point
      // The anchor unit always stays selected.
      if (backward) {
        MarkMoved(a, doc->anchorRange[1]);
        MarkMoved(&moved, std::min(us, doc->anchorRange[0]));
      } else {
        MarkMoved(a, doc->anchorRange[0]);
        MarkMoved(&moved, std::max(ue, doc->anchorRange[1]));
      }
      *m = moved;
    } else {
      *m = np;
      doc->anchorRange[0] = doc->anchorRange[1] = a->offset;
    }
    if (pairs == 0) pairs = 1;
  } else {
    SelectionPoint a = np, b = np;
    if (unit) {
      int32_t us, ue;
      SelectionUnitBounds(doc, np.offset, unit, false, &us, &ue);
      MarkMoved(&a, us);
      MarkMoved(&b, ue);
      a.unitRange[0] = b.unitRange[0] = us;
      a.unitRange[1] = b.unitRange[1] = ue;
      doc->anchorRange[0] = doc->extendRange[0] = us;
      doc->anchorRange[1] = doc->extendRange[1] = ue;
    } else {
      doc->anchorRange[0] = doc->anchorRange[1] = doc->extendRange[0] = doc->extendRange[1] = np.offset;
    }
    if ((modifiers & UNIT_ADD_RANGE) && pairs > 0) {
      pts.resize(2 * static_cast<size_t>(pairs));
      pts.push_back(a), pts.push_back(b);
      pairs++;
      ia = 2 * static_cast<size_t>(pairs - 1);
    } else {
      pts = {a, b};
      pairs = 1;
      ia = 0;
    }
  }
  if (modifiers & UNIT_KEEP_FLAGS) {
    int32_t add = (modifiers & UNIT_CONTROL_RUN) ? 0xD : 0x5;
    pts[ia].flags |= add, pts[ia + 1].flags |= add;
  }
  if (pts[ia].offset == pts[ia + 1].offset && pairs == 1) {
    // A single empty pair is the insertion point, at the point just made.
    pts[0] = pts[1];
    pairs = 0;
  }
  PutSelectionPoints(doc, pts, pairs);
  if (!drawing) return;
  if (doc->selectionCount > 0)
    GetSelectionShape(doc, nullptr, doc->highlightShape);
  else
    SetShapeRect(doc->highlightShape, nullptr);
  DrawShapeDifference(doc, doc->prevHighlightShape, doc->highlightShape);
  if (doc->selectionCount == 0 && showCaret) {
    SelectionPoint caret = GetSelectionPoints(doc)[0];
    LocateSelectionPoint(doc, &caret);
    doc->docHooks.CaretProc(doc, &caret, 3);
  }
}

// ---------------------------------------------------------------------------
// Mouse tracking

// The object's style asked about a press on it (phase 0) or a step of the
// drag it took (phases 1 and 2); its answer, 0 when it did not take it.
static int32_t AskEmbed(TextDocRecord* d, const EmbedPlace& place, const EnginePoint& window, int32_t phase, uint32_t modifiers) {
  StyleRecord s = GetStyleRecord(d, place.styleIndex);
  // A plain press is one click, a word-unit press a double click; Shift,
  // Control and the other units are neither.
  const uint32_t unit = modifiers & (UNIT_EXTEND | UNIT_ADD_RANGE | UNIT_MASK);
  const int32_t clicks = unit == 0 ? 1 : unit == UNIT_WORD ? 2 : 0;
  return s.styleHooks.StyleQueryProc(d, &s, phase, window.h, window.v, clicks, place.offset, place.end, 0);
}

// The object a drag started on, when it is still in the text.
static bool DraggedEmbed(TextDocRecord* d, EmbedPlace* out) {
  if (d->embedDragStart <= 0) return false;
  for (const EmbedPlace& p : ListEmbeds(d, 0, d->textLength))
    if (p.offset == d->embedDragStart - 1) return *out = p, true;
  return false;
}

int32_t TrackSelection(MemRef docRef, const EnginePoint* window, int32_t phase, uint32_t modifiers, int32_t embedValue, bool autoScroll) {
  (void)embedValue;
  FlushTypedAhead(docRef);
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  if (phase == 0) d->stateFlags |= DOC_STATE_TRACKING;
  DrawingBracket bracket(d);
  // A drag goes to the object it started on while the moving point carries
  // the object's flag.
  std::vector<SelectionPoint> before = GetSelectionPoints(d);
  EmbedPlace dragged{};
  const bool embedDrag = phase != 0 && (before.back().flags & POINT_ON_EMBED) && DraggedEmbed(d, &dragged);
  int32_t result = 0;
  if (embedDrag) {
    result = AskEmbed(d, dragged, *window, phase, modifiers);
  } else if (phase == 0 || phase == 1) {
    if (phase == 0) {
      d->embedDragStart = 0;
      EmbedPlace place{};
      if (EmbedAtPoint(d, window, &place)) {
        result = AskEmbed(d, place, *window, 0, modifiers);
        if (result) d->embedDragStart = place.offset + 1;
      }
      d->attributes |= DOC_ATTR_LAYOUT_MOVED;
    }
    if (!result) {
      SelectionPoint np = HitWindowPoint(d, *window, phase, modifiers, autoScroll);
      np.flags &= ~POINT_ON_EMBED;
      ExtendSelectionTo(d, &np, modifiers, phase == 1 || (modifiers & UNIT_EXTEND), true, true);
    }
  }
  if (phase == 2) {
    // The drag ends: the points are the selection's again.
    if (embedDrag) {
      std::vector<SelectionPoint> pts = GetSelectionPoints(d);
      for (SelectionPoint& p : pts) p.flags &= ~POINT_ON_EMBED;
      PutSelectionPoints(d, pts, d->selectionCount);
    }
    d->embedDragStart = 0;
    FinishTracking(d);
    d->stateFlags &= ~static_cast<uint32_t>(DOC_STATE_TRACKING);
  }
  std::vector<SelectionPoint> pts = GetSelectionPoints(d);
  size_t ia = d->selectionCount > 0 ? 2 * static_cast<size_t>(d->selectionCount - 1) : 0;
  d->docHooks.UpdateRangeProc(d, phase, static_cast<int32_t>(modifiers), result, pts[ia].offset, pts[ia + 1].offset);
  return result;
}

// ---------------------------------------------------------------------------
// Caret movement

int32_t StepOverCharacters(TextDocRecord* doc, int32_t offset, int32_t step) {
  const EngineGlobals* g = doc->globals;
  int32_t dir = step < 0 ? -1 : 1;
  offset = std::clamp(offset, 0, doc->textLength);
  auto charAt = [&](int32_t at) {
    uint8_t c = 0;
    if (at >= 0 && at < doc->textLength) GetTextChars(doc, at, 1, &c);
    return c;
  };
  auto hidden = [&](int32_t at) {
    if (!(doc->attributes & DOC_ATTR_HIDE_HIDDEN) || at < 0 || at >= doc->textLength) return false;
    StyleRecord s = GetStyleRecord(doc, RunIndexAt(doc->styleRuns, at));
    return IsHiddenStyle(doc, &s);
  };
  // An optional hyphen is invisible where it does not end a line: the
  // places before and after it look alike, so one step passes both.
  if (step != 0 && offset > 0 && offset < doc->textLength && charAt(offset) == g->softHyphenChar) offset += dir;
  for (int guard = 0; guard < 1 << 20 && offset > 0 && offset < doc->textLength; guard++) {
    bool skip = hidden(offset) && hidden(offset - 1);
    if (!skip && (doc->attributes & DOC_ATTR_CRLF)) skip = charAt(offset) == g->lineBreakChar && charAt(offset - 1) == g->paraEndChar;
    if (!skip) skip = IsContinuationByte(doc, offset);
    if (!skip) break;
    offset += dir == 0 ? 1 : dir;
  }
  return std::clamp(offset, 0, doc->textLength);
}

// Moves the moving end of the selection to offset, drawing by difference.
static void ExtendToOffset(TextDocRecord* doc, int32_t offset, int32_t drawMode) {
  MovingPointLast(doc);
  SelectionPoint np{};
  np.offset = offset;
  LocateSelectionPoint(doc, &np);
  ExtendSelectionTo(doc, &np, 0, true, drawMode != 0, true);
  FinishTracking(doc);
}

int32_t MoveCaretHorizontally(TextDocRecord* doc, int32_t step, int32_t keyFlags, int32_t drawMode) {
  std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
  if (keyFlags & KEY_EXTEND) {
    size_t m = MovingIndex(doc, pts);
    int32_t target = StepOverCharacters(doc, pts[m].offset + step, step);
    ExtendToOffset(doc, target, drawMode);
    pts = GetSelectionPoints(doc);
    return pts[MovingIndex(doc, pts)].offset;
  }
  int32_t caret = pts[0].offset;
  if (doc->selectionCount > 0) {
    int32_t lo, hi;
    GetSelectionRange(doc, &lo, &hi);
    caret = step < 0 ? lo : hi;
  }
  int32_t target = StepOverCharacters(doc, caret + step, step);
  SetSelectionLocked(doc, target, target, 0, drawMode);
  return target;
}

void MoveCaretTo(MemRef docRef, int32_t mode, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  bool drawing = drawMode && !(d->attributes & kHiddenSelection);
  if (drawing) HideSelection(d);
  SelectionPoint p = GetSelectionPoints(d)[0];
  if (p.flags & POINT_RECOMPUTE) LocateSelectionPoint(d, &p);
  if (mode == 0 || mode == 1) {
    p = SelectionPoint{};
    p.offset = mode == 0 ? 0 : d->textLength;
    LocateSelectionPoint(d, &p);
  } else {
    EnsureLaidOut(d);
    int32_t bi = std::clamp(p.blockIndex, 0, TextBlockCount(d) - 1);
    TextBlock b = GetTextBlock(d, bi);
    if (p.offset < b.begin || p.offset > b.end) bi = FindTextBlockIndex(d, p.offset), b = GetTextBlock(d, bi);
    int32_t item = p.lineIndex, ls, le;
    GetLineItems(d, &b, &item, &ls, &le);
    if (mode == 2) {
      p.offset = b.begin + ls;
      p.flags &= ~POINT_LINE_END;
    } else {
      int32_t end = std::min(b.begin + le, d->textLength);
      // A line that ends in a break ends before it: the caret after the
      // break would insert into the next line while showing on this one.
      uint8_t c = 0;
      if (end > b.begin + ls) GetTextChars(d, end - 1, 1, &c);
      const EngineGlobals* g = d->globals;
      bool brk = end > b.begin + ls && (c == g->paraEndChar || c == g->lineBreakChar || c == g->pageBreakChar || c == g->columnBreakChar);
      if (brk) {
        end--;
        if ((d->attributes & DOC_ATTR_CRLF) && end > b.begin + ls) {
          uint8_t c2 = 0;
          GetTextChars(d, end - 1, 1, &c2);
          if (c2 == g->paraEndChar && c == g->lineBreakChar) end--;
        }
        p.flags &= ~POINT_LINE_END;
      } else {
        p.flags |= POINT_LINE_END;
      }
      p.offset = end;
    }
    p.flags |= POINT_RECOMPUTE;
    LocateSelectionPoint(d, &p);
  }
  PutSelectionPoints(d, {p, p}, 0);
  d->anchorRange[0] = d->anchorRange[1] = p.offset;
  d->caretPos = EnginePoint{0, 0};
  UpdateInsertionStyle(d);
  if (drawing) d->docHooks.CaretProc(d, &p, 3);
}

void MoveCaretVertically(TextDocRecord* doc, int32_t keyFlags, int32_t direction, int32_t drawMode) {
  bool extend = (keyFlags & KEY_EXTEND) != 0;
  std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
  SelectionPoint p = pts[0];
  if (extend) {
    p = pts[MovingIndex(doc, pts)];
  } else if (doc->selectionCount > 0) {
    // A range collapses: to its end going down, to its start going up.
    int32_t lo, hi;
    GetSelectionRange(doc, &lo, &hi);
    p = SelectionPoint{};
    p.offset = direction > 0 ? hi : lo;
    p.flags = POINT_RECOMPUTE;
  }
  if (p.flags & POINT_RECOMPUTE) LocateSelectionPoint(doc, &p);
  const int32_t wanted = p.wantedH;
  // The display line of the point, then its neighbour in the direction.
  EnsureLaidOut(doc);
  int32_t bi = std::clamp(p.blockIndex, 0, TextBlockCount(doc) - 1);
  TextBlock b = GetTextBlock(doc, bi);
  if (p.offset < b.begin || p.offset > b.end) bi = FindTextBlockIndex(doc, p.offset), b = GetTextBlock(doc, bi);
  std::vector<LineRecord> lines = GetBlockLines(doc, bi);
  int32_t first = std::clamp(p.lineIndex, 0, std::max(0, static_cast<int32_t>(lines.size()) - 1)), ls, le;
  int32_t count = lines.empty() ? 0 : GetLineItems(doc, &b, &first, &ls, &le);
  int32_t last = first + count - 1;
  bool found = false;
  EngineRect target{};
  // Walks item by item, skipping hidden ones and crossing blocks.
  int32_t tb = bi, ti = direction > 0 ? last + 1 : first - 1;
  for (int guard = 0; guard < 1 << 20 && !found; guard++) {
    std::vector<LineRecord> l = GetBlockLines(doc, tb);
    if (ti < 0) {
      if (--tb < 0) break;
      ti = static_cast<int32_t>(GetBlockLines(doc, tb).size()) - 1;
      continue;
    }
    if (ti >= static_cast<int32_t>(l.size())) {
      if (++tb >= TextBlockCount(doc)) break;
      ti = 0;
      continue;
    }
    if (l[static_cast<size_t>(ti)].lineFlags & LINE_HIDDEN) {
      ti += direction > 0 ? 1 : -1;
      continue;
    }
    TextBlock tblock = GetTextBlock(doc, tb);
    int32_t item = ti, s, e;
    int32_t n = GetLineItems(doc, &tblock, &item, &s, &e);
    target = l[static_cast<size_t>(item)].lineBounds;
    for (int32_t k = item + 1; k < item + n && k < static_cast<int32_t>(l.size()); k++)
      if (!(l[static_cast<size_t>(k)].lineFlags & LINE_HIDDEN)) UnionEngineRect(&target, &l[static_cast<size_t>(k)].lineBounds, &target);
    found = true;
  }
  SelectionPoint np{};
  if (found) {
    // The column is held inside the target line, so a line in another
    // column or page at the same height is never taken instead.
    EnginePoint docPoint{target.top + 1, std::clamp(wanted, target.left, std::max(target.left, target.right - 1))};
    doc->docHooks.HitTestProc(doc, &docPoint, &np, 0);
    np.offset = std::clamp(np.offset, 0, doc->textLength);
  } else {
    // No line above the first or below the last: the text's start or end.
    np.offset = direction > 0 ? doc->textLength : 0;
    LocateSelectionPoint(doc, &np);
  }
  // The column is remembered across short lines.
  np.wantedH = wanted;
  doc->caretPos = EnginePoint{0, 0};
  if (extend) {
    MovingPointLast(doc);
    ExtendSelectionTo(doc, &np, 0, true, drawMode != 0, true);
  } else {
    ExtendSelectionTo(doc, &np, 0, false, drawMode != 0, true);
  }
  FinishTracking(doc);
}
