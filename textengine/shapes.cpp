// Shapes: lists of rectangles in a MemRef (element 0 the bounds). The
// operations work on a copy of the rectangles and write the result back, so a
// shape is never seen half-changed when an allocation fails.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory_resource>
#include <vector>

#include "textengine/geometry.h"

namespace {

constexpr int32_t SHAPE_GROW_BY = 8;
constexpr int MAX_NORMALIZE_PASSES = 100000;

typedef std::vector<EngineRect> Rects;

Rects LoadRects(EngineShape shape, EngineRect* bounds) {
  MemLock lock(shape);
  int32_t n = GetMemRefSize(shape);
  const EngineRect* r = lock.as<EngineRect>();
  if (bounds) *bounds = n > 0 ? r[0] : EngineRect{};
  Rects out;
  for (int32_t i = 1; i < n; i++) out.push_back(r[i]);
  return out;
}

void StoreRects(EngineShape shape, const Rects& rects, const EngineRect& bounds) {
  int32_t n = static_cast<int32_t>(rects.size());
  if (n == 0) {
    SetMemRefSize(shape, 2);
    MemLock lock(shape);
    std::memset(lock.as<EngineRect>(), 0, 2 * sizeof(EngineRect));
    return;
  }
  SetMemRefSize(shape, n + 1);
  MemLock lock(shape);
  EngineRect* r = lock.as<EngineRect>();
  r[0] = bounds;
  for (int32_t i = 0; i < n; i++) r[i + 1] = rects[static_cast<size_t>(i)];
}

EngineRect BoundsOf(const Rects& rects) {
  EngineRect b{};
  for (const EngineRect& r : rects) UnionEngineRect(&b, &r, &b);
  return b;
}

bool CanMerge(const EngineRect& target, const EngineRect& r) {
  if (EngineRectContains(&target, &r)) return true;
  if (target.left == r.left && target.right == r.right &&
      (r.top == target.bottom || r.bottom == target.top || r.top == target.top || r.bottom == target.bottom))
    return true;
  if (target.top == r.top && target.bottom == r.bottom &&
      (r.left == target.right || r.right == target.left || r.left == target.left || r.right == target.right))
    return true;
  return false;
}

// Index of a rectangle that can absorb r, or -1.
int FindMergeTarget(const Rects& rects, const EngineRect& r, int skip) {
  if (!rects.empty() && skip != 0 && IsRectEmpty(&rects[0])) return 0;
  for (size_t i = 0; i < rects.size(); i++) {
    if (static_cast<int>(i) == skip) continue;
    if (IsRectEmpty(&rects[i])) continue;
    if (CanMerge(rects[i], r)) return static_cast<int>(i);
  }
  return -1;
}

void WalkAddRect(Rects& rects, const EngineRect& r) {
  int t = FindMergeTarget(rects, r, -1);
  if (t >= 0)
    UnionEngineRect(&r, &rects[static_cast<size_t>(t)], &rects[static_cast<size_t>(t)]);
  else
    rects.push_back(r);
}

// Normalizing: merging rectangles that together make one, removing empty
// ones, sorting from the top. The result (which rectangles, in which order)
// is what shapes have always been compared, drawn and stored with, so it is
// defined by the one-merge-per-pass rule below; MergeDisjoint reaches the
// same result without the passes when the rectangles allow it (as the ones
// the unions and the difference make always do).

// Each pass looks from the end of the list for the first rectangle that a
// non-empty other one can absorb (the first such by position, or the first
// rectangle of the list when that one is empty), merges the pair into the
// absorbing one and starts again.
void MergeByPasses(Rects& rects) {
  for (int pass = 0; pass < MAX_NORMALIZE_PASSES; pass++) {
    bool merged = false;
    for (int i = static_cast<int>(rects.size()) - 1; i >= 0; i--) {
      int t = FindMergeTarget(rects, rects[static_cast<size_t>(i)], i);
      if (t >= 0) {
        UnionEngineRect(&rects[static_cast<size_t>(i)], &rects[static_cast<size_t>(t)], &rects[static_cast<size_t>(t)]);
        rects.erase(rects.begin() + i);
        merged = true;
        break;
      }
    }
    if (!merged) break;
  }
}

bool IsProperRect(const EngineRect& r) { return r.top < r.bottom && r.left < r.right; }

// True when every rectangle has width and height and no two overlap: a sweep
// from the top keeps the horizontal extents of the rectangles crossing the
// sweep line, which cannot overlap one another while none of them overlap.
bool ProperAndDisjoint(const Rects& rects) {
  for (const EngineRect& r : rects)
    if (!IsProperRect(r)) return false;
  if (rects.size() < 2) return true;
  auto byTop = [](const EngineRect& a, const EngineRect& b) { return a.top < b.top; };
  Rects sortedCopy;
  const Rects* sorted = &rects;
  if (!std::is_sorted(rects.begin(), rects.end(), byTop)) {
    sortedCopy = rects;
    std::sort(sortedCopy.begin(), sortedCopy.end(), byTop);
    sorted = &sortedCopy;
  }
  std::pmr::monotonic_buffer_resource pool(rects.size() * 64);
  std::pmr::map<int32_t, int32_t> crossing(&pool);  // left -> right
  typedef std::pair<int32_t, int32_t> BottomLeft;
  std::vector<BottomLeft> ends;  // a heap, the earliest bottom first
  ends.reserve(rects.size());
  for (const EngineRect& r : *sorted) {
    while (!ends.empty() && ends.front().first <= r.top) {
      crossing.erase(ends.front().second);
      std::pop_heap(ends.begin(), ends.end(), std::greater<BottomLeft>());
      ends.pop_back();
    }
    auto next = crossing.upper_bound(r.left);
    if (next != crossing.end() && next->first < r.right) return false;
    if (next != crossing.begin() && std::prev(next)->second > r.left) return false;
    crossing.emplace_hint(next, r.left, r.right);
    ends.emplace_back(r.bottom, r.left);
    std::push_heap(ends.begin(), ends.end(), std::greater<BottomLeft>());
  }
  return true;
}

// Finds rectangles by one of their sides: which rectangle has this top side,
// this bottom side, this left side or this right side. A side is its two ends
// and its place; among rectangles that do not overlap each side is one
// rectangle's at most. Open addressing over (index, side) entries, the key
// read from the rectangle itself; entries are never taken out: one whose
// rectangle was merged away, or whose side has moved, no longer matches.
class SideIndex {
 public:
  enum Side { TOP, BOTTOM, LEFT, RIGHT };

