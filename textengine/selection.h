// Hit-testing and selection: document points to text offsets and back over
// the laid-out line segments, the selection list (one insertion point or one
// or more ranges), its highlight shape drawn by inversion, and the caret.
// Mouse tracking, moving the caret by keys and units live in tracking.cpp;
// scrolling in scroll.cpp (declared here too, as one header for the
// selection and its view).
#pragma once

#include <vector>

#include "textengine/engine.h"

// Unit and modifier bits of SetSelection and of mouse tracking.
enum SelectionUnits : uint32_t {
  UNIT_EXTEND = 0x1,       // extend the existing selection (Shift)
  UNIT_WORD = 0x2,
  UNIT_PARAGRAPH = 0x4,
  UNIT_LINE = 0x8,         // display line
  UNIT_KEEP_FLAGS = 0x10,  // keep the points flagged as unit points
  UNIT_ADD_RANGE = 0x20,   // add a range instead of replacing the selection
  UNIT_STYLE_RUN = 0x40,
  UNIT_CONTROL_RUN = 0x80,  // also makes mouse hit-testing positional
  UNIT_POSITIONAL = 0x100,  // hit-test to the nearest position at or left of the point
  UNIT_MASK = 0xCE,         // the bits that name a unit
};

// SelectionPoint::flags.
enum SelectionPointFlags : int32_t {
  POINT_RECOMPUTE = 0x1,
  POINT_LINE_END = 0x2,  // the right side of a line end, not the start of the next line
  POINT_UNIT_SPAN = 0x4,
  POINT_UNIT_SPAN_CONTROL = 0x8,
  POINT_BY_UNIT = 0x10,
  POINT_ON_EMBED = 0x20,
};

// HitTestProc flags.
enum : int32_t { HIT_POSITIONAL = 0x1, HIT_KEEP_PLACE = 0x2 };

// PointLocation answers.
enum : int32_t {
  LOCATION_VISIBLE = 0x1,
  LOCATION_PAGE = 0x2,
  LOCATION_EXCLUSION = 0x4,
  LOCATION_ABOVE_BOTTOM = 0x8,
  LOCATION_PAGE_GAP = 0x10,
  LOCATION_LEFT = 0x20,
  LOCATION_RIGHT = 0x40,
  LOCATION_ABOVE = 0x80,
  LOCATION_BELOW = 0x100,
};

// ---------------------------------------------------------------------------
// Points and offsets (document coordinates; locked document)

// Lays out the text when any block needs it (a cheap test when none does).
void EnsureLaidOut(TextDocRecord* doc);

// The offset nearest to a point: the nearest line, then the nearest
// character boundary on it (no clamping to line ends).
int32_t OffsetAtPoint(TextDocRecord* doc, const EnginePoint* point);
// The point (left edge, line top) of an offset and its line's height.
void PointAtOffset(TextDocRecord* doc, int32_t offset, EnginePoint* out, int32_t* lineHeight);
// The rectangles (document coordinates) that the range [a, b) covers, one per line segment.
void RangeRects(TextDocRecord* doc, int32_t a, int32_t b, std::vector<EngineRect>* out);
// Inverts the selection's rectangles on the document's port (twice restores every pixel).
void InvertSelectionHighlight(TextDocRecord* doc);

// The default HitTestProc: fills offset, flags (POINT_LINE_END, POINT_ON_EMBED),
// pos (h: document x, v: baseline), wantedH, lineIndex, blockIndex and
// clickPoint; answers the offset.
int32_t DefaultHitTestProc(TextDocRecord* doc, const EnginePoint* point, SelectionPoint* out, int32_t flags);
// Builds the highlight shape of the pair a..b (either order) into shape.
int32_t DefaultHighlightShapeProc(TextDocRecord* doc, const SelectionPoint* a, const SelectionPoint* b, EngineShape shape);

// Recomputes pos, wantedH, lineIndex and blockIndex of a point from its offset.
void LocateSelectionPoint(TextDocRecord* doc, SelectionPoint* point);
// The caret rectangle of an offset (-1 = the caret) in document coordinates,
// one pixel wide over its line's height. Answers 1 when there is no range.
int32_t GetCaretRect(TextDocRecord* doc, int32_t offset, EngineRect* out);
// The caret rectangle of an offset, in window coordinates unless unscroll is
// set; answers its line's descent.
int32_t GetCharRect(TextDocRecord* doc, int32_t offset, bool unscroll, EngineRect* out);
// The display scale of a scaled document, else null.
const EngineScale* ViewScale(const TextDocRecord* doc);
// The scale the text is shown at: the display scale, or the port's once the
// display scale has been moved into it; null at 1:1.
const EngineScale* ShownScale(const TextDocRecord* doc);
// Window point (+ extra offset) to document point, and back (through the
// display scale of a scaled document).
void PointToDocCoords(TextDocRecord* doc, const EnginePoint* window, const EnginePoint* extra, EnginePoint* out);
void DocToWindowCoords(TextDocRecord* doc, const EnginePoint* docPoint, EnginePoint* out);
// A document rectangle where the drawing shows it on the device (the
// drawing offset and the scale applied as the text is drawn).
void ShownDocRect(TextDocRecord* doc, const EngineRect* r, EngineRect* out);
int32_t PointLocation(TextDocRecord* doc, const EnginePoint* window, const EnginePoint* extra);
// The offset under a window point, through the document's HitTestProc.
int32_t OffsetAtWindowPoint(TextDocRecord* doc, const EnginePoint* window, const EnginePoint* extra);
// The offset under a window point (the start of its word with `word`), the
// style there and the range of its style run.
int32_t OffsetAndStyleAtPoint(TextDocRecord* doc, const EnginePoint* window, bool word, int32_t* styleIndex, int32_t* runStart,
                              int32_t* runEnd);
