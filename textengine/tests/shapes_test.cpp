// Uniting and cutting shapes. Which rectangles merge and in which order is
// stated case by case (a shape is compared with EqualShapes, drawn by
// inversion and stored, so any other equally good answer would still be
// wrong); on many generated batches and sequences of operations, the area a
// shape covers is checked cell by cell against the set the operations make,
// and a united shape against what a normalized one is: rectangles with width
// and height, none overlapping, none sharing a whole side with another,
// sorted from the top, under their bounds.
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

std::string Show(const Rects& rects) {
  std::ostringstream s;
  for (const EngineRect& r : rects) s << " {" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
  return s.str();
}

bool Same(const Rects& a, const Rects& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(EngineRect)) == 0);
}

bool IsProper(const EngineRect& r) { return r.top < r.bottom && r.left < r.right; }
bool UpsideDown(const EngineRect& r) { return r.top > r.bottom || r.left > r.right; }

// The cells of a grid cut at every edge of the rectangles it was given, and
// which of them a list of rectangles covers: the area of a shape, compared
// cell by cell. A rectangle with no width or height, or upside down, covers
// nothing.
class Board {
 public:
  void Add(const Rects& rects) {
    for (const EngineRect& r : rects) {
      m_xs.insert(m_xs.end(), {r.left, r.right});
      m_ys.insert(m_ys.end(), {r.top, r.bottom});
    }
  }
  void Seal() {
    for (std::vector<int32_t>* v : {&m_xs, &m_ys}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
  }
  typedef std::vector<char> Cells;
  Cells Cover(const Rects& rects) const {
    Cells cells(m_xs.size() * m_ys.size(), 0);
    for (const EngineRect& r : rects) {
      if (!IsProper(r)) continue;
      const size_t x0 = Index(m_xs, r.left), x1 = Index(m_xs, r.right);
      for (size_t y = Index(m_ys, r.top); y < Index(m_ys, r.bottom); y++)
        for (size_t x = x0; x < x1; x++) cells[y * m_xs.size() + x] = 1;
    }
    return cells;
  }
  static Cells Either(const Cells& a, const Cells& b) {
    Cells out(a.size());
    for (size_t i = 0; i < a.size(); i++) out[i] = a[i] || b[i];
    return out;
  }
  static Cells Minus(const Cells& a, const Cells& b) {
    Cells out(a.size());
    for (size_t i = 0; i < a.size(); i++) out[i] = a[i] && !b[i];
    return out;
  }

 private:
  static size_t Index(const std::vector<int32_t>& edges, int32_t at) {
    return static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), at) - edges.begin());
  }
  std::vector<int32_t> m_xs, m_ys;
};

// The smallest rectangle around rects (all of them proper).
EngineRect Hull(const Rects& rects) {
  EngineRect h = rects.at(0);
  for (const EngineRect& r : rects) {
    h.top = std::min(h.top, r.top);
    h.left = std::min(h.left, r.left);
    h.bottom = std::max(h.bottom, r.bottom);
    h.right = std::max(h.right, r.right);
  }
  return h;
}

bool ShareAWholeSide(const EngineRect& a, const EngineRect& b) {
  const bool columns = a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top);
  const bool rows = a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left);
  return columns || rows;
}

