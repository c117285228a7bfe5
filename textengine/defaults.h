// The default procedures installed in the engine's hook tables, grouped by
// the file that holds them. Hosts replace any of them in EngineGlobals (for
// every later document) or in one document's hooks.
#pragma once

#include "textengine/engine.h"

// globals.cpp: defaults that do nothing, return 0 or pass their last argument.
void NoopLineStartProc(TextDocRecord*, LayoutState*, int32_t);
int32_t PassLineFitProc(TextDocRecord*, LayoutState*, LineRecord*, int32_t, int32_t, int32_t count);
// LoadBlock calls this hook on its own copy of the block record, before it takes the length and
// the text handle from that copy. What a replacement changes in the record therefore decides which
// text is drawn.
void NoopLoadTextBlockProc(TextDocRecord*, TextBlock*);
void NoopScrollingProc(TextDocRecord*, int32_t, int32_t, int32_t);
void NoopScrollExposeProc(TextDocRecord*, const EngineRect*, int32_t, int32_t);
void NoopDrawPageProc(TextDocRecord*, int32_t, const EngineRect*, const EnginePoint*, int32_t, int32_t, int32_t);
// DisplayDocument calls this hook only in draw modes 8 to 10, twice per drawing: with 0 before the
// lines and with 1 after them. The last argument is the offset the drawing starts from.
void NoopDrawCharsProc(TextDocRecord*, EnginePort*, const EngineRect*, const EnginePoint*, int32_t, int32_t);
void NoopNoticeProc(TextDocRecord*, int32_t, int32_t, int32_t);

