// Windows metafiles in memory: recording calls made on a metafile DC into
// records, and playing records back onto any DC. Metafile bits come from
// stored documents, so playback checks every record size, parameter count,
// object index and embedded DIB against the bytes present.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/win32/gdi/dib.h"
#include "platform/win32/gdi/internal.h"

namespace gdi {


namespace {

// Allocated once and left allocated, so the lock can still be taken while other static objects are
// being destroyed at exit.
std::mutex& recordersLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// The recorders of open metafile DCs, reached only under recordersLock(). The pointers do not own:
// each recorder belongs to its Dc, and its entry must be erased before the recorder is freed,
// because metaDeleteObject follows every pointer in the set.
std::set<MetaRecorder*>& recorders() {
  static std::set<MetaRecorder*>* s = new std::set<MetaRecorder*>;
  return *s;
}

// Low word first, the order Params::dw reads back: 0x00112233 becomes 0x2233, 0x0011.
void pushColor(std::vector<WORD>& w, COLORREF c) {
  w.push_back(WORD(c & 0xFFFF));
  w.push_back(WORD(c >> 16));
}

// The creation record of an object, or false for objects metafiles cannot hold.
bool creationRecord(const Object& o, WORD& fn, std::vector<WORD>& w) {
  switch (o.type) {
    case OBJ_PEN: {
      const LOGPEN& lp = static_cast<const Pen&>(o).lp;
      fn = META_CREATEPENINDIRECT;
      // The width is a point in the record, with the unused y stored as 0. With the two colour
      // words this makes five, which is what playback demands and why it finds the colour at word
      // 3.
      w = {WORD(lp.lopnStyle), WORD(lp.lopnWidth.x), 0};
      pushColor(w, lp.lopnColor);
      return true;
    }
    case OBJ_BRUSH: {
      const LOGBRUSH& lb = static_cast<const Brush&>(o).lb;
      // Other styles need pixels this record has no room for. Refusing them makes metaSelectObject
      // fail before it has recorded anything.
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) return false;
      fn = META_CREATEBRUSHINDIRECT;
      w = {WORD(lb.lbStyle)};
      pushColor(w, lb.lbColor);
      w.push_back(WORD(lb.lbStyle == BS_HATCHED ? lb.lbHatch : 0));
      return true;
    }
    case OBJ_FONT: {
      const LOGFONTA& lf = static_cast<const Font&>(o).lf;
      fn = META_CREATEFONTINDIRECT;
      // Byte fields travel in pairs, the first in the low byte: italic 1 with underline 1 gives
      // 0x0101. Playback splits words 5 to 8 the same way.
      w = {WORD(lf.lfHeight), WORD(lf.lfWidth), WORD(lf.lfEscapement), WORD(lf.lfOrientation), WORD(lf.lfWeight),
           WORD(lf.lfItalic | lf.lfUnderline << 8), WORD(lf.lfStrikeOut | lf.lfCharSet << 8),
           WORD(lf.lfOutPrecision | lf.lfClipPrecision << 8), WORD(lf.lfQuality | lf.lfPitchAndFamily << 8)};
      // The whole name buffer is stored, two characters to a word, after the nine words above. The
      // uint8_t casts stop a character of 0x80 or more from sign-extending and overwriting its
      // neighbour's byte.
      for (int i = 0; i < LF_FACESIZE; i += 2)
        w.push_back(WORD(uint8_t(lf.lfFaceName[i]) | uint8_t(lf.lfFaceName[i + 1]) << 8));
      return true;
    }
    case OBJ_PAL: {
      const Palette& p = static_cast<const Palette&>(o);
      fn = META_CREATEPALETTE;
      // Version and entry count, then two words per entry in the byte order of PALETTEENTRY, so
      // playback can copy the entries as one block.
      w = {0x300, WORD(p.entries.size())};
      for (const PALETTEENTRY& e : p.entries) {
        w.push_back(WORD(e.peRed | e.peGreen << 8));
        w.push_back(WORD(e.peBlue | e.peFlags << 8));
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Does nothing on a DC without a recorder, which includes a metafile DC whose recording
// CloseMetaFile has ended.
void metaRecordWords(Dc& dc, WORD fn, const std::vector<WORD>& params) {
  if (dc.meta) dc.meta->add(fn, params);
}

void metaRecord(Dc& dc, WORD fn, std::initializer_list<int> params) {
  std::vector<WORD> w;
  // Each value is cut to 16 bits. Negative ones survive, since -5 is stored as 0xFFFB and
  // Params::s reads it back as -5; values outside -32768 to 32767 wrap. Callers pass the values in
  // record order, which is often the reverse of the API's argument order.
  for (int v : params) w.push_back(WORD(v));
  metaRecordWords(dc, fn, w);
}

// Records a selection and returns the handle selected before, or null if the object cannot be
// recorded. The object is written out only at its first selection: selecting a pen, a brush and
// the pen again gives create, select 0, create, select 1, select 0. The handle must not be null,
// because slotOf would take it for a free slot.
HGDIOBJ metaSelectObject(Dc& dc, HGDIOBJ h, const std::shared_ptr<Object>& obj) {
  if (!dc.meta) return nullptr;
  MetaRecorder& m = *dc.meta;
  int slot = m.slotOf(h);
  if (slot < 0) {
    WORD fn;
    std::vector<WORD> w;
    // Must succeed before a slot is taken, so a refused object leaves both records and table
    // unchanged.
    if (!creationRecord(*obj, fn, w)) return nullptr;
    m.add(fn, w);
    // newSlot takes the lowest free slot, as Player::setSlot does on playback. Indexes are not
    // stored in creation records, so the two must keep choosing alike.
    slot = m.newSlot(h);
  }
  m.add(obj->type == OBJ_PAL ? META_SELECTPALETTE : META_SELECTOBJECT, {WORD(slot)});
  // The DC's state follows the selection too: the shared pointer keeps the object alive and the
  // old handle becomes the return value.
  DcState& s = dc.s;
  switch (obj->type) {
    case OBJ_PEN: s.pen = std::static_pointer_cast<Pen>(obj); return std::exchange(s.hPen, h);
    case OBJ_BRUSH: s.brush = std::static_pointer_cast<Brush>(obj); return std::exchange(s.hBrush, h);
    case OBJ_FONT: s.font = std::static_pointer_cast<Font>(obj); return std::exchange(s.hFont, h);
    case OBJ_PAL: s.palette = std::static_pointer_cast<Palette>(obj); return std::exchange(s.hPalette, h);
    default: return nullptr;
  }
}

// Tells every open recording that used the object that it is going away. The slot is emptied in
// step with the record: with slots 0, 1 and 2 in use, deleting 1 makes the next new object take 1,
// both here and on playback.
void metaDeleteObject(HGDIOBJ h) {
  const std::lock_guard<std::mutex> guard(recordersLock());
  for (MetaRecorder* m : recorders()) {
    const int slot = m->slotOf(h);
    if (slot < 0) continue;
    m->add(META_DELETEOBJECT, {WORD(slot)});
    // Cleared rather than erased, so the objects behind it keep their indexes.
    m->objects[size_t(slot)] = nullptr;
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

// The header's length in 16-bit words, 18 bytes. CloseMetaFile puts the records after
// sizeof(METAHEADER) bytes and walk starts at this offset, so the two must agree.
constexpr size_t kHeaderWords = 9;

std::shared_ptr<Dc> findMetaDc(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  return dc && dc->kind == DcKind::Metafile ? dc : nullptr;
}

// Reads parameters of one record, bounds-checked.
struct Params {
  const uint8_t* p;
  size_t count;  // in words
  bool has(size_t n) const { return n <= count; }
  // A parameter past the end reads as 0, so fixed-size records can be played without a length
  // check of their own. The copy avoids assuming that p is aligned for 16-bit reads.
  int16_t s(size_t i) const {
    if (i >= count) return 0;
    int16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
  }
  WORD w(size_t i) const { return WORD(s(i)); }
  DWORD dw(size_t i) const { return DWORD(w(i)) | DWORD(w(i + 1)) << 16; }
  // Not checked: callers first establish with has() or bytesFrom() that data is present.
  const uint8_t* bytes(size_t i) const { return p + 2 * i; }
  // Gives 0 for an index past the end, where the subtraction would wrap to a huge size.
  size_t bytesFrom(size_t i) const { return i <= count ? 2 * (count - i) : 0; }
};

// Plays single records onto a DC and keeps the object table that select and delete records index.
// PlayMetaFile uses one player for a whole metafile; PlayMetaFileRecord makes one per record and
// carries the table over through the caller.
struct Player {
  HDC hdc;
  // A null entry is a free slot. The size is fixed at construction or by the caller's table;
  // creation records never make it grow.
  std::vector<HGDIOBJ> table;
  // Everything made during playback, for deletion at the end. META_DELETEOBJECT does not remove
  // entries, so a handle may be deleted twice; the generation count in handles lets the object
  // table refuse the stale one.
  std::vector<HGDIOBJ> created;

  void setSlot(HGDIOBJ h) {
    // An object that could not be made still takes its slot, so later
    // indexes stay right; a hollow brush stands in for it.
    if (h == nullptr) {
      LOGBRUSH hollow{BS_NULL, 0, 0};
      h = CreateBrushIndirect(&hollow);
    }
    created.push_back(h);
    for (HGDIOBJ& slot : table)
      if (slot == nullptr) {
        slot = h;
        return;
      }
    // A full table: the object cannot be referred to; it is deleted at the end.
  }
  // Indexes come from the metafile, so one past the table is treated like an empty slot.
  HGDIOBJ slot(size_t i) const { return i < table.size() ? table[i] : nullptr; }

  // Draws the packed DIB that begins at parameter word at and runs to the end of the record. The
  // destination rectangle comes first, then the source rectangle.
  void dib(const Params& a, size_t at, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, UINT usage,
           DWORD rop) {
    const uint8_t* packed = a.bytes(at);
    const size_t size = a.bytesFrom(at);
    // Has to come before the offset is computed, since that function gets no size and relies on
    // the header being whole.
    if (!GdiCheckPackedDib(packed, size)) return;
    const DWORD off = GdiPackedDibBitsOffset(packed);
    DibInfo d;
    // DIB_PAL_COLORS tables are checked as the smaller RGB table would be.
    if (usage == DIB_PAL_COLORS && !parseDib(packed, size, usage, nullptr, d)) return;
    StretchDIBits(hdc, xd, yd, wd, hd, xs, ys, ws, hs, packed + off, reinterpret_cast<const BITMAPINFO*>(packed),
                  usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS, rop);
  }

  // Most records hold the API's arguments in reverse, so the words {20, 10} of META_LINETO become
  // LineTo(hdc, 10, 20). Records with text, points or bitmaps check their length first, and are
  // skipped if too short. Creation records that are too short must still call setSlot, or every
  // later index would be off by one.
  void play(WORD fn, const Params& a) {
    switch (fn) {
      case META_SETBKCOLOR: SetBkColor(hdc, a.dw(0)); break;
      case META_SETBKMODE: SetBkMode(hdc, a.s(0)); break;
      case META_SETMAPMODE: SetMapMode(hdc, a.s(0)); break;
      case META_SETROP2: SetROP2(hdc, a.s(0)); break;
      case META_SETPOLYFILLMODE: SetPolyFillMode(hdc, a.s(0)); break;
      case META_SETSTRETCHBLTMODE: SetStretchBltMode(hdc, a.s(0)); break;
      case META_SETTEXTCHAREXTRA: SetTextCharacterExtra(hdc, a.s(0)); break;
      case META_SETTEXTCOLOR: SetTextColor(hdc, a.dw(0)); break;
      case META_SETTEXTJUSTIFICATION: SetTextJustification(hdc, a.s(1), a.s(0)); break;
      case META_SETTEXTALIGN: SetTextAlign(hdc, a.w(0)); break;
      case META_SETWINDOWORG: SetWindowOrgEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_SETWINDOWEXT: SetWindowExtEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_SETVIEWPORTORG: SetViewportOrgEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_SETVIEWPORTEXT: SetViewportExtEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_OFFSETWINDOWORG: OffsetWindowOrgEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_OFFSETVIEWPORTORG: OffsetViewportOrgEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_SCALEWINDOWEXT: ScaleWindowExtEx(hdc, a.s(3), a.s(2), a.s(1), a.s(0), nullptr); break;
      case META_SCALEVIEWPORTEXT: ScaleViewportExtEx(hdc, a.s(3), a.s(2), a.s(1), a.s(0), nullptr); break;
      case META_LINETO: LineTo(hdc, a.s(1), a.s(0)); break;
      case META_MOVETO: MoveToEx(hdc, a.s(1), a.s(0), nullptr); break;
      case META_EXCLUDECLIPRECT: ExcludeClipRect(hdc, a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_INTERSECTCLIPRECT: IntersectClipRect(hdc, a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_OFFSETCLIPRGN: OffsetClipRgn(hdc, a.s(1), a.s(0)); break;
      case META_ELLIPSE: Ellipse(hdc, a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_ARC: Arc(hdc, a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_PIE: Pie(hdc, a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_CHORD: Chord(hdc, a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_RECTANGLE: Rectangle(hdc, a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_ROUNDRECT: RoundRect(hdc, a.s(5), a.s(4), a.s(3), a.s(2), a.s(1), a.s(0)); break;
      case META_PATBLT: PatBlt(hdc, a.s(5), a.s(4), a.s(3), a.s(2), a.dw(0)); break;
      case META_SAVEDC: SaveDC(hdc); break;
      case META_RESTOREDC: RestoreDC(hdc, a.s(0)); break;
      case META_SETPIXEL: SetPixel(hdc, a.s(3), a.s(2), a.dw(0)); break;
      case META_REALIZEPALETTE: RealizePalette(hdc); break;
      case META_TEXTOUT: {
        // Layout is length, text padded to a whole word, y, x. For 5 characters the text fills 3
        // words, so the record needs 6, with y at word 4 and x at word 5. A negative length counts
        // as 0.
        const size_t n = size_t(std::max<int16_t>(0, a.s(0)));
        const size_t words = (n + 1) / 2;
        if (!a.has(1 + words + 2)) break;
        TextOutA(hdc, a.s(1 + words + 1), a.s(1 + words), reinterpret_cast<const char*>(a.bytes(1)), int(n));
        break;
      }
      case META_EXTTEXTOUT: {
        if (!a.has(4)) break;
        const int y = a.s(0), x = a.s(1);
        const size_t n = size_t(std::max<int16_t>(0, a.s(2)));
        const UINT options = a.w(3);
        size_t at = 4;
        RECT r{};
        // The rectangle is present only when one of these options is set, and moves the text from
        // word 4 to word 8.
        const bool withRect = options & (ETO_OPAQUE | ETO_CLIPPED);
        if (withRect) {
          if (!a.has(8)) break;
          r = {a.s(4), a.s(5), a.s(6), a.s(7)};
          at = 8;
        }
        const size_t words = (n + 1) / 2;
        if (!a.has(at + words)) break;
        const char* text = reinterpret_cast<const char*>(a.bytes(at));
        std::vector<INT> dx;
        // The character spacing is optional. With a rectangle and 3 characters the text takes
        // words 8 and 9 and the spacing words 10 to 12; with fewer than 13 words the text is drawn
        // with default spacing.
        if (a.has(at + words + n) && n > 0) {
          for (size_t i = 0; i < n; ++i) dx.push_back(a.s(at + words + i));
        }
        ExtTextOutA(hdc, x, y, options, withRect ? &r : nullptr, text, UINT(n), dx.empty() ? nullptr : dx.data());
        break;
      }
      case META_POLYGON:
      case META_POLYLINE: {
        // Points are stored x before y, unlike the reversed arguments elsewhere. Three points need
        // 1 + 6 = 7 words, checked before the array is allocated.
        const size_t n = size_t(std::max<int16_t>(0, a.s(0)));
        if (!a.has(1 + 2 * n)) break;
        std::vector<POINT> pts(n);
        for (size_t i = 0; i < n; ++i) pts[i] = {a.s(1 + 2 * i), a.s(2 + 2 * i)};
        if (fn == META_POLYGON) Polygon(hdc, pts.data(), int(n));
        else Polyline(hdc, pts.data(), int(n));
        break;
      }
      case META_POLYPOLYGON: {
        // The counts of all polygons come first, then all points in one run. Polygons of 3 and 4
        // points need 1 + 2 + 14 = 17 words, with points from word 3. The sum of the counts is
        // checked against the record before memory is taken for the points.
        const size_t polys = size_t(std::max<int16_t>(0, a.s(0)));
        if (!a.has(1 + polys)) break;
        std::vector<INT> counts(polys);
        size_t total = 0;
        for (size_t i = 0; i < polys; ++i) {
          counts[i] = std::max<int16_t>(0, a.s(1 + i));
          total += size_t(counts[i]);
        }
        if (!a.has(1 + polys + 2 * total)) break;
        std::vector<POINT> pts(total);
        for (size_t i = 0; i < total; ++i) pts[i] = {a.s(1 + polys + 2 * i), a.s(2 + polys + 2 * i)};
        PolyPolygon(hdc, pts.data(), counts.data(), int(polys));
        break;
      }
      case META_SELECTOBJECT: SelectObject(hdc, slot(a.w(0))); break;
      case META_SELECTPALETTE: SelectPalette(hdc, static_cast<HPALETTE>(slot(a.w(0))), FALSE); break;
      case META_SELECTCLIPREGION:
        // An empty slot or an index past the table removes the clip region.
        if (HGDIOBJ r = slot(a.w(0))) SelectClipRgn(hdc, static_cast<HRGN>(r));
        else SelectClipRgn(hdc, nullptr);
        break;
      case META_DELETEOBJECT: {
        const size_t i = a.w(0);
        // Emptying the slot lets the next creation record reuse it, as it did while recording.
        if (i < table.size() && table[i]) {
          DeleteObject(table[i]);
          table[i] = nullptr;
        }
        break;
      }
      case META_CREATEPENINDIRECT: {
        if (!a.has(5)) {
          setSlot(nullptr);
          break;
        }
        // Word 2, the y of the width, is skipped.
        LOGPEN lp{WORD(a.w(0)), {a.s(1), 0}, a.dw(3)};
        setSlot(CreatePenIndirect(&lp));
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        if (!a.has(4)) {
          setSlot(nullptr);
          break;
        }
        LOGBRUSH lb{a.w(0), a.dw(1), a.w(3)};
        // Other styles would need a pattern this record does not carry, so a solid black brush
        // takes the slot.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb = {BS_SOLID, 0, 0};
        setSlot(CreateBrushIndirect(&lb));
        break;
      }
      case META_CREATEFONTINDIRECT: {
        if (!a.has(9)) {
          setSlot(nullptr);
          break;
        }
        LOGFONTA lf{};
        // Read as signed, because a negative height selects by character height: -12 is stored as
        // 0xFFF4 and must come back as -12.
        lf.lfHeight = a.s(0);
        lf.lfWidth = a.s(1);
        lf.lfEscapement = a.s(2);
        lf.lfOrientation = a.s(3);
        lf.lfWeight = a.s(4);
        lf.lfItalic = BYTE(a.w(5));
        lf.lfUnderline = BYTE(a.w(5) >> 8);
        lf.lfStrikeOut = BYTE(a.w(6));
        lf.lfCharSet = BYTE(a.w(6) >> 8);
        lf.lfOutPrecision = BYTE(a.w(7));
        lf.lfClipPrecision = BYTE(a.w(7) >> 8);
        lf.lfQuality = BYTE(a.w(8));
        lf.lfPitchAndFamily = BYTE(a.w(8) >> 8);
        // At most 31 bytes are copied into the zeroed structure, so the name stays terminated even
        // if the record fills the whole field. A shorter name is accepted.
        const size_t faceBytes = std::min<size_t>(LF_FACESIZE - 1, a.bytesFrom(9));
        std::memcpy(lf.lfFaceName, a.bytes(9), faceBytes);
        setSlot(CreateFontIndirectA(&lf));
        break;
      }
      case META_CREATEPALETTE: {
        if (!a.has(2)) {
          setSlot(nullptr);
          break;
        }
        const size_t n = a.w(1);
        // Each entry takes two words, so 16 entries need 34. The stored version in word 0 is not
        // used.
        if (n == 0 || !a.has(2 + 2 * n)) {
          setSlot(nullptr);
          break;
        }
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(n);
        std::memcpy(lp->palPalEntry, a.bytes(2), n * sizeof(PALETTEENTRY));
        setSlot(CreatePalette(lp));
        break;
      }
      case META_CREATEREGION:
      case META_CREATEPATTERNBRUSH:
        setSlot(nullptr);  // not drawn; the slot is kept so later indexes stay right
        break;
      case META_DIBCREATEPATTERNBRUSH: {
        if (!a.has(2)) {
          setSlot(nullptr);
          break;
        }
        const uint8_t* packed = a.bytes(2);
        HBRUSH b = nullptr;
        // The brush call receives only a pointer, so the size has to be checked here. Word 1 says
        // how the colour table is to be read.
        if (GdiCheckPackedDib(packed, a.bytesFrom(2))) b = CreateDIBPatternBrushPt(packed, a.w(1));
        // Falls back to solid black, since passing null to setSlot would give a hollow brush and
        // leave the area unpainted.
        setSlot(b ? static_cast<HGDIOBJ>(b) : static_cast<HGDIOBJ>(CreateSolidBrush(0)));
        break;
      }
      // The raster operation fills words 0 and 1 and the colour usage word 2; both rectangles
      // follow in reverse, source first, and the DIB starts at word 11.
      case META_STRETCHDIB:
        if (a.has(11))
          dib(a, 11, a.s(10), a.s(9), a.s(8), a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.w(2), a.dw(0));
        break;
      // As META_STRETCHDIB but without the usage word, so every index is one lower.
      case META_DIBSTRETCHBLT:
        if (a.has(10))
          dib(a, 10, a.s(9), a.s(8), a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.s(2), DIB_RGB_COLORS, a.dw(0));
        break;
      case META_DIBBITBLT:
        // The record has one width and height, words 5 and 4, passed for both rectangles so that
        // nothing is scaled.
        if (a.has(8)) dib(a, 8, a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.s(2), a.s(5), a.s(4), DIB_RGB_COLORS, a.dw(0));
        break;
      case META_SETDIBTODEV:
        // Here too a single size, words 6 and 5, serves source and destination.
        if (a.has(9)) dib(a, 9, a.s(8), a.s(7), a.s(6), a.s(5), a.s(4), a.s(3), a.s(6), a.s(5), a.w(0), SRCCOPY);
        break;
      default:
        break;  // records the program never stores are skipped
    }
  }
};

// Copies the header out and checks its type, length and version. The size and object count in it
// are not checked against the data, so users of h must bound them by the bytes they hold.
bool validHeader(const uint8_t* data, size_t size, METAHEADER& h) {
  if (data == nullptr || size < sizeof(METAHEADER)) return false;
  std::memcpy(&h, data, sizeof(h));
  if ((h.mtType != METAFILE_MEMORY && h.mtType != METAFILE_DISK) || h.mtHeaderSize != kHeaderWords) return false;
  if (h.mtVersion != 0x0100 && h.mtVersion != 0x0300) return false;
  return true;
}

}  // namespace

HDC CreateMetaFileA(LPCSTR file) {
  if (file != nullptr) return nullptr;  // disk metafiles are not supported
  auto dc = std::make_shared<Dc>(DcKind::Metafile);
  setDefaultState(*dc);
  dc->meta = std::make_unique<MetaRecorder>();
  {
    // Registered before the handle is handed out, so deletions of objects selected later reach
    // this recording.
    const std::lock_guard<std::mutex> guard(recordersLock());
    recorders().insert(dc->meta.get());
  }
  return static_cast<HDC>(addObject(dc));
}

// Ends the recording and turns it into a metafile. The DC handle is gone afterwards, and the
// records are reachable only through the returned handle.
HMETAFILE CloseMetaFile(HDC hdc) {
  std::shared_ptr<Dc> dc = findMetaDc(hdc);
  if (!dc || !dc->meta) return nullptr;
  MetaRecorder& m = *dc->meta;
  m.add(0, {});  // the end record
  auto mf = std::make_shared<MetafileObj>();
  METAHEADER h{};
  h.mtType = METAFILE_MEMORY;
  h.mtHeaderSize = kHeaderWords;
  h.mtVersion = 0x0300;
  // Counted in words: one LineTo record of 5 and the end record of 3 give 9 + 8 = 17, or 34 bytes.
  h.mtSize = DWORD(kHeaderWords + m.records.size());
  // Freed slots stay in the table, so this is the largest number of slots used at once, which is
  // the table size playback needs.
  h.mtNoObjects = WORD(m.objects.size());
  h.mtMaxRecord = m.maxRecord;
  mf->bits.resize(sizeof(h) + m.records.size() * 2);
  std::memcpy(mf->bits.data(), &h, sizeof(h));
  if (!m.records.empty()) std::memcpy(mf->bits.data() + sizeof(h), m.records.data(), m.records.size() * 2);
  {
    const std::lock_guard<std::mutex> guard(recordersLock());
    // Must happen before the reset below, or metaDeleteObject could follow a pointer to a freed
    // recorder.
    recorders().erase(dc->meta.get());
  }
  dc->meta.reset();
  removeObject(hdc);
  return static_cast<HMETAFILE>(addObject(mf));
}

BOOL DeleteMetaFile(HMETAFILE mf) {
  // The type check keeps this call from removing an object of another kind.
  if (!find<MetafileObj>(mf)) return FALSE;
  return removeObject(mf) ? TRUE : FALSE;
}

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT size, LPVOID data) {
  std::shared_ptr<MetafileObj> mf = find<MetafileObj>(hmf);
  if (!mf) return 0;
  // Null data asks for the size needed. A buffer that is too small gets nothing, not a partial
  // copy.
  if (data == nullptr) return UINT(mf->bits.size());
  if (size < mf->bits.size()) return 0;
  std::memcpy(data, mf->bits.data(), mf->bits.size());
  return UINT(mf->bits.size());
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  METAHEADER h;
  if (!validHeader(data, size, h)) return nullptr;
  auto mf = std::make_shared<MetafileObj>();
  // The header's own size may claim more than is present; keep what is there.
  const size_t claimed = size_t(h.mtSize) * 2;
  // Bytes beyond the claimed size are dropped: of 50 bytes with mtSize 17, 34 are kept. With
  // mtSize 100, or a claim smaller than the header, all 50 are kept and walk finds where the
  // records end.
  mf->bits.assign(data, data + (claimed >= sizeof(METAHEADER) && claimed < size ? claimed : size));
  return static_cast<HMETAFILE>(addObject(mf));
}

HMETAFILE CopyMetaFileA(HMETAFILE hmf, LPCSTR file) {
  std::shared_ptr<MetafileObj> mf = find<MetafileObj>(hmf);
  if (!mf || file != nullptr) return nullptr;
  auto copy = std::make_shared<MetafileObj>();
  copy->bits = mf->bits;
  return static_cast<HMETAFILE>(addObject(copy));
}

namespace {

// Walks the records; f(function, params, recordPointer) returns false to stop.
template <class F>
bool walk(const std::vector<uint8_t>& bits, F&& f) {
  METAHEADER h;
  if (!validHeader(bits.data(), bits.size(), h)) return false;
  size_t off = kHeaderWords * 2;
  // A record needs 6 bytes for its size and function. A shorter remainder ends the walk normally,
  // so a missing end record is no error.
  while (off + 6 <= bits.size()) {
    DWORD words;
    WORD fn;
    std::memcpy(&words, bits.data() + off, 4);
    std::memcpy(&fn, bits.data() + off + 4, 2);
    // A size below 3 would wrap the parameter count, and 0 would never advance. The product is
    // taken in 64 bits so that a huge size cannot wrap past the comparison. Records before the
    // damaged one have already been handed to f.
    if (words < 3 || uint64_t(words) * 2 > bits.size() - off) return false;  // damaged record
    // The end record is not passed to f.
    if (fn == 0) return true;
    const Params params{bits.data() + off + 6, size_t(words) - 3};
    if (!f(fn, params, bits.data() + off)) return true;
    off += size_t(words) * 2;
  }
  return true;
}

}  // namespace

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<MetafileObj> mf = find<MetafileObj>(hmf);
  if (!dc || !mf) return FALSE;
  METAHEADER h;
  if (!validHeader(mf->bits.data(), mf->bits.size(), h)) return FALSE;
  Player player{hdc, std::vector<HGDIOBJ>(h.mtNoObjects, nullptr), {}};
  // Objects the metafile selects must not outlive it in the DC.
  HGDIOBJ pen = GetCurrentObject(hdc, OBJ_PEN), brush = GetCurrentObject(hdc, OBJ_BRUSH),
          font = GetCurrentObject(hdc, OBJ_FONT);
  HPALETTE pal = static_cast<HPALETTE>(GetCurrentObject(hdc, OBJ_PAL));
  // Remembered so that SaveDC records without a matching restore can be undone below.
  const size_t level = dc->saved.size();
  const std::vector<uint8_t> bits = mf->bits;  // records may delete the metafile handle's owner; play a copy
  const bool ok = walk(bits, [&](WORD fn, const Params& a, const uint8_t*) {
    player.play(fn, a);
    return true;
  });
  // If the depth was 2 and is now 4, RestoreDC(3) returns it to 2. This comes before the
  // reselection, because restoring replaces the selected objects as well.
  if (dc->saved.size() > level) RestoreDC(hdc, int(level) + 1);
  SelectObject(hdc, pen);
  SelectObject(hdc, brush);
  SelectObject(hdc, font);
  SelectPalette(hdc, pal, FALSE);
  // Deleted only after the DC's own objects are selected again, so none of these is still in use
  // there.
  for (HGDIOBJ o : player.created) DeleteObject(o);
  return ok ? TRUE : FALSE;
}

BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM lParam) {
  std::shared_ptr<MetafileObj> mf = find<MetafileObj>(hmf);
  if (!mf || proc == nullptr) return FALSE;
  METAHEADER h;
  if (!validHeader(mf->bits.data(), mf->bits.size(), h)) return FALSE;
  // The extra entry keeps the pointer usable when the metafile has no objects; the callback is
  // still told the header's count.
  std::vector<HGDIOBJ> table(size_t(h.mtNoObjects) + 1, nullptr);
  // The callback gets writable record pointers, so it works on a copy and cannot change the stored
  // metafile.
  std::vector<uint8_t> bits = mf->bits;
  BOOL result = TRUE;
  // The walk's own result is not used: a damaged record just ends the enumeration, and the last
  // callback value is returned, or TRUE if there was no call.
  walk(bits, [&](WORD, const Params&, const uint8_t* rec) {
    result = proc(hdc, reinterpret_cast<HANDLETABLE*>(table.data()),
                  reinterpret_cast<METARECORD*>(const_cast<uint8_t*>(rec)), int(h.mtNoObjects), lParam);
    return result != 0;
  });
  return result;
}

BOOL PlayMetaFileRecord(HDC hdc, LPHANDLETABLE handles, LPMETARECORD record, UINT objects) {
  // A size below 3 would wrap the parameter count below. The record must really be rdSize words
  // long, as nothing here can check it.
  if (!findDc(hdc) || record == nullptr || record->rdSize < 3) return FALSE;
  Player player{hdc, {}, {}};
  // The caller's table is copied in and, after playing, copied back, so slots filled or emptied by
  // this record are seen by the next call. Objects made here are not deleted here; they pass to
  // the caller through that table, which must have room for objects entries.
  if (handles) player.table.assign(handles->objectHandle, handles->objectHandle + objects);
  const Params params{reinterpret_cast<const uint8_t*>(record->rdParm), size_t(record->rdSize) - 3};
  player.play(record->rdFunction, params);
  if (handles) std::copy(player.table.begin(), player.table.end(), handles->objectHandle);
  return TRUE;
}