// What is wrong with the elements of a shape that was united (bounds first),
// as a normalized shape must be: every rectangle with width and height (one
// upside down from the input may stay as it came), none overlapping another
// or sharing a whole side with it, sorted from the top, the bounds around
// them. Empty when nothing is.
std::string NotNormalized(const Rects& elements) {
  if (elements.size() < 2) return "fewer than two elements";
  const Rects rects(elements.begin() + 1, elements.end());
  if (rects.size() == 1 && IsRectEmpty(&rects[0]))
    return IsRectEmpty(&elements[0]) ? "" : "an empty shape with bounds";
  for (size_t i = 0; i < rects.size(); i++) {
    if (IsRectEmpty(&rects[i])) return "an empty rectangle at " + std::to_string(i);
    if (i > 0 && rects[i].top < rects[i - 1].top) return "not sorted from the top at " + std::to_string(i);
    if (!IsProper(rects[i])) continue;
    for (size_t j = 0; j < i; j++) {
      if (!IsProper(rects[j])) continue;
      if (SectEngineRect(&rects[i], &rects[j], nullptr)) return "overlap of " + std::to_string(j) + " and " + std::to_string(i);
      if (ShareAWholeSide(rects[i], rects[j])) return "unmerged " + std::to_string(j) + " and " + std::to_string(i);
    }
  }
  if (std::all_of(rects.begin(), rects.end(), IsProper)) {
    const EngineRect hull = Hull(rects);
    if (std::memcmp(&hull, &elements[0], sizeof hull) != 0) return "bounds not around the rectangles";
  }
  return "";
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

// Which rectangles merge, into which, and in what order, case by case.
// Adding a rectangle merges it into the first rectangle of the shape (by
// position) that can absorb it: one that contains it, or one whose left and
// right (or top and bottom) it shares and that it continues, overlaps from
// the same edge or lies inside; nothing else merges then. Uniting
// normalizes: the last rectangle that can be absorbed goes into the first
// that can absorb it, again and again, and the result is sorted from the top.
TEST_F(ShapesTest, MergesAsTheCasesSay) {
  enum Op { ADD, UNITE_BATCH, UNITE_EACH };
  struct Step {
    Op op;
    Rects rects;
  };
  const EngineRect t{0, 0, 10, 10};  // {top, left, bottom, right}
  const EngineRect a{0, 0, 10, 10}, b{0, 10, 10, 20}, c{10, 0, 20, 10};  // an L of three cells
  const struct {
    const char* what;
    std::vector<Step> steps;
    Rects want;
  } cases[] = {
      {"added inside", {{ADD, {t, {2, 2, 5, 5}}}}, {t}},
      {"added below, same columns", {{ADD, {t, {10, 0, 20, 10}}}}, {{0, 0, 20, 10}}},
      {"added above, same columns", {{ADD, {t, {-5, 0, 0, 10}}}}, {{-5, 0, 10, 10}}},
      {"added from the same top, longer", {{ADD, {t, {0, 0, 15, 10}}}}, {{0, 0, 15, 10}}},
      {"added up to the same bottom, longer", {{ADD, {t, {-3, 0, 10, 10}}}}, {{-3, 0, 10, 10}}},
      {"added to the right, same rows", {{ADD, {t, {0, 10, 10, 20}}}}, {{0, 0, 10, 20}}},
      {"added to the left, same rows", {{ADD, {t, {0, -4, 10, 0}}}}, {{0, -4, 10, 10}}},
      {"added from the same left, wider", {{ADD, {t, {0, 0, 10, 14}}}}, {{0, 0, 10, 14}}},
      {"added up to the same right, wider", {{ADD, {t, {0, -2, 10, 10}}}}, {{0, -2, 10, 10}}},
      {"added below, narrower: apart", {{ADD, {t, {10, 0, 20, 8}}}}, {t, {10, 0, 20, 8}}},
      {"added to the right, taller: apart", {{ADD, {t, {0, 10, 12, 20}}}}, {t, {0, 10, 12, 20}}},
      {"added at a corner: apart", {{ADD, {t, {10, 10, 20, 20}}}}, {t, {10, 10, 20, 20}}},
      {"added below a gap: apart", {{ADD, {t, {11, 0, 20, 10}}}}, {t, {11, 0, 20, 10}}},
      // The one there does not contain the one added, which is not absorbed.
      {"added around it: apart", {{ADD, {t, {-1, -1, 11, 11}}}}, {t, {-1, -1, 11, 11}}},
      // Both could take it; the first does, and the two it leaves are not
      // merged then.
      {"added between two", {{ADD, {t, {20, 0, 30, 10}, {10, 0, 20, 10}}}}, {{0, 0, 20, 10}, {20, 0, 30, 10}}},
      {"united from the bottom up", {{UNITE_BATCH, {{10, 0, 20, 10}, t}}}, {{0, 0, 20, 10}}},
      {"united side by side out of order", {{UNITE_BATCH, {{0, 20, 10, 30}, t, {0, 10, 10, 20}}}}, {{0, 0, 10, 30}}},
      {"an L united a, b, c", {{UNITE_BATCH, {a, b, c}}}, {{0, 0, 20, 10}, b}},
      {"an L united b, c, a", {{UNITE_BATCH, {b, c, a}}}, {{0, 0, 10, 20}, c}},
      {"an L united a, c, b", {{UNITE_BATCH, {a, c, b}}}, {{0, 0, 10, 20}, c}},
      {"an L united c, b, a", {{UNITE_BATCH, {c, b, a}}}, {{0, 0, 20, 10}, b}},
      // Each union sorts: b comes before c when a is united.
      {"an L united one by one c, b, a", {{UNITE_EACH, {c, b, a}}}, {{0, 0, 10, 20}, c}},
      // Added rectangles may overlap; uniting then merges them by the same
      // rule, side by side here.
      {"united with overlapping ones",
       {{ADD, {t, {0, 5, 10, 15}}}, {UNITE_EACH, {{0, 15, 10, 20}}}},
       {t, {0, 5, 10, 20}}},
      {"united with overlapping ones, one below",
       {{ADD, {{0, 5, 10, 15}, t}}, {UNITE_EACH, {{10, 0, 20, 10}}}},
       {{0, 5, 10, 15}, {0, 0, 20, 10}}},
  };
  for (const auto& k : cases) {
    EngineShape shape = NewShape(&mg, nullptr);
    for (const Step& step : k.steps) {
      if (step.op == UNITE_BATCH) UnionRectsWithShape(shape, step.rects.data(), step.rects.size());
      for (const EngineRect& r : step.rects) {
        if (step.op == ADD) AddRectToShape(shape, &r);
        if (step.op == UNITE_EACH) UnionRectWithShape(shape, &r);
      }
    }
    Rects want{Hull(k.want)};
    want.insert(want.end(), k.want.begin(), k.want.end());
    const Rects got = Elements(shape);
    DisposeShape(shape);
    EXPECT_TRUE(Same(got, want)) << k.what << "\nwant:" << Show(want) << "\ngot: " << Show(got);
  }
}

// Uniting one batch of rectangles with an empty shape, and with a shape that
// already holds some, covers what the two cover and leaves the shape
// normalized: every way the merges could go shows up in the grids and in the
// lines split into segments. A grid far out at either edge of the
// coordinates unites as the same grid near the origin, moved.
TEST_F(ShapesTest, UnitingBatchesCoversTheirAreaNormalized) {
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
  };
  auto unite = [this](const Rects& start, const Rects& added) {
    EngineShape shape = NewShape(&mg, nullptr);
    UnionRectsWithShape(shape, start.data(), start.size());
    UnionRectsWithShape(shape, added.data(), added.size());
    const Rects got = Elements(shape);
    DisposeShape(shape);
    return got;
  };
  std::mt19937 rng(4801);
  for (const auto& kind : kinds) {
    for (int c = 0; c < kind.cases; c++) {
      const Rects start = c % 3 == 0 ? Rects{} : kind.make(rng);
      const Rects added = kind.make(rng);
      const Rects got = unite(start, added);
      const Rects rects(got.begin() + 1, got.end());
      Board board;
      for (const Rects* r : {&start, &added, &rects}) board.Add(*r);
      board.Seal();
      // A rectangle upside down, which no caller makes, stays in the shape
      // and merges as it comes: only the area is checked then.
      const bool upsideDown = std::any_of(start.begin(), start.end(), UpsideDown) || std::any_of(added.begin(), added.end(), UpsideDown);
      const std::string wrong = upsideDown ? "" : NotNormalized(got);
      ASSERT_TRUE(wrong.empty() && board.Cover(rects) == Board::Either(board.Cover(start), board.Cover(added)))
          << kind.name << " case " << c << ": " << (wrong.empty() ? "not the area united" : wrong) << "\nstart:" << Show(start)
          << "\nadded:" << Show(added) << "\ngot: " << Show(got);
    }
  }
  for (int c = 0; c < 200; c++) {
    const Rects start = c % 3 == 0 ? Rects{} : Grid(rng), added = Grid(rng);
    const int32_t far = c % 2 ? INT32_MAX - 105 : INT32_MIN;  // a grid is at most 105 across
    auto moved = [far](Rects r) {
      for (EngineRect& x : r) x = EngineRect{x.top + far, x.left + far, x.bottom + far, x.right + far};
      return r;
    };
    const Rects got = unite(moved(start), moved(added)), near = unite(start, added);
    const Rects want = IsRectEmpty(&near[0]) ? near : moved(near);
    ASSERT_TRUE(Same(got, want)) << "grid case " << c << " at " << far << "\nstart:" << Show(start) << "\nadded:" << Show(added)
                                 << "\nnear:" << Show(near) << "\ngot: " << Show(got);
  }
}