  SideIndex(const Rects& rects, const std::vector<bool>& dead) : m_rects(rects), m_dead(dead) {
    // Four sides to a rectangle at the start and at most three more for
    // each merge: the table stays under half full, where probes are short.
    size_t capacity = 16;
    while (capacity < 16 * rects.size()) capacity *= 2;
    Rebuild(capacity);
  }

  // Enters the sides of rectangle `index` that are not what they were in
  // `before`.
  void Update(int32_t index, const EngineRect& before) {
    const EngineRect& r = m_rects[static_cast<size_t>(index)];
    for (int side = TOP; side <= RIGHT; side++)
      if (!(KeyOf(r, side) == KeyOf(before, side))) Insert(index * 4 + side);
  }

  // The rectangles sharing a whole side with rectangle `index` (-1 where
  // none does): below, above, to the right, to the left.
  void Neighbours(int32_t index, int32_t out[4]) const {
    const EngineRect& r = m_rects[static_cast<size_t>(index)];
    out[0] = Find(KeyOf(r, BOTTOM), TOP);
    out[1] = Find(KeyOf(r, TOP), BOTTOM);
    out[2] = Find(KeyOf(r, RIGHT), LEFT);
    out[3] = Find(KeyOf(r, LEFT), RIGHT);
  }

 private:
  static constexpr int32_t EMPTY = -1;
  struct Key {
    int32_t from, to, at;
    bool operator==(const Key&) const = default;
  };

