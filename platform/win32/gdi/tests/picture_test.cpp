// A picture for people to look at: shapes, brushes, pens and text in two
// fonts on a memory DC, saved as gdi_picture.png in the test's build folder.
#include <gtest/gtest.h>

#include "test_util.h"

namespace {

// Draws shapes, a star, lines and text in several fonts on one memory DC, then saves the bitmap
// and probes two pixels. The DC carries its state from call to call: pen, brush, background mode
// and text colour stay as last set, so moving a call can change what later ones draw.
TEST(Picture, ShapesAndTextInTwoFontsSavedAsPng) {
  MemoryCanvas c(360, 240, RGB(255, 255, 255));
  HDC dc = c.dc;
  HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 160));
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(160, 0, 0));
  HBRUSH yellow = CreateSolidBrush(RGB(255, 230, 80));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
  HGDIOBJ oldPen = SelectObject(dc, thick);
  HGDIOBJ oldBrush = SelectObject(dc, yellow);
  Rectangle(dc, 10, 10, 110, 70);
  RoundRect(dc, 125, 10, 225, 70, 24, 24);
  SelectObject(dc, hatch);
  Ellipse(dc, 240, 10, 350, 70);
  SelectObject(dc, dashed);
  const POINT star[] = {{60, 80}, {89, 170}, {12, 115}, {108, 115}, {31, 170}};
  // The star's edges cross, so its middle is wound twice; winding mode fills it, where the default
  // alternate mode would leave a hole.
  SetPolyFillMode(dc, WINDING);
  SelectObject(dc, yellow);
  Polygon(dc, star, 5);
  MoveToEx(dc, 120, 90, nullptr);
  LineTo(dc, 350, 90);
  HFONT serif = CreateFont(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
  HFONT sans = CreateFont(-16, 0, 0, 0, FW_BOLD, TRUE, TRUE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, serif);
  SetBkMode(dc, TRANSPARENT);
  // The escapes are single Windows-1252 bytes (curly quotes and the euro sign), so the length is
  // 26 bytes.
  TextOut(dc, 125, 100, "Kestrane writes \x93quotes\x94 \x80", 26);
  SelectObject(dc, sans);
  SetTextColor(dc, RGB(128, 0, 128));
  TextOut(dc, 125, 135, "Bold italic underlined", 22);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(200, 230, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  RECT box{125, 165, 350, 230};
  DrawText(dc, "DrawText wraps this sentence inside its box, centred.", -1, &box, DT_WORDBREAK | DT_CENTER);
  RECT focus{120, 160, 352, 232};
  DrawFocusRect(dc, &focus);
  // The dialog font at 8 points, as controls show it.
  HFONT dialog = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SelectObject(dc, dialog);
  // Back from the opaque mode used for the box, or its pale blue would fill in behind these lines
  // too.
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 10, 185, "Dialog text 8pt: OK Cancel", 26);
  HFONT mono = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
  SelectObject(dc, mono);
  TextOut(dc, 10, 205, "Courier 10pt", 12);
  // Restoring the first font, pen and brush frees the test's own for deletion, which comes before
  // the assert so that a failed save leaks none.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{thick, dashed, yellow, hatch, serif, sans, dialog, mono}) DeleteObject(o);
  ASSERT_TRUE(HostSurfaceSavePng(GdiGetBitmapSurface(c.bitmap), "gdi_picture.png"));
  // Some ink of each colour landed where it was drawn.
  EXPECT_EQ(c.at(60, 40), RGB(255, 230, 80));
  // The 3-pixel pen is centred on the rectangle's left edge at x = 10, so this pixel is outline,
  // not fill.
  EXPECT_EQ(c.at(10, 40), RGB(0, 0, 160));
}

}  // namespace
