// Page decorations and whole-document painting on top of DisplayDocument:
// DrawPages gives each page that the visible area shows to DrawPageProc (or
// erases its containers), DrawDocumentInto draws the whole document and its
// pages, optionally into another port with temporary shapes, and the display
// hook of the document operations draws the whole text in a draw mode.
#include <algorithm>
#include <vector>

#include "textengine/display.h"
#include "textengine/docprocs.h"
#include "textengine/document.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/textstore.h"

namespace {

constexpr int32_t MAX_PAGES_DRAWN = 100000;  // a guard against degenerate page steps

// Puts back the port, visible area and origin that DrawPages replaced.
class PageScope {
 public:
  PageScope(TextDocRecord* doc, const EnginePort* port, const EnginePoint* origin, EngineShape shape)
      : m_doc(doc), m_savedPort(doc->port), m_swapped(port != nullptr), m_savedVis(doc->visArea), m_savedOrigin(doc->drawOrigin),
        m_savedCurrent(doc->globals->currentPort) {
    if (port) doc->port = *port;
    if (shape) doc->visArea = shape;
    if (origin) doc->drawOrigin = *origin;
  }
  ~PageScope() {
    if (m_begun) EndDrawing(m_doc);
    m_doc->visArea = m_savedVis;
    m_doc->drawOrigin = m_savedOrigin;
    if (m_swapped) m_doc->port = m_savedPort;
    m_doc->globals->currentPort = m_savedCurrent;
  }
  PageScope(const PageScope&) = delete;
  PageScope& operator=(const PageScope&) = delete;
  void Begun() { m_begun = true; }

 private:
  TextDocRecord* m_doc;
  EnginePort m_savedPort;
  bool m_swapped;
  EngineShape m_savedVis;
  EnginePoint m_savedOrigin;
  EnginePort* m_savedCurrent;
  bool m_begun = false;
};

// How many pages the laid-out text fills (1 when the page area does not repeat).
int32_t PagesFilled(TextDocRecord* doc, bool repeats) {
  if (!repeats) return 1;
  int32_t n = std::max<int32_t>(1, ShapeRectCount(doc->pageArea));
  TextBlock last = GetTextBlock(doc, TextBlockCount(doc) - 1);
  if (!(last.blockFlags & BLOCK_LAID_OUT)) return doc->pageInfo.pageCount ? doc->pageInfo.pageCount : 1;
  return std::max(0, last.lastLine.container) / n + 1;
}

}  // namespace

