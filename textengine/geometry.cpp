// Rectangles, points, 16.16 fixed point and the scaling transform.
//
// Fixed-point products and quotients are computed in 64 bits and saturate to
// the 32-bit range; wherever the classic 32-bit formulas stayed in range they
// give the same results (the product is floor(|a| x |b| / 65536) with the
// sign applied afterwards, exactly what the three partial products summed).
#include "textengine/geometry.h"

#include <climits>
#include <cstring>

namespace {
// A coordinate moved by `d`, stopped at the 32-bit limits: a damaged
// document's far page must not wrap round to the other side.
int32_t Moved(int32_t c, int64_t d) {
  const int64_t v = static_cast<int64_t>(c) + d;
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}
}  // namespace

void OffsetEngineRect(EngineRect* r, int32_t h, int32_t v) {
  r->left = Moved(r->left, h);
  r->right = Moved(r->right, h);
  r->top = Moved(r->top, v);
  r->bottom = Moved(r->bottom, v);
}

// Positive amounts shrink the rectangle and negative ones grow it. Nothing keeps the edges in
// order: left 0 and right 10 inset by 6 give left 6 and right 4, which PointInEngineRect finds
// empty.
void InsetEngineRect(EngineRect* r, int32_t h, int32_t v) {
  r->left = Moved(r->left, h);
  // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart in 32 bits.
  r->right = Moved(r->right, -static_cast<int64_t>(h));
  r->top = Moved(r->top, v);
  r->bottom = Moved(r->bottom, -static_cast<int64_t>(v));
}

// A null rectangle sets no bound: the other one is copied out and the answer is 1, and two nulls
// give a zero rectangle.
int SectEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out) {
  if (!a || !b) {
    if (out) *out = a ? *a : (b ? *b : EngineRect{});
    return 1;
  }
  // The comparisons are strict, so rectangles that only share an edge do not intersect. On this
  // answer out keeps its old contents.
  if (!(a->top < b->bottom && b->top < a->bottom && a->left < b->right && b->left < a->right)) return 0;
  if (out) {
    EngineRect r{a->top > b->top ? a->top : b->top, a->left > b->left ? a->left : b->left,
                 a->bottom < b->bottom ? a->bottom : b->bottom, a->right < b->right ? a->right : b->right};
    *out = r;
  }
  return 1;
}

// Unlike SectEngineRect, this accepts rectangles that meet only at a left or right edge;
// vertically they must still overlap. Neither rectangle may be null.
int TouchEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out) {
  if (!(a->top < b->bottom && b->top < a->bottom && b->left <= a->right && a->left <= b->right)) return 0;
  if (out) {
    EngineRect r;
    r.top = a->top > b->top ? a->top : b->top;
    r.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    if (a->left < b->right && b->left < a->right) {
      r.left = a->left > b->left ? a->left : b->left;
      r.right = a->right < b->right ? a->right : b->right;
    } else {
      // Only a shared vertical edge is left here, and the result has no width. With a from 0 to 10
      // and b from 10 to 20 the edge is 10. Equal left edges get here when one of the two has zero
      // width.
      int32_t edge = (a->left == b->left) ? a->left : (b->left == a->right ? a->right : a->left);
      r.left = r.right = edge;
    }
    *out = r;
  }
  return 1;
}

// Built in a local first, so out may be the same rectangle as a or b.
static void Hull(const EngineRect* a, const EngineRect* b, EngineRect* out) {
  EngineRect r{a->top < b->top ? a->top : b->top, a->left < b->left ? a->left : b->left, a->bottom > b->bottom ? a->bottom : b->bottom,
               a->right > b->right ? a->right : b->right};
  *out = r;
}

// The second test differs from the one in CombineEngineRect, so the two are not interchangeable.
// When both tests hold, b is the result.
void UnionEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out) {
  if (IsRectAPoint(a))
    *out = *b;
  else if (IsRectEmpty(b))
    *out = *a;
  else
    Hull(a, b, out);
}

void CombineEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out) {
  if (IsRectAPoint(a))
    *out = *b;
  else if (IsRectAPoint(b))
    *out = *a;
  else
    Hull(a, b, out);
}

// Half-open: the right and bottom edges are outside, so a point on the border of two adjoining
// rectangles belongs to one of them.
int PointInEngineRect(const EnginePoint* p, const EngineRect* r) {
  return r->top <= p->v && p->v < r->bottom && r->left <= p->h && p->h < r->right;
}

// Scaling comes before the inset, so the inset is in scaled units. The caller's rectangle is not
// changed.
int PointInAdjustedRect(const EnginePoint* p, const EngineRect* r, const EnginePoint* inset, const EngineScale* scale) {
  EngineRect c = *r;
  if (scale) ScaleEngineRect(scale, nullptr, &c);
  if (inset) InsetEngineRect(&c, inset->h, inset->v);
  return PointInEngineRect(p, &c);
}

int EngineRectContains(const EngineRect* o, const EngineRect* i) {
  return o->top <= i->top && o->left <= i->left && i->bottom <= o->bottom && i->right <= o->right;
}

// Takes 64 bits so that callers can pass the sum of an offset and a coordinate before it is cut to
// range.
int32_t ClampCoordinate(int64_t v) {
  if (v > DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
  if (v < -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
  return static_cast<int32_t>(v);
}

void EngineRectToGdiRect(const EngineRect* r, const EnginePoint* offset, RECT* out) {
  int64_t oh = offset ? offset->h : 0, ov = offset ? offset->v : 0;
  out->left = ClampCoordinate(oh + r->left);
  out->top = ClampCoordinate(ov + r->top);
  out->right = ClampCoordinate(oh + r->right);
  out->bottom = ClampCoordinate(ov + r->bottom);
}

void GdiRectToEngineRect(const RECT* in, EngineRect* out) {
  EngineRect r{in->top, in->left, in->bottom, in->right};
  *out = r;
}

void OrderPair(int32_t* a, int32_t* b) {
  if (*b < *a) {
    int32_t t = *a;
    *a = *b;
    *b = t;
  }
}

// Whole 16-bit words only: a length of 5 compares 4 bytes, and a length of 1 or less counts as
// equal.
int EqualWords(const void* a, const void* b, int32_t len) { return len <= 1 || std::memcmp(a, b, static_cast<size_t>(len / 2 * 2)) == 0; }

int AllWordsZero(const void* area, int32_t len) {
  const uint8_t* p = static_cast<const uint8_t*>(area);
  for (int32_t i = 0; i < len / 2 * 2; i++)
    if (p[i]) return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Fixed point

static Fixed Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<Fixed>(v);
}

Fixed FixedMul(Fixed a, Fixed b) {
  int64_t ma = a < 0 ? -static_cast<int64_t>(a) : a;
  int64_t mb = b < 0 ? -static_cast<int64_t>(b) : b;
  // Shifting the magnitude rounds towards zero for both signs: 0x18000 times -0x20000 gives
  // -0x30000, and -1 times 0x8000 gives 0, where shifting the signed product would give -1.
  uint64_t product = (static_cast<uint64_t>(ma) * static_cast<uint64_t>(mb)) >> 16;
  if (product > static_cast<uint64_t>(INT64_MAX)) product = INT64_MAX;
  int64_t p = static_cast<int64_t>(product);
  return Saturate(((a < 0) != (b < 0)) ? -p : p);
}

Fixed FixedDiv(Fixed a, Fixed b) {
  if (b == 0) return 0;
  // The quotient is cut towards zero: 0x10000 by 0x30000 gives 21845.
  return Saturate((static_cast<int64_t>(a) * 65536) / b);
}

Fixed FixedRatio(int16_t numerator, int16_t denominator) {
  if (denominator == 0) return 0;  // no defined ratio; callers treat 0 as "no scaling"
  return (static_cast<int32_t>(numerator) * 65536) / denominator;
}

// Halves go up, towards positive infinity: 1.5 becomes 2.0 and -1.5 becomes -1.0.
Fixed RoundFixed(Fixed value) { return Saturate((static_cast<int64_t>(value) + 0x8000) & ~static_cast<int64_t>(0xFFFF)); }

// ---------------------------------------------------------------------------
// Scaling

bool ScaleWordIsIdentity(int32_t w) {
  if (w == 0) return true;
  // The magnitude holds the numerator in its high half and the denominator in its low half, so
  // 0x00030002 is 3/2. The sign only picks the direction in ScaleCoordinate.
  uint32_t m = w < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(w)) : static_cast<uint32_t>(w);
  int16_t num = static_cast<int16_t>(m >> 16), den = static_cast<int16_t>(m & 0xFFFF);
  return num == 0 || den == 0;
}

// A positive word multiplies the distance from the origin by the ratio, a negative one divides by
// it. With 3/2 and origin 10, 20 becomes 25, and the negated word brings 25 back to 20. Fractions
// are dropped, so small distances may not come back exactly.
int32_t ScaleCoordinate(int32_t w, int32_t origin, int32_t c) {
  if (ScaleWordIsIdentity(w)) return c;
  // The origin takes the sign of the coordinate, which makes scaling symmetrical about zero: in
  // the same example -20 becomes -25.
  int32_t o = c < 0 ? -origin : origin;
  int64_t d = static_cast<int64_t>(c) - o;
  Fixed dc = Saturate(d);
  if (w > 0) {
    Fixed ratio = FixedRatio(static_cast<int16_t>(static_cast<uint32_t>(w) >> 16), static_cast<int16_t>(w & 0xFFFF));
    if (ratio == 0) return c;
    dc = FixedMul(ratio, dc);
  } else {
    uint32_t m = static_cast<uint32_t>(-static_cast<int64_t>(w));
    Fixed ratio = FixedRatio(static_cast<int16_t>(m >> 16), static_cast<int16_t>(m & 0xFFFF));
    if (ratio == 0) return c;
    dc = FixedDiv(dc, ratio);
  }
  return Saturate(static_cast<int64_t>(dc) + o);
}

void ScaleEnginePoint(const EngineScale* s, const EnginePoint* offset, EnginePoint* p) {
  if (!s || ScaleWordIsIdentity(s->scaleWord)) return;
  // Sums saturate: a point far out (a damaged document's page size) must not
  // wrap round to the other side.
  if (offset) {
    // Taking the offset off first lets the side of the offset, not of zero, choose the origin's
    // sign. With 3/2, origin 10 and offset 100, 90 becomes -10, stays -10, and ends at 140 once
    // the scaled offset 150 is added.
    p->v = Saturate(static_cast<int64_t>(p->v) - offset->v);
    p->h = Saturate(static_cast<int64_t>(p->h) - offset->h);
  }
  p->v = ScaleCoordinate(s->scaleWord, s->vOrigin, p->v);
  p->h = ScaleCoordinate(s->scaleWord, s->hOrigin, p->h);
  if (offset) {
    p->v = Saturate(static_cast<int64_t>(p->v) + ScaleCoordinate(s->scaleWord, 0, offset->v));
    p->h = Saturate(static_cast<int64_t>(p->h) + ScaleCoordinate(s->scaleWord, 0, offset->h));
  }
}

void ScaleEngineRect(const EngineScale* s, const EnginePoint* offset, EngineRect* r) {
  EnginePoint a{r->top, r->left}, b{r->bottom, r->right};
  ScaleEnginePoint(s, offset, &a);
  ScaleEnginePoint(s, offset, &b);
  r->top = a.v;
  r->left = a.h;
  r->bottom = b.v;
  r->right = b.h;
}

void CopyScaledRect(const EngineScale* s, const EngineRect* src, EngineRect* dst, const EnginePoint* offset) {
  *dst = *src;
  // The offset must be added before scaling, because ScaleEngineRect takes it off again and adds
  // it back scaled. Left 20 with offset 100, origin 0 and 3/2 goes to 120, then 20, 30 and 180.
  if (offset) OffsetEngineRect(dst, offset->h, offset->v);
  if (s) ScaleEngineRect(s, offset, dst);
}
