// Uniting and cutting shapes: the merged rectangles, their order and the
// bounds, checked exactly against a plain model of how shapes have always
// been normalized (a shape is compared with EqualShapes, drawn by inversion
// and stored, so any other equally good answer would still be wrong).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "textengine/geometry.h"

namespace {

typedef std::vector<EngineRect> Rects;

// The model: a shape's elements as a vector (element 0 the bounds), changed
// by the operations as they were first written, merging one pair per pass
// over the whole list.
namespace model {

constexpr int MAX_NORMALIZE_PASSES = 100000;

Rects NewShape(const EngineRect* r) {
  if (r) return Rects{*r, *r};
  return Rects(2, EngineRect{});
}

bool IsShapeEmpty(const Rects& shape) { return shape.size() < 2 || IsRectEmpty(&shape[0]); }

void SetShapeRect(Rects& shape, const EngineRect* r) { shape = NewShape(r); }

Rects LoadRects(const Rects& shape, EngineRect* bounds) {
  if (bounds) *bounds = shape.empty() ? EngineRect{} : shape[0];
  return shape.size() > 1 ? Rects(shape.begin() + 1, shape.end()) : Rects{};
}

void StoreRects(Rects& shape, const Rects& rects, const EngineRect& bounds) {
  if (rects.empty()) {
    shape = Rects(2, EngineRect{});
    return;
  }
  shape.assign(1, bounds);
  shape.insert(shape.end(), rects.begin(), rects.end());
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

void Normalize(Rects& rects) {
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
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const EngineRect& r) { return IsRectEmpty(&r); }), rects.end());
  std::stable_sort(rects.begin(), rects.end(), [](const EngineRect& a, const EngineRect& b) { return a.top < b.top; });
}

void Subtract(const EngineRect& r, const EngineRect& cutter, Rects& out) {
  EngineRect pieces[4];
  int32_t n = RectDifference(&cutter, &r, pieces);
  if (n == 0)
    out.push_back(r);
  else
    for (int32_t i = 0; i < n; i++) out.push_back(pieces[i]);
}

