// Test fixture for drawing tests of the engine without a control: a memory
// manager and the engine globals, offscreen surfaces of one size filled with
// one colour (so that whatever a drawing leaves alone shows), documents that
// draw into a surface through a port of their own, and the surface's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/document.h"
#include "textengine/globals.h"
#include "textengine/port.h"

namespace testfix {

class SurfaceTest : public ::testing::Test {
 protected:
  SurfaceTest(int width, int height, COLORREF fill) : width_(width), height_(height), fill_(fill) {}

  void SetUp() override {
    InitMemoryManager(&mg, 0);
    ASSERT_EQ(InitTextEngine(&g, &mg), 0);
    ASSERT_NE(g.screenDC, nullptr);
  }
  void TearDown() override {
    for (MemRef d : docs) DisposeTextDocument(d);
    for (auto& s : surfaces) SelectObject(s.dc, s.old), DeleteObject(s.bitmap), DeleteDC(s.dc);
    ShutdownTextEngine(&g);
    ShutdownMemoryManager(&mg);
  }

 public:
  // A surface of the fixture's size filled with its colour.
  HDC NewSurface() {
    Surface s;
    s.dc = CreateCompatibleDC(g.screenDC);
    s.bitmap = CreateCompatibleBitmap(g.screenDC, width_, height_);
    s.old = SelectObject(s.dc, s.bitmap);
    RECT all{0, 0, width_, height_};
    HBRUSH fill = CreateSolidBrush(fill_);
    FillRect(s.dc, &all, fill);
    DeleteObject(fill);
    surfaces.push_back(s);
    return s.dc;
  }
  // An empty document drawing into dc through its own port (not the shared
  // one), with the given visible and page areas; disposed at the end.
  MemRef NewSurfaceDoc(HDC dc, EngineRect vis, EngineRect page) {
    EngineShape visShape = NewShape(&mg, &vis), pageShape = NewShape(&mg, &page);
    MemRef d = CreateTextDocument(&g, PORT_SOURCE_SHARED, visShape, pageShape, nullptr, 0);
    DisposeShape(pageShape);
    DisposeShape(visShape);
    EXPECT_NE(d, nullptr);
    DocLock doc(d);
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_SHARED_PORT);
    InitPort(&g, nullptr, dc, &doc->port);
    docs.push_back(d);
    return d;
  }
  // Disposes every document made so far (before the fixture would).
  void DisposeDocs() {
    for (MemRef d : docs) DisposeTextDocument(d);
    docs.clear();
  }
  // The surface's pixels as colours, row by row, read in one call (rows of
  // B, G, R, 0).
  std::vector<COLORREF> Pixels(HDC dc) {
    HBITMAP bitmap = nullptr;
    for (const Surface& s : surfaces)
      if (s.dc == dc) bitmap = s.bitmap;
    std::vector<uint8_t> bytes(static_cast<size_t>(width_) * height_ * 4);
    EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bytes.size()), bytes.data()), static_cast<LONG>(bytes.size()));
    std::vector<COLORREF> p(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < p.size(); i++) p[i] = RGB(bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]);
    return p;
  }

  MemoryGlobals mg;
  EngineGlobals g;

 private:
  struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
  };
  const int width_, height_;
  const COLORREF fill_;
  std::vector<MemRef> docs;
  std::vector<Surface> surfaces;
};

}  // namespace testfix
