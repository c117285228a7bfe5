// Text storage: the list of text blocks of a document, finding the block of
// an offset, the bookkeeping after an edit, rebalancing, and the storage-level
// insert and delete that the editing code builds on.
#pragma once

#include "textengine/engine.h"

constexpr int32_t TEXT_STORE_GROW_BY = 32;
constexpr int32_t LINE_LIST_GROW_BY = 18;
constexpr int32_t REBALANCE_AFTER_CHARS = 256;

void InitTextBlock(TextDocRecord* doc, int32_t begin, MemRef text, TextBlock* block);
void DisposeTextBlock(TextDocRecord* doc, TextBlock* block);
TextBlock* FindTextBlock(TextDocRecord* doc, int32_t offset, int32_t* indexOut, bool layOut, bool load);  // textBlocks left locked
int32_t FindTextBlockIndex(TextDocRecord* doc, int32_t offset);  // nothing left locked
int32_t TextBlockCount(TextDocRecord* doc);
TextBlock GetTextBlock(TextDocRecord* doc, int32_t index);
void PutTextBlock(TextDocRecord* doc, int32_t index, const TextBlock* block);
int RebalanceTextBlocks(TextDocRecord* doc);
void ShiftAfterEdit(TextDocRecord* doc, TextBlock* block, int32_t index, int32_t at, int32_t delta, bool styleRuns, bool paragraphRuns,
                    int32_t runOption);
void ShiftRunOffsets(MemRef runs, int32_t at, int32_t delta, bool before, int32_t runOption);
void ShiftLineStarts(TextDocRecord* doc, TextBlock* block, int32_t offset, int32_t delta);
int CheckBlockEmptied(TextDocRecord* doc, TextBlock* block, int32_t index, int32_t offset, int32_t count);
void InvalidateTextRange(TextDocRecord* doc, int32_t from, int32_t to);
void InvalidateLineCaches(TextDocRecord* doc, int32_t from, int32_t to);
void LayOutThrough(TextDocRecord* doc, int32_t offset, bool quick);
void MarkSelectionDirty(TextDocRecord* doc);

// Storage-level edits: change the characters and keep blocks, runs, lines,
// caches, selection points and copied ranges in step. Inserted text joins the
// run that holds the offset (the following run when one starts exactly there,
// unless joinBefore). The editing code adds formats and drawing on top.
void InsertTextChars(TextDocRecord* doc, int32_t offset, const uint8_t* bytes, int32_t count, bool joinBefore);
void DeleteTextChars(TextDocRecord* doc, int32_t offset, int32_t count);
// Copies count characters from offset into out (clamped); answers the count copied.
int32_t GetTextChars(TextDocRecord* doc, int32_t offset, int32_t count, uint8_t* out);
// The character at offset; 0 outside the text.
inline uint8_t CharAt(TextDocRecord* doc, int32_t at) {
  uint8_t c = 0;
  if (at >= 0 && at < doc->textLength) GetTextChars(doc, at, 1, &c);
  return c;
}