void AddRectToShape(Rects& shape, const EngineRect* r) {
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

void UnionRectWithShape(Rects& shape, const EngineRect* r) {
  if (IsRectEmpty(r)) return;
  if (IsShapeEmpty(shape)) {
    SetShapeRect(shape, r);
    return;
  }
  Rects rects = LoadRects(shape, nullptr);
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

void UnionRectsWithShape(Rects& shape, const EngineRect* add, size_t count) {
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
    Rects pieces{r};
    if (!rects.empty() && SectEngineRect(&bounds, &r, nullptr)) {
      for (const EngineRect& existing : rects) {
        if (!SectEngineRect(&existing, &pieces[0], nullptr) && pieces.size() == 1) continue;
        Rects next;
        for (const EngineRect& p : pieces) Subtract(p, existing, next);
        pieces.swap(next);
        if (pieces.empty()) break;
      }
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

void DiffShapes(const Rects& cutter, const Rects& source, Rects& result) {
  EngineRect cb, sb;
  Rects cuts = LoadRects(cutter, &cb);
  Rects rects = LoadRects(source, &sb);
  const bool cutterEmpty = IsShapeEmpty(cutter), sourceEmpty = IsShapeEmpty(source);
  if (cutterEmpty || sourceEmpty || !SectEngineRect(&cb, &sb, nullptr)) {
    StoreRects(result, rects, sb);
    if (rects.empty() || sourceEmpty) SetShapeRect(result, nullptr);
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

}  // namespace model

std::string Show(const Rects& rects) {
  std::ostringstream s;
  for (const EngineRect& r : rects) s << " {" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
  return s.str();
}

bool Same(const Rects& a, const Rects& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(EngineRect)) == 0);
}

// Rectangle makers. Each gives rectangles that do not overlap unless it says
// so; many share whole sides, so that the order of merging matters.

// Lines of text selected from the middle of one line to the middle of
// another: ragged right edges, indented first lines, some lines in two or
// three segments side by side, space between some paragraphs.
Rects LineStack(std::mt19937& rng, int lines) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int32_t margin = 72, indent = 108, width = 540;
  const int32_t height = pick(0, 2) == 0 ? 16 : pick(10, 20);
  Rects out;
  int32_t top = pick(-40, 40);
  bool paragraphStart = true;
  for (int i = 0; i < lines; i++) {
    int32_t left = paragraphStart && pick(0, 1) ? indent : margin;
    int32_t right = pick(0, 2) == 0 ? width : margin + 8 * pick(10, 58);
    if (i == 0) left = margin + 8 * pick(0, 40);
    if (i == lines - 1) right = std::max(left + 8, std::min(right, margin + 8 * pick(0, 58)));
    if (right <= left) right = width;
    const int32_t bottom = top + height;
    const int segments = pick(0, 5) == 0 ? pick(2, 3) : 1;
    int32_t x = left;
    for (int s = 1; s < segments && x + 8 < right; s++) {
      const int32_t cut = pick(x + 1, right - 1);
      out.push_back(EngineRect{top, x, bottom, cut});
      x = cut;
    }
    out.push_back(EngineRect{top, x, bottom, right});
    paragraphStart = pick(0, 4) == 0;
    top = bottom + (paragraphStart && pick(0, 1) ? 6 : 0);
  }
  return out;
}

// Cells of a table, some left out, some spanning two columns or rows, in
// any order.
Rects Grid(std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int cols = pick(1, 7), rows = pick(1, 7);
  const bool even = pick(0, 1);
  std::vector<int32_t> xs{0}, ys{0};
  for (int c = 0; c < cols; c++) xs.push_back(xs.back() + (even ? 10 : pick(1, 3) * 5));
  for (int r = 0; r < rows; r++) ys.push_back(ys.back() + (even ? 10 : pick(1, 3) * 5));
  std::vector<bool> taken(static_cast<size_t>(rows * cols), false);
  Rects out;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      if (taken[static_cast<size_t>(r * cols + c)] || pick(0, 4) == 0) continue;
      int w = 1, h = 1;
      if (pick(0, 5) == 0 && c + 1 < cols && !taken[static_cast<size_t>(r * cols + c + 1)]) w = 2;
      if (pick(0, 5) == 0 && r + 1 < rows) h = 2;
      for (int dr = 0; dr < h; dr++)
        for (int dc = 0; dc < w; dc++) taken[static_cast<size_t>((r + dr) * cols + c + dc)] = true;
      out.push_back(EngineRect{ys[static_cast<size_t>(r)], xs[static_cast<size_t>(c)], ys[static_cast<size_t>(r + h)], xs[static_cast<size_t>(c + w)]});
    }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

// Small rectangles on a small board, each kept only when it overlaps none
// kept before: many touch, many share a side.
Rects SmallDisjoint(std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int tries = pick(1, 40);
  Rects out;
  for (int i = 0; i < tries; i++) {
    const int32_t top = pick(0, 9), left = pick(0, 9);
    const EngineRect r{top, left, top + pick(1, 4), left + pick(1, 4)};
    bool clear = true;
    for (const EngineRect& o : out) clear = clear && !SectEngineRect(&o, &r, nullptr);
    if (clear) out.push_back(r);
  }
  return out;
}

// Any rectangles on a small board: overlapping, empty, now and then upside
// down.
Rects AnyRects(std::mt19937& rng, int count) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Rects out;
  for (int i = 0; i < count; i++) {
    const int32_t top = pick(0, 12), left = pick(0, 12);
    EngineRect r{top, left, top + pick(0, 5), left + pick(0, 5)};
    if (pick(0, 30) == 0) std::swap(r.top, r.bottom);
    out.push_back(r);
  }
  return out;
}

class ShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemoryManager(&mg, 0); }
  void TearDown() override { ShutdownMemoryManager(&mg); }
  // All of a shape's elements, bounds first, as EqualShapes compares them.
  static Rects Elements(EngineShape s) {
    Rects out(static_cast<size_t>(GetMemRefSize(s)));
    for (int32_t i = 0; i < GetMemRefSize(s); i++) GetMemRefElement(s, i, &out[static_cast<size_t>(i)]);
    return out;
  }
  MemoryGlobals mg;
};

// Uniting one batch of rectangles with an empty shape, and with a shape that
// already holds some, gives exactly the model's rectangles in the model's
// order: every way the merges could go differently shows up in the grids and
// in the lines split into segments.
TEST_F(ShapesTest, UnitingBatchesMatchesTheModelExactly) {
  const struct {
    const char* name;
    int cases;
    Rects (*make)(std::mt19937&);
  } kinds[] = {
      {"lines", 600, [](std::mt19937& rng) { return LineStack(rng, std::uniform_int_distribution<int>(1, 80)(rng)); }},
      {"lines in any order",
       300,
       [](std::mt19937& rng) {
         Rects r = LineStack(rng, std::uniform_int_distribution<int>(1, 40)(rng));
         if (std::uniform_int_distribution<int>(0, 1)(rng))
           std::reverse(r.begin(), r.end());
         else
           std::shuffle(r.begin(), r.end(), rng);
         return r;
       }},
      {"grids", 1200, Grid},
      {"small disjoint", 1200, SmallDisjoint},
      {"overlapping", 400, [](std::mt19937& rng) { return AnyRects(rng, std::uniform_int_distribution<int>(1, 12)(rng)); }},
      {"grids at the far edges",
       200,
       [](std::mt19937& rng) {
         Rects r = Grid(rng);
         const int32_t far = std::uniform_int_distribution<int>(0, 1)(rng) ? INT32_MAX - 105 : INT32_MIN;  // a grid is at most 105 across
         for (EngineRect& x : r) x = EngineRect{x.top + far, x.left + far, x.bottom + far, x.right + far};
         return r;
       }},
  };
  std::mt19937 rng(4801);
  for (const auto& kind : kinds) {
    for (int c = 0; c < kind.cases; c++) {
      const Rects start = c % 3 == 0 ? Rects{} : kind.make(rng);
      const Rects added = kind.make(rng);
      EngineShape shape = NewShape(&mg, nullptr);
      Rects want = model::NewShape(nullptr);
      UnionRectsWithShape(shape, start.data(), start.size());
      model::UnionRectsWithShape(want, start.data(), start.size());
      UnionRectsWithShape(shape, added.data(), added.size());
      model::UnionRectsWithShape(want, added.data(), added.size());
      const Rects got = Elements(shape);
      DisposeShape(shape);
      ASSERT_TRUE(Same(got, want)) << kind.name << " case " << c << "\nstart:" << Show(start) << "\nadded:" << Show(added)
                                   << "\nwant:" << Show(want) << "\ngot: " << Show(got);
    }
  }
}

