// Display and update: drawing a document's visible text in a draw mode,
// directly or through offscreen bands, optionally into another port for the
// time of the call.
#pragma once

#include "textengine/engine.h"

// Draws [from, to) (to -1 = the text end) inside shape (null = visArea).
// Answers the offset of the first block left undrawn below the visible area,
// else textLength. The document's port and the engine's current port are
// put back on every path, also when an error unwinds through the drawing.
int32_t DisplayDocument(TextDocRecord* doc, const EnginePort* port, int32_t from, int32_t to, EngineShape shape, const EnginePoint* offset,
                        int32_t drawMode, bool restoreCaret);
// The display hook installed for the document operations (g_displayDocumentProc).
void DisplayDocumentDefault(MemRef doc, int32_t drawMode);
// Moves the view by (dh, dv) pixels, kept inside the document (never above
// its top or left of its left edge, never past its last line), and draws the
// view in drawMode. Answers the movement made (vertical, horizontal).
EnginePoint ScrollDocument(MemRef doc, int32_t dh, int32_t dv, int32_t drawMode);
