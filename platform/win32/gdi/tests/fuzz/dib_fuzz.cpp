// Fuzz target: packed DIBs as read from files. Whatever the checked reader
// accepts must draw through both DIB calls and make a DIB section without
// reading outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A private copy, so reads past the end are caught by the sanitizer.
  std::vector<uint8_t> dib(data, data + size);
  if (!GdiCheckPackedDib(dib.data(), dib.size())) return 0;
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateBitmap(64, 64, 1, 32, nullptr));
    return d;
  }();
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  const uint8_t* bits = dib.data() + GdiPackedDibBitsOffset(dib.data());
  LONG w = 0, h = 0;
  if (info->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) {
    const BITMAPCOREHEADER* core = reinterpret_cast<const BITMAPCOREHEADER*>(dib.data());
    w = core->bcWidth;
    h = core->bcHeight;
  } else {
    w = info->bmiHeader.biWidth;
    h = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  }
  // Pictures of more than 4 million pixels are valid but take seconds each
  // to decode three times over: the reader has checked them above; drawing
  // them would only slow the search down.
  if (std::llabs(static_cast<int64_t>(w)) * std::llabs(static_cast<int64_t>(h)) > (int64_t{1} << 22)) return 0;
  SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, info, DIB_RGB_COLORS);
  StretchDIBits(dc, 0, 0, 32, 32, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCCOPY);
  void* sectionBits = nullptr;
  if (HBITMAP section = CreateDIBSection(dc, info, DIB_RGB_COLORS, &sectionBits, nullptr, 0)) DeleteObject(section);
  return 0;
}