void NoopRunsChangedProc(TextDocRecord*, int32_t, int32_t);
void NoopUpdateRangeProc(TextDocRecord*, int32_t, int32_t, int32_t, int32_t, int32_t);
// An array parameter is really a pointer, so a replacement that writes the four insets changes the
// caller's values.
void NoopPageMarginsProc(TextDocRecord*, int32_t, int32_t insets[4]);
uint32_t PassCharInfoAdjustProc(TextDocRecord*, const uint8_t*, int32_t, const StyleRecord*, const FontRecord*, uint32_t answer);
int32_t ZeroCharTypeProc(TextDocRecord*, int32_t, int32_t, int32_t, int32_t);
int32_t ZeroStyleExtraProc1(TextDocRecord*, int32_t, int32_t, int32_t, int32_t, int32_t);
void NoopStyleAttachProc(int32_t, TextDocRecord*, TextDocRecord*, int32_t, MemRef, StyleRecord*);
void NoopStyleDetachProc(TextDocRecord*, EngineGlobals*, int32_t, MemRef, StyleRecord*);
void NoopStyleChangedProc(TextDocRecord*, const StyleRecord*, const StyleRecord*, const StyleRecord*);
void NoopStyleSaveProc(TextDocRecord*, StyleRecord*);
void NoopStyleRunVisitProc(TextDocRecord*, int32_t, int32_t, const StyleRecord*, const uint8_t*, int32_t, int32_t, int32_t);
void NoopStyleRunLeaveProc(TextDocRecord*, int32_t, int32_t, const StyleRecord*, int32_t, int32_t, int32_t);
int32_t ZeroStyleQueryProc(TextDocRecord*, const StyleRecord*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
void NoopStyleRunRangeProc(TextDocRecord*, const StyleRecord*, int32_t, int32_t, int32_t, int32_t, int32_t);
// Called after each display line that meets the visible area with a last argument of 0, then once
// when the lines are finished with -1. That closing call passes null for the style, the paragraph
// and the text, so a replacement must look at the last argument before using them.
void NoopTextRunDrawnProc(TextDocRecord*, const StyleRecord*, const ParagraphRecord*, const LineRecord*, const uint8_t*, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t, int32_t);
void NoopParAttachProc(int32_t, TextDocRecord*, TextDocRecord*, MemRef, ParagraphRecord*);
void NoopParDetachProc(TextDocRecord*, int32_t, MemRef, ParagraphRecord*);
void NoopParExtraProc(TextDocRecord*, int32_t, int32_t);
void NoopEngineReadyProc(void*, int32_t);

// styles.cpp
int32_t DefaultInsertionFilter(TextDocRecord* doc, StyleRecord* copy, int32_t caret);

// textstore.cpp
int32_t DefaultBlockSplitProc(TextDocRecord* doc, TextBlock* block);

// layout.cpp
void DefaultLineBuildProc(TextDocRecord* doc, LayoutState* state);
void DefaultLineAlignProc(TextDocRecord* doc, LayoutState* state, LineRecord* first, int32_t count, const ParagraphRecord* par,
                          int32_t endsText);
int32_t DefaultLineAcceptProc(TextDocRecord* doc, LayoutState* state);
int32_t DefaultLineBreakProc(TextDocRecord* doc, LayoutState* state, int32_t lineStart, int32_t overflow, int32_t hasGaps, int32_t* breakAt);
void DefaultLinesBuiltProc(TextDocRecord* doc, TextBlock* block, int32_t* changed, int32_t oldStart, int32_t oldEnd, int32_t kind);
int32_t DefaultParLineProc(TextDocRecord* doc, StyleWalker* walker, int32_t position, int32_t offset, int32_t leftEdge, const uint8_t* text,
                           int32_t count, const int32_t* positions, uint16_t* tabWord);

// bounds.cpp
int32_t DefaultTextScan(TextDocRecord* doc, int32_t* range);

// chars.cpp
uint32_t DefaultCharInfoProc(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t blockStart, int32_t rangeStart,
                             int32_t rangeEnd, int32_t position, uint32_t query);

// fonts.cpp
void DefaultFontInitProc(TextDocRecord* doc, FontRecord* font);
void DefaultStyleInitProc(TextDocRecord* doc, StyleRecord* style, FontRecord* font);
// DrawSegments calls this only when the style run differs from the previous segment's, so what it
// selects and writes to prepared must stay valid for all following segments of that run.
void DefaultStyleSelectProc(TextDocRecord* doc, StyleRecord* style, FontRecord* font, StyleRecord* prepared, int32_t flag);
int32_t DefaultMeasureTextProc(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t count, Fixed justExtra,
                               int32_t* positions, uint16_t* types, int32_t widthMode, int32_t rangeValue, int32_t scaleMode,
                               int32_t direction);
// The text pointer is the start of the whole block and start is an index into it. The bounds in
// item are already scaled and shifted to where the drawing goes, which may be an offscreen band.
// Trailing blanks of a line are normally cut from count beforehand by CountDrawableChars.
void DefaultDrawTextProc(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t start, int32_t count, const LineRecord* item,
                         int32_t justExtra, int32_t drawMode);
// The bottom of item is the baseline, not the bottom of the line: with a line bottom of 60 and a
// descent of 4 it is 56. The tab record is all zero when the segment names no tab stop of the
// paragraph.
void DefaultDrawTabProc(TextDocRecord* doc, StyleWalker* walker, const TabStop* tab, const EngineRect* item);
// The positions array has count + 1 entries, measured from the start of the segment with the
// justification extras added. DrawSegments calls this only while invisibles are shown and the
// document is not printing.
void DefaultDrawInvisiblesProc(TextDocRecord* doc, StyleWalker* walker, const TextBlock* block, const LineRecord* item, const uint8_t* text,
                               int32_t start, int32_t count, const int32_t* positions);

// port.cpp
void DefaultPrepareDrawingProc(TextDocRecord* doc, int32_t verb, EnginePort* port, const EngineColor* color);

// scroll.cpp: (document, reserved, horizontal kind, vertical kind, draw mode)
int32_t DefaultScrollProc(TextDocRecord* doc, int32_t reserved, int32_t hKind, int32_t vKind, int32_t drawMode);
// The RefreshProc installed: redraws the runs of styles that change by themselves.
void RedrawChangingStylesProc(TextDocRecord* doc, int32_t verb);

// docprocs.cpp
void DefaultCaretProc(TextDocRecord* doc, SelectionPoint* point, int32_t verb);
// The highlight is drawn by inverting, so drawing it twice over the same pixels removes it.
// RedrawHighlightOver therefore clips to the rows that were just cleared before it calls this.
void DefaultDrawHighlightProc(TextDocRecord* doc, EngineShape rects);
int32_t DefaultTypeAheadProc(TextDocRecord* doc, int32_t a, int32_t b);
// The page argument is the container index plus one, so container 0 arrives as 1. Verb 0 opens an
// area, 2 erases it, 3 precedes the lines drawn in it and 1 closes. The closing call passes page 0
// and null pointers, so the rectangle must not be read under verb 1; scale is also null in an
// unscaled view.
void DefaultDrawAreaProc(TextDocRecord* doc, int32_t page, const EngineRect* r, const EngineScale* scale, const EnginePoint* offset,
                         int32_t verb, int32_t state);
