// The object table (generation-counted handles), stock objects, selecting,
// deleting and describing objects, pens and brushes.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win32/gdi/internal.h"

namespace gdi {

namespace {

// Turns GDI objects into opaque handles and back through one mutex-guarded slot table. Create
// functions build a shared object and pass it to addObject; later calls resolve the handle with
// findObject, which hands back a shared reference, so an object stays alive while a caller uses it
// even if its handle is removed meanwhile. Stock objects are built together on first use, live in
// the same table and carry a flag that makes DeleteObject leave them in place. DeleteObject checks
// type and use first, tells the metafile recorder, and then retires the handle.
constexpr uintptr_t kHandleTag = 0x10000000u;
// A handle is the tag, a 12-bit generation in bits 16 to 27 and a 16-bit slot index. The first
// object added gets slot 1 and generation 1, so its handle is 0x10010001.
constexpr uintptr_t kGenMask = 0xFFF;
constexpr size_t kMaxSlots = 0xFFFF;
constexpr int kStockBitmap = 21;  // the 1x1 monochrome bitmap of a new memory DC
constexpr int kStockCount = 22;

struct Slot {
  std::shared_ptr<Object> obj;
  // 0 means the slot has not been used yet; generations given out run from 1 to 4095.
  uint16_t gen = 0;
};

struct Table {
  std::mutex lock;
  std::vector<Slot> slots{1};  // slot 0 is never used, so no handle is 0
  std::vector<uint32_t> free;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be released during exit
  return *t;
}

// Masks off the generation and index bits and requires the rest to equal the tag exactly, so null
// and stray values fail before the table is touched. Success only means the shape is right;
// callers still have to compare the index with the table size and the generation with the slot.
bool decode(HGDIOBJ h, size_t& index, uint16_t& gen) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if ((v & ~(kGenMask << 16 | 0xFFFF)) != kHandleTag) return false;
  index = v & 0xFFFF;
  gen = static_cast<uint16_t>((v >> 16) & kGenMask);
  return index != 0;
}

}  // namespace

// Takes a free slot if there is one, otherwise grows the table. Returns null when the table is
// full, and the object is then released with the argument.
HGDIOBJ addObject(std::shared_ptr<Object> obj) {
  Table& t = table();
  const std::lock_guard<std::mutex> guard(t.lock);
  size_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    // Size 0xFFFF still passes and yields index 0xFFFF, the largest that fits in the handle's low
    // 16 bits.
    if (t.slots.size() > kMaxSlots) return nullptr;
    index = t.slots.size();
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  // Steps the generation within 1 to 4095: 0 becomes 1, and 4095 wraps to 1, skipping 0. As
  // removal steps it too, slot 1 goes from handle 0x10010001 to 0x10030001 when it is reused.
  s.gen = static_cast<uint16_t>((s.gen % kGenMask) + 1);
  s.obj = std::move(obj);
  return reinterpret_cast<HGDIOBJ>(kHandleTag | (uintptr_t(s.gen) << 16) | index);
}

std::shared_ptr<Object> findObject(HGDIOBJ h) {
  size_t index;
  uint16_t gen;
  if (!decode(h, index, gen)) return nullptr;
  Table& t = table();
  const std::lock_guard<std::mutex> guard(t.lock);
  if (index >= t.slots.size() || t.slots[index].gen != gen) return nullptr;
  return t.slots[index].obj;
}

// Retires the handle and drops the table's reference. The object itself is destroyed only when the
// last other holder lets go.
bool removeObject(HGDIOBJ h) {
  size_t index;
  uint16_t gen;
  if (!decode(h, index, gen)) return false;
  // Must be declared before the guard: locals are destroyed in reverse order, so the mutex is
  // unlocked before an object destructor can run.
  std::shared_ptr<Object> doomed;  // released outside the lock
  Table& t = table();
  const std::lock_guard<std::mutex> guard(t.lock);
  // The empty-slot test matters because a freed slot already holds a bumped generation. A value
  // that happened to match it would otherwise put the same index on the free list twice, and two
  // objects would share a slot.
  if (index >= t.slots.size() || t.slots[index].gen != gen || !t.slots[index].obj) return false;
  doomed = std::move(t.slots[index].obj);
  t.slots[index].gen = static_cast<uint16_t>((t.slots[index].gen % kGenMask) + 1);
  t.free.push_back(static_cast<uint32_t>(index));
  return true;
}

