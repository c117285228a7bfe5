// Engine globals: the record every document points to, its start-up and
// shutdown, the special characters, and the trivial hook defaults (those that
// do nothing, return 0 or pass their last argument).
#include "textengine/globals.h"

#include <cstring>

#include "textengine/defaults.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/selection.h"
#include "textengine/fonts.h"
#include "textengine/port.h"

namespace {

// Entry i becomes specialChars[i] in SetUpEngineGlobals. SpecialCharEntry counts from 1, so its
// number n reads element n - 1 here; reordering the table changes what each number returns.
const uint8_t kSpecialDefaults[16] = {'-', '.', 182, 181, 149, 181, 165, 165, '.', 39, 34, 145, 146, 147, 148, 133};

// The platform version word the program runs as (4.0).
constexpr uint32_t ENGINE_PLATFORM_VERSION = 0x0004;

}  // namespace

void NoopLineStartProc(TextDocRecord*, LayoutState*, int32_t) {}
// Returning count unchanged leaves an item whole: DefaultLineBuildProc shortens an item only when
// the answer is above 0 and below the length it passed in.
int32_t PassLineFitProc(TextDocRecord*, LayoutState*, LineRecord*, int32_t, int32_t, int32_t count) { return count; }
// LayoutBlock calls this hook before it takes the block's length, positions and text, so a
// replacement that fills in the block has to finish within the call.
void NoopLoadTextBlockProc(TextDocRecord*, TextBlock*) {}
void NoopScrollingProc(TextDocRecord*, int32_t, int32_t, int32_t) {}
void NoopScrollExposeProc(TextDocRecord*, const EngineRect*, int32_t, int32_t) {}
void NoopDrawPageProc(TextDocRecord*, int32_t, const EngineRect*, const EnginePoint*, int32_t, int32_t, int32_t) {}
void NoopDrawCharsProc(TextDocRecord*, EnginePort*, const EngineRect*, const EnginePoint*, int32_t, int32_t) {}
void NoopNoticeProc(TextDocRecord*, int32_t, int32_t, int32_t) {}
void NoopUndoHook(TextDocRecord*, MemRef, const void*, int32_t) {}

