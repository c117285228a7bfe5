// Display and update. The visible part of the text is drawn in the draw
// mode asked for: modes 5 to 7 through offscreen bands (no flicker), the
// others straight onto the device; modes 5 to 10 mark the drawing as a full
// redraw while it runs. Every drawing runs inside a scope that puts back
// the document's port, the engine's current port and the full-redraw bit,
// so a memory error raised by layout in the middle of a drawing leaves the
// document as it was.
#include "textengine/display.h"

#include <algorithm>

#include "textengine/document.h"
#include "textengine/draw.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/textstore.h"

namespace {

int32_t GetDocHeightLocked(TextDocRecord* doc) {
  LayoutAll(doc);
  int32_t bottom = 0;
  for (int32_t i = 0; i < TextBlockCount(doc); i++) bottom = std::max(bottom, GetTextBlock(doc, i).bounds.bottom);
  return bottom;
}


class DrawingScope {
 public:
  DrawingScope(TextDocRecord* doc, const EnginePort* port)
      : m_doc(doc), m_savedCurrent(doc->globals->currentPort), m_savedPort(doc->port), m_swapped(port != nullptr),
        m_attributes(doc->attributes) {
    if (port) doc->port = *port;
  }
  ~DrawingScope() {
    if (m_swapped) m_doc->port = m_savedPort;
    m_doc->globals->currentPort = m_savedCurrent;
    m_doc->attributes = (m_doc->attributes & ~static_cast<uint32_t>(DOC_ATTR_FULL_REDRAW)) | (m_attributes & DOC_ATTR_FULL_REDRAW);
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  TextDocRecord* m_doc;
  EnginePort* m_savedCurrent;
  EnginePort m_savedPort;
  bool m_swapped;
  uint32_t m_attributes;
};

}  // namespace

int32_t DisplayDocument(TextDocRecord* doc, const EnginePort* port, int32_t from, int32_t to, EngineShape shape, const EnginePoint* offset,
                        int32_t drawMode, bool restoreCaret) {
  if (drawMode == 0) return doc->textLength;
  DrawingScope scope(doc, port);
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_FORMAT_CHANGED);
  if (drawMode >= 5 && drawMode <= 10) doc->attributes |= DOC_ATTR_FULL_REDRAW;
  if (doc->stateFlags & DOC_STATE_COUNT_PAGES) LayOutThrough(doc, doc->textLength, false);
  EngineRect area;
  GetShapeBounds(shape ? shape : doc->visArea, &area);
  if (offset) OffsetEngineRect(&area, -offset->h, -offset->v);
  // The changed range is drawn as whole lines of the visible area: lines
  // after an edit may move, and the area is erased behind them, so drawing
  // from the range's first line to the bottom equals a full redraw.
  (void)from, (void)to, (void)restoreCaret;
  bool buffered = drawMode >= 5 && drawMode <= 7 && !(doc->attributes & DOC_ATTR_PRINTING);
  EnginePoint shift{doc->port.portOrigin.v - doc->drawOrigin.v, doc->port.portOrigin.h - doc->drawOrigin.h};
  if (shift.v == 0 && shift.h == 0) {
    DrawDocumentArea(doc, &area, buffered);
  } else {
    // A scrolled view: the visible area shows the document moved by the
    // drawing offset (drawn directly; the bands work at the origin only).
    EngineRect docArea = area;
    OffsetEngineRect(&docArea, -shift.h, -shift.v);
    DrawDocumentAreaAt(doc, &docArea, &shift);
  }
  return doc->textLength;
}

void DisplayDocumentDefault(MemRef docRef, int32_t drawMode) {
  DocLock doc(docRef);
  DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, drawMode, true);
}

EnginePoint ScrollDocument(MemRef docRef, int32_t dh, int32_t dv, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  EngineRect vis;
  GetShapeBounds(d->visArea, &vis);
  int32_t height = GetDocHeightLocked(d);
  int64_t maxV = std::max<int64_t>(0, static_cast<int64_t>(height) - (vis.bottom - vis.top));
  int64_t v = std::clamp<int64_t>(static_cast<int64_t>(d->drawOrigin.v) + dv, 0, maxV);
  int64_t h = std::max<int64_t>(0, static_cast<int64_t>(d->drawOrigin.h) + dh);
  EnginePoint moved{static_cast<int32_t>(v - d->drawOrigin.v), static_cast<int32_t>(h - d->drawOrigin.h)};
  d->prevScrollPos = d->scrollPos;
  d->drawOrigin = EnginePoint{static_cast<int32_t>(v), static_cast<int32_t>(h)};
  d->scrollPos = d->drawOrigin;
  if (drawMode && (moved.v || moved.h)) DisplayDocument(d, nullptr, 0, -1, nullptr, nullptr, drawMode, true);
  return moved;
}
