// Private structures of the graphics layer: the object table with its
// generation-counted handles, the objects behind the handles and the device
// context state. Shared by the gdi sources only.
#pragma once

#include <memory>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/gdi/region.h"

// The host's record of printed text (platform/host/printing/HostPrinting.h),
// declared here so that it names the host's type whatever was included first.
struct HostPrintedText;

namespace gdi {

struct Object {
  explicit Object(DWORD t) : type(t) {}
  virtual ~Object() = default;
  DWORD type;
  bool stock = false;
};

// ---- Object table -------------------------------------------------------------
// Handles are small numbers: a tag, a 12-bit generation and a 16-bit slot
// index, so they survive a trip through a decimal string and a stale or
// foreign value is refused rather than followed.
HGDIOBJ addObject(std::shared_ptr<Object> obj);
std::shared_ptr<Object> findObject(HGDIOBJ h);
bool removeObject(HGDIOBJ h);
template <class T>
std::shared_ptr<T> find(HGDIOBJ h) {
  std::shared_ptr<Object> o = findObject(h);
  if (!o || o->type != T::kType) return nullptr;
  return std::static_pointer_cast<T>(o);
}

struct Pen : Object {
  static constexpr DWORD kType = OBJ_PEN;
  Pen() : Object(kType) {}
  LOGPEN lp{};
};

struct Bitmap;

struct Brush : Object {
  static constexpr DWORD kType = OBJ_BRUSH;
  Brush() : Object(kType) {}
  LOGBRUSH lb{};
  // Pattern brushes keep a copy of their bitmap's pixels (0xffRRGGBB).
  int patW = 0, patH = 0;
  bool patMono = false;
  std::vector<uint32_t> pattern;
};

struct Font : Object {
  static constexpr DWORD kType = OBJ_FONT;
  Font() : Object(kType) {}
  LOGFONTA lf{};
};

struct Palette : Object {
  static constexpr DWORD kType = OBJ_PAL;
  Palette() : Object(kType) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionObj : Object {
  static constexpr DWORD kType = OBJ_REGION;
  RegionObj() : Object(kType) {}
  Rgn rgn;
};

struct Bitmap : Object {
  static constexpr DWORD kType = OBJ_BITMAP;
  Bitmap() : Object(kType) {}
  ~Bitmap() override;
  int width = 0, height = 0;
  int bitsPixel = 32;  // 1 for monochrome bitmaps, the DIB's for DIB sections
  bool mono = false;
  HostSurface* surface = nullptr;  // the pixels (monochrome ones hold black and white only)
  SIZE dimension{0, 0};
  bool selected = false;  // a bitmap is selected into one memory DC at a time
  // DIB sections: the program's view of the pixels, in the DIB's own format.
  bool isDibSection = false;
  std::vector<uint8_t> dibHeader;  // BITMAPINFOHEADER + masks + colour table as given (normalised to 40 bytes)
  uint8_t* dibBits = nullptr;      // owned, aligned
  size_t dibSize = 0;
  void pullFromDib();  // DIB bits -> surface, before GDI reads or draws
  void pushToDib();    // surface -> DIB bits, after GDI drew
};

struct MetafileObj : Object {
  static constexpr DWORD kType = OBJ_METAFILE;
  MetafileObj() : Object(kType) {}
  std::vector<uint8_t> bits;  // METAHEADER and records
};

// A metafile being recorded: its records (after the header) and object table.
class MetaRecorder {
 public:
  std::vector<WORD> records;
  std::vector<HGDIOBJ> objects;  // the metafile's object table; null = free slot
  DWORD maxRecord = 0;

  void add(WORD fn, const std::vector<WORD>& params) {
    const DWORD size = DWORD(3 + params.size());
    records.push_back(WORD(size & 0xFFFF));
    records.push_back(WORD(size >> 16));
    records.push_back(fn);
    records.insert(records.end(), params.begin(), params.end());
    maxRecord = std::max(maxRecord, size);
  }
  int slotOf(HGDIOBJ h) const {
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i] == h) return int(i);
    return -1;
  }
  int newSlot(HGDIOBJ h) {
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i] == nullptr) {
        objects[i] = h;
        return int(i);
      }
    objects.push_back(h);
    return int(objects.size() - 1);
  }
};