void NoopRunsChangedProc(TextDocRecord*, int32_t, int32_t) {}
void NoopUpdateRangeProc(TextDocRecord*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
// EnterContainer zeroes the page insets before calling this hook, so leaving the array untouched
// means a page without insets.
void NoopPageMarginsProc(TextDocRecord*, int32_t, int32_t*) {}
uint32_t PassCharInfoAdjustProc(TextDocRecord*, const uint8_t*, int32_t, const StyleRecord*, const FontRecord*, uint32_t answer) {
  return answer;
}
int32_t ZeroCharTypeProc(TextDocRecord*, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t ZeroStyleExtraProc1(TextDocRecord*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
void NoopStyleAttachProc(int32_t, TextDocRecord*, TextDocRecord*, int32_t, MemRef, StyleRecord*) {}
void NoopStyleDetachProc(TextDocRecord*, EngineGlobals*, int32_t, MemRef, StyleRecord*) {}
void NoopStyleChangedProc(TextDocRecord*, const StyleRecord*, const StyleRecord*, const StyleRecord*) {}
void NoopStyleSaveProc(TextDocRecord*, StyleRecord*) {}
void NoopStyleRunVisitProc(TextDocRecord*, int32_t, int32_t, const StyleRecord*, const uint8_t*, int32_t, int32_t, int32_t) {}
void NoopStyleRunLeaveProc(TextDocRecord*, int32_t, int32_t, const StyleRecord*, int32_t, int32_t, int32_t) {}
int32_t ZeroStyleQueryProc(TextDocRecord*, const StyleRecord*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
void NoopStyleRunRangeProc(TextDocRecord*, const StyleRecord*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void NoopTextRunDrawnProc(TextDocRecord*, const StyleRecord*, const ParagraphRecord*, const LineRecord*, const uint8_t*, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t, int32_t) {}
void NoopParAttachProc(int32_t, TextDocRecord*, TextDocRecord*, MemRef, ParagraphRecord*) {}
void NoopParDetachProc(TextDocRecord*, int32_t, MemRef, ParagraphRecord*) {}
void NoopParExtraProc(TextDocRecord*, int32_t, int32_t) {}
void NoopEngineReadyProc(void*, int32_t) {}

// The order matters: clearing the record discards whatever the caller stored in it,
// engineReadyProc has to be set before InstallDefaultProcs calls it, and memory has to be set
// before SetUpEngineGlobals allocates.
EngineErr InitTextEngine(EngineGlobals* g, MemoryGlobals* mg) {
  // The zeros also serve as "not allocated" marks, which ShutdownTextEngine tests when setup fails
  // halfway.
  std::memset(static_cast<void*>(g), 0, sizeof(*g));
  g->engineReadyProc = NoopEngineReadyProc;
  g->memory = mg;
  InstallDefaultProcs(g);
  return SetUpEngineGlobals(g);
}

void InstallDefaultProcs(EngineGlobals* g) {
  DocHooks& d = g->docHookDefaults;
  d.LineStartProc = NoopLineStartProc;
  d.LineBuildProc = DefaultLineBuildProc;
  d.LineAlignProc = DefaultLineAlignProc;
  d.LineAcceptProc = DefaultLineAcceptProc;
  d.LineFitProc = PassLineFitProc;
  d.LineBreakProc = DefaultLineBreakProc;
  d.HighlightShapeProc = DefaultHighlightShapeProc;
  d.DrawHighlightProc = DefaultDrawHighlightProc;
  d.LoadTextBlockProc = NoopLoadTextBlockProc;
  d.BlockSplitProc = DefaultBlockSplitProc;
  d.CaretProc = DefaultCaretProc;
  d.RefreshProc = RedrawChangingStylesProc;
  d.HitTestProc = DefaultHitTestProc;
  d.FontInitProc = DefaultFontInitProc;
  d.DrawInvisiblesProc = DefaultDrawInvisiblesProc;
  d.ScrollProc = DefaultScrollProc;
  d.ScrollingProc = NoopScrollingProc;
  d.ScrollExposeProc = NoopScrollExposeProc;
  d.DrawPageProc = NoopDrawPageProc;
  d.DrawCharsProc = NoopDrawCharsProc;
  d.NoticeProc = NoopNoticeProc;
  d.EditNoticeProc = NoopUndoHook;  // the undo hook
  d.TextScanProc = DefaultTextScan;
  d.DrawAreaProc = DefaultDrawAreaProc;
  d.SmartQuoteProc = DefaultSmartQuoteProc;
  // This variable lies outside g, so the assignment is not confined to the record being
  // initialised.
  g_displayDocumentProc = DisplayDocumentDefault;  // draw modes draw from now on
  d.LinesBuiltProc = DefaultLinesBuiltProc;
  d.RunsChangedProc = NoopRunsChangedProc;
  d.UpdateRangeProc = NoopUpdateRangeProc;
  d.PrepareDrawingProc = DefaultPrepareDrawingProc;
  d.PageMarginsProc = NoopPageMarginsProc;
  d.CharInfoAdjustProc = PassCharInfoAdjustProc;
  d.CharTypeProc = ZeroCharTypeProc;
  d.TypeAheadProc = DefaultTypeAheadProc;

  // Layout reaches these hooks through the current style's record, as DefaultLineBreakProc does
  // with CharInfoProc, and not through g.
  StyleHooks& s = g->defaultStyle.styleHooks;
  s.StyleInitProc = DefaultStyleInitProc;
  s.StyleSelectProc = DefaultStyleSelectProc;
  s.MeasureTextProc = DefaultMeasureTextProc;
  s.StyleExtraProc1 = ZeroStyleExtraProc1;
  s.CharInfoProc = DefaultCharInfoProc;
  s.DrawTextProc = DefaultDrawTextProc;
  s.StyleAttachProc = NoopStyleAttachProc;
  s.StyleDetachProc = NoopStyleDetachProc;
  s.StyleChangedProc = NoopStyleChangedProc;
  s.StyleSaveProc = NoopStyleSaveProc;
  s.StyleRunVisitProc = NoopStyleRunVisitProc;
  s.StyleRunLeaveProc = NoopStyleRunLeaveProc;
  s.InsertStyleProc = DefaultInsertionFilter;
  s.StyleQueryProc = ZeroStyleQueryProc;
  s.StyleRunRangeProc = NoopStyleRunRangeProc;

  ParagraphHooks& p = g->defaultParagraph.paragraphHooks;
  p.TextRunDrawnProc = NoopTextRunDrawnProc;
  p.ParLineProc = DefaultParLineProc;
  p.DrawTabProc = DefaultDrawTabProc;
  p.ParAttachProc = NoopParAttachProc;
  p.ParDetachProc = NoopParDetachProc;
  p.ParExtraProc = NoopParExtraProc;

  // The hook tables are complete here, but during InitTextEngine this runs before
  // SetUpEngineGlobals, so a ready hook would still find the special characters, screenDC and
  // defaultFont zeroed.
  g->engineReadyProc(g, 0);
}

// Needs g->memory to be set. The only value returned is 0; a failure inside the framed allocations
// is reported through RaiseError instead.
EngineErr SetUpEngineGlobals(EngineGlobals* g) {
  g->offscreenLimit = 48000;
  g->blockLimit = 4096;
  g->defaultTabSpacing = 24;
  // Layout discards free stretches narrower than this: beside an exclusion, a gap from 100 to 115
  // is dropped, while one from 100 to 116 is kept.
  g->minGapWidth = 16;
  g->paraEndChar = 13;
  g->lineBreakChar = 10;
  g->tabChar = 9;
  g->softHyphenChar = 31;
  g->backspaceChar = 8;
  g->pageBreakChar = 12;
  g->columnBreakChar = 14;
  g->leftArrowChar = 28;
  g->rightArrowChar = 29;
  g->upArrowChar = 30;
  g->downArrowChar = 31;
  g->deleteChar = 127;
  g->escapeChar = 27;
  g->spareChar = 0;
  for (int i = 0; i < 16; i++) SetCharEntry(&g->specialChars[i], kSpecialDefaults[i]);

  g->screenDC = CreateScreenInfoContext();
  InitDefaultFont(g, &g->defaultFont);

  // 12 in 16.16 fixed point: 12 * 65536 = 0xC0000.
  g->defaultStyle.pointSize = 0xC0000;
  g->defaultStyle.backColor = EngineColor{0xFFFF, 0xFFFF, 0xFFFF, 0};
  g->defaultStyle.deviceFont = 0;
  g->defaultStyle.deviceFontSlot = 0;
  // Takes the value set above (24), so the assignment to defaultTabSpacing has to come first.
  g->defaultParagraph.defaultTabSpacing = g->defaultTabSpacing;

  g->defaultBackColor = EngineColor{0xFFFF, 0xFFFF, 0xFFFF, 0};
  g->defaultPageColor = g->defaultBackColor;

  MemoryGlobals* mg = g->memory;
  // Each result is stored in g as soon as it exists, so if a later step fails, ShutdownTextEngine
  // can still find and release the earlier ones.
  EngineErr err = RunFramed(mg, [&] {
    g->windowsVersion = ENGINE_PLATFORM_VERSION;
    g->hasVersion = 1;
    g->deviceFonts = AllocMemRef(mg, sizeof(DeviceFontEntry), 0, 4, true);
    g->positionsBuffer = AllocMemRef(mg, sizeof(int32_t), 0, 128, true);
    InitPort(g, nullptr, nullptr, &g->defaultPort);
  });
  // Cleanup comes before the error is raised. Whatever err holds, the code passed on is
  // ERR_NO_MEMORY.
  if (err) {
    ShutdownTextEngine(g);
    RaiseError(mg, ERR_NO_MEMORY, nullptr);
  }
  g->offscreenState = 0;
  g->scratchShape = NewShape(mg, nullptr);
  return 0;
}

// Copes with a partly set up record by testing handles before releasing them, and clears the ones
// it disposes of directly so that a second call skips them. The record itself and g->memory are
// not freed here.
void ShutdownTextEngine(EngineGlobals* g) {
  ReleaseDeviceFonts(g);
  if (g->screenDC) {
    DeleteScreenInfoContext(g->screenDC);
    g->screenDC = nullptr;
  }
  // savedStates serves as the sign that defaultPort was initialised.
  if (g->defaultPort.savedStates) ReleasePort(g, &g->defaultPort);
  if (g->offscreenSpare) DeleteObject(g->offscreenSpare);
  g->offscreenSpare = nullptr;
  if (g->scratchShape) DisposeMemRef(g->scratchShape);
  g->scratchShape = nullptr;
  if (g->positionsBuffer) DisposeMemRef(g->positionsBuffer);
  g->positionsBuffer = nullptr;
}

// Copies up to length bytes, stopping after a zero byte, and returns the count without that zero.
// A length outside 1 to 3 becomes 3, so target needs room for three bytes then. With bytes {65, 0,
// 0} and length 0, it writes 65 and 0 and returns 1. If no zero is met, the copy is not
// terminated.
int32_t CopyCharEntry(CharEntry* entry, uint8_t* target, int32_t length) {
  if (length <= 0 || length > 3) length = 3;
  // Without a target the entry is written onto itself, which changes nothing and leaves just the
  // count.
  uint8_t* out = target ? target : entry->bytes;
  int32_t copied = 0;
  for (int32_t i = 0; i < length; i++) {
    uint8_t b = entry->bytes[i];
    out[i] = b;
    if (b == 0) break;
    copied++;
  }
  return copied;
}

// A two-byte entry puts its first byte high: 0x81, 0x40 gives 0x8140. Any other length yields the
// first byte alone.
uint16_t CharEntryCode(const CharEntry* e) {
  if (e->length == 2) return static_cast<uint16_t>((e->bytes[0] << 8) | e->bytes[1]);
  return e->bytes[0];
}

// Clearing the unused bytes makes CopyCharEntry stop after the first one. A byte of 0 gives an
// entry whose length is 1 but whose copied count is 0.
void SetCharEntry(CharEntry* e, uint8_t byte) {
  e->length = 1;
  e->bytes[0] = byte;
  e->bytes[1] = 0;
  e->bytes[2] = 0;
}

// Zero or a negative blockLimit falls back to 4096, the same value SetUpEngineGlobals installs.
// The field itself is left unchanged, so code that sizes blocks should call this rather than read
// it.
int32_t EffectiveBlockLimit(const EngineGlobals* g) {
  int32_t limit = g->blockLimit;
  if (limit <= 0) limit = 4096;
  // Layout stores offsets within a block in the 16-bit lineStart, including the block's full
  // length in the terminator record, so a larger block would wrap them.
  if (limit > MAX_BLOCK_CHARS) limit = MAX_BLOCK_CHARS;
  return limit;
}
