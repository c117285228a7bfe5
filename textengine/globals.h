// Engine globals: start-up, shutdown and the special-character entries.
#pragma once

#include "textengine/engine.h"

EngineErr InitTextEngine(EngineGlobals* g, MemoryGlobals* mg);
void InstallDefaultProcs(EngineGlobals* g);
EngineErr SetUpEngineGlobals(EngineGlobals* g);
void ShutdownTextEngine(EngineGlobals* g);

int32_t CopyCharEntry(CharEntry* entry, uint8_t* target, int32_t length);
uint16_t CharEntryCode(const CharEntry* entry);
void SetCharEntry(CharEntry* entry, uint8_t byte);
inline const CharEntry* SpecialCharEntry(const EngineGlobals* g, int n) { return &g->specialChars[n - 1]; }

// Size limit of a text block as the storage uses it: blockLimit, but never
// more than a 16-bit line start can address.
int32_t EffectiveBlockLimit(const EngineGlobals* g);
