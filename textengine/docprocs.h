// Default document procedures (caret, highlight, refresh, type-ahead, page
// areas), page geometry and the engine's default file procedures.
#pragma once

#include "textengine/engine.h"

void PositionCaret(TextDocRecord* doc, SelectionPoint* point, int32_t verb);
int CreateCaretIfVisible(TextDocRecord* doc, int32_t h, int32_t v, int32_t height);

int32_t PageOffset(TextDocRecord* doc, int32_t pageIndex, EnginePoint* offset);
EngineRect ContainerBounds(TextDocRecord* doc, int32_t container);
int32_t PageIndexOfRect(TextDocRecord* doc, const EngineRect* r, int32_t* pageIndex, EnginePoint* offset);
void UpdateDocTextBounds(TextDocRecord* doc, bool layOut);
void ShapeToTextRanges(TextDocRecord* doc, EngineShape shape, MemRef ranges);
uint32_t GetDocTag(TextDocRecord* doc);
void CallDrawAreaProc(TextDocRecord* doc, int32_t pageIndex, const EnginePoint* position, int32_t verb, const EngineScale* scale, int32_t state);

void VisitStyleRuns(TextDocRecord* doc, int32_t v1, int32_t v2, int32_t start, int32_t length, int32_t type, int32_t a, int32_t b,
                    int32_t c);
void DetachAllRecords(TextDocRecord* doc, int32_t v1, int32_t v2, MemRef styles, MemRef paragraphs);
void PaintPageAreas(TextDocRecord* doc, const SelectionPoint* first, const SelectionPoint* last, int32_t value, int32_t state);

uint32_t StyleItemsToBits(const int16_t items[32]);
void BitsToStyleItems(uint32_t mask, int16_t items[32]);
int32_t CountCharInBlock(const TextBlock* block, uint8_t ch);

// File procedures. The file reference is a MemRef whose first element holds
// the platform file handle: 4-byte elements hold the whole handle (the
// platform's handles need more than 16 bits), 2-byte elements a 16-bit one.
// Results: 0, ERR_END_OF_FILE when a read gets no bytes, ERR_FILE_FAILED.
enum FileMode { FILE_MODE_BUFFER = 0, FILE_MODE_MEMREF = 1, FILE_MODE_SEEK_END = 2 };
EngineErr DefaultFileRead(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file);
EngineErr DefaultFileWrite(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file);
EngineErr ReadFileBytes(int32_t file, int32_t* length, void* buffer);
EngineErr WriteFileBytes(int32_t file, int32_t* length, const void* buffer);
EngineErr ReadFileBytesN(int32_t file, int32_t length, void* buffer);
EngineErr WriteFileBytesN(int32_t file, int32_t length, const void* buffer);
