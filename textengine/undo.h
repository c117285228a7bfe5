// One level of undo per control: a record prepared before an edit saves what
// the edit is about to replace; performing it puts that back and answers the
// reverse record, so undoing twice redoes.
//
// Every text kind is kept as one replacement: the text now at
// [undoStart, undoEnd) is replaced by the saved copy (a scratch document with
// its formats, made with DOC_STATE_UNDO_COPY so its paragraphs keep their
// formats when pasted back) and the selection becomes undoRanges. Typing
// records grow as the keys come: PrepareUndo before the key, FinishTypingUndo
// after it.
#pragma once

#include "textengine/engine.h"

struct UndoRecord {
  int16_t reportedKind;
  int16_t undoKind;
  MemRef deletedText;  // saved copy, or null
  EngineGlobals* globals;
  MemRef undoRanges;  // selection to restore: int32 pairs
  int32_t undoStart;
  int32_t undoEnd;
  // Characters a backspace or forward delete may remove, copied before the key.
  MemRef pendingChars;
  int32_t pendingFrom;
  // Format records (kind 6): the tables and run lists before the change.
  MemRef savedStyles, savedParagraphs, savedFonts, savedStyleRuns, savedParagraphRuns;
  // Shape records (kinds 8 to 11).
  MemRef savedShape;
  MemRef savedValues;
  MemRef savedPageInfo;
};

// data: kind 5 the pasted document (MemRef); 7 a pointer to the inserted
// length; 12 a pointer to the offset; 13 a pointer to (offset, length);
// 1, 2, 4 the previous record (MemRef) to extend; 3 a pair or null.
MemRef PrepareUndo(MemRef doc, int32_t kind, const void* data);
void FinishTypingUndo(MemRef doc, MemRef record, int32_t lengthBefore);
MemRef PerformUndo(MemRef doc, MemRef record, bool makeReverse, int32_t drawMode);
int32_t GetUndoKind(MemRef record);
void DisposeUndo(MemRef record);
