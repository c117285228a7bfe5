// Layout of the "richtext" control's pages: the visible area and page area
// from the view and page rectangles, pens, margins and columns, applied
// after every change of them and when the window is resized.
#include "textengine/control.h"

#include <algorithm>

#include "textengine/document.h"
#include "textengine/port.h"
#include "textengine/selection.h"

void ControlSized(TextControlState* st, LPARAM lParam) {
  if (st->controlFlags & CF_IGNORE_SIZE) return;
  // A control created without a size keeps the rectangles it was created
  // with (to the parent's edges) until it is given one.
  if (LOWORD(lParam) == 0 && HIWORD(lParam) == 0) return;
  st->viewRect.right = st->viewRect.left + LOWORD(lParam);
  st->viewRect.bottom = st->viewRect.top + HIWORD(lParam);
  if (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) {
    ApplyControlLayout(st);
  } else {
    EngineShape vis = NewShape(ControlMemoryGlobals(), &st->viewRect);
    DocLock doc(st->doc);
    SetShapeRect(doc->visArea, &st->viewRect);
    DisposeShape(vis);
    UpdateDocRegions(doc.get(), true, true, true, false);
  }
}

bool ApplyControlLayout(TextControlState* st) {
  if (!st->framePen) st->framePenWidth = 0;
  if (!st->pageBorderPen) st->pageBorderPenWidth = 0;
  PageInfoRecord info;
  GetPageInfo(st->doc, &info);
  EngineRect v = st->viewRect;
  v.top += st->framePenWidth, v.left += st->framePenWidth, v.bottom -= st->framePenWidth, v.right -= st->framePenWidth;
  if (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) st->pageRect = v;
  EngineRect g = st->pageRect;
  g.top += st->pageBorderPenWidth, g.left += st->pageBorderPenWidth, g.bottom -= st->pageBorderPenWidth, g.right -= st->pageBorderPenWidth;
  if (st->controlFlags & CF_NO_MARGINS) {
    info.pageGapV = 1;
  } else {
    g.top += st->topMargin, g.left += st->leftMargin, g.bottom -= st->bottomMargin, g.right -= st->rightMargin;
    DocLock doc(st->doc);
    doc->scrollExtra[1] = std::max<int16_t>(doc->scrollExtra[1], st->rightMargin);
    info.pageGapV = st->pageBreakPenWidth + st->topMargin + st->bottomMargin;
  }
  info.pageExtra = st->pageSeparation;
  EngineRect oldPage, oldVis;
  {
    DocLock doc(st->doc);
    GetShapeBounds(doc->pageArea, &oldPage);
    GetShapeBounds(doc->visArea, &oldVis);
  }
  // A page that stretches with its text has its bottom moved by the layout:
  // the page area is compared with the one last given.
  if (st->pageAreaGiven) oldPage = st->lastPageArea;
  const bool custom = (st->stateFlags & CSTATE_CUSTOM_PAGE_SHAPE) != 0;
  auto differs = [](const EngineRect& a, const EngineRect& b) {
    return a.top != b.top || a.left != b.left || a.bottom != b.bottom || a.right != b.right;
  };
  bool changed = differs(v, oldVis) || (!custom && differs(g, oldPage));
  SetPageInfo(st->doc, &info, changed, 0);
  {
    DocLock doc(st->doc);
    SetShapeRect(doc->visArea, &v);
    if (!custom && changed) SetShapeRect(doc->pageArea, &g);
    st->lastPageArea = g;
    st->pageAreaGiven = true;
    doc->visOrigin = EnginePoint{v.top, v.left};
    if (changed) InvalidateWholeText(doc.get());
    UpdateDocRegions(doc.get(), true, true, true, false);
  }
  if (st->columnCount > 1 && !custom) BuildColumns(st);
  return changed;
}

void BuildColumns(TextControlState* st) {
  DocLock doc(st->doc);
  EngineRect b;
  // The columns divide the page area the layout gave, never the columns
  // built before (whose bounds are narrower by the gap arithmetic): applying
  // the layout again gives the same columns.
  if (st->pageAreaGiven)
    b = st->lastPageArea;
  else
    GetShapeBounds(doc->pageArea, &b);
  int32_t n = std::max<int32_t>(1, st->columnCount);
  int32_t width = b.right - b.left;
  if (n >= 2) {
    doc->pageInfo.pageFlags |= PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE;
    width = (b.right - n * st->columnGap - b.left) / n;
  }
  EngineRect col{b.top, b.left, b.bottom, b.left + width};
  SetShapeRect(doc->pageArea, &col);
  for (int32_t i = 1; i < n; i++) {
    col.left += width + st->columnGap;
    col.right = col.left + width;
    AddRectToShape(doc->pageArea, &col);
  }
  InvalidateWholeText(doc.get());
  UpdateDocRegions(doc.get(), true, true, true, false);
}