  static Key KeyOf(const EngineRect& r, int side) {
    switch (side) {
      case TOP: return Key{r.left, r.right, r.top};
      case BOTTOM: return Key{r.left, r.right, r.bottom};
      case LEFT: return Key{r.top, r.bottom, r.left};
      default: return Key{r.top, r.bottom, r.right};
    }
  }

  size_t Place(const Key& k, int side) const {
    uint64_t h = static_cast<uint32_t>(k.from) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint32_t>(k.to) * 0xC2B2AE3D27D4EB4Full;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.at)) << 2 | static_cast<uint64_t>(side)) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<size_t>(h) & (m_slots.size() - 1);
  }

  int32_t Find(const Key& key, int side) const {
    for (size_t at = Place(key, side);; at = (at + 1) & (m_slots.size() - 1)) {
      const int32_t entry = m_slots[at];
      if (entry == EMPTY) return -1;
      const int32_t index = entry >> 2;
      if ((entry & 3) == side && !m_dead[static_cast<size_t>(index)] && KeyOf(m_rects[static_cast<size_t>(index)], side) == key) return index;
    }
  }

  void Insert(int32_t entry) {
    const int32_t index = entry >> 2;
    size_t at = Place(KeyOf(m_rects[static_cast<size_t>(index)], entry & 3), entry & 3);
    while (m_slots[at] != EMPTY) at = (at + 1) & (m_slots.size() - 1);
    m_slots[at] = entry;
    if (2 * ++m_used > m_slots.size()) Rebuild(2 * m_slots.size());
  }

  // A table of `capacity` places (a power of two, at least twice the
  // entries) holding the sides of the rectangles not merged away.
  void Rebuild(size_t capacity) {
    m_slots.assign(capacity, EMPTY);
    m_used = 0;
    for (size_t i = 0; i < m_rects.size(); i++)
      if (!m_dead[i])
        for (int side = TOP; side <= RIGHT; side++) Insert(static_cast<int32_t>(i) * 4 + side);
  }

  const Rects& m_rects;
  const std::vector<bool>& m_dead;
  std::vector<int32_t> m_slots;
  size_t m_used = 0;
};

// MergeByPasses for rectangles that have width and height and do not
// overlap. Then no rectangle contains another, none is empty, and a
// rectangle can absorb another exactly when the two share a whole side; a
// merge makes their exact union, so all of that stays true. A pass therefore
// merges the last rectangle i that shares a whole side with any other into
// the first rectangle t that shares one with it, and t comes before i (t has
// a partner too, and i is the last that has one). Here the rectangles keep
// their places in the list (the ones merged away are marked dead, which
// keeps the order of the others as erasing did), and the rectangles that may
// have a partner are kept in order, so the last one is found without
// scanning the list.
void MergeDisjoint(Rects& rects) {
  const int32_t n = static_cast<int32_t>(rects.size());
  std::vector<bool> dead(static_cast<size_t>(n), false);
  SideIndex sides(rects, dead);
  // Every rectangle that may have a partner: those found at the start, in
  // order, and a heap of those that gained one since, the last first.
  std::vector<int32_t> found, gained;
  int32_t partners[4];
  auto hasPartner = [&](int32_t i) {
    sides.Neighbours(i, partners);
    return partners[0] >= 0 || partners[1] >= 0 || partners[2] >= 0 || partners[3] >= 0;
  };
  for (int32_t i = 0; i < n; i++)
    if (hasPartner(i)) found.push_back(i);
  auto push = [&gained](int32_t i) {
    gained.push_back(i);
    std::push_heap(gained.begin(), gained.end());
  };
  for (int merges = 0; merges < MAX_NORMALIZE_PASSES && (!found.empty() || !gained.empty());) {
    int32_t i;
    if (gained.empty() || (!found.empty() && found.back() > gained.front())) {
      i = found.back();
      found.pop_back();
    } else {
      i = gained.front();
      std::pop_heap(gained.begin(), gained.end());
      gained.pop_back();
    }
    // An entry can be out of date: merged away, or its partners merged
    // elsewhere. Whoever gains a partner is pushed again when it does.
    if (dead[static_cast<size_t>(i)] || !hasPartner(i)) continue;
    int32_t t = n;
    for (int32_t p : partners)
      if (p >= 0 && p < t) t = p;
    const EngineRect before = rects[static_cast<size_t>(t)];
    UnionEngineRect(&rects[static_cast<size_t>(i)], &rects[static_cast<size_t>(t)], &rects[static_cast<size_t>(t)]);
    dead[static_cast<size_t>(i)] = true;
    sides.Update(t, before);
    merges++;
    if (hasPartner(t)) {
      push(t);
      for (int32_t p : partners)
        if (p >= 0) push(p);
    }
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < n; i++)
    if (!dead[static_cast<size_t>(i)]) rects[static_cast<size_t>(kept++)] = rects[static_cast<size_t>(i)];
  rects.resize(static_cast<size_t>(kept));
}

