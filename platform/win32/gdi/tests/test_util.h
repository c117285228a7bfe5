// Small helpers shared by the graphics tests: a memory DC holding a colour
// bitmap of a given size, released at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "platform/win32/gdi/surface_dc.h"

struct MemoryCanvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int width, height;
  MemoryCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  ~MemoryCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Every pixel, row by row, read through the DC (device coordinates).
  std::vector<COLORREF> pixels() const {
    std::vector<COLORREF> out;
    HostSurface* s = GdiGetBitmapSurface(bitmap);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(HostSurfacePixel(s, x, y));
    return out;
  }
  COLORREF at(int x, int y) const { return HostSurfacePixel(GdiGetBitmapSurface(bitmap), x, y); }
};
