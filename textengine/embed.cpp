// Embedded objects: making and freeing them, the hooks of the styles that
// carry them, inserting, finding and placing them, the default owner
// procedure that draws each kind, and their key-20 file records.
#include "textengine/embed.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textengine/defaults.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/fileformat.h"
#include "textengine/formats.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"
#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"
#include "platform/win32/controls/controls.h"

namespace {

// Set at the end of EmbedStyleInit and cleared by MakeEmbedStyle, so a style that has just been
// given an object runs the default style set-up again before its line metrics are replaced.
constexpr uint32_t CLASS_EMBED_METRICS_DONE = 0x100000;
constexpr uint32_t CLASS_RANGE_NOTICES = 0x800;
// Limits object sides both when a record is made and when it is read from a file, and bitmap sides
// in DibHolds, which keeps the sums and scalings below well inside 32 bits.
constexpr int32_t MAX_EMBED_SIDE = 0x4000;
constexpr int32_t MAX_EMBED_DATA = 64 << 20;
constexpr int32_t VERSION_EMBED_BORDERS = 0x1000C;

// Both pointers are shared by the whole process, not held per engine: the last call of
// RegisterEmbedHandler decides for every document read after it.
EmbedCallback g_readCallback = nullptr;
void (*g_readNotice)(TextDocRecord*) = nullptr;

int32_t KindOf(const EmbedRecord* r) { return static_cast<int32_t>(r->embedKind & EMBED_KIND_MASK); }

EmbedCallback CallbackOf(const StyleRecord* s) {
  return s && s->embedCallback ? reinterpret_cast<EmbedCallback>(s->embedCallback) : DefaultEmbedCallback;
}

// Lends the style to the record for the length of one call, so the owner can reach it through
// embedOwnerStyle. The pointer is cleared afterwards because callers such as ApplyObject pass a
// style on their own stack. embedOwnerValue stays behind, and DisposeEmbedRecord passes that last
// value when the record goes.
int32_t CallOwner(TextDocRecord* doc, const StyleRecord* style, EmbedRecord* r, int32_t verb, intptr_t param, intptr_t extra) {
  r->embedOwnerStyle = const_cast<StyleRecord*>(style);
  r->embedOwnerValue = style ? style->embedUserData : 0;
  int32_t answer = CallbackOf(style)(doc, r, KindOf(r), verb, r->embedOwnerValue, param, extra);
  r->embedOwnerStyle = nullptr;
  return answer;
}

// Works on a copy, so no lock on the object's block is held while the bytes are drawn, checked or
// written. An object without data gives an empty vector.
std::vector<uint8_t> DataBytes(const EmbedRecord* r) {
  std::vector<uint8_t> out;
  if (!r->embedData || !*r->embedData) return out;
  int32_t n = GetMemRefByteSize(r->embedData);
  out.resize(static_cast<size_t>(std::max(0, n)));
  if (n > 0) {
    std::memcpy(out.data(), LockMemRef(r->embedData), static_cast<size_t>(n));
    UnlockMemRef(r->embedData);
  }
  return out;
}

// The new block belongs to the caller, normally by being stored in embedData. With n of 0 it is an
// empty block, not a null reference.
MemRef BytesRef(MemoryGlobals* mg, const void* bytes, int32_t n) {
  MemRef ref = AllocMemRef(mg, 1, n, 0, true);
  if (n > 0 && bytes) {
    std::memcpy(LockMemRef(ref), bytes, static_cast<size_t>(n));
    UnlockMemRef(ref);
  }
  return ref;
}

// A packed device-independent bitmap whose header, colour table and rows lie
// inside n bytes; the rows' offset out.
bool DibHolds(const uint8_t* p, int64_t n, int64_t* bitsAt) {
  if (!p || n < static_cast<int64_t>(sizeof(BITMAPINFOHEADER))) return false;
  BITMAPINFOHEADER h;
  // The header is copied out because p is a plain byte pointer with no promise of alignment.
  std::memcpy(&h, p, sizeof(h));
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > MAX_EMBED_SIDE || h.biHeight == 0 ||
      h.biHeight > MAX_EMBED_SIDE || h.biHeight < -MAX_EMBED_SIDE || h.biPlanes != 1 || h.biCompression != BI_RGB)
    return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // A count of 0 stands for the full table of the depth, so 4 bits per pixel gives 16 entries. The
  // value is widened to 64 bits, so a huge count stays positive and fails the 256 limit on the
  // next line.
  int64_t colours = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1 << bpp)) : 0;
  if (colours > 256) return false;
  // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes a row.
  int64_t stride = ((static_cast<int64_t>(h.biWidth) * bpp + 31) / 32) * 4;
  // A negative height marks a bitmap stored from the top row down; the number of rows is its
  // absolute value.
  int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  int64_t at = sizeof(BITMAPINFOHEADER) + colours * 4;
  if (at + stride * rows > n) return false;
  *bitsAt = at;
  return true;
}

// A drawing list (kind 10): 16-bit words, the frame's width and height, then
// commands until 0 or the end: 1 line (x1 y1 x2 y2), 2 rectangle outline
// (l t r b), 3 filled rectangle (l t r b grey), 4 polyline (n, n points),
// 5 pen width (w). Coordinates are the frame's, scaled into the object's
// rectangle. Answers false for a list that ends inside a command or holds
// an unknown one; visit is called for each command read.
struct DrawingCommand {
  int op;
  // For a polyline the first entry is the point count and the coordinates start at index 1; the
  // other commands start with their first operand.
  std::vector<int32_t> args;
};
// visit runs as the list is read, so commands ahead of a broken one have been visited by the time
// false comes back. A caller that must not act on half a list collects first, as DrawDrawing does.
// On success both frame sides are above 0 and can be divided by.
template <typename Visit>
bool WalkDrawing(const std::vector<uint8_t>& data, int32_t* frameW, int32_t* frameH, Visit visit) {
  const size_t words = data.size() / 2;
  auto word = [&](size_t i) {
    int16_t w;
    std::memcpy(&w, data.data() + 2 * i, 2);
    return static_cast<int32_t>(w);
  };
  if (data.size() % 2 || words < 2) return false;
  *frameW = word(0), *frameH = word(1);
  if (*frameW <= 0 || *frameH <= 0) return false;
  size_t i = 2;
  while (i < words) {
    const int op = word(i++);
    if (op == 0) return true;
    size_t n;
    switch (op) {
      case 1:
      case 2: n = 4; break;
      case 3: n = 5; break;
      case 4:
        // The point count has to be inside the list before it can be read; the general length test
        // below comes too late for it.
        if (i >= words) return false;
        // The count word itself is one of the arguments: 3 points make 3 * 2 + 1 = 7 words. A
        // negative count is taken as 0 and leaves just the count word.
        n = static_cast<size_t>(std::max(0, word(i))) * 2 + 1;
        break;
      case 5: n = 1; break;
      default: return false;
    }
    if (i + n > words) return false;
    DrawingCommand c{op, {}};
    for (size_t k = 0; k < n; k++) c.args.push_back(word(i + k));
    visit(c);
    i += n;
  }
  return true;
}

