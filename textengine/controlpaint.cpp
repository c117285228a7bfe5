// Painting of the "richtext" control: WM_PAINT with the page decorations and
// the frame around the view, and the redraw after a change made through a
// message.
#include "textengine/control.h"

#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/port.h"
#include "textengine/selection.h"

namespace {

void DrawFrameRect(HDC dc, EngineRect r, const EngineScale* scale, int32_t outset, int32_t width) {
  if (scale) ScaleEngineRect(scale, nullptr, &r);
  r.top -= outset, r.left -= outset, r.bottom += outset, r.right += outset;
  r.right -= width, r.bottom -= width;
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

}  // namespace

void PaintControl(HWND hwnd, TextControlState* st) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  RunFramed(ControlMemoryGlobals(), [&] {
    DocLock doc(st->doc);
    DrawPageDecorations(doc.get(), nullptr);
    DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, st->paintDrawMode, true);
    if (st->framePen && st->framePenWidth) {
      HGDIOBJ old = SelectObject(ps.hdc, st->framePen);
      // The frame follows the document's display scale, which the engine keeps
      // in its port once set (the paint context itself is not scaled).
      const EngineScale* scale = !ScaleWordIsIdentity(doc->port.scale.scaleWord) ? &doc->port.scale : nullptr;
      DrawFrameRect(ps.hdc, st->viewRect, scale, st->framePenWidth, st->framePenWidth);
      SelectObject(ps.hdc, old);
    }
  });
  EndPaint(hwnd, &ps);
  NotifyPageCount(st);
}

void RefreshControl(HWND hwnd, TextControlState* st, bool invalidate) {
  UpdateScrollBars(hwnd, st, false);
  if (invalidate) {
    EngineRect vis;
    {
      DocLock doc(st->doc);
      GetShapeBounds(doc->visArea, &vis);
    }
    RECT r{vis.left, vis.top, vis.right, vis.bottom};
    InvalidateRect(hwnd, &r, TRUE);
    return;
  }
  DisplayDocumentDefault(st->doc, st->editDrawMode);
  NotifyPageCount(st);
}