void Normalize(Rects& rects) {
  if (ProperAndDisjoint(rects))
    MergeDisjoint(rects);
  else
    MergeByPasses(rects);
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const EngineRect& r) { return IsRectEmpty(&r); }), rects.end());
  auto byTop = [](const EngineRect& a, const EngineRect& b) { return a.top < b.top; };
  if (!std::is_sorted(rects.begin(), rects.end(), byTop)) std::stable_sort(rects.begin(), rects.end(), byTop);
}

// Pieces of r outside cutter (r itself when they do not overlap).
void Subtract(const EngineRect& r, const EngineRect& cutter, Rects& out) {
  EngineRect pieces[4];
  int32_t n = RectDifference(&cutter, &r, pieces);
  if (n == 0)
    out.push_back(r);
  else
    for (int32_t i = 0; i < n; i++) out.push_back(pieces[i]);
}

}  // namespace

EngineShape NewShape(MemoryGlobals* mg, const EngineRect* r) {
  EngineShape s = AllocMemRef(mg, sizeof(EngineRect), 2, SHAPE_GROW_BY, true);
  if (r) SetShapeRect(s, r);
  return s;
}

void SetShapeRect(EngineShape shape, const EngineRect* r) {
  SetMemRefSize(shape, 2);
  MemLock lock(shape);
  EngineRect* e = lock.as<EngineRect>();
  if (r) {
    e[0] = *r;
    e[1] = *r;
  } else {
    std::memset(e, 0, 2 * sizeof(EngineRect));
  }
}

void DisposeShape(EngineShape shape) { DisposeMemRefIfAny(shape); }

int IsShapeEmpty(EngineShape shape) {
  if (!shape || GetMemRefSize(shape) < 2) return 1;
  EngineRect b;
  GetMemRefElement(shape, 0, &b);
  return IsRectEmpty(&b);
}

void GetShapeBounds(EngineShape shape, EngineRect* out) {
  if (GetMemRefSize(shape) < 1) {
    *out = EngineRect{};
    return;
  }
  GetMemRefElement(shape, 0, out);
}

int32_t ShapeRectCount(EngineShape shape) {
  int32_t n = GetMemRefSize(shape);
  return n > 0 ? n - 1 : 0;
}

void GetShapeRect(EngineShape shape, int32_t index, EngineRect* out) { GetMemRefElement(shape, index, out); }

int EqualShapes(EngineShape a, EngineShape b) {
  int32_t n = GetMemRefSize(a);
  if (n != GetMemRefSize(b)) return 0;
  MemLock la(a), lb(b);
  return std::memcmp(la.as<void>(), lb.as<void>(), sizeof(EngineRect) * static_cast<size_t>(n)) == 0;
}

void RecomputeShapeBounds(EngineShape shape) {
  Rects rects = LoadRects(shape, nullptr);
  StoreRects(shape, rects, BoundsOf(rects));
}

void OffsetShape(EngineShape shape, int32_t h, int32_t v) {
  if (h == 0 && v == 0) return;
  MemLock lock(shape);
  EngineRect* e = lock.as<EngineRect>();
  int32_t n = GetMemRefSize(shape);
  for (int32_t i = 0; i < n; i++) OffsetEngineRect(&e[i], h, v);
}