// Whether the object's bytes hold together for its kind.
bool ObjectHolds(const EmbedRecord* r, const std::vector<uint8_t>& data) {
  // The answer decides embedSpare when a record is read: an object that fails here is kept but
  // shown as a placeholder.
  switch (KindOf(r)) {
    case EMBED_BITMAP: {
      int64_t at;
      return DibHolds(data.data(), static_cast<int64_t>(data.size()), &at);
    }
    case EMBED_METAFILE: {
      if (data.empty()) return false;
      // Windows is asked to build a metafile from the bits as the test; the handle is needed for
      // nothing else and is deleted at once.
      HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(data.size()), data.data());
      if (!mf) return false;
      DeleteMetaFile(mf);
      return true;
    }
    // A point is two 16-bit values, 4 bytes, and a line needs at least two points.
    case EMBED_POLYLINE: return data.size() >= 8 && data.size() % 4 == 0;
    case EMBED_DRAWING: {
      int32_t w, h;
      return WalkDrawing(data, &w, &h, [](const DrawingCommand&) {});
    }
    case EMBED_TEXT:
    case EMBED_OWNER_TEXT:
    case 28:
    case 29:
      // Short text lives in the inline array and must have its terminating zero there; longer text
      // must end with the zero in its block.
      if (data.empty()) return std::memchr(r->embedInline, 0, sizeof(r->embedInline)) != nullptr;
      return data.back() == 0;
    // embedValue holds the byte count given when the object was made, so a block of another length
    // has lost or gained data.
    case EMBED_DATA: return static_cast<int64_t>(data.size()) == r->embedValue;
    default: return true;
  }
}

}  // namespace

bool IsTextEmbedKind(uint32_t kind) {
  // The kind shares its word with flag bits, so they are masked off before comparing.
  int32_t k = static_cast<int32_t>(kind & EMBED_KIND_MASK);
  return k == EMBED_TEXT || k == EMBED_OWNER_TEXT;
}

// ---------------------------------------------------------------------------
// Making and freeing

MemRef NewEmbedRecord(MemoryGlobals* mg, uint32_t kind, const void* source, int32_t size, int32_t createValue, int32_t descentValue,
                      bool startAttached, const EngineRect* sizeRect) {
  MemRef ref = nullptr;
  // An error raised inside the frame ends the lambda early. ref is declared outside it so that a
  // half-built record can still be found and freed below.
  EngineErr err = RunFramed(mg, [&] {
    ref = AllocMemRef(mg, sizeof(EmbedRecord), 1, 0, true);
    EmbedRecord* r = EmbedRecordAt(ref);
    // The same version number WriteEmbeds puts in the file and ReadEmbedRecord expects from files
    // that carry one.
    r->embedVersion = 3;
    r->embedKind = kind;
    r->embedCreateValue = createValue;
    // A first setting: several kinds below replace it, text with its length, metafiles with an
    // origin and kind 2 possibly with a default.
    r->embedValue = size;
    // The starting count of 1 stands for the caller. Styles add their own on top, so the record
    // outlives the last of them instead of being disposed in EmbedDetach.
    if (startAttached) r->embedAttachCount = 1, r->embedKind |= EMBED_START_ATTACHED;
    const int32_t k = static_cast<int32_t>(kind & EMBED_KIND_MASK);
    const uint8_t* src = static_cast<const uint8_t*>(source);
    switch (k) {
      case 0:
      case 1:
      case 2:
      case 14:
        // Sixteen bytes are read whatever size says, so the source of these kinds must be at least
        // that long.
        if (src) std::memcpy(r->embedInline, src, 16);
        // The upper 16 bits must not be zero for this kind. A value of 5 has an upper half of 0
        // and becomes 16 << 16, which drops the 5 as well.
        if (k == 2 && !(r->embedValue >> 16)) r->embedValue = 16 << 16;
        break;
      case EMBED_BITMAP: {
        int64_t at;
        // A bitmap that does not hold together still yields a record, just without data;
        // DrawBitmap then draws the placeholder for it.
        if (!DibHolds(src, size, &at)) break;
        r->embedData = BytesRef(mg, src, size);
        break;
      }
      case EMBED_METAFILE: {
        // The source is the small record: the handle, two zero words, the
        // height and the width.
        HMETAFILE mf = source ? static_cast<HMETAFILE>(static_cast<const EmbedMetafileSource*>(source)->handle) : nullptr;
        // The first call asks for the size alone. It is 0 for a missing or unusable handle, and
        // the record then stays without data.
        UINT n = mf ? GetMetaFileBitsEx(mf, 0, nullptr) : 0;
        if (n == 0 || n > static_cast<UINT>(MAX_EMBED_DATA)) break;
        std::vector<uint8_t> bits(n);
        GetMetaFileBitsEx(mf, n, bits.data());
        r->embedData = BytesRef(mg, bits.data(), static_cast<int32_t>(n));
        r->embedValue = 0;  // the origin: the metafile's own (0, 0)
        break;
      }
      case EMBED_TEXT:
      case EMBED_OWNER_TEXT:
      case 28:
      case 29: {
        const char* text = static_cast<const char*>(source);
        int32_t n = text ? static_cast<int32_t>(strnlen(text, MAX_EMBED_DATA)) : 0;
        // For this kind a size of 0 or more shortens the text; a negative one takes the text up to
        // its terminator.
        if (k == EMBED_OWNER_TEXT && size >= 0) n = std::min(n, size);
        // Text goes inline when it and its terminator leave at least one more byte of the array
        // free. A null source has n of 0 and so lands here, which keeps the copy in the other
        // branch away from a null pointer.
        if (n + 1 <= static_cast<int32_t>(sizeof(r->embedInline)) - 1) {
          if (n) std::memcpy(r->embedInline, text, static_cast<size_t>(n));
          r->embedInline[n] = 0;
        } else {
          // One byte more than the text is allocated and n bytes are copied, so the terminator
          // depends on the block coming back zeroed.
          r->embedData = AllocMemRef(mg, 1, n + 1, 0, true);
          std::memcpy(LockMemRef(r->embedData), text, static_cast<size_t>(n));
          UnlockMemRef(r->embedData);
        }
        r->embedValue = n;
        break;
      }
      case EMBED_DATA:
      case EMBED_POLYLINE:
      case EMBED_DRAWING:
      case EMBED_FOREIGN_PICTURE:
      case 20:
      case EMBED_FOREIGN_META:
      case 16:
      case 17:
        if (src && size > 0 && size <= MAX_EMBED_DATA) r->embedData = BytesRef(mg, src, size);
        r->embedValue = src ? size : 0;
        break;
      case 23:
      case 24:
      case 25:
      // With this flag EmbedStyleInit leaves the ascent and descent of the default set-up alone
      // instead of deriving them from the object's height.
      case 26: r->embedKind |= EMBED_OWN_METRICS; break;
      default: break;
    }
    // An empty or inverted rectangle is ignored as a missing one is, and the record keeps its
    // initial size and margins.
    if (sizeRect && sizeRect->bottom > sizeRect->top && sizeRect->right > sizeRect->left) {
      r->embedWidth = sizeRect->right - sizeRect->left;
      r->embedHeight = sizeRect->bottom - sizeRect->top;
      // A negative descentValue is a distance, so -6 puts 6 units below the baseline. Otherwise it
      // is a percentage of the height, limited to 0 to 100 and rounded to the nearest unit: 25
      // with a height of 40 gives 10.
      r->embedDescent = descentValue < 0 ? -descentValue
                                         : FixedWhole(FixedMul(FixedRatio(static_cast<int16_t>(std::clamp(descentValue, 0, 100)), 100),
                                                               r->embedHeight << 16) + 0x8000);
      for (int16_t& m : r->embedMargins) m = 1;
    }
    r->embedWidth = std::clamp(r->embedWidth, 0, MAX_EMBED_SIDE);
    r->embedHeight = std::clamp(r->embedHeight, 0, MAX_EMBED_SIDE);
    // Done after the height is limited, because the height is the upper bound here. It keeps the
    // part above the baseline from going negative.
    r->embedDescent = std::clamp(r->embedDescent, 0, r->embedHeight);
  });
  if (err) {
    if (ref) {
      // The data block has to go first, as the reference to it is inside the record.
      EmbedRecord* r = EmbedRecordAt(ref);
      if (r) DisposeMemRefIfAny(r->embedData);
      DisposeMemRef(ref);
    }
    return nullptr;
  }
  return ref;
}

