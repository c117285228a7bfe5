// Embedded objects: a picture, a metafile, a drawing, a short text or plain
// data carried in the text as the two characters "[" and "]" whose style
// holds the object (embedRef) and its owner's procedure (embedCallback). The
// style's hooks measure, draw, hit-test and count the object; the document
// file keeps one key-20 record per object, matched to the styles by the
// object's number in the file.
//
// Choices of this engine:
// - Object data is always the record's own copy: a metafile's bits (played
//   through the platform's bounded metafile reader when drawn), a bitmap as a
//   packed device-independent bitmap (header, colour table, rows), a
//   polyline or drawing as the caller's bytes. A caller keeps what it gave.
// - A drawing (kind 10) is a list of 16-bit words: the frame's width and
//   height, then commands (1 line, 2 rectangle, 3 filled rectangle with a
//   grey level, 4 polyline, 5 pen width, 0 end) in frame coordinates,
//   scaled into the object's rectangle.
// - Kinds 1, 2 and 6 draw their outlines with the port's pen (rounded
//   rectangle, ellipse-cornered shape, polyline) rather than recording them.
// - The labels of the placeholder kinds are measured, never drawn.
// - An object read from a file whose bytes do not hold together (a bitmap
//   shorter than its rows, a metafile the reader refuses, an inline text
//   without its terminating zero, a data length that differs) is kept with
//   its bytes as they came (so saving writes them back unchanged) and draws
//   as the filled placeholder.
#pragma once

#include <cstdint>
#include <vector>

#include "textengine/engine.h"

enum : uint32_t {
  EMBED_KIND_MASK = 0xFFFF,
  EMBED_OWN_METRICS = 0x10000,
  EMBED_TRAILING_TEXT = 0x20000,
  EMBED_START_ATTACHED = 0x40000,
  EMBED_COPY_DATA = 0x80000,
  EMBED_CLASS_CHOICE = 0x100000,
  EMBED_RANGE_NOTICES = 0x2000000,
  EMBED_TEXT_CLASS = 0x4000000,
};

enum EmbedKind : int32_t {
  EMBED_RECT = 0,
  EMBED_ROUND = 1,
  EMBED_ROUND_RADIUS = 2,
  EMBED_FOREIGN_CONTROL = 4,
  EMBED_BITMAP = 5,
  EMBED_POLYLINE = 6,
  EMBED_FOREIGN_PICTURE = 8,
  EMBED_METAFILE = 9,
  EMBED_DRAWING = 10,
  EMBED_TEXT = 11,
  EMBED_DATA = 12,
  EMBED_OWNER_TEXT = 13,
  EMBED_FOREIGN_META = 15,
};

enum EmbedVerb : int32_t {
  EMBED_VERB_DRAW = 1,
  EMBED_VERB_MEASURED = 2,
  EMBED_VERB_MADE = 3,
  EMBED_VERB_TEXT_LENGTH = 4,
  EMBED_VERB_HIT = 5,
  EMBED_VERB_RANGE = 6,
  EMBED_VERB_RANGE_ATTRIBUTES = 7,
  EMBED_VERB_CLICK = 8,
  EMBED_VERB_MOUSE_DOWN = 9,
  EMBED_VERB_MOUSE_UP = 10,
  EMBED_VERB_DOUBLE_CLICK = 11,
  EMBED_VERB_DISPOSE = 12,
  EMBED_VERB_COPIED = 13,
  EMBED_VERB_SAVE = 14,
  EMBED_VERB_READ = 15,
};

struct EmbedRecord {
  int16_t embedVersion;
  uint32_t embedKind;
  int32_t embedWidth;
  int32_t embedMinWidth;
  int32_t embedHeight;
  int32_t embedDescent;
  int32_t embedAux;
  int32_t embedValue;
  int32_t embedEmptyWidth;
  int32_t embedSpare;  // run time: 1 when the object's bytes are inconsistent
  int16_t embedMargins[4];  // top, bottom, left, right
  MemRef embedData;
  uint8_t embedInline[44];
  uint8_t embedBorder[14];
  StyleRecord* embedOwnerStyle;
  int32_t embedCreateValue;
  int32_t embedSpare2;
  uint32_t embedOwnerValue;
  int32_t embedSavedRef;
  int32_t embedAttachCount;
  // Kept from the file and written back: the picture kinds' extra values
  // (0, 1 16-bit, 2, 3 32-bit, 4, 5 a point), kinds 23 and 24's values (2
  // 32-bit, 0, 1 16-bit) and kind 35's (0, 1, 4, 5 16-bit, 2 32-bit).
  int32_t embedExtra[6];
};