// Sequences of every shape operation, one after another on the same shapes,
// as the highlight, the scroller and the page layout use them: after each,
// every shape covers the area the operations so far make of it. Adding
// without uniting lets rectangles overlap, which the later operations must
// take as they always have.
TEST_F(ShapesTest, SequencesOfOperationsCoverTheirArea) {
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
  struct Step {
    int shape, op;
    bool intoOther;
    Rects rects;
  };
  for (int c = 0; c < 1500; c++) {
    std::vector<Step> steps(static_cast<size_t>(pick(1, 8)));
    Board board;
    for (Step& s : steps) {
      s.shape = pick(0, 1);
      s.op = pick(0, 3);
      s.intoOther = pick(0, 1);
      s.rects = batch();
      board.Add(s.rects);
    }
    board.Seal();
    EngineShape shapes[2] = {NewShape(&mg, nullptr), NewShape(&mg, nullptr)};
    Board::Cells areas[2] = {board.Cover({}), board.Cover({})};
    std::string done;
    for (const Step& s : steps) {
      const int k = s.shape;
      done += "\n" + std::to_string(s.op) + " on " + std::to_string(k) + ":" + Show(s.rects);
      switch (s.op) {
        case 0:
          UnionRectsWithShape(shapes[k], s.rects.data(), s.rects.size());
          areas[k] = Board::Either(areas[k], board.Cover(s.rects));
          break;
        case 1:
          for (const EngineRect& r : s.rects) UnionRectWithShape(shapes[k], &r);
          areas[k] = Board::Either(areas[k], board.Cover(s.rects));
          break;
        case 2:
          // Cut the other shape out of this one, into itself or into the
          // other.
          DiffShapes(shapes[1 - k], shapes[k], shapes[s.intoOther ? 1 - k : k]);
          areas[s.intoOther ? 1 - k : k] = Board::Minus(areas[k], areas[1 - k]);
          break;
        default:
          for (const EngineRect& r : s.rects) AddRectToShape(shapes[k], &r);
          areas[k] = Board::Either(areas[k], board.Cover(s.rects));
          break;
      }
      for (int n = 0; n < 2; n++) {
        const Rects got = Elements(shapes[n]);
        const Rects rects(got.begin() + 1, got.end());
        ASSERT_TRUE(board.Cover(rects) == areas[n]) << "case " << c << ", shape " << n << done << "\ngot: " << Show(got);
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