// Frees the record's own block; its data block is left to the procedure that answers the dispose
// verb, as DefaultEmbedCallback does. A custom procedure must free the data itself or pass the
// verb on. The call does not go through CallOwner, so embedOwnerStyle is null during it.
void DisposeEmbedRecord(TextDocRecord* doc, MemRef ref, EmbedCallback callback) {
  EmbedRecord* r = EmbedRecordAt(ref);
  if (!r) return;
  (callback ? callback : DefaultEmbedCallback)(doc, r, KindOf(r), EMBED_VERB_DISPOSE, r->embedOwnerValue, 0, 0);
  DisposeMemRef(ref);
}

// ---------------------------------------------------------------------------
// The hooks of a carrying style

namespace {

void EmbedStyleInit(TextDocRecord* doc, StyleRecord* style, FontRecord* font) {
  EmbedRecord* r = EmbedRecordAt(style->embedRef);
  // Comes before the object's metrics because it would overwrite them and because leading is used
  // below. Once done it is skipped, unless the style has no device font.
  if (!(style->classFlags & CLASS_EMBED_METRICS_DONE) || style->deviceFont == 0) DefaultStyleInitProc(doc, style, font);
  if (r && !(r->embedKind & EMBED_OWN_METRICS) && !IsTextEmbedKind(r->embedKind)) {
    // The line is made tall enough for the object and its margins. With height 40, descent 10,
    // margins of 1 and leading 2 the ascent is 1 + 40 - 10 = 31 and the descent 1 + 10 - 2 = 9;
    // together with the leading that is 42, the height plus both margins.
    style->ascent = static_cast<int16_t>(std::clamp(r->embedMargins[0] + r->embedHeight - r->embedDescent, 0, 0x7FFF));
    style->descent = static_cast<int16_t>(std::clamp(r->embedMargins[1] + r->embedDescent - style->leading, 0, 0x7FFF));
  }
  style->classFlags |= CLASS_EMBED_METRICS_DONE;
}

// The text a text object shows.
std::string ObjectText(TextDocRecord* doc, const StyleRecord* style, EmbedRecord* r) {
  std::string s;
  // A data block takes precedence over the inline bytes. In both cases the text ends at the first
  // zero or at the end of the storage, whichever comes first.
  if (r->embedData && *r->embedData) {
    std::vector<uint8_t> d = DataBytes(r);
    s.assign(reinterpret_cast<const char*>(d.data()), strnlen(reinterpret_cast<const char*>(d.data()), d.size()));
  } else {
    s.assign(reinterpret_cast<const char*>(r->embedInline), strnlen(reinterpret_cast<const char*>(r->embedInline), sizeof(r->embedInline)));
  }
  // The owner may show less of the text but not more: an answer that is negative or not below the
  // present length changes nothing. DefaultEmbedCallback answers with the full length.
  if (KindOf(r) == EMBED_OWNER_TEXT) {
    int32_t n = CallOwner(doc, style, r, EMBED_VERB_TEXT_LENGTH, static_cast<intptr_t>(s.size()), 0);
    if (n >= 0 && static_cast<size_t>(n) < s.size()) s.resize(static_cast<size_t>(n));
  }
  return s;
}

int32_t EmbedMeasure(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t count, Fixed justExtra, int32_t* positions,
                     uint16_t* types, int32_t widthMode, int32_t rangeValue, int32_t scaleMode, int32_t direction) {
  // Measuring also maintains embedWidth, which EmbedDraw, EmbedRectAt and through it EmbedQuery
  // use, so a text object has to be measured before it can be placed correctly.
  EmbedRecord* r = EmbedRecordAt(w->curStyle->embedRef);
  if (!r || count <= 0)
    return DefaultMeasureTextProc(doc, w, text, count, justExtra, positions, types, widthMode, rangeValue, scaleMode, direction);
  // The width of a text object is that of the text it shows, not of the characters that carry it
  // in the document, and is worked out afresh here because the owner can change the length.
  if (IsTextEmbedKind(r->embedKind) && !r->embedSpare) {
    std::string s = ObjectText(doc, w->curStyle, r);
    std::vector<int32_t> pos(s.size() + 1, 0);
    int32_t width = s.empty() ? 0
                              : DefaultMeasureTextProc(doc, w, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()),
                                                       0, pos.data(), nullptr, 0, 0, 0, 0);
    r->embedWidth = s.empty() ? r->embedEmptyWidth : width;
  }
  CallOwner(doc, w->curStyle, r, EMBED_VERB_MEASURED, 0, 0);
  // Read after the owner was called, so a width the owner sets in answer to the measured verb
  // already counts.
  int32_t width = std::max(r->embedWidth, r->embedMinWidth);
  const int32_t total = std::max(0, r->embedMargins[2] + r->embedMargins[3] + width);
  // The object's width spread over its characters: "[" takes the first
  // share, every other character the same, the last the rest.
  int64_t running = widthMode == 2 ? 0 : positions[0];
  for (int32_t i = 0; i < count; i++) {
    // Halving loses a unit when total is odd, and the closing bracket picks it up: a total of 33
    // gives "[" 16 and "]" 17.
    int32_t share = text[i] == ']' ? total - (total / 2) * 1 : total / 2;
    if (count == 1) share = text[0] == ']' ? total - total / 2 : total / 2;
    // Mode 2 wants the width of each character. The other modes want running edges: positions[0]
    // is the caller's start, and the array must have room for count + 1 entries.
    if (widthMode == 2)
      positions[i] = share;
    else
      positions[i + 1] = static_cast<int32_t>(running += share);
  }
  if (types) std::fill(types, types + count, 0);
  // Outside mode 2 the answer is the right edge, so it includes the start value the caller put in
  // positions[0].
  return static_cast<int32_t>(widthMode == 2 ? total : running);
}

uint32_t EmbedCharInfo(TextDocRecord*, StyleWalker*, const uint8_t* text, int32_t, int32_t, int32_t, int32_t position, uint32_t query) {
  // query is a mask, and the caller gets the bits it asked for. Bit 0x1000, for example, is set at
  // a closing bracket and clear at other characters.
  return (text[position] == ']' ? 0x1036u : 0x806u) & query;
}

void EmbedDraw(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t start, int32_t count, const LineRecord* item,
               int32_t justExtra, int32_t drawMode) {
  StyleRecord* style = w->curStyle;
  EmbedRecord* r = EmbedRecordAt(style->embedRef);
  if (!r || count <= 0) return;
  // A redrawn piece may start at the object's second character: the object
  // is placed from where its first character starts all the same.
  const int32_t total = std::max(0, r->embedMargins[2] + r->embedMargins[3] + std::max(r->embedWidth, r->embedMinWidth));
  // Has to match the share EmbedMeasure gave the opening bracket. With a total of 33, a piece
  // starting at "]" begins 16 units into the object, so the object is placed 16 units further
  // left.
  const int32_t back = text[start] == ']' ? total / 2 : 0;
  if (IsTextEmbedKind(r->embedKind) && !r->embedSpare) {
    if (back) return;  // a text object is drawn with its first character
    std::string s = ObjectText(doc, style, r);
    if (s.empty()) return;
    // The item is copied because the margin shift and the cleared flag are meant for this one call
    // and must not reach the caller's line.
    LineRecord moved = *item;
    moved.lineBounds.left += r->embedMargins[2];
    moved.lineFlags &= static_cast<uint16_t>(~LINE_AFTER_TAB);
    DefaultDrawTextProc(doc, w, reinterpret_cast<const uint8_t*>(s.data()), 0, static_cast<int32_t>(s.size()), &moved, justExtra, drawMode);
    return;
  }
  // The object hangs on the line's baseline. With a line bottom of 100 and a line descent of 12
  // the baseline is 88; a descent of 10 and a height of 40 then give a box from 58 to 98.
  const int32_t baseline = item->lineBounds.bottom - item->lineDescent;
  EngineRect box{};
  box.left = item->lineBounds.left - back + r->embedMargins[2];
  box.right = box.left + std::max(r->embedWidth, r->embedMinWidth);
  box.bottom = baseline + r->embedDescent;
  box.top = box.bottom - r->embedHeight;
  EnginePort* port = doc->globals->currentPort ? doc->globals->currentPort : &doc->port;
  HDC dc = GetPortDC(port);
  // param points at the box on this stack, so the owner may use it during the call but must not
  // keep it.
  if (dc) CallOwner(doc, style, r, EMBED_VERB_DRAW, reinterpret_cast<intptr_t>(&box), reinterpret_cast<intptr_t>(dc));
  ReleasePortDC(port);
}