void DrawPages(TextDocRecord* doc, const EnginePort* port, const EnginePoint* offset, EngineShape shape, int32_t drawMode) {
  if (drawMode == 0) return;
  PageScope scope(doc, port, offset, shape);
  const bool repeats = (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
  const bool down = (doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN) != 0;
  doc->pageInfo.pageCount = static_cast<uint16_t>(std::clamp(PagesFilled(doc, repeats), 1, 0xFFFF));
  if (drawMode == 1) drawMode = 5;
  BeginDrawing(doc, nullptr, nullptr, !(doc->attributes & DOC_ATTR_PRINTING));
  scope.Begun();
  EnginePoint drawOffset{doc->port.portOrigin.v - doc->drawOrigin.v, doc->port.portOrigin.h - doc->drawOrigin.h};
  int32_t n = std::max<int32_t>(1, ShapeRectCount(doc->pageArea));
  std::vector<EngineRect> rects(static_cast<size_t>(n));
  EngineRect vis, area;
  GetShapeBounds(doc->visArea, &vis);
  OffsetEngineRect(&vis, doc->drawOrigin.h, doc->drawOrigin.v);  // the visible area in document coordinates
  GetShapeBounds(doc->pageArea, &area);
  int32_t first = 0, pages = 1;
  if (repeats) {
    const int64_t step = down ? int64_t{area.bottom} - area.top + doc->pageInfo.pageGapV
                              : int64_t{area.right} - area.left + doc->pageInfo.pageGapH;
    const int64_t rel = down ? int64_t{vis.top} - area.top : int64_t{vis.left} - area.left;
    if (step > 0 && rel > 0) first = static_cast<int32_t>(std::min<int64_t>(rel / step, INT32_MAX / 2));
    // The pages the visible area can show, and the one after them that is
    // told it lies beyond. Pages that do not advance (a damaged document's
    // page as high as its gap is negative) all stand on the first one.
    if (step > 0) {
      const int64_t extent = down ? int64_t{vis.bottom} - vis.top : int64_t{vis.right} - vis.left;
      pages = static_cast<int32_t>(std::clamp<int64_t>(extent / step + 3, 1, MAX_PAGES_DRAWN));
    }
  }
  for (int32_t page = first; page - first < pages; page++) {
    EnginePoint pageOffset{0, 0};
    if (repeats) PageOffset(doc, page * n, &pageOffset);
    EngineRect bounds{};
    for (int32_t i = 0; i < n; i++) {
      EngineRect r{};
      if (i < ShapeRectCount(doc->pageArea)) GetShapeRect(doc->pageArea, i + 1, &r);
      OffsetEngineRect(&r, pageOffset.h, pageOffset.v);
      rects[static_cast<size_t>(i)] = r;
      if (i == 0)
        bounds = r;
      else
        UnionEngineRect(&bounds, &r, &bounds);
    }
    bool beyond = repeats && (down ? bounds.top >= vis.bottom : bounds.left >= vis.right);
    if (drawMode == DRAW_MODE_ERASE_PAGES) {
      if (beyond) break;
      // The containers are painted at the display scale of a scaled view,
      // placed as DisplayDocument places the text on them (the scale
      // ViewScale gives, the one the drawing uses).
      const EngineScale* scale = ViewScale(doc);
      for (int32_t i = 0; i < n; i++) {
        const EngineRect& r = rects[static_cast<size_t>(i)];
        doc->docHooks.DrawAreaProc(doc, page * n + i + 1, &r, scale, &drawOffset, 0, 0);
        doc->docHooks.DrawAreaProc(doc, page * n + i + 1, &r, scale, &drawOffset, 2, 0);
      }
      doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, 0);
    } else {
      doc->docHooks.DrawPageProc(doc, page, rects.data(), &drawOffset, drawMode, n, beyond ? -1 : 0);
      if (beyond) break;
    }
    if (!repeats) break;
  }
}

void DrawPageDecorations(TextDocRecord* doc, EngineShape shape) { DrawPages(doc, nullptr, nullptr, shape, DRAW_MODE_ERASE_PAGES); }

void DrawDocumentInto(TextDocRecord* doc, const EnginePort* port, EngineShape visible, EngineShape page, const EnginePoint* offset,
                      int32_t drawMode) {
  EngineShape savedVis = doc->visArea, savedPage = doc->pageArea;
  EnginePort savedPort = doc->port;
  struct Restore {
    TextDocRecord* doc;
    EngineShape vis, page;
    EnginePort port;
    bool swapped, pageSwapped;
    ~Restore() {
      doc->visArea = vis;
      doc->pageArea = page;
      if (swapped) doc->port = port;
      if (pageSwapped) InvalidateWholeText(doc);
      UpdateDocRegions(doc, true, true, true, false);
    }
  } restore{doc, savedVis, savedPage, savedPort, port != nullptr, page != nullptr};
  if (page) {
    doc->pageArea = page;
    InvalidateWholeText(doc);
  }
  if (visible) doc->visArea = visible;
  if (port) doc->port = *port;
  UpdateDocRegions(doc, true, true, true, false);
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_VIS_DIRTY);
  DisplayDocument(doc, nullptr, 0, -1, nullptr, offset, drawMode, true);
  EnginePoint origin = doc->drawOrigin;
  if (offset) origin.v -= offset->v, origin.h -= offset->h;
  DrawPages(doc, nullptr, &origin, nullptr, drawMode);
}

void DisplayDocumentDefault(MemRef docRef, int32_t drawMode) {
  DocLock doc(docRef);
  DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, drawMode, true);
}
