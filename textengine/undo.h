// One level of undo per control: a record prepared before an edit saves what
// the edit is about to replace; performing it puts that back and answers the
// reverse record, so undoing twice redoes.
//
// Most text kinds are kept as one replacement: the text now at
// [undoStart, undoEnd) is replaced by the saved copy (a scratch document with
// its formats, made with DOC_STATE_UNDO_COPY so its paragraphs keep their
// formats when pasted back) and the selection becomes undoRanges. Typing
// records grow as the keys come: PrepareUndo before the key, FinishTypingUndo
// after it. Typed characters are the span [typedStart, typedEnd) (the same
// as [undoStart, undoEnd) for kind 1); a backspace or forward delete keeps
// each character it removes in deletedChars with private copies of its
// style and paragraph format.
#pragma once

#include "textengine/engine.h"

// One character removed by a backspace or forward delete. The characters of
// one cluster (what one key removes) are kept last character first; the
// cluster's last entry carries the cluster's length in `spare` (the others 0).
struct DeletedChar {
  uint16_t character;
  uint16_t styleIndex;      // into styleTable
  uint16_t paragraphIndex;  // into paragraphTable
  uint16_t spare;
};

struct UndoRecord {
  int16_t reportedKind;
  int16_t undoKind;
  MemRef deletedText;  // saved copy, or null
  EngineGlobals* globals;
  MemRef deletedChars;    // DeletedChar entries in deletion order (backspace and forward delete)
  MemRef styleTable;      // private StyleRecord copies the entries name, each once
  MemRef paragraphTable;  // private ParagraphRecord copies the entries name
  MemRef undoRanges;      // selection to restore: int32 pairs
  MemRef savedShape;      // shape records (kinds 8 to 11)
  MemRef savedValues;
  MemRef savedPageInfo;
  int32_t undoStart;
  int32_t undoEnd;
  // A span performing a backspace or forward-delete record deletes first
  // (the characters its own undoing put back); for typing, the typed span.
  int32_t typedStart, typedEnd;
  // Format records (kind 6): the tables and run lists before the change.
  // Text records: the paragraph table and runs before the change (with the
  // text's length then), given back once the text is put back.
  MemRef savedStyles, savedParagraphs, savedFonts, savedStyleRuns, savedParagraphRuns;
  // The document whose styles the private copies are attached in (they are
  // detached in it when the record goes), and the length of the cluster the
  // last key was expected to remove (checked after the key).
  MemRef document;
  int32_t lastCluster;
  int32_t savedTextLength;
};

// data: kind 5 the pasted document (MemRef); 7 a pointer to the inserted
// length; 12 a pointer to the offset; 13 a pointer to (offset, length);
// 1, 2, 4 the previous record (MemRef) to extend; 3 a pair or null.
MemRef PrepareUndo(MemRef doc, int32_t kind, const void* data);
void FinishTypingUndo(MemRef doc, MemRef record, int32_t lengthBefore);
MemRef PerformUndo(MemRef doc, MemRef record, bool makeReverse, int32_t drawMode);
int32_t GetUndoKind(MemRef record);
void DisposeUndo(MemRef record);
