// Word, control-run, line and paragraph boundaries around an offset.
#pragma once

#include "textengine/engine.h"

void WordBoundsAt(MemRef doc, int32_t offset, int32_t* start, int32_t* end, bool preferBefore, bool withBlanks);
void ControlRunBoundsAt(MemRef doc, int32_t offset, int32_t* start, int32_t* end, bool preferBefore);
void FindUnitBounds(TextDocRecord* doc, int32_t offset, uint32_t query, int32_t* start, int32_t* end, bool preferBefore);
void ParagraphBoundsAt(MemRef doc, int32_t offset, int32_t* start, int32_t* end);
int CountsAsParagraphEnd(TextDocRecord* doc, int32_t offset);
// Whether offset follows a paragraph's end: a paragraph end character, or
// one and the line feed right after it (offset 0 starts the text).
bool EndsParagraph(TextDocRecord* doc, int32_t offset);
bool StartsParagraph(TextDocRecord* doc, int32_t offset);
void LineBoundsAt(MemRef doc, int32_t offset, int32_t* start, int32_t* end);
// The display line holding item *index of the block: *index becomes its first
// item; start and end are block-relative; answers the item count.
int32_t GetLineItems(TextDocRecord* doc, const TextBlock* block, int32_t* index, int32_t* start, int32_t* end);
int32_t SnapToCharBoundary(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t blockStart, int32_t limit, int32_t offset,
                           uint32_t direction);
