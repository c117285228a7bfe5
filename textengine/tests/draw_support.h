// Drawing laid-out text: the items of the lines that meet an area, each run
// through its style's DrawTextProc, directly or through offscreen bands. A
// plain painting of a whole area (erased first), with no draw modes, caret or
// highlight; the display code (display.cpp) draws line by line in the draw
// modes itself. Only the tests paint this way (they compare the display
// code's pixels against it), so it is built with them alone.
#pragma once

#include "textengine/engine.h"

// Draws onto the current port; offset moves document coordinates to the device.
void DrawTextArea(TextDocRecord* doc, const EngineRect* area, const EnginePoint* offset);
// Erases and draws the area onto the document's port, directly or (when
// buffered) through offscreen bands no larger than the engine's limit.
void DrawDocumentArea(TextDocRecord* doc, const EngineRect* area, bool buffered);
// Erases and draws the document area `area` (document coordinates) moved
// by offset onto the device, directly.
void DrawDocumentAreaAt(TextDocRecord* doc, const EngineRect* area, const EnginePoint* offset);
