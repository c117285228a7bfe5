// Device fonts and the default procedures that measure, classify and draw
// text with them.
#pragma once

#include "textengine/engine.h"

// Functions that take EngineGlobals address device fonts through an integer slot, while those that
// take a TextDocRecord work for one document from its style and font records. Text travels as a
// byte pointer with a separate count, so a terminating zero is not what marks its end.
constexpr int16_t ENGINE_CODE_PAGE = 1252;  // every font of the engine uses Windows-1252

void InitDefaultFont(EngineGlobals* g, FontRecord* font);
void ReleaseDeviceFonts(EngineGlobals* g);
int32_t EffectivePointSize(TextDocRecord* doc, const StyleRecord* style);
// The style is not const here, unlike in SelectStyleFont, so callers must allow for the record
// being changed.
void SelectDeviceFont(TextDocRecord* doc, StyleRecord* style, const FontRecord* font);
const DeviceFontEntry* DeviceFontOf(EngineGlobals* g, int32_t slot);  // widths and metrics measured
int32_t DeviceFontCount(EngineGlobals* g);
HFONT DeviceFontHandle(EngineGlobals* g, int32_t slot);
void SelectStyleFont(TextDocRecord* doc, const StyleRecord* style);
int FontFaceExists(TextDocRecord* doc, FontRecord* font);
void InvalidateDeviceWidths(EngineGlobals* g);
void FontInitFromPort(TextDocRecord* doc, FontRecord* font);
int32_t DefaultTextAscent(TextDocRecord* doc);
// The capacity of positions is not passed, so the caller has to provide a large enough array for
// count.
int32_t CharWidths(TextDocRecord* doc, int32_t mode, const uint8_t* text, int32_t count, Fixed justExtra, int32_t breakCount,
                   int32_t* positions, StyleWalker* walker);
uint32_t StyleLineFlags(const StyleRecord* style);
void DrawUnderline(TextDocRecord* doc, int32_t h, int32_t baseline, int32_t width, const StyleRecord* style, uint32_t kinds);
void DrawSpecialChar(TextDocRecord* doc, int32_t h, int32_t v, int entry);
int32_t CountBreakChars(HDC dc, const uint8_t* text, int32_t count, uint8_t breakChar);
// No font is passed, so the result depends on the one currently selected into dc.
int32_t TextWidth(HDC dc, const uint8_t* text, int32_t count);
int32_t FontLanguageInfo(const FontRecord* font, HDC dc);
int32_t DbcsCharKind(int32_t codePage, const uint8_t* text, int32_t rangeStart, int32_t position, int32_t flag);
int FontChangesAt(StyleWalker* walker, int32_t position);
// The class is reported through outClass, apart from the return value.
int32_t CharClassRun(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t start, int32_t count, uint32_t* outClass);
// Face name of a font record as a C string.
void FontFaceString(const FontRecord* font, bool alternate, char* out, size_t size);
