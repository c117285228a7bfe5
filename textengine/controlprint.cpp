// Printing and the layout device (0x2E07 to 0x2E0B of the file family), and
// the page queries of the page family that need the page geometry
// (RTM_PAGE_AT_POINT, RTM_GET_PAGE_RECT_N).
//
// A page is printed from the document's own layout: the lines are cut into
// pages and the lines of the page asked for are drawn on the printer,
// mapped from layout units to the printer's resolution, clipped to the
// printable area (the page rectangle less the margins).
// - A document whose page area repeats (pages or columns) prints its pages
//   as they are laid out: page n's area is moved onto the printable area.
// - Any other document is cut into bands as high as the printable area; a
//   band ends before the first line that would not fit whole (a line higher
//   than the page is printed alone, clipped) and after a page break.
// Every page's start is found again from the lines for each page printed;
// walking line records costs little next to laying text out, so no page
// position is carried from one call to the next and every page comes out
// the same whatever was printed before it.
#include <algorithm>
#include <vector>

#include "textengine/control.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/textstore.h"

namespace {

struct PrintLine {
  int32_t start;
  int32_t top, bottom;
  int32_t container;
  bool endsPage;
};

struct PrintedPage {
  int32_t start;      // offset of its first line
  int32_t end;        // offset after its last line
  EnginePoint origin;  // document point put at the printable area's top-left
};

int32_t LayoutX(const TextDocRecord* d) {
  int32_t x = static_cast<int32_t>(d->layoutResolution >> 16);
  return x > 0 ? x : 96;
}
int32_t LayoutY(const TextDocRecord* d) {
  int32_t y = static_cast<int32_t>(d->layoutResolution & 0xFFFF);
  return y > 0 ? y : 96;
}

int32_t PageAreaCount(EngineShape shape) { return IsShapeEmpty(shape) ? 1 : std::max<int32_t>(1, ShapeRectCount(shape)); }

// The movement of the page area onto page index `page` (from 0).
EnginePoint PageShift(const TextDocRecord* d, int32_t page) {
  EngineRect area;
  GetShapeBounds(d->pageArea, &area);
  int64_t dv = 0, dh = 0;
  if (d->pageInfo.pageFlags & PAGE_REPEAT_DOWN) dv = static_cast<int64_t>(page) * (d->pageInfo.pageGapV + (area.bottom - area.top));
  if (d->pageInfo.pageFlags & PAGE_REPEAT_RIGHT) dh = static_cast<int64_t>(page) * (d->pageInfo.pageGapH + (area.right - area.left));
  return EnginePoint{static_cast<int32_t>(std::clamp<int64_t>(dv, INT32_MIN, INT32_MAX)),
                     static_cast<int32_t>(std::clamp<int64_t>(dh, INT32_MIN, INT32_MAX))};
}

std::vector<PrintLine> CollectLines(TextDocRecord* d) {
  std::vector<PrintLine> out;
  for (int32_t bi = 0; bi < TextBlockCount(d); bi++) {
    TextBlock b = GetTextBlock(d, bi);
    bool open = false;
    for (const LineRecord& l : GetBlockLines(d, bi)) {
      if (l.lineFlags & LINE_HIDDEN && !(l.lineFlags & LINE_START)) continue;
      if ((l.lineFlags & LINE_START) || !open) {
        out.push_back(PrintLine{b.begin + l.lineStart, l.lineBounds.top, l.lineBounds.bottom, l.container, false});
        open = true;
      } else {
        out.back().top = std::min(out.back().top, l.lineBounds.top);
        out.back().bottom = std::max(out.back().bottom, l.lineBounds.bottom);
      }
      if (l.lineFlags & LINE_ENDS_PAGE) out.back().endsPage = true;
    }
  }
  return out;
}

// The document cut into the pages it prints as, for a printable area of the
// given height. Never empty: an empty text prints one blank page.
std::vector<PrintedPage> CutPages(TextDocRecord* d, int32_t height) {
  LayoutAll(d);
  std::vector<PrintLine> lines = CollectLines(d);
  EngineRect area;
  GetShapeBounds(d->pageArea, &area);
  std::vector<PrintedPage> pages;
  if (lines.empty()) {
    pages.push_back(PrintedPage{0, d->textLength, EnginePoint{area.top, area.left}});
    return pages;
  }
  if (PagesRepeat(d)) {
    const int32_t perPage = PageAreaCount(d->pageArea);
    int32_t current = -1;
    for (const PrintLine& l : lines) {
      int32_t page = std::max<int32_t>(0, l.container) / perPage;
      if (page != current) {
        if (!pages.empty()) pages.back().end = l.start;
        EnginePoint shift = PageShift(d, page);
        pages.push_back(PrintedPage{l.start, d->textLength, EnginePoint{area.top + shift.v, area.left + shift.h}});
        current = page;
      }
    }
    return pages;
  }
  size_t i = 0;
  while (i < lines.size()) {
    const int32_t top = lines[i].top;
    size_t j = i + 1;
    if (!lines[i].endsPage)
      while (j < lines.size() && static_cast<int64_t>(lines[j].bottom) - top <= height) {
        j++;
        if (lines[j - 1].endsPage) break;
      }
    pages.push_back(PrintedPage{lines[i].start, j < lines.size() ? lines[j].start : d->textLength, EnginePoint{top, area.left}});
    i = j;
  }
  return pages;
}

RECT ToRect(const EngineRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The page of a device in layout units (RTM_INIT_PRINT_INFO, RTM_SET_PAGE_FROM_DC).
RECT DevicePage(const TextDocRecord* d, HDC dc, uint32_t* resolution) {
  POINT org{0, 0};
  GetViewportOrgEx(dc, &org);
  int32_t px = GetDeviceCaps(dc, LOGPIXELSX), py = GetDeviceCaps(dc, LOGPIXELSY);
  if (px <= 0) px = LayoutX(d);
  if (py <= 0) py = LayoutY(d);
  int64_t w = static_cast<int64_t>(GetDeviceCaps(dc, HORZRES)) * LayoutX(d) / px;
  int64_t h = static_cast<int64_t>(GetDeviceCaps(dc, VERTRES)) * LayoutY(d) / py;
  if (resolution) *resolution = static_cast<uint32_t>(px) << 16 | static_cast<uint32_t>(py & 0xFFFF);
  return RECT{org.x, org.y, static_cast<LONG>(org.x + w), static_cast<LONG>(org.y + h)};
}

LRESULT InitPrintInfo(TextControlState* st, PrintPageInfo* info) {
  DocLock doc(st->doc);
  if (info->dc) {
    info->pageRect = DevicePage(doc.get(), info->dc, &info->resolution);
  } else {
    info->pageRect = ToRect(st->pageRect);
    info->resolution = doc->layoutResolution;
  }
  info->leftMargin = st->leftMargin;
  info->topMargin = st->topMargin;
  info->rightMargin = st->rightMargin;
  info->bottomMargin = st->bottomMargin;
  info->nextPage = 1;
  info->lastPage = 0;
  info->pageOffset = 0;
  return 0;
}

// Draws one page's lines onto the printer.
void DrawPrintedPage(TextControlState* st, TextDocRecord* d, HDC dc, uint32_t resolution, const EngineRect& printable,
                     const PrintedPage& page) {
  int32_t rx = static_cast<int32_t>(resolution >> 16), ry = static_cast<int32_t>(resolution & 0xFFFF);
  if (rx <= 0) rx = GetDeviceCaps(dc, LOGPIXELSX);
  if (ry <= 0) ry = GetDeviceCaps(dc, LOGPIXELSY);
  if (rx <= 0) rx = LayoutX(d);
  if (ry <= 0) ry = LayoutY(d);
  resolution = static_cast<uint32_t>(rx) << 16 | static_cast<uint32_t>(ry & 0xFFFF);
  const int32_t saved = SaveDC(dc);
  auto toDevice = [](int32_t v, int32_t res, int32_t layout) { return static_cast<int>(static_cast<int64_t>(v) * res / layout); };
  IntersectClipRect(dc, toDevice(printable.left, rx, LayoutX(d)), toDevice(printable.top, ry, LayoutY(d)),
                    toDevice(printable.right, rx, LayoutX(d)), toDevice(printable.bottom, ry, LayoutY(d)));

  // A port on the printer in place of the document's own for the drawing.
  EnginePort own = d->port;
  const uint32_t attributes = d->attributes;
  d->port.window = nullptr;
  d->port.dc = nullptr;
  d->port.useCount = 0;
  d->port.savedDC = nullptr;
  d->port.fixedDC = dc;
  d->port.targetDC = dc;
  d->port.savedFont = nullptr;
  d->port.savedPalette = nullptr;
  d->port.palette = nullptr;
  d->port.paletteFlag = 0;
  d->port.portOrigin = EnginePoint{0, 0};
  d->port.scale = EngineScale{};
  d->port.resolution = resolution;
  d->port.fillBrush = CreateSolidBrush(EngineColorToColorRef(&d->port.fillColor, 0));
  d->attributes = (d->attributes | DOC_ATTR_PRINTING) & ~static_cast<uint32_t>(DOC_ATTR_SCALED);
  struct Restore {
    TextDocRecord* d;
    EnginePort own;
    uint32_t attributes;
    HDC dc;
    int32_t saved;
    ~Restore() {
      if (d->port.fillBrush) DeleteObject(d->port.fillBrush);
      d->port = own;
      d->attributes = attributes;
      RestoreDC(dc, saved);
    }
  } restore{d, own, attributes, dc, saved};

  int32_t mode = st->printDrawMode == 1 ? 3 : st->printDrawMode;
  if (mode == 0) return;
  // The document point page.origin goes to the printable area's top-left.
  EnginePoint offset{printable.top - page.origin.v + d->drawOrigin.v, printable.left - page.origin.h + d->drawOrigin.h};
  EngineShape visible = NewShape(ControlMemoryGlobals(), &printable);
  struct DropShape {
    EngineShape s;
    ~DropShape() { DisposeShape(s); }
  } drop{visible};
  DisplayDocument(d, nullptr, page.start, page.end, visible, &offset, mode, false);
  // The page decorations of a paged document, on the same placement.
  if (PagesRepeat(d)) {
    // The printable area is the visible area, at an origin that puts the
    // page there.
    EngineShape pageShape = NewShape(ControlMemoryGlobals(), &printable);
    struct DropPage {
      EngineShape s;
      ~DropPage() { DisposeShape(s); }
    } dropPage{pageShape};
    EnginePoint origin{page.origin.v - printable.top, page.origin.h - printable.left};
    DrawPages(d, nullptr, &origin, pageShape, mode);
  }
}

LRESULT PrintPage(TextControlState* st, PrintPageInfo* info) {
  if (info->lastPage == 0) info->lastPage = 9999;
  if (info->nextPage > info->lastPage) return 0;
  if (info->nextPage <= 0) info->nextPage = 1;
  DocLock doc(st->doc);
  TextDocRecord* d = doc.get();
  EngineRect printable{info->pageRect.top + info->topMargin, info->pageRect.left + info->leftMargin,
                       info->pageRect.bottom - info->bottomMargin, info->pageRect.right - info->rightMargin};
  if (printable.bottom <= printable.top || printable.right <= printable.left) return 0;
  std::vector<PrintedPage> pages = CutPages(d, printable.bottom - printable.top);
  const size_t n = static_cast<size_t>(info->nextPage);
  // A page beyond the text prints nothing.
  if (n > pages.size()) {
    info->pageOffset = 0;
    return 0;
  }
  const PrintedPage& page = pages[n - 1];
  info->pageOffset = page.start;
  HDC dc = info->dc ? info->dc : doc->port.dc;
  if (dc) DrawPrintedPage(st, d, dc, info->resolution, printable, page);
  if (n == pages.size()) {
    info->pageOffset = 0;
    info->lastPage = info->nextPage;
  } else {
    info->pageOffset = page.end;
  }
  info->nextPage++;
  return info->nextPage <= info->lastPage ? 1 : 0;
}

void SetLayoutDC(HWND hwnd, TextControlState* st, HDC dc, bool redraw) {
  if (dc == st->layoutDC) return;
  // A context replaced by another is the caller's to delete. The text is
  // measured at the document's layout resolution with outline fonts that
  // scale in proportion on every device and drawn with explicit advances,
  // so the lines break alike on the screen and on the device; a new layout
  // device lays every line out again all the same.
  st->layoutDC = dc;
  {
    DocLock doc(st->doc);
    InvalidateWholeText(doc.get());
  }
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

bool HandlePrintMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case RTM_INIT_PRINT_INFO:
      if (lParam) *result = InitPrintInfo(st, reinterpret_cast<PrintPageInfo*>(lParam));
      return true;
    case RTM_PRINT_PAGE:
      if (lParam) *result = PrintPage(st, reinterpret_cast<PrintPageInfo*>(lParam));
      return true;
    case RTM_SET_PAGE_FROM_DC: {
      HDC dc = reinterpret_cast<HDC>(lParam);
      if (!dc) return true;
      RECT r;
      {
        DocLock doc(st->doc);
        r = DevicePage(doc.get(), dc, nullptr);
      }
      st->pageRect = EngineRect{static_cast<int32_t>(r.top), static_cast<int32_t>(r.left), static_cast<int32_t>(r.bottom),
                                static_cast<int32_t>(r.right)};
      if (ApplyControlLayout(st) && wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    }
    case RTM_SET_LAYOUT_DC: SetLayoutDC(hwnd, st, reinterpret_cast<HDC>(lParam), wParam != 0); return true;
    case RTM_GET_LAYOUT_DC: *result = reinterpret_cast<LRESULT>(st->layoutDC); return true;
    case RTM_PAGE_AT_POINT: {
      if (!lParam) return true;
      DocLock doc(st->doc);
      TextDocRecord* d = doc.get();
      *result = 1;
      if (!PagesRepeat(d)) return true;
      EnginePoint p;
      PointToDocCoords(d, reinterpret_cast<const EnginePoint*>(lParam), nullptr, &p);
      EngineRect area;
      GetShapeBounds(d->pageArea, &area);
      const bool down = (d->pageInfo.pageFlags & PAGE_REPEAT_DOWN) != 0;
      int64_t step = down ? static_cast<int64_t>(area.bottom - area.top) + d->pageInfo.pageGapV
                          : static_cast<int64_t>(area.right - area.left) + d->pageInfo.pageGapH;
      int64_t rel = down ? static_cast<int64_t>(p.v) - area.top : static_cast<int64_t>(p.h) - area.left;
      if (step > 0 && rel > 0) *result = static_cast<LRESULT>(std::min<int64_t>(rel / step, 0x7FFFFFFE) + 1);
      return true;
    }
    case RTM_GET_PAGE_RECT_N: {
      if (!lParam) return true;
      auto* req = reinterpret_cast<PageRectRequest*>(lParam);
      int32_t page = std::max<int32_t>(1, req->top);
      DocLock doc(st->doc);
      TextDocRecord* d = doc.get();
      EngineRect area;
      GetShapeBounds(d->pageArea, &area);
      EnginePoint shift = PagesRepeat(d) ? PageShift(d, page - 1) : EnginePoint{0, 0};
      OffsetEngineRect(&area, shift.h, shift.v);
      req->top = area.top, req->left = area.left, req->bottom = area.bottom, req->right = area.right;
      req->gap = 0;
      req->scrollV = d->scrollPos.v;
      req->scrollH = d->scrollPos.h;
      return true;
    }
    default: return false;
  }
}