// The owner's procedure: (document, record, kind, verb, owner value,
// parameter, extra). Verb 1: parameter the object's rectangle (EngineRect*,
// device coordinates), extra the device context. Verb 4: parameter the
// length asked for. Verbs 8 to 11: parameter the object's first offset,
// extra the offset after it.
// Verb 14: parameter a byte MemRef to fill.
typedef int32_t (*EmbedCallback)(TextDocRecord* doc, EmbedRecord* record, int32_t kind, int32_t verb, uint32_t ownerValue, intptr_t param,
                                 intptr_t extra);

int32_t DefaultEmbedCallback(TextDocRecord* doc, EmbedRecord* record, int32_t kind, int32_t verb, uint32_t ownerValue, intptr_t param,
                             intptr_t extra);

// The source of a metafile object (kind 9): the metafile's handle, two zero
// words, the height and the width.
struct EmbedMetafileSource {
  void* handle;  // the HMETAFILE
  int32_t zero[2];
  int32_t height, width;
};

// A new object of kind (with flags) from its source data; sizeRect (may be
// null or empty) gives width and height; descent negative is its magnitude,
// else a percentage of the height. Null when the source is refused.
MemRef NewEmbedRecord(MemoryGlobals* mg, uint32_t kind, const void* source, int32_t size, int32_t createValue, int32_t descentValue,
                      bool startAttached, const EngineRect* sizeRect);
// Verb 12 of the callback (null: the default), then the record is freed.
void DisposeEmbedRecord(TextDocRecord* doc, MemRef record, EmbedCallback callback);

bool IsTextEmbedKind(uint32_t kind);
// Installs the object's hooks and fields in a style.
void MakeEmbedStyle(TextDocRecord* doc, StyleRecord* style, MemRef record, EmbedCallback callback, uint32_t ownerValue, int32_t styleValue);
// Inserts the object at offset (-1: the selection, which is deleted first).
// Answers the offset of its first character, or -1.
int32_t InsertEmbed(MemRef doc, MemRef record, int32_t offset, int32_t styleValue, EmbedCallback callback, uint32_t ownerValue,
                    int32_t drawMode);
// The characters of the range (null: the selection) become the object.
int32_t SetEmbedOnSelection(MemRef doc, MemRef record, const int32_t* range, int32_t styleValue, EmbedCallback callback,
                            uint32_t ownerValue, int32_t drawMode);

// The objects of the text in order: offset of the first character, the
// style index and the record.
struct EmbedPlace {
  int32_t offset;
  int32_t end;
  int32_t styleIndex;
  MemRef record;
};
// The record an object's reference holds (null for none).
inline EmbedRecord* EmbedRecordAt(MemRef ref) { return ref ? MemRefAt<EmbedRecord>(ref, 0) : nullptr; }

std::vector<EmbedPlace> ListEmbeds(TextDocRecord* doc, int32_t from, int32_t to);
int32_t CountEmbeds(TextDocRecord* doc, const int32_t* range);
// The object's rectangle in window coordinates (scroll and scale applied).
bool EmbedRectAt(TextDocRecord* doc, const EmbedRecord* record, int32_t offset, EngineRect* out);
// The object under a window point (its ordinal from 1 in the whole text), 0 for none.
int32_t EmbedAtPoint(TextDocRecord* doc, const EnginePoint* window, EmbedPlace* out);

// The 32-bit number of an object in a file: 1 + the index of the first style
// that holds it (0 for none).
int32_t EmbedSaveNumber(TextDocRecord* doc, MemRef record);

// File key 20.
void RegisterEmbedHandler(EngineGlobals* g, EmbedCallback callback, void (*readNotice)(TextDocRecord* doc));
EngineErr WriteEmbeds(MemRef doc, int32_t* position, EngineErr (*write)(void*, int32_t, int32_t*, int32_t*, MemRef), MemRef file);
// After a read: the styles still waiting for an object become plain text,
// and the numbers kept for matching are cleared.
void FinishEmbedsAfterRead(TextDocRecord* doc);
