// Styles, paragraph formats, fonts, their run lists and the style walker.
#pragma once

#include "textengine/engine.h"

// The values are bits, so one CleanUpFormats call can take both kinds.
enum FormatKinds : uint32_t { FORMAT_STYLES = 0x1, FORMAT_PARAGRAPHS = 0x2 };
// These values are handed to the attach hooks to tell why a record is being added.
enum AttachVerb { ATTACH_INSERTION = 7, ATTACH_FORMAT = 9, ATTACH_CREATION = 14 };
// CleanUpFormats passes DETACH_UNUSED to the detach hooks of the records it drops.
enum DetachVerb { DETACH_UNUSED = 10, DETACH_DISPOSE = 11 };

StyleRun* FindRun(MemRef runs, int32_t offset, int32_t* indexOut);  // list left locked
// The list stays locked here too, so each call needs a matching unlock.
StyleRun* FindStyleRun(TextDocRecord* doc, int32_t offset, int32_t* indexOut);
StyleRun* FindParagraphRun(TextDocRecord* doc, int32_t offset, int32_t* indexOut);
int32_t RunIndexAt(MemRef runs, int32_t offset);  // the record index of the run holding offset (nothing left locked)
StyleRecord* LockStyleAt(TextDocRecord* doc, int32_t offset);
ParagraphRecord* LockParagraphAt(TextDocRecord* doc, int32_t offset);
// Leaves the style table locked only when the result is not null.
StyleRecord* LockNamedStyle(TextDocRecord* doc, int16_t id, int32_t* indexOut);
// Returns the index plus one, or 0 when nothing matches, and may negate the id in record.
int32_t FindEqualRecord(MemRef table, void* record, int32_t first, size_t extent, size_t namedIdOffset, size_t recordFlagsOffset);
// Returns -1 for a font without any name.
int32_t AddFontRecord(TextDocRecord* doc, FontRecord* font);
// Returns the index of an equal or new record without counting a use; the caller adds one with
// AddStyleUse if it keeps the index.
int32_t AddStyleRecord(TextDocRecord* doc, TextDocRecord* source, int32_t verb, StyleRecord* style);
int32_t AddParagraphRecord(TextDocRecord* doc, TextDocRecord* source, int32_t verb, ParagraphRecord* par);
void GetRunIndexesAt(TextDocRecord* doc, int32_t offset, int32_t* styleIndex, int32_t* parIndex, bool addReference);
// Takes over one use of each record from the caller, so the indexes must be counted beforehand.
void SetRunIndexesAt(TextDocRecord* doc, int32_t styleIndex, int32_t parIndex, int32_t offset);
void AddStyleUse(TextDocRecord* doc, int32_t styleIndex, int32_t delta);
void AddParagraphUse(TextDocRecord* doc, int32_t parIndex, int32_t delta);
void ResolveNamedStyle(TextDocRecord* doc, const StyleRecord* style, StyleRecord* out, FontRecord* fontOut);
void CleanUpFormats(TextDocRecord* doc, uint32_t kinds);
void UpdateInsertionStyle(TextDocRecord* doc);
// Either pointer may be null: the present insertion style or its font is then kept.
void SetInsertionFormat(TextDocRecord* doc, const StyleRecord* style, const FontRecord* font);
int FontNamesEqual(const FontRecord* a, const FontRecord* b);
int32_t FontNameLength(const uint8_t* name, bool zeroTerminated);
void SetFontFaceName(FontRecord* font, const char* name);  // stores a length-prefixed name
void FillStyleMask(StyleRecord* style, uint8_t byte);
bool IsHiddenStyle(const TextDocRecord* doc, const StyleRecord* style);

// A copy of the record at an index (bounds-checked).
StyleRecord GetStyleRecord(TextDocRecord* doc, int32_t index);
ParagraphRecord GetParagraphRecord(TextDocRecord* doc, int32_t index);
FontRecord GetFontRecord(TextDocRecord* doc, int32_t index);

// Must be paired with CloseStyleWalker, which releases the locks taken here.
void OpenStyleWalker(TextDocRecord* doc, int32_t offset, StyleWalker* walker, bool withParagraphs);
void CloseStyleWalker(StyleWalker* walker);
int MoveStyleWalker(StyleWalker* walker, int32_t distance);
// Returns 1 when the style run or a followed paragraph run changed, otherwise 0.
int SetStyleWalkerOffset(StyleWalker* walker, int32_t offset);
// Returns 0 once no further run starts within the text, which ends a loop over the runs.
int StyleWalkerNextRun(StyleWalker* walker);
int32_t StyleWalkerRunEnd(const StyleWalker* walker);  // offset where the current style run ends

// RAII form of OpenStyleWalker/CloseStyleWalker.
class ScopedStyleWalker {
 public:
  ScopedStyleWalker(TextDocRecord* doc, int32_t offset, bool withParagraphs) { OpenStyleWalker(doc, offset, &m_walker, withParagraphs); }
  ~ScopedStyleWalker() { CloseStyleWalker(&m_walker); }
  // Copying is ruled out because two objects would each release the same locks.
  ScopedStyleWalker(const ScopedStyleWalker&) = delete;
  ScopedStyleWalker& operator=(const ScopedStyleWalker&) = delete;
  StyleWalker* operator->() { return &m_walker; }
  StyleWalker* get() { return &m_walker; }

 private:
  StyleWalker m_walker;
};
