// Character classes of Windows-1252 text: the default CharInfoProc, the
// character types written by measuring, and the system text direction.
// Every font of the engine uses the Windows-1252 code page, so no character
// is ever treated as part of a double-byte character unless its style says
// its characters are wider than one byte.
#pragma once

#include "textengine/engine.h"

uint16_t CharTypeOf(const EngineGlobals* g, uint8_t c);
int32_t SystemDirection(const EngineGlobals* g);
bool IsUpper1252(uint8_t c);
bool IsLower1252(uint8_t c);
uint8_t ToUpper1252(uint8_t c);
uint8_t ToLower1252(uint8_t c);
// Asks the style at the walker's offset for the classes of text[position].
uint32_t CharClassAt(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t blockStart, int32_t length, int32_t position,
                     uint32_t query);
