// Hit-testing and selection shapes: document points to text offsets and
// back over the laid-out lines, the rectangles a range covers, and the
// highlight drawn by inverting them.
#pragma once

#include <vector>

#include "textengine/engine.h"

// The offset nearest to a point in document coordinates.
int32_t OffsetAtPoint(TextDocRecord* doc, const EnginePoint* point);
// The point (left edge, line top) of an offset and its line's height.
void PointAtOffset(TextDocRecord* doc, int32_t offset, EnginePoint* out, int32_t* lineHeight);
// The rectangles (document coordinates) that the range [a, b) covers, one per line item.
void RangeRects(TextDocRecord* doc, int32_t a, int32_t b, std::vector<EngineRect>* out);
// Inverts the selection's rectangles on the document's port (twice restores every pixel).
void InvertSelectionHighlight(TextDocRecord* doc);

int32_t DefaultHitTestProc(TextDocRecord* doc, const EnginePoint* point, SelectionPoint* out, int32_t flags);
int32_t DefaultHighlightShapeProc(TextDocRecord* doc, const SelectionPoint* a, const SelectionPoint* b, EngineShape shape);