// The type tag is what makes the unchecked downcast valid, so any new kind of DC must be added to
// this test.
std::shared_ptr<Dc> findDc(HDC h) {
  std::shared_ptr<Object> o = findObject(h);
  if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC && o->type != OBJ_METADC)) return nullptr;
  return std::static_pointer_cast<Dc>(o);
}

// The bitmap owns both its surface and its DIB memory; dibBits has to come from the malloc family
// because it is released with free.
Bitmap::~Bitmap() {
  HostSurfaceDestroy(surface);
  std::free(dibBits);
}

namespace {

// Builds the object for one stock index, or returns null for an index without one, such as 9. The
// caller registers the result in the table.
std::shared_ptr<Object> makeStock(int index) {
  auto brush = [](COLORREF c) {
    auto b = std::make_shared<Brush>();
    b->lb = {BS_SOLID, c, 0};
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_shared<Pen>();
    p->lp = {static_cast<UINT>(style), {1, 0}, c};
    return p;
  };
  auto font = [](int height, int weight, BYTE pitch, const char* face) {
    auto f = std::make_shared<Font>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = ANSI_CHARSET;
    f->lf.lfPitchAndFamily = pitch;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return f;
  };
  std::shared_ptr<Object> o;
  switch (index) {
    case WHITE_BRUSH: o = brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: {
      auto b = std::make_shared<Brush>();
      b->lb = {BS_NULL, 0, 0};
      o = b;
      break;
    }
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT: o = font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"); break;
    case ANSI_FIXED_FONT: o = font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"); break;
    case ANSI_VAR_FONT: o = font(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"); break;
    case SYSTEM_FONT: o = font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"); break;
    case DEVICE_DEFAULT_FONT: o = font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"); break;
    case SYSTEM_FIXED_FONT: o = font(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"); break;
    // A negative height asks for a character height of 11 units, while the positive heights above
    // are cell heights.
    case DEFAULT_GUI_FONT: o = font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"); break;
    case DEFAULT_PALETTE: {
      // The twenty static colours of the display.
      static const BYTE kColors[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      auto p = std::make_shared<Palette>();
      for (const auto& c : kColors) p->entries.push_back({c[0], c[1], c[2], 0});
      o = p;
      break;
    }
    case DC_BRUSH: {
      auto b = brush(RGB(255, 255, 255));
      // The hatch field has no meaning for a solid brush, so it can carry the marker.
      // CreateBrushIndirect zeroes it for solid brushes, which keeps application brushes from
      // looking like this one.
      b->lb.lbHatch = 0xDCB;  // marks the DC brush: its colour is the DC's
      o = b;
      break;
    }
    case DC_PEN: {
      auto p = pen(PS_SOLID, 0);
      p->lp.lopnWidth.y = 0xDC;  // marks the DC pen
      o = p;
      break;
    }
    case kStockBitmap: {
      auto b = std::make_shared<Bitmap>();
      b->width = b->height = 1;
      b->bitsPixel = 1;
      b->mono = true;
      b->surface = HostSurfaceCreate(1, 1);
      if (uint32_t* bits = HostSurfaceBits(b->surface)) bits[0] = 0xFF000000u;
      o = b;
      break;
    }
    default:
      return nullptr;
  }
  // DeleteObject relies on this flag to report success without removing the shared object.
  o->stock = true;
  return o;
}

struct StockTable {
  std::once_flag once;
  HGDIOBJ handles[kStockCount] = {};
};

// The first caller fills the whole table while concurrent callers wait in call_once. makeStock
// must therefore not ask for another stock object, as that would re-enter the same once flag.
// Indexes without an object keep a null handle.
StockTable& stocks() {
  static StockTable* s = new StockTable;
  std::call_once(s->once, [] {
    for (int i = 0; i < kStockCount; ++i)
      if (auto o = makeStock(i)) s->handles[i] = addObject(o);
  });
  return *s;
}

bool isMarkedDcPen(const Pen& p) { return p.stock && p.lp.lopnWidth.y == 0xDC; }

}  // namespace

// Accepts the internal index 21 as well, which the public GetStockObject filters out.
HGDIOBJ stockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return stocks().handles[index];
}

std::shared_ptr<Object> stockShared(int index) { return findObject(stockObject(index)); }

HGDIOBJ stockBitmap() { return stockObject(kStockBitmap); }

bool penIsDcPen(const Pen& p) { return isMarkedDcPen(p); }

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
  if (index == 9 || index >= 20) return nullptr;  // 9 is unused; 20+ are not public
  return stockObject(index);
}

DWORD GetObjectType(HGDIOBJ obj) {
  std::shared_ptr<Object> o = findObject(obj);
  return o ? o->type : 0;
}

// With a null buffer the result is the size needed; otherwise as many bytes as fit are copied and
// that number is returned. An unknown handle or a negative size gives 0.
int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
  std::shared_ptr<Object> o = findObject(obj);
  if (!o || size < 0) return 0;
  auto give = [&](const void* data, int full) {
    if (out == nullptr) return full;
    const int n = std::min(size, full);
    std::memcpy(out, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: {
      // Works on a copy, so clearing the DC pen marker hides it from the caller without altering
      // the shared stock pen.
      LOGPEN lp = static_cast<Pen&>(*o).lp;
      if (lp.lopnWidth.y == 0xDC) lp.lopnWidth.y = 0;
      return give(&lp, sizeof(LOGPEN));
    }
    case OBJ_BRUSH: {
      LOGBRUSH lb = static_cast<Brush&>(*o).lb;
      if (lb.lbHatch == 0xDCB) lb.lbHatch = 0;
      return give(&lb, sizeof(LOGBRUSH));
    }
    case OBJ_FONT: return give(&static_cast<Font&>(*o).lf, sizeof(LOGFONTA));
    case OBJ_PAL: {
      // A palette is described by its entry count alone; the default palette reports 20.
      const WORD count = static_cast<WORD>(static_cast<Palette&>(*o).entries.size());
      return give(&count, sizeof(WORD));
    }
    case OBJ_BITMAP: {
      Bitmap& b = static_cast<Bitmap&>(*o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b.width;
      ds.dsBm.bmHeight = b.height;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b.bitsPixel);
      // The 64-bit product keeps wide bitmaps from overflowing. For a width of 3 at 24 bits, 72
      // bits round up to 12 bytes per row here and to 10 in the device bitmap branch.
      if (b.isDibSection) {
        // DIB section rows are DWORD-aligned; device bitmaps' are WORD-aligned.
        ds.dsBm.bmWidthBytes = static_cast<LONG>(((int64_t(b.width) * b.bitsPixel + 31) / 32) * 4);
        ds.dsBm.bmBits = b.dibBits;
        std::memcpy(&ds.dsBmih, b.dibHeader.data(), sizeof(BITMAPINFOHEADER));
        // The three colour masks sit directly behind the header, so they are read only if the
        // stored header is long enough to contain them.
        if (ds.dsBmih.biCompression == BI_BITFIELDS && b.dibHeader.size() >= sizeof(BITMAPINFOHEADER) + 12)
          std::memcpy(ds.dsBitfields, b.dibHeader.data() + sizeof(BITMAPINFOHEADER), 12);
        // A buffer too small for the full DIBSECTION falls through to the plain BITMAP answer, and
        // so does a size query that passes 0.
        if (size >= static_cast<int>(sizeof(DIBSECTION))) return give(&ds, sizeof(DIBSECTION));
      } else {
        ds.dsBm.bmWidthBytes = static_cast<LONG>(((int64_t(b.width) * b.bitsPixel + 15) / 16) * 2);
      }
      return give(&ds.dsBm, sizeof(BITMAP));
    }
    default:
      return 0;
  }
}

// Stock objects report success but stay. DCs and metafiles are refused because they have their own
// delete calls.
BOOL DeleteObject(HGDIOBJ obj) {
  std::shared_ptr<Object> o = findObject(obj);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_METADC || o->type == OBJ_METAFILE) return FALSE;
  // A bitmap selected into a DC cannot be deleted; other objects still in
  // use live on in the DC until they are replaced.
  if (o->type == OBJ_BITMAP && static_cast<Bitmap&>(*o).selected) return FALSE;
  // Comes before the removal, while the handle still resolves to the object.
  metaDeleteObject(obj);  // metafiles being recorded that hold it record the deletion
  // Can still fail if another thread removed the same handle after the lookup above.
  return removeObject(obj) ? TRUE : FALSE;
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  // Brush origins are applied at drawing time and palettes are never
  // realized into the display, so there is nothing to undo.
  const DWORD type = GetObjectType(obj);
  return type == OBJ_BRUSH || type == OBJ_PAL;
}

