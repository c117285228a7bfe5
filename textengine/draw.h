// Drawing laid-out text: the items of the lines that meet an area, each run
// through its style's DrawTextProc, directly or through offscreen bands. The
// display code builds its drawing modes, caret and highlight on top of this.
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
