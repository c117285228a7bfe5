// Right-to-left text: reordering the items of a line, mirroring the lines of
// right-to-left paragraphs, and the document's default direction.
#pragma once

#include "textengine/engine.h"
#include "textengine/chars.h"

int32_t CountSameDirection(const LineRecord* item, int32_t limit, bool backward, const LineRecord* lineFirst, const LineRecord* lineLast);
int LineHasRtl(const LineRecord* first, int32_t count);
int32_t ReorderRtlRuns(LineRecord* first, int32_t count);
void MirrorLineRuns(const EngineRect* area, int32_t direction, LineRecord* first, int32_t count);
void MirrorSpan(const EngineRect* area, EngineRect* span);
int32_t ParagraphDirection(const TextDocRecord* doc, const ParagraphRecord* par);
int UpdateDefaultDirection(TextDocRecord* doc);
void RunSpan(const LineRecord* first, int32_t count, int32_t* left, int32_t* right);
// The caret at a direction boundary: point->pos.h (and the wanted position)
// move to the edge of the run it follows visually. point->lineIndex names the
// caret's item in the block when the selection code knows it.
void CaretDirectionEdge(TextDocRecord* doc, const TextBlock* block, SelectionPoint* point);
// Adds the highlight rectangles of start..end within the block, one per line
// item span, mirrored inside right-to-left items.
void AddMixedHighlight(TextDocRecord* doc, const TextBlock* block, EngineShape shape, const SelectionPoint* startPoint,
                       const SelectionPoint* endPoint, const EngineRect* area);
