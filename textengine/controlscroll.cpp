// The "richtext" control's window scroll bars: WM_HSCROLL and WM_VSCROLL
// scroll the document, and the bars follow the document's scroll values
// after every change.
#include "textengine/control.h"

#include <algorithm>

#include "textengine/document.h"
#include "textengine/selection.h"

// Turns scroll bar messages into document scrolling and copies the document's scroll values back
// to the bars. Line, page and end requests become a signed kind for ScrollByUnits, positive
// towards the start, while a thumb position goes to ScrollToPosition with the other axis kept
// where it is. UpdateScrollBars then runs whatever the request was, and on demand also scrolls the
// caret into view.
void ScrollControl(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam) {
  const bool vertical = msg == WM_VSCROLL;
  int32_t kind = 0;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: kind = 1; break;
    case SB_LINEDOWN: kind = -1; break;
    case SB_PAGEUP: kind = 2; break;
    case SB_PAGEDOWN: kind = -2; break;
    // Home and End (SB_TOP, SB_BOTTOM) go to the start and the end.
    case SB_TOP: kind = 3; break;
    case SB_BOTTOM: kind = -3; break;
    case SB_THUMBPOSITION: {
      int16_t h = 0, v = 0;
      GetScrollValues(st->doc, vertical ? &h : nullptr, vertical ? nullptr : &v, nullptr, nullptr);
      int32_t pos = static_cast<int16_t>(HIWORD(wParam));
      ScrollToPosition(st->doc, vertical ? h : pos, vertical ? pos : v, false, st->scrollDrawMode);
      break;
    }
    default: break;
  }
  if (kind) ScrollByUnits(st->doc, vertical ? 0 : kind, vertical ? kind : 0, st->scrollDrawMode);
  UpdateScrollBars(hwnd, st, false);
}

void UpdateScrollBars(HWND hwnd, TextControlState* st, bool scrollCaret) {
  if (!(st->windowStyle & (WS_HSCROLL_STYLE | WS_VSCROLL_STYLE))) return;
  bool caret = false;
  if (scrollCaret) {
    DocLock doc(st->doc);
    // A selected range is not scrolled to, just a plain insertion point.
    caret = doc->selectionCount == 0;
  }
  // The second pass runs only if the first one scrolled to the caret, and sets the bars to the new
  // position.
  for (int pass = 0; pass < 2; pass++) {
    int16_t h = 0, v = 0, maxH = 0, maxV = 0;
    if (GetScrollValues(st->doc, &h, &v, &maxH, &maxV)) {
      // Windows hides a bar whose minimum and maximum are equal, so the range is at least 0 to 1.
      maxH = std::max<int16_t>(maxH, 1);
      maxV = std::max<int16_t>(maxV, 1);
      if (st->windowStyle & WS_VSCROLL_STYLE) {
        SetScrollRange(hwnd, SB_VERT, 0, maxV, FALSE);
        SetScrollPos(hwnd, SB_VERT, v, TRUE);
      }
      if (st->windowStyle & WS_HSCROLL_STYLE) {
        SetScrollRange(hwnd, SB_HORZ, 0, maxH, FALSE);
        SetScrollPos(hwnd, SB_HORZ, h, TRUE);
      }
    }
    if (!caret) break;
    if (!ScrollSelectionIntoView(st->doc, -1, st->scrollSlackV, st->scrollSlackH, true, st->scrollDrawMode)) break;
    caret = false;
  }
}

void ClampAfterEdit(TextControlState* st) { ClampScrollPosition(st->doc, st->editDrawMode); }
