// Display and update: drawing a document's text in a draw mode, line by line
// and segment by segment, directly or through offscreen bands; the erasing
// of what the text no longer covers; the fast path that draws only typed
// characters; and the page decorations (update.cpp).
#pragma once

#include "textengine/engine.h"

// Draw modes (0 draws nothing):
//  1     update: caret hidden and shown again, lines as in mode 2
//  2     lines straight onto the device (a line with a style mark switches to 5)
//  3, 4  lines only: nothing between lines or below the text is erased
//  5     each line through an offscreen bitmap, erasing behind the text
//  6, 7  as 5, without erasing between lines or below the text
//  8-10  as 2-4 inside DrawCharsProc verbs 0 and 1, and these modes erase
// Any other value is drawn like mode 2. While DOC_ATTR_PRINTING is set
// nothing is erased in any mode.
enum : int32_t { DRAW_MODE_ERASE_PAGES = -32 };

// Draws the lines of [from, to) (to -1 = the text end) that meet shape (null
// = visArea). Answers the offset of the first block left undrawn because it
// lies below the visible area, else textLength. The document's port, the
// engine's current port, the drawing state and an offscreen band under way
// are put back on every path, also when an error unwinds through the drawing.
int32_t DisplayDocument(TextDocRecord* doc, const EnginePort* port, int32_t from, int32_t to, EngineShape shape, const EnginePoint* offset,
                        int32_t drawMode, bool restoreCaret);
// A drawing pass on the document's port: PrepareDrawingProc verb 0 with the
// page colour and, with clip set, the clip of the shape (null = visible area).
// A port given here must already be the document's (DisplayDocument swaps it in).
EnginePort* BeginDrawing(TextDocRecord* doc, const EnginePort* port, EngineShape clip, bool setClip);
void EndDrawing(TextDocRecord* doc);
// The typing fast path: draws count characters at offset over a blank part of
// their line (the caller knows the line did not change otherwise), then shows
// the caret.
void DrawInsertedRun(TextDocRecord* doc, int32_t offset, int32_t count, int32_t drawMode);
// Erases what the text no longer covers at its end (end set) or at its start,
// and remembers the new extent in textEndExtent / textStartExtent.
void UpdateEraseExtents(TextDocRecord* doc, bool noErase, bool end);
// How many of a segment's count characters from start are drawn: all for
// double-byte styles; otherwise a final control character of a segment that
// is not its line's last, and trailing blanks and control characters of a
// line's last segment, are left out.
int32_t CountDrawableChars(TextDocRecord* doc, const LineRecord* segment, StyleWalker* walker, const uint8_t* text, int32_t start,
                           int32_t count, bool lastOfLine);

// Page decorations (update.cpp). DrawPageProc is called as
// (document, page index, page rectangles, drawing offset, draw mode,
//  rectangle count, last flag): the last flag is -1 on the call for the first
// page that lies beyond the visible area, after which the pass ends.
void DrawPages(TextDocRecord* doc, const EnginePort* port, const EnginePoint* offset, EngineShape shape, int32_t drawMode);
void DrawPageDecorations(TextDocRecord* doc, EngineShape shape);
// The control's painting: the whole document and its pages, optionally into
// another port with temporary visible and page shapes.
void DrawDocumentInto(TextDocRecord* doc, const EnginePort* port, EngineShape visible, EngineShape page, const EnginePoint* offset,
                      int32_t drawMode);

// The display hook installed for the document operations (g_displayDocumentProc).
void DisplayDocumentDefault(MemRef doc, int32_t drawMode);
// Moves the view by (dh, dv) pixels, kept inside the document (never above
// its top or left of its left edge, never past its last line), and draws the
// view in drawMode. Answers the movement made (vertical, horizontal).
EnginePoint ScrollDocument(MemRef doc, int32_t dh, int32_t dv, int32_t drawMode);