// Sequences of every shape operation, one after another on the same shapes,
// as the highlight, the scroller and the page layout use them. Adding
// without uniting lets rectangles overlap, which the later operations must
// take as they always have.
TEST_F(ShapesTest, SequencesOfOperationsMatchTheModelExactly) {
  std::mt19937 rng(4802);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto batch = [&]() -> Rects {
    switch (pick(0, 3)) {
      case 0: return LineStack(rng, pick(1, 12));
      case 1: return Grid(rng);
      case 2: return SmallDisjoint(rng);
      default: return AnyRects(rng, pick(1, 6));
    }
  };
  for (int c = 0; c < 1500; c++) {
    EngineShape shapes[2] = {NewShape(&mg, nullptr), NewShape(&mg, nullptr)};
    Rects models[2] = {model::NewShape(nullptr), model::NewShape(nullptr)};
    std::string steps;
    const int count = pick(1, 8);
    for (int step = 0; step < count; step++) {
      const int k = pick(0, 1);
      const int op = pick(0, 3);
      const Rects rects = batch();
      steps += "\n" + std::to_string(op) + " on " + std::to_string(k) + ":" + Show(rects);
      switch (op) {
        case 0:
          UnionRectsWithShape(shapes[k], rects.data(), rects.size());
          model::UnionRectsWithShape(models[k], rects.data(), rects.size());
          break;
        case 1:
          for (const EngineRect& r : rects) {
            UnionRectWithShape(shapes[k], &r);
            model::UnionRectWithShape(models[k], &r);
          }
          break;
        case 2:
          // Cut the other shape out of this one, into itself or into the
          // other.
          if (pick(0, 1)) {
            DiffShapes(shapes[1 - k], shapes[k], shapes[k]);
            model::DiffShapes(models[1 - k], models[k], models[k]);
          } else {
            DiffShapes(shapes[1 - k], shapes[k], shapes[1 - k]);
            const Rects cutter = models[1 - k];
            model::DiffShapes(cutter, models[k], models[1 - k]);
          }
          break;
        default:
          for (const EngineRect& r : rects) {
            AddRectToShape(shapes[k], &r);
            model::AddRectToShape(models[k], &r);
          }
          break;
      }
      for (int s = 0; s < 2; s++) {
        const Rects got = Elements(shapes[s]);
        ASSERT_TRUE(Same(got, models[s])) << "case " << c << ", shape " << s << steps << "\nwant:" << Show(models[s]) << "\ngot: " << Show(got);
      }
    }
    for (EngineShape s : shapes) DisposeShape(s);
  }
}

// Selecting the whole of a long draft: 2,400 lines, ragged on the right, a
// run of lines as wide as the column now and then. Each run of lines of the
// same extent becomes one rectangle, from the top down.
TEST_F(ShapesTest, AWholeDraftOfLinesBecomesOneRectanglePerRun) {
  Rects lines;
  Rects want;
  for (int32_t i = 0; i < 2400; i++) {
    const int32_t top = 20 + 16 * i;
    const bool full = i % 7 >= 3;  // four full lines after three ragged ones
    const EngineRect r{top, i % 7 == 0 ? 108 : 72, top + 16, full ? 540 : 300 + (i * 37) % 200};
    lines.push_back(r);
    if (!want.empty() && want.back().bottom == r.top && want.back().left == r.left && want.back().right == r.right)
      want.back().bottom = r.bottom;
    else
      want.push_back(r);
  }
  ASSERT_EQ(want.size(), 1372u);  // four to every seven lines: three ragged, one run of four full
  EngineShape shape = NewShape(&mg, nullptr);
  UnionRectsWithShape(shape, lines.data(), lines.size());
  Rects got = Elements(shape);
  ASSERT_FALSE(got.empty());
  const EngineRect bounds = got[0];
  got.erase(got.begin());
  EXPECT_TRUE(Same(got, want)) << "got " << got.size() << " rectangles";
  EXPECT_EQ(bounds.top, 20);
  EXPECT_EQ(bounds.bottom, 20 + 16 * 2400);
  EXPECT_EQ(bounds.left, 72);
  EXPECT_EQ(bounds.right, 540);

  // Uniting the result again (the selection shape is rebuilt from the
  // highlight's pieces) leaves it as it is.
  EngineShape again = NewShape(&mg, nullptr);
  UnionRectsWithShape(again, got.data(), got.size());
  EXPECT_TRUE(EqualShapes(again, shape));
  DisposeShape(again);
  DisposeShape(shape);
}

}  // namespace