void AddRectToShape(EngineShape shape, const EngineRect* r) {
  if (IsRectEmpty(r)) return;
  if (IsShapeEmpty(shape)) {
    SetShapeRect(shape, r);
    return;
  }
  EngineRect bounds;
  Rects rects = LoadRects(shape, &bounds);
  WalkAddRect(rects, *r);
  UnionEngineRect(r, &bounds, &bounds);
  StoreRects(shape, rects, bounds);
}

void UnionRectWithShape(EngineShape shape, const EngineRect* r) {
  if (IsRectEmpty(r)) return;
  if (IsShapeEmpty(shape)) {
    SetShapeRect(shape, r);
    return;
  }
  Rects rects = LoadRects(shape, nullptr);
  // The parts of r not yet covered are added, so no two rectangles overlap.
  Rects pieces{*r};
  for (const EngineRect& existing : rects) {
    Rects next;
    for (const EngineRect& p : pieces) Subtract(p, existing, next);
    pieces.swap(next);
  }
  for (const EngineRect& p : pieces) rects.push_back(p);
  Normalize(rects);
  StoreRects(shape, rects, BoundsOf(rects));
}

void UnionRectsWithShape(EngineShape shape, const EngineRect* add, size_t count) {
  // The area of adding each rectangle with UnionRectWithShape, normalized
  // once at the end rather than after every rectangle (a selection over a
  // long document has thousands of line rectangles).
  Rects rects;
  EngineRect bounds{};
  if (!IsShapeEmpty(shape)) {
    rects = LoadRects(shape, nullptr);
    bounds = BoundsOf(rects);
  }
  const size_t before = rects.size();
  for (size_t i = 0; i < count; i++) {
    const EngineRect& r = add[i];
    if (IsRectEmpty(&r)) continue;
    // Only what is already covered is cut away; a rectangle clear of all of
    // them (the next line down) goes in whole.
    if (rects.empty() || !SectEngineRect(&bounds, &r, nullptr)) {
      rects.push_back(r);
      UnionEngineRect(&bounds, &r, &bounds);
      continue;
    }
    Rects pieces{r};
    for (const EngineRect& existing : rects) {
      if (!SectEngineRect(&existing, &pieces[0], nullptr) && pieces.size() == 1) continue;
      Rects next;
      for (const EngineRect& p : pieces) Subtract(p, existing, next);
      pieces.swap(next);
      if (pieces.empty()) break;
    }
    for (const EngineRect& p : pieces) {
      rects.push_back(p);
      UnionEngineRect(&bounds, &p, &bounds);
    }
  }
  if (rects.size() == before) return;
  Normalize(rects);
  StoreRects(shape, rects, BoundsOf(rects));
}

void DiffShapes(EngineShape cutter, EngineShape source, EngineShape result) {
  EngineRect cb, sb;
  Rects cuts = LoadRects(cutter, &cb);
  Rects rects = LoadRects(source, &sb);
  if (IsShapeEmpty(cutter) || IsShapeEmpty(source) || !SectEngineRect(&cb, &sb, nullptr)) {
    StoreRects(result, rects, sb);
    if (rects.empty() || IsShapeEmpty(source)) SetShapeRect(result, nullptr);
    return;
  }
  bool cut = false;
  for (const EngineRect& c : cuts) {
    Rects next;
    for (const EngineRect& r : rects) {
      if (SectEngineRect(&c, &r, nullptr)) cut = true;
      Subtract(r, c, next);
    }
    rects.swap(next);
  }
  if (cut) Normalize(rects);
  StoreRects(result, rects, BoundsOf(rects));
}

int32_t ShapeRectSect(EngineShape shape, const EngineRect* r, EngineRect* out) {
  Rects rects = LoadRects(shape, nullptr);
  for (size_t i = 0; i < rects.size(); i++)
    if (SectEngineRect(&rects[i], r, out)) return static_cast<int32_t>(i + 1);
  return 0;
}