BOOL GdiFlush() { return TRUE; }

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp{static_cast<UINT>(style), {width, 0}, color};
  return CreatePenIndirect(&lp);
}

// Stores a normalised copy: the mask drops end cap, join and geometric bits, so PS_SOLID with
// PS_ENDCAP_FLAT becomes plain PS_SOLID. User styles are refused, as a LOGPEN has no room for a
// dash array.
HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return nullptr;
  const UINT style = pen->lopnStyle & PS_STYLE_MASK;
  if (style > PS_ALTERNATE || style == PS_USERSTYLE) return nullptr;
  auto p = std::make_shared<Pen>();
  p->lp = *pen;
  p->lp.lopnStyle = style;
  // A width of -3 is stored as 3.
  p->lp.lopnWidth.x = std::abs(p->lp.lopnWidth.x);
  // Keeps y free of caller data, since that field marks the DC pen.
  p->lp.lopnWidth.y = 0;
  return static_cast<HPEN>(addObject(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&lb);
}

// Copies the pixels into the brush, so the bitmap can be changed or deleted afterwards without
// affecting it. The handle kept in lb is not used for the copy.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b || b->surface == nullptr) return nullptr;
  // Has to precede the copy, because the pixels are read from the surface and not from the DIB
  // memory.
  if (b->isDibSection) b->pullFromDib();
  auto brush = std::make_shared<Brush>();
  brush->lb = {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  brush->patW = b->width;
  brush->patH = b->height;
  brush->patMono = b->mono;
  const uint32_t* bits = HostSurfaceConstBits(b->surface);
  // Counted in pixels, not bytes, as it is added to a uint32_t pointer. The copy packs the rows:
  // with width 3 and stride 4, row 2 is read from offset 8 and written at 6.
  const int stride = HostSurfaceStride(b->surface);
  brush->pattern.resize(static_cast<size_t>(b->width) * b->height);
  for (int y = 0; y < b->height; ++y)
    std::copy(bits + static_cast<size_t>(y) * stride, bits + static_cast<size_t>(y) * stride + b->width,
              brush->pattern.begin() + static_cast<ptrdiff_t>(y) * b->width);
  return static_cast<HBRUSH>(addObject(brush));
}

// Common entry for solid, null and hatched brushes; pattern styles are forwarded to the functions
// that copy their pixels. An unsupported style gives null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (lb == nullptr) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID:
    case BS_NULL: {
      auto b = std::make_shared<Brush>();
      b->lb = {lb->lbStyle, lb->lbColor, 0};
      return static_cast<HBRUSH>(addObject(b));
    }
    case BS_HATCHED: {
      // lbHatch is unsigned, so a negative hatch cast into it is a huge value and is refused too.
      if (lb->lbHatch > HS_DIAGCROSS) return nullptr;
      auto b = std::make_shared<Brush>();
      b->lb = *lb;
      return static_cast<HBRUSH>(addObject(b));
    }
    case BS_PATTERN:
    case BS_PATTERN8X8:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    // For this style lbHatch holds a pointer to the packed DIB and lbColor holds the colour table
    // usage, not a colour.
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), static_cast<UINT>(lb->lbColor));
    default:
      return nullptr;
  }
}

// The colour is kept in the DC, not in the shared stock brush, so each DC has its own. Returns the
// previous colour, or CLR_INVALID if the handle is not a DC.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->s.dcBrushColor, color);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->s.dcPenColor, color);
}
