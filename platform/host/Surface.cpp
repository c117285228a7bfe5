// Host surfaces: a QImage (Format_RGB32) behind the opaque HostSurface.
#include "platform/host/Surface.h"

#include <algorithm>

#include <QImage>

#include "platform/host/SurfacePrivate.h"

namespace {
// Wraps a 32-bit image in an opaque handle and gives raw word access to its pixels, plus one
// accumulated rectangle of changes. Writing through the pixel pointer records nothing by itself:
// the drawing code reports its area with HostSurfaceNoteChanged, and HostSurfaceTakeChanged later
// hands over the merged box and empties it. Creation and resizing enforce the same side limits and
// paint new pixels white.
constexpr int kMaxSide = 32767;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

struct HostSurface {
  QImage image;
  // HostSurfaceNoteChanged's bounding box; empty when right <= left.
  int changedLeft = 0, changedTop = 0, changedRight = 0, changedBottom = 0;
};

// Grows one bounding box rather than keeping a list: noting [10,10,20,20) and then [30,5,40,15)
// leaves [10,5,40,20), which also covers pixels neither call touched. Coordinates are not clipped
// to the image.
void HostSurfaceNoteChanged(HostSurface* s, int left, int top, int right, int bottom) {
  if (s == nullptr || right <= left || bottom <= top) return;
  // An empty box is replaced, not merged, because its zeros would otherwise drag the left and top
  // edges to 0.
  if (s->changedRight <= s->changedLeft) {
    s->changedLeft = left;
    s->changedTop = top;
    s->changedRight = right;
    s->changedBottom = bottom;
    return;
  }
  s->changedLeft = std::min(s->changedLeft, left);
  s->changedTop = std::min(s->changedTop, top);
  s->changedRight = std::max(s->changedRight, right);
  s->changedBottom = std::max(s->changedBottom, bottom);
}

// When it answers false the four outputs are left unwritten.
bool HostSurfaceTakeChanged(HostSurface* s, int* left, int* top, int* right, int* bottom) {
  if (s == nullptr || s->changedRight <= s->changedLeft) return false;
  *left = s->changedLeft;
  *top = s->changedTop;
  *right = s->changedRight;
  *bottom = s->changedBottom;
  s->changedLeft = s->changedTop = s->changedRight = s->changedBottom = 0;
  return true;
}

HostSurface* HostSurfaceCreate(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  // QImage leaves fresh pixels uninitialised, hence the fill below.
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  image.fill(kWhite);
  return new HostSurface{std::move(image)};
}

// The new image is completed before it replaces the old one, so a failed allocation loses nothing.
// An unchanged size returns early and keeps the pixel memory.
bool HostSurfaceResize(HostSurface* surface, int width, int height) {
  if (surface == nullptr || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  if (width == surface->image.width() && height == surface->image.height()) return true;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.fill(kWhite);
  const int w = std::min(width, surface->image.width());
  const int h = std::min(height, surface->image.height());
  for (int y = 0; y < h; ++y) {
    const uchar* src = surface->image.constScanLine(y);
    std::copy(src, src + w * 4, image.scanLine(y));
  }
  surface->image = std::move(image);
  return true;
}

void HostSurfaceDestroy(HostSurface* surface) { delete surface; }

int HostSurfaceWidth(const HostSurface* surface) { return surface ? surface->image.width() : 0; }
int HostSurfaceHeight(const HostSurface* surface) { return surface ? surface->image.height() : 0; }

uint32_t* HostSurfaceBits(HostSurface* surface) {
  // bits() detaches the image first if its pixels are shared, so writes cannot reach another copy;
  // constBits() below never detaches.
  return surface ? reinterpret_cast<uint32_t*>(surface->image.bits()) : nullptr;
}

const uint32_t* HostSurfaceConstBits(const HostSurface* surface) {
  return surface ? reinterpret_cast<const uint32_t*>(surface->image.constBits()) : nullptr;
}

int HostSurfaceStride(const HostSurface* surface) {
  return surface ? static_cast<int>(surface->image.bytesPerLine() / 4) : 0;
}

bool HostSurfaceSavePng(const HostSurface* surface, const char* path) {
  if (surface == nullptr || path == nullptr) return false;
  return surface->image.save(QString::fromLocal8Bit(path), "PNG");
}

bool HostSurfaceSavePngRect(const HostSurface* surface, const char* path, int left, int top, int right,
                            int bottom) {
  if (surface == nullptr || path == nullptr) return false;
  // QRect's corner points are inclusive, hence the minus one: left 2 and right 5 select columns 2
  // to 4.
  const QRect wanted = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(surface->image.rect());
  if (wanted.isEmpty()) return false;
  return surface->image.copy(wanted).save(QString::fromLocal8Bit(path), "PNG");
}

uint32_t HostSurfacePixel(const HostSurface* surface, int x, int y) {
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->image.width() || y >= surface->image.height())
    return 0xFFFFFFFFu;
  const uint32_t p = reinterpret_cast<const uint32_t*>(surface->image.constScanLine(y))[x];
  // Swaps red and blue and drops the top byte: 0xFF112233 becomes 0x00332211.
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// Dereferences the handle unchecked, so it must not be null.
QImage& HostSurfaceImage(HostSurface* surface) { return surface->image; }
const QImage& HostSurfaceImage(const HostSurface* surface) { return surface->image; }
