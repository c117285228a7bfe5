// Fuzz target: .BMP files as the program reads them from the course CD and
// the users' folders. Whatever the reader accepts must give its size, build
// its palette and draw, stretched or not, without reading outside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/PackedDib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A private copy, so reads past the end are caught by the sanitizer.
  std::vector<uint8_t> file(data, data + size);
  HGLOBAL dib = LoadDibFromMemory(file.data(), file.size());
  if (dib == nullptr) return 0;
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateBitmap(32, 32, 1, 32, nullptr));
    return d;
  }();
  const void* header = GlobalLock(dib);
  const int width = GetDibWidth(header);
  const int height = GetDibHeight(header);
  GlobalUnlock(dib);
  HPALETTE palette = nullptr;
  BuildDibPalette(dib, &palette);
  const RECT whole{0, 0, width, height};
  const RECT corner{1, 1, 1 + (width > 2 ? width - 2 : 1), 1 + (height > 2 ? height - 2 : 1)};
  const RECT small{0, 0, 16, 16};
  DrawDibToDc(dc, &whole, dib, &whole, palette);
  DrawDibToDc(dc, &small, dib, &corner, palette);
  if (palette) DeleteObject(palette);
  GlobalFree(dib);
  return 0;
}
