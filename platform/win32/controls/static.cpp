// The "Static" class: text (left, centred, right, word-wrapped unless
// SS_LEFTNOWORDWRAP or SS_SIMPLE; & marks a mnemonic unless SS_NOPREFIX),
// bitmaps and icons (STM_SETIMAGE/STM_GETIMAGE), filled rectangles, frames
// and etched lines. With SS_NOTIFY it tells the parent of clicks.
#include "platform/win32/controls/internal.h"

namespace controls {
namespace {

// Keeps a font, an image handle and the image's type for each window, and paints the window from
// these and its style bits. StaticProc looks up the record in g_statics on each message, makes it
// at WM_NCCREATE and drops it at WM_NCDESTROY. Messages that change the look store the new value
// and invalidate, so drawing waits for WM_PAINT, where Paint picks a painter by the style's type
// bits. The handles are stored but not freed here, so their owner must keep them alive while the
// control uses them.
struct Static {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

StateTable<Static> g_statics;

void PaintText(HWND h, Static* s, HDC dc, RECT rc, DWORD style) {
  HBRUSH bg = CtlColor(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, bg);
  HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DefaultFont());
  std::string text = WindowText(h);
  UINT type = style & SS_TYPEMASK;
  UINT fmt = DT_EXPANDTABS;
  // Only these three types wrap. Any other type that reaches this painter, such as SS_SIMPLE, is
  // drawn left-aligned on one line.
  if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) fmt |= DT_LEFT | DT_WORDBREAK;
  else fmt |= DT_LEFT | DT_SINGLELINE;
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so vertical centring has to give
  // up word wrapping.
  if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  SetBkMode(dc, TRANSPARENT);
  // Set after CtlColor, so the grey of a disabled control overrides a text colour chosen there.
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, fmt);
  SelectObject(dc, oldFont);
}

void PaintImage(HWND h, Static* s, HDC dc, RECT rc, DWORD style) {
  HBRUSH bg = CtlColor(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, bg);
  if (!s->image) return;
  if (s->imageType == IMAGE_BITMAP) {
    BITMAP bm{};
    // If the handle can't be read as a bitmap, the control shows just the background filled above.
    if (!GetObjectA(s->image, sizeof bm, &bm)) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s->image);
    int x = rc.left, y = rc.top;
    if (style & SS_CENTERIMAGE) {
      // A 16-pixel bitmap in a 40-pixel client area starts at (40 - 16) / 2 = 12. One 60 pixels
      // wide starts at -10 and is cut equally on both sides.
      x = (rc.right - rc.left - bm.bmWidth) / 2;
      y = (rc.bottom - rc.top - bm.bmHeight) / 2;
    }
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is deleted, since a bitmap can be
    // selected into only one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    // Icons: the window layer draws no icons yet; the frame stays empty.
  }
}

void PaintShape(HWND h, HDC dc, RECT rc, UINT type) {
  switch (type) {
    case SS_BLACKRECT: FillSys(dc, rc, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: FillSys(dc, rc, COLOR_BTNSHADOW); break;
    case SS_WHITERECT: FillSys(dc, rc, COLOR_WINDOW); break;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ:
      Line(dc, rc.left, rc.top, rc.right, rc.top, GetSysColor(COLOR_BTNSHADOW));
      Line(dc, rc.left, rc.top + 1, rc.right, rc.top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      break;
    case SS_ETCHEDVERT:
      Line(dc, rc.left, rc.top, rc.left, rc.bottom, GetSysColor(COLOR_BTNSHADOW));
      Line(dc, rc.left + 1, rc.top, rc.left + 1, rc.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
      break;
    case SS_ETCHEDFRAME: {
      RECT r2 = rc;
      r2.left++;
      r2.top++;
      // The two frames are one pixel apart. For a 10 by 10 area the highlight covers 1,1 to 10,10
      // and the shadow 0,0 to 9,9; the shadow is drawn second and wins where they cross.
      FrameRect(dc, &r2, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      RECT r1 = rc;
      r1.right--;
      r1.bottom--;
      FrameRect(dc, &r1, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    }
  }
}

void Paint(HWND h, Static* s, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  UINT type = style & SS_TYPEMASK;
  if (type == SS_BITMAP || type == SS_ICON) {
    PaintImage(h, s, dc, rc, style);
  } else if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    // The parent draws synchronously through this call, so dis can live on the stack and the DC is
    // still valid.
    SendMessageA(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
    PaintShape(h, dc, rc, type);
  } else if (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME) {
    PaintShape(h, dc, rc, type);
  } else {
    PaintText(h, s, dc, rc, style);
  }
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Static* s = g_statics.Get(h);
  if (!s) {
    // Before the record exists, messages go straight to the default handler. WM_NCCREATE makes the
    // record and then also ends in the default handler, which must accept the window.
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    s = g_statics.Make(h);
  }
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  switch (msg) {
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      // Dropped after the default handling, and s must not be used from here on.
      g_statics.Drop(h);
      return r;
    }
    case WM_NCHITTEST:
      // Without SS_NOTIFY a static lets clicks through to what lies beneath.
      return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Claims the erase as done; the text and image painters fill the background themselves.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, s, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      if (style & SS_NOTIFY) NotifyParent(h, wp ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_LBUTTONDOWN:
      // Reported on the press, not the release. The style is checked again because a message sent
      // directly skips hit testing.
      if (style & SS_NOTIFY) NotifyParent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParent(h, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = s->image;
      // STM_SETICON carries the handle in wp, while STM_SETIMAGE carries the type in wp and the
      // handle in lp. The previous handle goes back to the caller, who may then free it.
      s->image = msg == STM_SETICON ? reinterpret_cast<HANDLE>(wp) : reinterpret_cast<HANDLE>(lp);
      s->imageType = msg == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return wp == s->imageType ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_GETICON:
      return s->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void RegisterStatic() {
  WNDCLASSA wc{};
  // Without CS_DBLCLKS the window would never receive WM_LBUTTONDBLCLK, and STN_DBLCLK would not
  // be sent.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = StaticProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Static";
  RegisterClassA(&wc);
}

}  // namespace controls
