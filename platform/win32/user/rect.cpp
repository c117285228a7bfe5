// Rectangle helpers. Results follow the original platform: IntersectRect and
// UnionRect leave an empty (all-zero) rectangle and answer FALSE when there is
// nothing to keep.
#include <algorithm>

#include "platform/win32/user/user.h"

// Does integer arithmetic on rectangles: setting, moving, comparing, hit testing and combining
// them. A null pointer gives FALSE, except in IsRectEmpty, which counts null as empty. IsRectEmpty
// decides what intersection, union and subtraction keep, and SubtractRect builds on IntersectRect.
// Results are worked out before the destination is written, so it may be one of the sources.
BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rr, b};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT r) {
  if (!r) return FALSE;
  *r = RECT{0, 0, 0, 0};
  return TRUE;
}

BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}

// Negative amounts shrink and can turn the rectangle inside out: dx -6 on 0..10 gives 6..4, which
// IsRectEmpty reports as empty.
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch share nothing: 0..10 and 10..20 give left 10 and right 10.
  if (IsRectEmpty(&r) || IsRectEmpty(a) || IsRectEmpty(b)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}

BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty source is ignored, so an all-zero one does not stretch the union to the origin.
  if (ea) {
    *d = *b;
    return TRUE;
  }
  if (eb) {
    *d = *a;
    return TRUE;
  }
  *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return TRUE;
}

// The part of a that b does not cover, when that part is a rectangle (b
// covers a full side of a); else a itself.
BOOL SubtractRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r = *a;
  RECT in;
  if (IntersectRect(&in, a, b)) {
    // With a = 0,0,100,100 and b = 0,0,100,30 the top moves to 30. A strip across the middle
    // touches neither edge and leaves a whole.
    if (in.left == a->left && in.right == a->right) {
      if (in.top == a->top)
        r.top = in.bottom;
      else if (in.bottom == a->bottom)
        r.bottom = in.top;
    } else if (in.top == a->top && in.bottom == a->bottom) {
      if (in.left == a->left)
        r.left = in.right;
      else if (in.right == a->right)
        r.right = in.left;
    }
  }
  if (IsRectEmpty(&r)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
