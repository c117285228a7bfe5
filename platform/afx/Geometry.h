// CPoint, CSize and CRect: thin value classes over POINT, SIZE and RECT with
// the arithmetic the framework and the program use.
#pragma once

#include "platform/win32/types.h"

// Adds constructors and operators to the plain Win32 structures without adding data, so the
// objects can be handed to Win32 calls as they are. Sizes act as displacements: a point plus or
// minus a size is a point, and the difference of two points is a size. A rectangle is half open,
// with right and bottom just outside it, and the width, emptiness and hit tests rest on that.
// Nothing puts swapped edges in order by itself; NormalizeRect has to be called for that.
class CSize : public SIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x; cy = y; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }  // NOLINT
  BOOL operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  BOOL operator!=(SIZE s) const { return !(*this == s); }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
};

class CPoint : public POINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int ix, int iy) { x = ix; y = iy; }
  CPoint(POINT p) { x = p.x; y = p.y; }  // NOLINT
  // Unpacks the coordinates of a mouse message. The casts to short keep the sign, which matters
  // left of or above the origin: a high word of 0xFFF6 gives y = -10, not 65526.
  explicit CPoint(LPARAM l) {
    x = static_cast<short>(LOWORD(l));
    y = static_cast<short>(HIWORD(l));
  }
  void Offset(int dx, int dy) { x += dx; y += dy; }
  BOOL operator==(POINT p) const { return x == p.x && y == p.y; }
  BOOL operator!=(POINT p) const { return !(*this == p); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  // The type of the right operand picks the overload: subtracting a POINT gives the distance,
  // subtracting a SIZE gives a moved point.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint& operator+=(SIZE s) { x += s.cx; y += s.cy; return *this; }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }  // NOLINT
  CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Swapped edges count as empty too, so a rectangle dragged up or to the left needs NormalizeRect
  // first.
  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  // Moves each edge, so the width grows by twice dx: (10,10,20,20) inflated by 2,3 becomes
  // (8,7,22,23), 14 wide and 16 high.
  void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void NormalizeRect() {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }
  // Takes the inner edge on each side. (0,0,10,10) with (5,5,20,20) gives (5,5,10,10); with
  // (10,0,20,10) the edges only touch, left equals right, and the result is zeroed with FALSE.
  // Each field is read only in the statement that writes it, so a or b may be this rectangle
  // itself.
  BOOL IntersectRect(const RECT& a, const RECT& b) {
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (IsRectEmpty()) { SetRectEmpty(); return FALSE; }
    return TRUE;
  }
  BOOL operator==(const RECT& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  BOOL operator!=(const RECT& r) const { return !(*this == r); }
  operator LPRECT() { return this; }              // NOLINT
  operator const RECT*() const { return this; }  // NOLINT
};
