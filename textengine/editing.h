// Text editing: inserting typed or given text, deleting the selection, the
// editing keys among typed characters, the typed-ahead buffer and smart
// quotes; with the small selection helpers the editing code needs.
#pragma once

#include "textengine/engine.h"

enum InsertMode { INSERT_TYPED = 0, INSERT_TYPED_BUFFERED = 1, INSERT_HOST = 2, INSERT_FLUSH = 3 };
enum : int32_t { KEY_EXTEND = 0x1 };

struct ChangedRange {
  int32_t rangeFlags;
  int32_t rangeStart;
  int32_t rangeEnd;
  uint16_t lineCount;
  uint16_t itemCount;
};

int InsertText(MemRef doc, const uint8_t* chars, int32_t length, int32_t offset, int32_t insertMode, int32_t keyFlags, int32_t drawMode);
int FlushTypedAhead(MemRef doc);
// ranges: int32 pairs (start, end) in ascending order, or null for the selection.
void DeleteSelection(MemRef doc, MemRef ranges, int32_t drawMode);

// Locked-document forms used by the operations above.
int32_t StoreTextAt(TextDocRecord* doc, const uint8_t* chars, int32_t count, int32_t at, ChangedRange* range, int32_t insertMode);
int32_t DeleteTextRange(TextDocRecord* doc, int32_t from, int32_t* to, ChangedRange* range);
void InsertTypedText(TextDocRecord* doc, const uint8_t* chars, int32_t length, int32_t keyFlags, int32_t drawMode);
// The characters a backspace (back) or forward delete removes at the caret
// when nothing is selected; an empty span when it removes nothing.
void EditKeySpan(TextDocRecord* doc, bool back, int32_t* from, int32_t* to);
void HandleEditKey(TextDocRecord* doc, const uint8_t* chars, int32_t index, int32_t keyFlags, int32_t drawMode);
int IsEditKey(const EngineGlobals* g, uint8_t ch);
int ContainsEditKey(TextDocRecord* doc, const uint8_t* chars, int32_t length);
void UpdateEndsWithBreak(TextDocRecord* doc);
int32_t DefaultSmartQuoteProc(TextDocRecord* doc, int32_t offset, int32_t charClass, uint8_t* buffer, int32_t count);

// Selection as the editing code sees it: the insertion point or the lowest
// and highest offsets of the ranges.
void GetSelectionRange(TextDocRecord* doc, int32_t* start, int32_t* end);
void SetSelectionRange(TextDocRecord* doc, int32_t start, int32_t end);  // start == end: an insertion point
int32_t GetCaretOffset(TextDocRecord* doc);
void SetCaretOffset(TextDocRecord* doc, int32_t offset);
// Gives [from, to) the style with the given index (keeps what follows at to).
void ApplyStyleToRange(TextDocRecord* doc, int32_t from, int32_t to, int32_t styleIndex);
void ApplyParagraphToRange(TextDocRecord* doc, int32_t from, int32_t to, int32_t parIndex);
// Counts every record's uses again from the run lists.
void RecountFormatUses(TextDocRecord* doc);
