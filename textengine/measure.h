// Character positions of text blocks and the two-entry position cache.
#pragma once

#include <vector>

#include "textengine/engine.h"

// The block's positions (count + 1 values, locked; the caller unlocks
// *positionsOut) and types (unlocked), from the cache or freshly measured.
int32_t* GetBlockPositions(TextDocRecord* doc, const TextBlock* block, MemRef* positionsOut, MemRef* typesOut);
MemRef FindCacheEntry(TextDocRecord* doc, const TextBlock* block, int32_t* entryOut, MemRef* typesOut, bool lookOnly);
void ClearLineCaches(TextDocRecord* doc);
void CacheInsertChars(TextDocRecord* doc, const TextBlock* block, int32_t offset, int32_t count);
void CacheDeleteChars(TextDocRecord* doc, const TextBlock* block, int32_t offset, int32_t count);
MemRef MeasureLineItem(TextDocRecord* doc, const TextBlock* block, const LineRecord* item, int32_t count, int32_t spacing1,
                       int32_t spacing2);
int32_t MeasureChunkLength(const StyleRecord* prepared);
void ZeroWidths(int32_t* positions, uint16_t* types, int32_t count);
// Measures count characters of the block from `start` into positions/types
// (positions[0] holds the running position on entry).
void MeasureBlockPiece(TextDocRecord* doc, const TextBlock* block, const uint8_t* text, int32_t start, int32_t count, int32_t* positions,
                       uint16_t* types);
// The end positions of a piece measured in a right-to-left font on a
// left-to-right system, asked for with a width mode other than 0: the first
// position takes the last one's value and, with direction -1, the last takes
// the first's. Called by the default MeasureTextProc after measuring.
void SwapRtlEndPositions(const TextDocRecord* doc, const StyleRecord* prepared, int32_t* positions, int32_t count, int32_t widthMode,
                         int32_t direction);
// The extra room a stretched (fully justified) line segment gives its
// characters, as the text is drawn: (*out)[i] is the extra added before
// boundary i of the segment's count characters (text holds them). The
// segment's extra is spread over the blanks it draws, or over every drawn
// character when it draws none; trailing blanks and breaks at a line's end
// take none. Empty (all zeros) when the segment is not stretched.
void JustifiedBoundaryExtras(TextDocRecord* doc, const LineRecord& item, const uint8_t* text, int32_t count, std::vector<int32_t>* out);