int32_t ShapeRectTouch(EngineShape shape, const EngineRect* r, EngineRect* out) {
  Rects rects = LoadRects(shape, nullptr);
  for (size_t i = 0; i < rects.size(); i++)
    if (TouchEngineRect(&rects[i], r, out)) return static_cast<int32_t>(i + 1);
  return 0;
}

int ShapeSectRect(EngineShape shape, const EngineRect* r, const EnginePoint* offset, EngineRect* out) {
  EngineRect m = *r;
  if (offset) OffsetEngineRect(&m, offset->h, offset->v);
  return ShapeRectSect(shape, &m, out) != 0;
}

int32_t PointInShape(EngineShape shape, const EnginePoint* p, const EnginePoint* offset, const EnginePoint* inset, const EngineScale* scale) {
  if (!shape) return 0;
  EnginePoint q = *p;
  if (offset) {
    q.v -= offset->v;
    q.h -= offset->h;
  }
  Rects rects = LoadRects(shape, nullptr);
  for (size_t i = 0; i < rects.size(); i++)
    if (PointInAdjustedRect(&q, &rects[i], inset, scale)) return static_cast<int32_t>(i + 1);
  return 0;
}

int FitLineInShape(EngineShape shape, EngineRect* line, int32_t minWidth, int32_t* index, const EnginePoint* offset) {
  Rects rects = LoadRects(shape, nullptr);
  if (rects.empty()) return 0;
  if (offset) OffsetEngineRect(line, -offset->h, -offset->v);
  int32_t i = *index;
  if (i < 1) i = 1;
  if (i > static_cast<int32_t>(rects.size())) i = static_cast<int32_t>(rects.size());
  const EngineRect* cur = &rects[static_cast<size_t>(i - 1)];
  int64_t height = static_cast<int64_t>(line->bottom) - line->top;
  line->left = cur->left;
  line->right = cur->right;
  int64_t avail = static_cast<int64_t>(cur->bottom) - line->top;
  while (i < static_cast<int32_t>(rects.size()) && avail < height) {
    const EngineRect* next = &rects[static_cast<size_t>(i)];
    if (next->top != cur->bottom) break;
    line->left = std::max(line->left, next->left);
    line->right = std::min(line->right, next->right);
    avail += static_cast<int64_t>(next->bottom) - next->top;
    i++;
    cur = next;
    if (static_cast<int64_t>(line->right) - line->left < minWidth) break;
  }
  *index = i;
  if (offset) OffsetEngineRect(line, offset->h, offset->v);
  return avail >= height && static_cast<int64_t>(line->right) - line->left >= minWidth;
}

int32_t ExclusionSpans(EngineShape exclusion, EngineRect* line, int32_t minWidth, int32_t* lowestBottom, MemRef spans) {
  EngineRect bounds;
  if (IsShapeEmpty(exclusion)) return 0;
  Rects rects = LoadRects(exclusion, &bounds);
  if (!SectEngineRect(&bounds, line, nullptr)) return 0;
  int32_t farEdge = static_cast<int32_t>(0x7FFFFFFF - static_cast<int64_t>(line->top) > 0x7FFFFFFF ? 0x7FFFFFFF : 0x7FFFFFFF - static_cast<int64_t>(line->top));
  EngineRect sentinel{farEdge, line->right + 1, farEdge, line->right + 1};
  Rects list;
  *lowestBottom = farEdge;
  for (const EngineRect& x : rects) {
    EngineRect o;
    if (!SectEngineRect(&x, line, &o)) continue;
    if (x.bottom < *lowestBottom) *lowestBottom = x.bottom;
    if (o.left - line->left < minWidth) line->left = std::max(line->left, o.right);
    if (line->right - o.right < minWidth) line->right = std::min(line->right, o.left);
    bool merged = false;
    for (EngineRect& s : list) {
      if (std::abs(s.left - o.left) < minWidth || std::abs(s.right - o.right) < minWidth || std::abs(s.right - o.left) < minWidth ||
          std::abs(s.left - o.right) < minWidth) {
        UnionEngineRect(&o, &s, &s);
        merged = true;
        break;
      }
    }
    if (!merged) list.push_back(o);
  }
  std::stable_sort(list.begin(), list.end(), [](const EngineRect& a, const EngineRect& b) { return a.left < b.left; });
  int32_t count = static_cast<int32_t>(list.size());
  list.push_back(sentinel);
  SetMemRefSize(spans, static_cast<int32_t>(list.size()));
  MemLock lock(spans);
  std::memcpy(lock.as<void>(), list.data(), list.size() * sizeof(EngineRect));
  return count;
}