void EmbedAttach(int32_t verb, TextDocRecord* source, TextDocRecord* doc, int32_t, MemRef, StyleRecord* style) {
  EmbedRecord* r = EmbedRecordAt(style->embedRef);
  if (!r) return;
  // Verb 8 keeps the id the style already has; other attachments draw a new one from the
  // document's counter.
  if (verb != 8) style->embedId = ++doc->embedCounter;
  // Within one document, or without the copy flag, styles share a record and the attach count
  // tracks them. Across documents a flagged object needs a record of its own, allocated from the
  // receiving document's memory.
  if ((r->embedKind & EMBED_COPY_DATA) && source && source != doc) {
    // The copy in another document owns its own data.
    MemRef copy = AllocMemRef(doc->globals->memory, sizeof(EmbedRecord), 1, 0, true);
    EmbedRecord* c = EmbedRecordAt(copy);
    *c = *r;
    // The plain copy above took over the source's count and data reference. Both are reset before
    // anything else can fail, so the two records do not end up owning one block and the copy
    // starts without users.
    c->embedAttachCount = 0;
    c->embedData = nullptr;
    if (r->embedData && *r->embedData) {
      std::vector<uint8_t> bytes = DataBytes(r);
      c->embedData = BytesRef(doc->globals->memory, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    r->embedSavedRef = 0;
    style->embedRef = copy;
    r = c;
    // The style already points at the copy, so the owner sees the new record and can duplicate
    // whatever it keeps for the object.
    CallOwner(doc, style, r, EMBED_VERB_COPIED, 0, 0);
  }
  // r is the copy if one was made, so the source record's count does not change in that case.
  r->embedAttachCount++;
}

void EmbedDetach(TextDocRecord* doc, EngineGlobals*, int32_t, MemRef, StyleRecord* style) {
  EmbedRecord* r = EmbedRecordAt(style->embedRef);
  if (!r) return;
  MemRef ref = style->embedRef;
  // The style lets go of the record first, so that no reference to it remains in this style when
  // the record is disposed. The last style to detach supplies the procedure that is told.
  style->embedRef = nullptr;
  if (--r->embedAttachCount > 0) return;
  DisposeEmbedRecord(doc, ref, CallbackOf(style));
}

// A click on the object or a step of the drag it started. a: the phase (0
// press, 1 move, 2 release); b, c: the window point (h, v); d: 1 for a plain
// and 2 for a double click (anything else is neither); e, f: the object's
// first offset and the offset after it. The owner's answer flags both
// selection points as held by the object (0x20) or clears the flag.
int32_t EmbedQuery(TextDocRecord* doc, const StyleRecord* style, int32_t phase, int32_t h, int32_t v, int32_t clicks, int32_t from,
                   int32_t to, int32_t) {
  EmbedRecord* r = EmbedRecordAt(style->embedRef);
  if (!r) return 0;
  // The position matters just for the press. Moves and the release go to the owner even outside
  // the rectangle, so a drag that leaves the object is still finished.
  if (phase == 0) {
    EngineRect box;
    if (clicks != 1 && clicks != 2) return 0;
    if (!EmbedRectAt(doc, r, from, &box) || v < box.top || v >= box.bottom || h < box.left || h >= box.right) return 0;
  }
  const int32_t verb = clicks == 2 && phase == 0 ? EMBED_VERB_DOUBLE_CLICK
                       : phase == 0              ? EMBED_VERB_CLICK
                       : phase == 1              ? EMBED_VERB_MOUSE_DOWN
                                                 : EMBED_VERB_MOUSE_UP;
  const int32_t answer = CallOwner(doc, style, r, verb, from, to);
  // The points are fetched after the owner's answer because the owner may have changed the
  // selection, as DefaultEmbedCallback does on a click; points read earlier would undo that when
  // put back.
  std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
  for (SelectionPoint& p : pts) {
    if (answer)
      p.flags |= POINT_ON_EMBED;
    else
      p.flags &= ~POINT_ON_EMBED;
  }
  PutSelectionPoints(doc, pts, doc->selectionCount);
  return answer;
}

// A range notice for the runs of an object that asked for them: verb 7 while
// the document attributes hold 0x30000, else verb 6; the run's part of the
// range goes with it (param its start, extra its end).
void EmbedRangeNotice(TextDocRecord* doc, const StyleRecord* style, int32_t start, int32_t end, int32_t, int32_t, int32_t) {
  EmbedRecord* r = EmbedRecordAt(style->embedRef);
  if (!r || !(r->embedKind & EMBED_RANGE_NOTICES)) return;
  CallOwner(doc, style, r, (doc->attributes & 0x30000) ? EMBED_VERB_RANGE_ATTRIBUTES : EMBED_VERB_RANGE, start, end);
}

// Typed text never continues an object.
int32_t EmbedInsertFilter(TextDocRecord* doc, StyleRecord* copy, int32_t) {
  // Turns the copy into an ordinary text style: with the object's hooks left in, new characters
  // would be measured and drawn as the object. The record's attach count is not touched here.
  copy->extraCharBytes = 0;
  copy->embedRef = nullptr;
  copy->embedCallback = nullptr;
  copy->styleItems[ITEM_NAMED_STYLE] = 0;
  copy->embedType = 0;
  copy->embedId = 0;
  copy->embedUserData = 0;
  copy->classFlags = 0;
  copy->styleHooks = doc->globals->defaultStyle.styleHooks;
  return 1;
}

}  // namespace

void MakeEmbedStyle(TextDocRecord* doc, StyleRecord* style, MemRef record, EmbedCallback callback, uint32_t ownerValue, int32_t styleValue) {
  // The record is used without a check, so callers have to make sure the reference is good, as
  // InsertEmbed and SetEmbedOnSelection do.
  EmbedRecord* r = EmbedRecordAt(record);
  StyleHooks& h = style->styleHooks;
  // Starting from the default hooks drops any left from an earlier use of the style and gives
  // plain behaviour wherever no object hook is set below.
  h = doc->globals->defaultStyle.styleHooks;
  h.StyleInitProc = EmbedStyleInit;
  h.MeasureTextProc = EmbedMeasure;
  // Text kinds keep the default hook, so their characters are classed like ordinary text.
  if (!IsTextEmbedKind(r->embedKind)) h.CharInfoProc = EmbedCharInfo;
  h.DrawTextProc = EmbedDraw;
  h.StyleAttachProc = EmbedAttach;
  h.StyleDetachProc = EmbedDetach;
  h.InsertStyleProc = EmbedInsertFilter;
  h.StyleQueryProc = EmbedQuery;
  if (r->embedKind & EMBED_RANGE_NOTICES) h.StyleRunRangeProc = EmbedRangeNotice;
  style->embedCallback = reinterpret_cast<void*>(callback ? callback : DefaultEmbedCallback);
  // Storing the reference does not count as a use. The count is raised by EmbedAttach when the
  // style is added, or by ReadEmbedRecord itself.
  style->embedRef = record;
  style->embedType = static_cast<uint32_t>(r->embedCreateValue);
  style->embedUserData = ownerValue;
  style->styleItems[ITEM_NAMED_STYLE] = static_cast<int16_t>(styleValue);
  style->extraCharBytes = IsTextEmbedKind(r->embedKind) ? 0 : 1;
  style->classFlags &= ~CLASS_EMBED_METRICS_DONE;
  if (r->embedKind & EMBED_RANGE_NOTICES) style->classFlags |= CLASS_RANGE_NOTICES;
  // Objects other than text get class 0x200C. A text object gets a class only when its kind asks
  // for a choice, 0x200A or 0x200C; otherwise it keeps the flags of the style it was made from.
  if (!IsTextEmbedKind(r->embedKind) || (r->embedKind & EMBED_CLASS_CHOICE))
    style->classFlags |= (IsTextEmbedKind(r->embedKind) && (r->embedKind & EMBED_TEXT_CLASS)) ? 0x200A : 0x200C;
}

// ---------------------------------------------------------------------------
// Inserting

namespace {

int32_t ApplyObject(TextDocRecord* d, MemRef record, int32_t from, int32_t to, int32_t styleValue, EmbedCallback callback,
                    uint32_t ownerValue) {
  // Built on the style in force at the first character, so the object takes over its font and
  // other settings. The use count and record flags belong to that other record and are cleared.
  StyleRecord style = GetStyleRecord(d, RunIndexAt(d->styleRuns, from));
  style.useCount = 0;
  style.recordFlags = 0;
  MakeEmbedStyle(d, &style, record, callback, ownerValue, styleValue);
  EmbedRecord* r = EmbedRecordAt(record);
  // The record starts attached only when the caller asked; the style added
  // below attaches it once more.
  CallOwner(d, &style, r, EMBED_VERB_MADE, 0, 0);
  int32_t index = AddStyleRecord(d, d, ATTACH_FORMAT, &style);
  // index is valid for the style list as it stands now, so it is applied before the clean-up and
  // not used after it.
  ApplyStyleToRange(d, from, to, index);
  CleanUpFormats(d, FORMAT_STYLES);
  UpdateInsertionStyle(d);
  return from;
}

}  // namespace

int32_t InsertEmbed(MemRef docRef, MemRef record, int32_t offset, int32_t styleValue, EmbedCallback callback, uint32_t ownerValue,
                    int32_t drawMode) {
  if (!EmbedRecordAt(record)) return -1;
  int32_t at;
  {
    DocLock doc(docRef);
    TextDocRecord* d = doc.get();
    // A negative offset leaves the selection as it is, so the object replaces the selected text or
    // goes in at the caret.
    if (offset >= 0) SetSelectionRange(d, ClampTextOffset(d, offset), ClampTextOffset(d, offset));
  }
  static const uint8_t brackets[2] = {'[', ']'};
  {
    DocLock doc(docRef);
    // The place is noted before inserting, since the insertion replaces the selection and moves
    // the caret. With a selection from 10 to 15 the object goes to 10.
    at = GetCaretOffset(doc.get());
    if (doc->selectionCount) {
      int32_t a, b;
      GetSelectionRange(doc.get(), &a, &b);
      at = a;
    }
  }
  // The scopes above have released their locks by now; InsertText takes the document by reference,
  // and the document is locked afresh once it returns.
  InsertText(docRef, brackets, 2, -1, INSERT_HOST, 0, 0);
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  ApplyObject(d, record, at, at + 2, styleValue, callback, ownerValue);
  // Puts the insertion point behind the closing bracket, outside the object.
  SetSelectionRange(d, at + 2, at + 2);
  MarkLinesChanged(d, FindTextBlockIndex(d, at), at, 2);
  (void)drawMode;  // the caller draws
  return at;
}

int32_t SetEmbedOnSelection(MemRef docRef, MemRef record, const int32_t* range, int32_t styleValue, EmbedCallback callback,
                            uint32_t ownerValue, int32_t) {
  // Unlike InsertEmbed this adds no characters: those already in the range become the carrier of
  // the object.
  if (!EmbedRecordAt(record)) return -1;
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  int32_t a, b;
  if (range)
    a = ClampTextOffset(d, range[0]), b = ClampTextOffset(d, range[1]);
  else
    GetSelectionRange(d, &a, &b);
  if (a > b) std::swap(a, b);
  // An object needs at least one character to carry its style, so an empty range is refused.
  if (a == b) return -1;
  ApplyObject(d, record, a, b, styleValue, callback, ownerValue);
  MarkLinesChanged(d, FindTextBlockIndex(d, a), a, b - a);
  return a;
}

// ---------------------------------------------------------------------------
// Finding and placing

std::vector<EmbedPlace> ListEmbeds(TextDocRecord* d, int32_t from, int32_t to) {
  std::vector<EmbedPlace> out;
  int32_t n = GetMemRefSize(d->styleRuns);
  std::vector<StyleRun> runs(static_cast<size_t>(std::max(0, n)));
  for (int32_t i = 0; i < n; i++) GetMemRefElement(d->styleRuns, i, &runs[static_cast<size_t>(i)]);
  // The last entry of the run list serves as the end of the run before it and is not a run of its
  // own, hence i + 1 < n.
  for (int32_t i = 0; i + 1 < n; i++) {
    int32_t a = runs[static_cast<size_t>(i)].offset, b = std::min(runs[static_cast<size_t>(i + 1)].offset, d->textLength);
    if (b <= a || b <= from || a >= to) continue;
    StyleRecord s = GetStyleRecord(d, runs[static_cast<size_t>(i)].index);
    if (!s.embedRef) continue;
    // One object per "[": a run may hold several copies of one object.
    std::vector<uint8_t> text(static_cast<size_t>(b - a));
    GetTextChars(d, a, b - a, text.data());
    bool any = false;
    // A run at offset 10 holding "[][]" gives two places, 10 to 12 and 12 to 14. A text object has
    // no need of brackets, so the start of its run also opens a place.
    for (int32_t k = 0; k < b - a; k++)
      if (text[static_cast<size_t>(k)] == '[' || (IsTextEmbedKind(EmbedRecordAt(s.embedRef)->embedKind) && k == 0)) {
        int32_t end = k + 1;
        while (end < b - a && text[static_cast<size_t>(end - 1)] != ']') end++;
        // An object belongs to the range when its first character does, so one that merely reaches
        // into the range from before is left out.
        if (a + k >= from && a + k < to) out.push_back(EmbedPlace{a + k, a + end, runs[static_cast<size_t>(i)].index, s.embedRef});
        any = true;
        // Together with the loop's own step this continues at the character after the object.
        k = end - 1;
      }
    // Characters given an object by SetEmbedOnSelection may hold no bracket at all; the whole run
    // then counts as one object.
    if (!any && a >= from) out.push_back(EmbedPlace{a, b, runs[static_cast<size_t>(i)].index, s.embedRef});
  }
  return out;
}

int32_t CountEmbeds(TextDocRecord* d, const int32_t* range) {
  int32_t a, b;
  if (range)
    a = ClampTextOffset(d, range[0]), b = ClampTextOffset(d, range[1]);
  else
    GetSelectionRange(d, &a, &b);
  if (a > b) std::swap(a, b);
  // An insertion point holds no characters to search, so the style that typing would use decides,
  // after being brought up to date.
  if (a == b) {
    UpdateInsertionStyle(d);
    return GetStyleRecord(d, d->insertStyleIndex).embedRef ? 1 : 0;
  }
  return static_cast<int32_t>(ListEmbeds(d, a, b).size());
}

bool EmbedRectAt(TextDocRecord* d, const EmbedRecord* r, int32_t offset, EngineRect* out) {
  if (!r) return false;
  EngineRect caret;
  // Follows the geometry of EmbedDraw, with the baseline from the caret rectangle and the same
  // margin, width and descent, so that clicks meet the object where it is drawn. A change in one
  // place needs the same change in the other.
  int32_t descent = GetCharRect(d, ClampTextOffset(d, offset), false, &caret);
  const int32_t baseline = caret.bottom - descent;
  out->left = caret.left + r->embedMargins[2];
  out->right = out->left + std::max(r->embedWidth, r->embedMinWidth);
  out->bottom = baseline + r->embedDescent;
  out->top = out->bottom - r->embedHeight;
  return true;
}

// The answer is the object's position in text order counted from 1, and 0 means none. Where
// rectangles overlap the earlier object wins; right and bottom edges lie outside.
int32_t EmbedAtPoint(TextDocRecord* d, const EnginePoint* window, EmbedPlace* out) {
  std::vector<EmbedPlace> all = ListEmbeds(d, 0, d->textLength);
  for (size_t i = 0; i < all.size(); i++) {
    EngineRect r;
    if (!EmbedRectAt(d, EmbedRecordAt(all[i].record), all[i].offset, &r)) continue;
    if (window->v >= r.top && window->v < r.bottom && window->h >= r.left && window->h < r.right) {
      if (out) *out = all[i];
      return static_cast<int32_t>(i) + 1;
    }
  }
  return 0;
}

// Numbers a record by the first style that carries it, counted from 1. Styles sharing a record get
// the same number, and 0 stays free to mean no object.
int32_t EmbedSaveNumber(TextDocRecord* d, MemRef record) {
  if (!record) return 0;
  int32_t n = GetMemRefSize(d->styles);
  for (int32_t i = 0; i < n; i++)
    if (GetStyleRecord(d, i).embedRef == record) return i + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The default owner procedure

namespace {

void DrawBorder(HDC dc, const EmbedRecord* r, const EngineRect& box) {
  // The border bytes are the kind, the style and then a 16-bit line width, which is copied out
  // because the bytes need not be aligned.
  const uint8_t kind = r->embedBorder[0], style = r->embedBorder[1];
  if (kind == 0) return;
  int16_t width;
  std::memcpy(&width, r->embedBorder + 2, sizeof(width));
  width = static_cast<int16_t>(std::clamp<int>(width, 1, 16));
  HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // An empty brush keeps the rectangle from painting over the picture, which has been drawn
  // already.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  // This combination adds a shadow: lines along the bottom and right sides, one unit outside the
  // box and starting two units in.
  if (kind == 1 && style == 4) {
    MoveToEx(dc, box.left + 2, box.bottom + 1, nullptr);
    LineTo(dc, box.right + 1, box.bottom + 1);
    LineTo(dc, box.right + 1, box.top + 2);
  }
  // The old objects go back first because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawPlaceholder(HDC dc, const EngineRect& box) {
  RECT rc{box.left, box.top, box.right, box.bottom};
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void DrawBitmap(HDC dc, const std::vector<uint8_t>& data, const EngineRect& box) {
  int64_t at;
  if (!DibHolds(data.data(), static_cast<int64_t>(data.size()), &at)) return DrawPlaceholder(dc, box);
  BITMAPINFOHEADER h;
  std::memcpy(&h, data.data(), sizeof(h));
  const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, h.biWidth, rows, data.data() + at,
                reinterpret_cast<const BITMAPINFO*>(data.data()), DIB_RGB_COLORS, SRCCOPY);
}

void DrawMetafile(HDC dc, const EmbedRecord* r, const std::vector<uint8_t>& data, const EngineRect& box) {
  HMETAFILE mf = data.empty() ? nullptr : SetMetaFileBitsEx(static_cast<UINT>(data.size()), data.data());
  if (!mf) return DrawPlaceholder(dc, box);
  // The origin is packed as two signed 16-bit halves, so 0x00050003 means 3 across and 5 down.
  const int ox = static_cast<int16_t>(r->embedValue & 0xFFFF), oy = static_cast<int16_t>((r->embedValue >> 16) & 0xFFFF);
  // Playing a metafile can change the context in many ways; the saved state also brings back the
  // window origin and the clip region.
  int saved = SaveDC(dc);
  POINT org{0, 0};
  GetWindowOrgEx(dc, &org);
  // The metafile's origin goes to the object's top-left corner.
  SetWindowOrgEx(dc, org.x - (box.left - ox), org.y - (box.top - oy), nullptr);
  // Set after the origin was moved, because the clip is given in the new coordinates. With a
  // window origin of 0, a box left of 30 and ox of 3 the origin becomes -27, and 3 then falls on
  // 30.
  IntersectClipRect(dc, ox, oy, ox + (box.right - box.left), oy + (box.bottom - box.top));
  PlayMetaFile(dc, mf);
  RestoreDC(dc, saved);
  DeleteMetaFile(mf);
}

void DrawPolyline(HDC dc, const std::vector<uint8_t>& data, const EngineRect& box) {
  size_t n = data.size() / 4;
  if (n < 2) return;
  std::vector<POINT> pts(n);
  int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (size_t i = 0; i < n; i++) {
    int16_t xy[2];
    std::memcpy(xy, data.data() + 4 * i, 4);
    pts[i] = POINT{xy[0], xy[1]};
    minX = std::min(minX, static_cast<int>(xy[0])), maxX = std::max(maxX, static_cast<int>(xy[0]));
    minY = std::min(minY, static_cast<int>(xy[1])), maxY = std::max(maxY, static_cast<int>(xy[1]));
  }
  // A purely vertical or horizontal line has no extent in one direction; 1 avoids a division by
  // zero there.
  const int w = std::max(1, maxX - minX), h = std::max(1, maxY - minY);
  for (POINT& p : pts) {
    // Scaling to the side less one keeps the far point inside the box: for points from 10 to 110
    // and a box 51 wide at 0, the point 60 goes to 50 * 50 / 100 = 25.
    p.x = box.left + static_cast<int>(static_cast<int64_t>(p.x - minX) * (box.right - box.left - 1) / w);
    p.y = box.top + static_cast<int>(static_cast<int64_t>(p.y - minY) * (box.bottom - box.top - 1) / h);
  }
  Polyline(dc, pts.data(), static_cast<int>(n));
}

void DrawDrawing(HDC dc, const std::vector<uint8_t>& data, const EngineRect& box) {
  int32_t fw = 1, fh = 1;
  std::vector<DrawingCommand> commands;
  // The whole list is read before anything is drawn, so a broken one shows the placeholder and not
  // half a drawing.
  if (!WalkDrawing(data, &fw, &fh, [&](const DrawingCommand& c) { commands.push_back(c); })) return DrawPlaceholder(dc, box);
  // Maps frame units to the box: with a frame 200 wide and a box 100 wide, 50 lands 25 from the
  // left. The product is formed in 64 bits before dividing.
  auto x = [&](int32_t v) { return box.left + static_cast<int>(static_cast<int64_t>(v) * (box.right - box.left) / fw); };
  auto y = [&](int32_t v) { return box.top + static_cast<int>(static_cast<int64_t>(v) * (box.bottom - box.top) / fh); };
  int width = 1;
  for (const DrawingCommand& c : commands) {
    const std::vector<int32_t>& a = c.args;
    // Made anew for each command because a pen width command changes width for the commands that
    // follow it.
    HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    switch (c.op) {
      case 1:
        MoveToEx(dc, x(a[0]), y(a[1]), nullptr);
        LineTo(dc, x(a[2]), y(a[3]));
        break;
      case 2: {
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, x(a[0]), y(a[1]), x(a[2]), y(a[3]));
        SelectObject(dc, old);
        break;
      }
      case 3: {
        const int g = std::clamp(a[4], 0, 255);
        HBRUSH brush = CreateSolidBrush(RGB(g, g, g));
        RECT rc{x(a[0]), y(a[1]), x(a[2]), y(a[3])};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        break;
      }
      case 4: {
        std::vector<POINT> pts;
        // Skips the point count at index 0 and takes the coordinates in pairs.
        for (size_t k = 1; k + 1 < a.size(); k += 2) pts.push_back(POINT{x(a[k]), y(a[k + 1])});
        if (pts.size() >= 2) Polyline(dc, pts.data(), static_cast<int>(pts.size()));
        break;
      }
      case 5: width = std::clamp(a[0], 1, 16); break;
      default: break;
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
}

}  // namespace

int32_t DefaultEmbedCallback(TextDocRecord* doc, EmbedRecord* r, int32_t kind, int32_t verb, uint32_t, intptr_t param, intptr_t extra) {
  if (!r) return 0;
  switch (verb) {
    case EMBED_VERB_DRAW: {
      HDC dc = reinterpret_cast<HDC>(extra);
      const EngineRect& box = *reinterpret_cast<const EngineRect*>(param);
      if (!dc) return 0;
      std::vector<uint8_t> data = DataBytes(r);
      // An object marked unusable on reading is not handed to the drawing code of its kind and
      // gets no border.
      if (r->embedSpare) {
        DrawPlaceholder(dc, box);
        return 0;
      }
      switch (kind) {
        case EMBED_RECT: Rectangle(dc, box.left, box.top, box.right, box.bottom); break;
        case EMBED_ROUND:
        case EMBED_ROUND_RADIUS: {
          HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
          // The radius is either the upper half of the value or the shorter side, which rounds the
          // short ends completely and makes a square box a circle.
          int radius = kind == EMBED_ROUND_RADIUS ? (r->embedValue >> 16) : std::min(box.right - box.left, box.bottom - box.top);
          RoundRect(dc, box.left, box.top, box.right, box.bottom, radius, radius);
          SelectObject(dc, old);
          break;
        }
        case EMBED_BITMAP: DrawBitmap(dc, data, box); break;
        case EMBED_POLYLINE: DrawPolyline(dc, data, box); break;
        case EMBED_METAFILE: DrawMetafile(dc, r, data, box); break;
        case EMBED_DRAWING: DrawDrawing(dc, data, box); break;
        // These kinds draw nothing themselves but still fall through to the border below.
        case EMBED_DATA:
        case 16:
        case 17:
        case 32:
        case 35: break;
        default: DrawPlaceholder(dc, box); break;
      }
      DrawBorder(dc, r, box);
      return 0;
    }
    case EMBED_VERB_TEXT_LENGTH: return static_cast<int32_t>(param);
    case EMBED_VERB_CLICK:
    case EMBED_VERB_DOUBLE_CLICK: {
      // The answer 0 tells EmbedQuery that the object does not hold the selection, and the
      // selection is left alone.
      if (kind == 7 || kind == 12 || kind == 14 || kind == 27 || kind == 30 || kind == 31) return 0;
      const StyleRecord* s = r->embedOwnerStyle;
      // Select the object's characters (param its first offset, extra its end).
      if (verb == EMBED_VERB_CLICK && kind != 4 && kind != 28 && kind != 29 && doc && extra > param)
        SetSelectionRange(doc, static_cast<int32_t>(param), static_cast<int32_t>(extra));
      return s ? s->embedId : 1;
    }
    case EMBED_VERB_MOUSE_DOWN:
    case EMBED_VERB_MOUSE_UP: return r->embedOwnerStyle ? r->embedOwnerStyle->embedId : 1;
    case EMBED_VERB_DISPOSE:
      DisposeMemRefIfAny(r->embedData);
      // Cleared so that a later look at the record finds no data instead of a freed block.
      r->embedData = nullptr;
      return 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// File key 20

namespace {

// The values a kind keeps in its file record after the owner's data, as
// (index into embedExtra, item width: 1 a 16-bit, 2 a 32-bit value): the
// extra values of the picture kinds (two 16-bit and two 32-bit values and a
// point, its two coordinates 32-bit each), the 32-bit and two 16-bit values
// of kinds 23 and 24, and the four 16-bit and one 32-bit value of kind 35.
// Other kinds keep none.
struct ExtraSlot {
  int index;
  int width;
};
// The order of the slots is the order in the file. The reader and the writer both walk this list,
// so changing it changes the file format for both.
std::vector<ExtraSlot> ExtraSlots(uint32_t kindBits) {
  const int32_t kind = static_cast<int32_t>(kindBits & EMBED_KIND_MASK);
  if (kind == 5 || kind == 8 || kind == 9 || kind == 10 || (kind >= 15 && kind <= 22))
    return {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
  if (kind == 23 || kind == 24) return {{2, 2}, {0, 1}, {1, 1}};
  if (kind == 35) return {{0, 1}, {1, 1}, {4, 1}, {5, 1}, {2, 2}};
  return {};
}

// Stands in as the write handler of the key and contributes no bytes; the records are written by
// WriteEmbeds.
int32_t WriteNothing(TextDocRecord*, int16_t, MemRef, int32_t*, void*, int32_t* length) {
  if (length) *length = 0;
  return 1;
}

int32_t ReadEmbedRecord(TextDocRecord* d, int16_t, MemRef data, int32_t* value, void*, int32_t* length) {
  // Takes the fields in exactly the order WriteEmbeds puts them. Bad contents do not stop the
  // reading: they are noted in holds and the object becomes a placeholder, so the styles that
  // refer to it still find a record.
  const int32_t n = data ? GetMemRefByteSize(data) : 0;
  if (length) *length = n;
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  if (n > 0) {
    std::memcpy(bytes.data(), LockMemRef(data), static_cast<size_t>(n));
    UnlockMemRef(data);
  }
  RecordCursor c;
  OpenRecordCursor(&c, bytes.data(), n);
  const int32_t number = ReadRecordNumber(&c);
  MemoryGlobals* mg = d->globals->memory;
  MemRef ref = AllocMemRef(mg, sizeof(EmbedRecord), 1, 0, true);
  EmbedRecord* r = EmbedRecordAt(ref);
  // Files older than 0x1000C carry no version (their objects are version 1)
  // and no border bytes.
  const bool old = d->docVersion < VERSION_EMBED_BORDERS;
  // For an old file no number is taken from the cursor here; reading one would shift every field
  // after it.
  r->embedVersion = static_cast<int16_t>(old ? 1 : ReadRecordNumber(&c));
  r->embedKind = static_cast<uint32_t>(ReadRecordNumber(&c));
  r->embedWidth = std::clamp(ReadRecordNumber(&c), 0, MAX_EMBED_SIDE);
  r->embedHeight = std::clamp(ReadRecordNumber(&c), 0, MAX_EMBED_SIDE);
  // Relies on the height having been read and limited just before.
  r->embedDescent = std::clamp(ReadRecordNumber(&c), 0, r->embedHeight);
  r->embedAux = ReadRecordNumber(&c);
  r->embedValue = ReadRecordNumber(&c);
  r->embedCreateValue = ReadRecordNumber(&c);
  const int32_t hasData = ReadRecordNumber(&c);
  for (int16_t& m : r->embedMargins) m = static_cast<int16_t>(std::clamp(ReadRecordNumber(&c), -1000, 1000));
  const uint8_t* p = nullptr;
  int32_t k = ReadRecordBytes(&c, &p);
  // The version must be the one that fits the file's age, and the inline block must have its full
  // length. A shorter or longer block is still copied as far as it fits.
  bool holds = r->embedVersion == (old ? 1 : 3) && k == static_cast<int32_t>(sizeof(r->embedInline));
  if (p) std::memcpy(r->embedInline, p, std::min<size_t>(static_cast<size_t>(k), sizeof(r->embedInline)));
  if (!old) {
    k = ReadRecordBytes(&c, &p);
    holds = holds && k == static_cast<int32_t>(sizeof(r->embedBorder));
    if (p) std::memcpy(r->embedBorder, p, std::min<size_t>(static_cast<size_t>(k), sizeof(r->embedBorder)));
  }
  k = ReadRecordBytes(&c, &p);
  std::vector<uint8_t> kindData(p, p + (p ? k : 0));
  if (!kindData.empty()) r->embedData = BytesRef(mg, kindData.data(), static_cast<int32_t>(kindData.size()));
  // The flag and the block have to agree: data announced but absent, or present but not announced,
  // marks the object as damaged.
  holds = holds && (hasData != 0) == !kindData.empty();
  // The owner's data (written by the owner with verb 14), handed back to
  // the owner with verb 15 once a style takes the object.
  k = ReadRecordBytes(&c, &p);
  std::vector<uint8_t> ownerData(p, p + (p && k > 0 ? k : 0));
  for (const ExtraSlot& x : ExtraSlots(r->embedKind)) {
    const int32_t v = ReadRecordNumber(&c);
    // A 16-bit value is narrowed so that its sign is carried into the wider field.
    r->embedExtra[x.index] = x.width == 1 ? static_cast<int16_t>(v) : v;
  }
  r->embedSpare = (holds && ObjectHolds(r, kindData)) ? 0 : 1;
  if (r->embedSpare && IsTextEmbedKind(r->embedKind)) {
    // A text object that cannot show its text shows the placeholder.
    r->embedKind = (r->embedKind & ~EMBED_KIND_MASK) | 21;
  }
  // Every style that stood for this object takes it.
  int32_t matched = 0;
  const int32_t styles = GetMemRefSize(d->styles);
  EmbedCallback callback = g_readCallback ? g_readCallback : DefaultEmbedCallback;
  // Number 0 names no object, so a record without a number matches no style.
  for (int32_t i = 0; i < styles && number != 0; i++) {
    StyleRecord s = GetStyleRecord(d, i);
    // Until its object arrives a style keeps the object's number in pad1. Styles that already have
    // a record are passed over.
    if (s.embedRef || s.pad1 != number) continue;
    // The owner is handed its bytes once per object, at the first matching style, however many
    // styles share it.
    if (!matched) {
      // The owner registered for reading gets its bytes (a block the engine
      // frees after the call; empty when the owner saved none).
      MemRef owned = AllocMemRef(mg, 1, 0, 16, false);
      if (!ownerData.empty()) {
        SetMemRefSize(owned, static_cast<int32_t>(ownerData.size()));
        std::memcpy(LockMemRef(owned), ownerData.data(), ownerData.size());
        UnlockMemRef(owned);
      }
      // CallOwner picks the procedure from the style, and this one has none set yet, so a
      // temporary copy carries it.
      StyleRecord owner = s;
      owner.embedCallback = reinterpret_cast<void*>(callback);
      CallOwner(d, &owner, r, EMBED_VERB_READ, reinterpret_cast<intptr_t>(owned), 0);
      DisposeMemRef(owned);
    }
    uint32_t type = s.embedType, owner = s.embedUserData;
    int32_t id = s.embedId;
    MakeEmbedStyle(d, &s, ref, callback, owner, s.styleItems[ITEM_NAMED_STYLE]);
    // MakeEmbedStyle sets the type from the record's create value; the style's own type and id are
    // put back over it.
    s.embedType = type, s.embedId = id;
    // Marks the style as served, so FinishEmbedsAfterRead does not take it for one still waiting.
    s.pad1 = 0;
    // Counted by hand because the style is stored straight into the list and not added through
    // AddStyleRecord.
    r->embedAttachCount++;
    matched++;
    SetMemRefElement(d->styles, i, &s);
  }
  if (!matched) {
    // No style took the object and no owner has been told of it, so it is freed directly without
    // the dispose verb.
    DisposeMemRefIfAny(r->embedData);
    DisposeMemRef(ref);
  }
  if (value) *value = number;
  return 1;
}

}  // namespace

void RegisterEmbedHandler(EngineGlobals* g, EmbedCallback callback, void (*readNotice)(TextDocRecord* doc)) {
  g_readCallback = callback;
  g_readNotice = readNotice;
  RegisterFileHandler(g, FILE_KEY_EMBED_DATA, ReadEmbedRecord, WriteNothing, nullptr, nullptr);
}

EngineErr WriteEmbeds(MemRef docRef, int32_t* position, EngineErr (*write)(void*, int32_t, int32_t*, int32_t*, MemRef), MemRef file) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  const int32_t n = GetMemRefSize(d->styles);
  for (int32_t i = 0; i < n; i++) {
    StyleRecord s = GetStyleRecord(d, i);
    // Writes a shared object once, at the first style carrying it: if the styles at 2 and 5 share
    // a record its number is 3, which matches at index 2 and not at 5.
    if (!s.embedRef || (s.classFlags & 0x80000) || EmbedSaveNumber(d, s.embedRef) != i + 1) continue;
    EmbedRecord* r = EmbedRecordAt(s.embedRef);
    MemRef data = AllocMemRef(d->globals->memory, 1, 0, 256, false);
    const int32_t number = i + 1;
    std::vector<uint8_t> kindData = DataBytes(r);
    PutRecordNumber(data, 2, number);
    PutRecordNumber(data, 1, 3);
    PutRecordNumber(data, 2, static_cast<int32_t>(r->embedKind));
    for (int32_t v : {r->embedWidth, r->embedHeight, r->embedDescent, r->embedAux, r->embedValue, r->embedCreateValue})
      PutRecordNumber(data, 2, v);
    PutRecordNumber(data, 2, kindData.empty() ? 0 : 1);
    for (int16_t m : r->embedMargins) PutRecordNumber(data, 1, m);
    PutRecordBytes(data, r->embedInline, sizeof(r->embedInline));
    PutRecordBytes(data, r->embedBorder, sizeof(r->embedBorder));
    PutRecordBytes(data, kindData.data(), static_cast<int32_t>(kindData.size()));
    // The owner fills this block during the save verb, so its size is asked for after the call. An
    // owner with nothing to save still leaves an empty block in the record, which the reader
    // expects at this place.
    MemRef owner = AllocMemRef(d->globals->memory, 1, 0, 64, false);
    CallOwner(d, &s, r, EMBED_VERB_SAVE, reinterpret_cast<intptr_t>(owner), 0);
    int32_t ownerBytes = GetMemRefByteSize(owner);
    PutRecordBytes(data, ownerBytes ? LockMemRef(owner) : nullptr, ownerBytes);
    if (ownerBytes) UnlockMemRef(owner);
    DisposeMemRef(owner);
    for (const ExtraSlot& x : ExtraSlots(r->embedKind)) PutRecordNumber(data, x.width, r->embedExtra[x.index]);
    FinishRecordData(data);
    const int32_t length = GetMemRefByteSize(data);
    // The data stays locked until the frame is written, since its address is passed on.
    EngineErr err = WriteRecordFrame(FILE_KEY_EMBED_DATA, LockMemRef(data), length, static_cast<uint32_t>(number), position, write, file);
    UnlockMemRef(data);
    DisposeMemRef(data);
    // The first failure ends the writing; this record's blocks have been released by then.
    if (err) return err;
  }
  return 0;
}

// Must run after the object records have been read: a style still waiting at that point is taken
// to have lost its object for good.
void FinishEmbedsAfterRead(TextDocRecord* d) {
  const int32_t n = GetMemRefSize(d->styles);
  for (int32_t i = 0; i < n; i++) {
    StyleRecord s = GetStyleRecord(d, i);
    if (!s.pad1) continue;
    s.pad1 = 0;
    if (!s.embedRef) {
      // A style whose object never came: plain text again.
      s.extraCharBytes = 0;
      s.classFlags &= ~static_cast<uint32_t>(0x200C | CLASS_EMBED_METRICS_DONE);
    }
    SetMemRefElement(d->styles, i, &s);
  }
  // Comes last, so the owner finds the styles settled.
  if (g_readNotice) g_readNotice(d);
}
