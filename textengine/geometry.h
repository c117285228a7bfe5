// Geometry of the text engine: rectangles and points in 32-bit device units,
// 16.16 fixed point, the document scaling transform, and shapes (lists of
// rectangles in a MemRef) with union, difference, line fitting and exclusion
// spans. Conversion of shapes to platform regions lives in port.cpp.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"
#include "textengine/memory.h"

struct EngineRect {
  int32_t top, left, bottom, right;
};
struct EnginePoint {
  int32_t v, h;
};
typedef int32_t Fixed;  // 16.16

// Scale word: numerator in the high 16 bits, denominator in the low 16 bits;
// negative = inverse ratio of its magnitude; 0 = no scaling. A zero numerator
// or denominator also means no scaling.
struct EngineScale {
  int32_t vOrigin, hOrigin;
  int32_t scaleWord;
};

typedef MemRef EngineShape;  // element 0 = bounds, 1..n = rectangles

constexpr int32_t DEVICE_COORD_LIMIT = 16380;

inline bool IsRectEmpty(const EngineRect* r) { return r->top == r->bottom || r->left == r->right; }
inline bool IsRectAPoint(const EngineRect* r) { return r->top == r->bottom && r->left == r->right; }
void OffsetEngineRect(EngineRect* r, int32_t h, int32_t v);
void InsetEngineRect(EngineRect* r, int32_t h, int32_t v);
int SectEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out);
int TouchEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out);
void UnionEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out);
void CombineEngineRect(const EngineRect* a, const EngineRect* b, EngineRect* out);
int PointInEngineRect(const EnginePoint* p, const EngineRect* r);
int PointInAdjustedRect(const EnginePoint* p, const EngineRect* r, const EnginePoint* inset, const EngineScale* scale);
int EngineRectContains(const EngineRect* outer, const EngineRect* inner);
int32_t ClampCoordinate(int64_t value);
void EngineRectToGdiRect(const EngineRect* r, const EnginePoint* offset, RECT* out);
void GdiRectToEngineRect(const RECT* in, EngineRect* out);
void OrderPair(int32_t* a, int32_t* b);
int EqualWords(const void* a, const void* b, int32_t byteLength);
int AllWordsZero(const void* area, int32_t byteLength);

Fixed FixedMul(Fixed a, Fixed b);
Fixed FixedDiv(Fixed a, Fixed b);
Fixed FixedRatio(int16_t numerator, int16_t denominator);
Fixed RoundFixed(Fixed value);
inline int32_t FixedWhole(Fixed v) { return v >> 16; }

int32_t ScaleCoordinate(int32_t scaleWord, int32_t origin, int32_t coordinate);
bool ScaleWordIsIdentity(int32_t scaleWord);
void ScaleEnginePoint(const EngineScale* scale, const EnginePoint* offset, EnginePoint* point);
void ScaleEngineRect(const EngineScale* scale, const EnginePoint* offset, EngineRect* r);
void CopyScaledRect(const EngineScale* scale, const EngineRect* source, EngineRect* target, const EnginePoint* offset);

// Shapes.
EngineShape NewShape(MemoryGlobals* mg, const EngineRect* r);
void SetShapeRect(EngineShape shape, const EngineRect* r);
void DisposeShape(EngineShape shape);
int IsShapeEmpty(EngineShape shape);
void GetShapeBounds(EngineShape shape, EngineRect* out);
int32_t ShapeRectCount(EngineShape shape);
void GetShapeRect(EngineShape shape, int32_t index, EngineRect* out);  // 1-based
int EqualShapes(EngineShape a, EngineShape b);
void RecomputeShapeBounds(EngineShape shape);
void OffsetShape(EngineShape shape, int32_t h, int32_t v);
void AddRectToShape(EngineShape shape, const EngineRect* r);
void UnionRectWithShape(EngineShape shape, const EngineRect* r);
// The same as UnionRectWithShape for each of `count` rectangles in turn.
void UnionRectsWithShape(EngineShape shape, const EngineRect* rects, size_t count);
void DiffShapes(EngineShape cutter, EngineShape source, EngineShape result);
int32_t ShapeRectSect(EngineShape shape, const EngineRect* r, EngineRect* out);
int32_t ShapeRectTouch(EngineShape shape, const EngineRect* r, EngineRect* out);
int ShapeSectRect(EngineShape shape, const EngineRect* r, const EnginePoint* offset, EngineRect* out);
int32_t PointInShape(EngineShape shape, const EnginePoint* p, const EnginePoint* offset, const EnginePoint* inset, const EngineScale* scale);
int FitLineInShape(EngineShape shape, EngineRect* line, int32_t minWidth, int32_t* index, const EnginePoint* offset);
int32_t ExclusionSpans(EngineShape exclusion, EngineRect* line, int32_t minWidth, int32_t* lowestBottom, MemRef spans);
int32_t ClassifyShape(EngineShape shape);
int RectsShareEdge(const EngineRect* a, const EngineRect* b, int side);
int32_t RectDifference(const EngineRect* cutter, const EngineRect* r, EngineRect pieces[4]);
int32_t SplitRectPair(const EngineRect* a, const EngineRect* b, EngineRect pieces[9]);
void AppendRange(MemRef pairs, int32_t start, int32_t end);