int RectsShareEdge(const EngineRect* a, const EngineRect* b, int side) {
  switch (side) {
    case 0: return b->bottom == a->top;
    case 1: return a->left == b->right;
    case 2: return a->bottom == b->top;
    case 3: return b->left == a->right;
  }
  return 0;
}

int32_t ClassifyShape(EngineShape shape) {
  Rects rects = LoadRects(shape, nullptr);
  if (rects.size() < 2) return 0;
  int32_t kind = 1;
  int32_t firstWidth = rects[0].right - rects[0].left;
  for (size_t i = 1; i < rects.size() && kind != 0x1F; i++) {
    const EngineRect& r = rects[i];
    const EngineRect& p = rects[i - 1];
    if (r.right - r.left != firstWidth) kind |= 2;
    if (r.top < p.bottom) {
      kind |= 4;
      if (SectEngineRect(&r, &p, nullptr)) kind |= 8;
    }
    if (RectsShareEdge(&p, &r, 2) || RectsShareEdge(&p, &r, 3)) kind |= 0x10;
  }
  return kind;
}

int32_t RectDifference(const EngineRect* cutter, const EngineRect* r, EngineRect pieces[4]) {
  if (EngineRectContains(cutter, r)) return -1;
  EngineRect o;
  if (!SectEngineRect(cutter, r, &o)) return 0;
  int32_t n = 0;
  if (o.top > r->top) pieces[n++] = EngineRect{r->top, r->left, o.top, r->right};
  if (o.left > r->left) pieces[n++] = EngineRect{o.top, r->left, o.bottom, o.left};
  if (o.right < r->right) pieces[n++] = EngineRect{o.top, o.right, o.bottom, r->right};
  if (o.bottom < r->bottom) pieces[n++] = EngineRect{o.bottom, r->left, r->bottom, r->right};
  return n;
}

int32_t SplitRectPair(const EngineRect* a, const EngineRect* b, EngineRect pieces[9]) {
  if (!TouchEngineRect(a, b, nullptr) || EngineRectContains(a, b)) {
    pieces[0] = *a;
    return 1;
  }
  if (EngineRectContains(b, a)) {
    pieces[0] = *b;
    return 1;
  }
  EngineRect o;
  int32_t n = 0;
  if (!SectEngineRect(a, b, &o)) {
    pieces[0] = *a;
    pieces[1] = *b;
    return 2;
  }
  EngineRect tmp[4];
  int32_t k = RectDifference(&o, a, tmp);
  for (int32_t i = 0; i < k; i++) pieces[n++] = tmp[i];
  k = RectDifference(&o, b, tmp);
  for (int32_t i = 0; i < k; i++) pieces[n++] = tmp[i];
  if (!IsRectEmpty(&o)) pieces[n++] = o;
  return n;
}

void AppendRange(MemRef pairs, int32_t start, int32_t end) {
  if (start >= end) return;
  int32_t n = GetMemRefSize(pairs);
  if (n >= 2) {
    int32_t lastEnd;
    GetMemRefElement(pairs, n - 1, &lastEnd);
    if (lastEnd == start) {
      SetMemRefElement(pairs, n - 1, &end);
      return;
    }
  }
  int32_t* p = static_cast<int32_t*>(AppendMemRefElements(pairs, 2, false));
  p[0] = start;
  p[1] = end;
  UnlockMemRef(pairs);
}