// The index of the repeated page holding a document point, with the page's
// offset from the first page, the page count, the gap and the last position that counts.
int32_t PageIndexAtPoint(TextDocRecord* doc, const EnginePoint* point, EnginePoint* pageOrigin, int32_t* pageCount, int32_t* gap,
                         int32_t* lastBottom);

// ---------------------------------------------------------------------------
// The selection list

std::vector<SelectionPoint> GetSelectionPoints(TextDocRecord* doc);
// Stores the points and the pair count (0 = the first point is the caret).
void PutSelectionPoints(TextDocRecord* doc, const std::vector<SelectionPoint>& points, int32_t pairCount);
int32_t GetSelectionCount(TextDocRecord* doc);
// The bounds of unit `unit` (one UNIT_ bit) around an offset.
void SelectionUnitBounds(TextDocRecord* doc, int32_t offset, uint32_t unit, bool preferBefore, int32_t* start, int32_t* end);

// Sets one range (or adds one with UNIT_ADD_RANGE), widened by the unit bits.
void SetSelection(MemRef doc, int32_t start, int32_t end, uint32_t units, int32_t drawMode);
void SetSelectionLocked(TextDocRecord* doc, int32_t start, int32_t end, uint32_t units, int32_t drawMode);
// The selection becomes the given (start, end) pairs, each moved by base.
void SetSelectionRanges(MemRef doc, const std::vector<std::pair<int32_t, int32_t>>& ranges, int32_t base, int32_t drawMode);
void MarkSelectionForRecompute(TextDocRecord* doc, bool hideCaret);

// The highlight shape of the pairs (null = the selection) into out; answers 1 when empty.
int32_t GetSelectionShape(TextDocRecord* doc, const std::vector<SelectionPoint>* points, EngineShape out);
// Union of the ranges' highlight rectangles (document coordinates unless !unscroll).
void GetRangeBounds(TextDocRecord* doc, const std::vector<std::pair<int32_t, int32_t>>& ranges, bool unscroll, EngineRect* out);
// Highlight verbs: 4 hide, 5 hide (stop), 6 show, 7 show the caret first, 8 draw.
void DrawHighlight(TextDocRecord* doc, int32_t verb);
bool SelectionIsVisible(TextDocRecord* doc);
void HideSelection(TextDocRecord* doc);
// activation 1 active, 2 inactive (0 unchanged); display 1 shown, 2 hidden (0 unchanged).
void SetActivation(MemRef doc, int32_t activation, int32_t display, int32_t drawMode);

// ---------------------------------------------------------------------------
// Tracking and moving (tracking.cpp)

// phase 0 button down, 1 move, 2 up; point in window coordinates.
int32_t TrackSelection(MemRef doc, const EnginePoint* window, int32_t phase, uint32_t modifiers, int32_t embedValue, bool autoScroll);
void ExtendSelectionTo(TextDocRecord* doc, const SelectionPoint* point, uint32_t modifiers, bool extend, bool draw, bool showCaret);
// mode 0 text start, 1 text end, 2 line start, 3 line end.
void MoveCaretTo(MemRef doc, int32_t mode, int32_t drawMode);
int32_t MoveCaretHorizontally(TextDocRecord* doc, int32_t step, int32_t keyFlags, int32_t drawMode);
void MoveCaretVertically(TextDocRecord* doc, int32_t keyFlags, int32_t direction, int32_t drawMode);
int32_t StepOverCharacters(TextDocRecord* doc, int32_t offset, int32_t step);

// ---------------------------------------------------------------------------
// Scrolling (scroll.cpp)

// GetScrollValues, ScrollToPosition and ScrollSelectionIntoView are declared
// in textcontrol.h: the word processor calls them.
// Kinds: 0 none, +-1 one unit, +-2 one page, +-3 to the start / end; positive toward the start.
void ScrollByUnits(MemRef doc, int32_t hKind, int32_t vKind, int32_t drawMode);
void ScrollByPixels(MemRef doc, int32_t dh, int32_t dv, int32_t drawMode);
int32_t ClampScrollPosition(MemRef doc, int32_t drawMode);
void GetScrollPosition(MemRef doc, EnginePoint* out);
void GetScrollBounds(TextDocRecord* doc, EngineRect* out);
void GetScrollMax(TextDocRecord* doc, int32_t* maxH, int32_t* maxV);
void ScrollDisplay(TextDocRecord* doc, bool notify, int32_t drawMode);
// Locked forms used by tracking.
void ScrollByUnitsLocked(TextDocRecord* doc, int32_t hKind, int32_t vKind, int32_t drawMode);
// The default ScrollProc: (document, reserved, horizontal kind, vertical kind, draw mode).
int32_t DefaultScrollProc(TextDocRecord* doc, int32_t reserved, int32_t hKind, int32_t vKind, int32_t drawMode);
// Draws text and highlight inside a shape in window coordinates, clipped to it.
void RedrawWindowArea(TextDocRecord* doc, EngineShape shape, int32_t drawMode);
// The default RefreshProc: redraws the runs of styles that change by themselves.
void RedrawChangingStylesProc(TextDocRecord* doc, int32_t verb);