enum class DcKind { Display, Info, Memory, Surface, Metafile };

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  std::shared_ptr<Bitmap> bitmap;
  HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hPalette = nullptr, hBitmap = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int charExtra = 0;
  int breakExtra = 0;
  int breakCount = 0;
  POINT brushOrg{0, 0};
  POINT curPos{0, 0};
  int mapMode = MM_TEXT;
  POINT winOrg{0, 0}, vpOrg{0, 0};
  SIZE winExt{1, 1}, vpExt{1, 1};
  COLORREF dcBrushColor = 0xFFFFFF, dcPenColor = 0x000000;
  DWORD mapperFlags = 0;
  std::optional<Rgn> clip;  // the application's clip region, device coordinates
};

struct Dc : Object {
  static constexpr DWORD kType = OBJ_DC;
  explicit Dc(DcKind k) : Object(k == DcKind::Memory ? OBJ_MEMDC : k == DcKind::Metafile ? OBJ_METADC : OBJ_DC),
                          kind(k) {}
  ~Dc() override;
  DcKind kind;
  DcState s;
  std::vector<DcState> saved;
  HostSurface* surface = nullptr;  // surface DCs
  POINT origin{0, 0};
  std::optional<Rgn> vis;  // surface DCs: visible region, device coordinates
  int dpiX = 96, dpiY = 96;
  std::unique_ptr<MetaRecorder> meta;
  std::shared_ptr<struct PrinterJob> printer;  // printer DCs (printer.cpp)
};

// Printer DCs (printer.cpp): surface DCs with a print job, drawing on the
// page being printed. Made by CreateDC/CreateIC for any name but the display.
HDC createPrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init, bool infoOnly);
// The printer's answer to GetDeviceCaps; false for indexes the display's answer serves.
bool printerDeviceCaps(const Dc& dc, int index, int* value);
// The characters a text call put on the page being printed (nothing between
// pages), kept for the page's text layer.
void printerNoteText(Dc& dc, const HostPrintedText& run);
// The printable area while a page is open (its pixels may not be made yet); false otherwise.
bool printerPageBounds(const Dc& dc, RECT* bounds);

// Any kind of DC (OBJ_DC, OBJ_MEMDC, OBJ_METADC).
std::shared_ptr<Dc> findDc(HDC h);
void setDefaultState(Dc& dc);

// ---- Coordinates -------------------------------------------------------------
int lpToDpX(const DcState& s, int x);
int lpToDpY(const DcState& s, int y);
POINT lpToDp(const DcState& s, POINT p);
int dpToLpX(const DcState& s, int x);
int dpToLpY(const DcState& s, int y);
// Lengths (sizes, widths) in device units, sign kept.
int lenToDpX(const DcState& s, int w);
int lenToDpY(const DcState& s, int h);
int lenToLpX(const DcState& s, int w);
int lenToLpY(const DcState& s, int h);
// A logical rectangle to a normalised device rectangle.
RECT rectToDp(const DcState& s, const RECT& r);

// ---- Colours ---------------------------------------------------------------------
inline uint32_t pixelOf(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorOf(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
// Resolves PALETTEINDEX/PALETTERGB against the DC's palette.
COLORREF resolveColor(const Dc& dc, COLORREF c);
// Nearest of black and white, for monochrome targets.
uint32_t monoPixel(uint32_t p);

// Stock objects, created on first use.
HGDIOBJ stockObject(int index);
std::shared_ptr<Object> stockShared(int index);
HGDIOBJ stockBitmap();  // the 1x1 monochrome bitmap of a new memory DC
bool penIsDcPen(const Pen& p);

// The rectangle a DC can draw in, device coordinates (empty for DCs that draw nowhere).
RECT deviceBounds(const Dc& dc);
// The DC's effective clip (bounds, visible region, clip region), device coordinates.
Rgn effectiveClip(const Dc& dc);

// Metafile recording (metafile.cpp): each call records one record.
void metaRecord(Dc& dc, WORD function, std::initializer_list<int> params);
void metaRecordWords(Dc& dc, WORD function, const std::vector<WORD>& params);
HGDIOBJ metaSelectObject(Dc& dc, HGDIOBJ h, const std::shared_ptr<Object>& obj);
void metaDeleteObject(HGDIOBJ h);

}  // namespace gdi
