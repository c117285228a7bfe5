// Pages printed into a PDF file go out as drawing and text rather than as
// pictures: each page of a small document (text in several faces and
// colours, fills and lines, pictures copied on, and a page with a call only
// pixels can show) is rendered from the file and held against the page's
// picture, pixel by pixel up to anti-aliasing; the file embeds its fonts and
// carries pictures only where the page had them. The same document printed
// with nobody keeping pictures (the pixels then made only when needed) must
// look the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/testing/PdfText.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/gdi/printer_recorder.h"

namespace {

constexpr int kOffset = 75;  // the printable area's corner on the paper

class PrinterVectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_vector_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    GdiPrintRecorderEnable(false);
    if (!std::getenv("KESTRANE_KEEP_PDF")) std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// One page of a PDF rendered at 300 dots per inch in grey levels.
struct RenderedPage {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
};
RenderedPage Render(const std::string& path, int page) {
  RenderedPage r;
  const std::string n = std::to_string(page);
  FILE* p = popen(("pdftoppm -r 300 -gray -f " + n + " -l " + n + " '" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return r;
  int maxval = 0;
  if (std::fscanf(p, "P5 %d %d %d", &r.width, &r.height, &maxval) == 3 && std::fgetc(p) != EOF) {
    r.grey.resize(size_t(r.width) * size_t(r.height));
    if (std::fread(r.grey.data(), 1, r.grey.size(), p) != r.grey.size()) r = RenderedPage{};
  }
  pclose(p);
  return r;
}

// Pixels where the rendered page and the page's picture differ by more than
// anti-aliasing explains. Both are softened over 3x3 pixels (a renderer's
// smoothing of edges spreads a stroke over its neighbours), and each pixel
// is matched against the nearest of the other's within one pixel (a
// renderer places pictures to a fraction of a pixel). A missing, added or
// wrongly shaded stroke, even one pixel wide, still shows.
int Mismatches(const RenderedPage& r, const HostSurface* page) {
  const int w = r.width, h = r.height;
  const int pw = std::min(HostSurfaceWidth(page), w - kOffset), ph = std::min(HostSurfaceHeight(page), h - kOffset);
  // The picture in grey, placed on the paper; white off the printable area.
  std::vector<unsigned char> picture(size_t(std::max(pw, 0)) * size_t(std::max(ph, 0)));
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const uint32_t v = HostSurfacePixel(page, x, y);  // COLORREF: 0x00BBGGRR
      picture[size_t(y) * size_t(pw) + size_t(x)] =
          static_cast<unsigned char>(((v & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + ((v >> 16) & 0xFF) * 11) / 100);
    }
  auto pictureAt = [&](int x, int y) {
    x -= kOffset, y -= kOffset;
    return x >= 0 && y >= 0 && x < pw && y < ph ? int(picture[size_t(y) * size_t(pw) + size_t(x)]) : 255;
  };
  // Only the part with ink on either side needs looking at, and only that
  // part (with a margin for the softening) is copied out: whole pages of
  // numbers were most of this comparison's work.
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (r.grey[size_t(y) * size_t(w) + size_t(x)] < 250 || pictureAt(x, y) < 250) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return 0;
  left = std::max(1, left - 3), top = std::max(1, top - 3);
  right = std::min(w - 2, right + 3), bottom = std::min(h - 2, bottom + 3);
  // The area copied: the part looked at and one pixel round it.
  const int x0 = left - 1, y0 = top - 1, cw = right - left + 3, ch = bottom - top + 3;
  auto at = [&](int x, int y) { return size_t(y - y0) * size_t(cw) + size_t(x - x0); };
  std::vector<int> a(size_t(cw) * size_t(ch)), b(a.size());
  for (int y = y0; y < y0 + ch; ++y)
    for (int x = x0; x < x0 + cw; ++x) {
      a[at(x, y)] = pictureAt(x, y);
      b[at(x, y)] = r.grey[size_t(y) * size_t(w) + size_t(x)];
    }
  auto soften = [&](const std::vector<int>& in) {
    std::vector<int> out(in.size(), 255);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          const int* row = &in[at(x, y + dy)];
          sum += row[-1] + row[0] + row[1];
        }
        out[at(x, y)] = sum / 9;
      }
    return out;
  };
  const std::vector<int> sa = soften(a), sb = soften(b);
  constexpr int kSlack = 80;
  auto nearest = [&](const std::vector<int>& other, int x, int y, int value) {
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) best = std::min(best, std::abs(other[at(x + dx, y + dy)] - value));
    return best;
  };
  int bad = 0;
  for (int y = top + 1; y < bottom; ++y)
    for (int x = left + 1; x < right; ++x) {
      const size_t i = at(x, y);
      if (std::abs(sa[i] - sb[i]) <= kSlack) continue;
      if (nearest(sb, x, y, sa[i]) > kSlack || nearest(sa, x, y, sb[i]) > kSlack) {
        if (std::getenv("KESTRANE_KEEP_PDF") && bad < 8)
          std::printf("mismatch at %d,%d: picture %d file %d\n", x - kOffset, y - kOffset, sa[i], sb[i]);
        ++bad;
      }
    }
  return bad;
}

// Pictures on each page of a PDF (pdfimages -list), and how many of all
// are stored with lossy (JPEG) compression.
std::vector<int> ImagesPerPage(const std::string& path, int pages, int* lossy) {
  std::vector<int> n(size_t(pages), 0);
  const std::string list = Shell("pdfimages -list '" + path + "' 2>/dev/null");
  size_t at = 0;
  *lossy = 0;
  while ((at = list.find('\n', at)) != std::string::npos) {
    ++at;
    int page = 0;
    char enc[32] = "";
    if (std::sscanf(list.c_str() + at, "%d %*d %*s %*d %*d %*s %*d %*d %31s", &page, enc) == 2 && page >= 1 &&
        page <= pages) {
      ++n[size_t(page - 1)];
      if (std::strcmp(enc, "jpeg") == 0) ++*lossy;
    }
  }
  return n;
}

HFONT Font(int points, const char* face, int weight = 400, bool italic = false, bool underline = false) {
  return CreateFont(-points * 300 / 72, 0, 0, 0, weight, italic, underline, 0, 0, 0, 0, 0, 0, face);
}

void Text(HDC dc, int x, int y, const char* s, HFONT font, COLORREF color) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, color);
  TextOut(dc, x, y, s, int(std::strlen(s)));
  SelectObject(dc, old);
  DeleteObject(font);
}

// The pages of the document, as the program's printing draws them.
struct PageCase {
  const char* name;
  bool picture;  // whether the page's file carries a picture
  std::function<void(HDC)> draw;
};

std::vector<PageCase> Pages() {
  return {
      {"text in faces, colours and styles", false,
       [](HDC dc) {
         Text(dc, 100, 100, "Thesis statement", Font(12, "Arial"), RGB(0, 0, 0));
         Text(dc, 100, 300, "Topic sentence", Font(24, "Times New Roman", 700), RGB(200, 0, 0));
         Text(dc, 100, 600, "caf\xE9 na\xEFve \x93quoted\x94", Font(10, "Courier New", 400, true), RGB(0, 0, 160));
         Text(dc, 100, 800, "underlined words", Font(14, "Arial", 400, false, true), RGB(0, 0, 0));
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, RGB(255, 255, 0));
         Text(dc, 100, 1000, "on a yellow ground", Font(12, "Times New Roman"), RGB(0, 0, 0));
         SetBkMode(dc, TRANSPARENT);
         const RECT clip{100, 1300, 400, 1340};  // cuts the text through its middle
         HFONT f = Font(18, "Arial");
         HGDIOBJ old = SelectObject(dc, f);
         ExtTextOut(dc, 100, 1290, ETO_CLIPPED, &clip, "clipped half way", 16, nullptr);
         // A font stretched by its width.
         Text(dc, 1200, 1600, "stretched", CreateFont(-50, 60, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), RGB(0, 0, 0));
         const INT dx[] = {60, 60, 60, 60, 60};
         ExtTextOut(dc, 100, 1600, 0, nullptr, "wide!", 5, dx);
         SelectObject(dc, old);
         DeleteObject(f);
       }},
      {"fills and lines", false,
       [](HDC dc) {
         const RECT r{100, 100, 900, 300};
         HBRUSH blue = CreateSolidBrush(RGB(40, 80, 200));
         FillRect(dc, &r, blue);
         DeleteObject(blue);
         // Reading the page makes its pixels; what follows is still drawing.
         EXPECT_EQ(RGB(40, 80, 200), GetPixel(dc, 150, 150));
         HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 120, 0));
         HBRUSH pink = CreateSolidBrush(RGB(250, 180, 200));
         HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, pink);
         Rectangle(dc, 100, 400, 700, 800);
         Ellipse(dc, 800, 400, 1400, 800);
         const POINT tri[] = {{1500, 800}, {1800, 400}, {2100, 800}};
         Polygon(dc, tri, 3);
         SelectObject(dc, oldBrush);
         SelectObject(dc, oldPen);
         DeleteObject(pen);
         DeleteObject(pink);
         MoveToEx(dc, 100, 1000, nullptr);
         LineTo(dc, 2000, 1000);  // the default pen, one pixel
         LineTo(dc, 300, 1900);   // slanted
         HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
         oldPen = SelectObject(dc, dash);
         MoveToEx(dc, 100, 2100, nullptr);
         LineTo(dc, 2000, 2100);
         SelectObject(dc, oldPen);
         DeleteObject(dash);
         PatBlt(dc, 100, 2300, 500, 40, BLACKNESS);
       }},
      {"pictures copied on", true,
       [](HDC dc) {
         // A 4x2 picture of coloured squares, stretched large.
         struct {
           BITMAPINFOHEADER h;
         } info{};
         info.h.biSize = sizeof(BITMAPINFOHEADER);
         info.h.biWidth = 4;
         info.h.biHeight = 2;
         info.h.biPlanes = 1;
         info.h.biBitCount = 32;
         const uint32_t bits[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x808080, 0xFFFF00, 0x00FFFF};
         StretchDIBits(dc, 200, 200, 800, 400, 0, 0, 4, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                       SRCCOPY);
         // A memory bitmap with text and a fill, copied on as it is.
         HDC mem = CreateCompatibleDC(dc);
         HBITMAP bm = CreateBitmap(300, 100, 1, 32, nullptr);
         HGDIOBJ oldBm = SelectObject(mem, bm);
         PatBlt(mem, 0, 0, 300, 100, WHITENESS);
         const RECT band{0, 0, 300, 30};
         HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
         FillRect(mem, &band, red);
         DeleteObject(red);
         TextOut(mem, 10, 40, "copied", 6);
         BitBlt(dc, 1200, 300, 300, 100, mem, 0, 0, SRCCOPY);
         SelectObject(mem, oldBm);
         DeleteObject(bm);
         DeleteDC(mem);
         Text(dc, 200, 800, "Caption under the pictures", Font(12, "Arial"), RGB(0, 0, 0));
       }},
      {"text cut by clips and covered by fills", false,
       [](HDC dc) {
         HFONT f = Font(24, "Arial");
         HGDIOBJ old = SelectObject(dc, f);
         // A clip that cuts the last letter's right side and the tops of
         // the tall ones by a few pixels (their ink reaches about 72 of
         // the em's 100 above the baseline); a clip just clear of the ink
         // on every side, which cuts nothing.
         TEXTMETRIC tm{};
         GetTextMetrics(dc, &tm);
         SIZE size{};
         GetTextExtentPoint32(dc, "Held back", 9, &size);
         const RECT edge{100, 100 + tm.tmAscent - 72 + 8, 100 + size.cx - 8, 300};
         ExtTextOut(dc, 100, 100, ETO_CLIPPED, &edge, "Held back", 9, nullptr);
         GetTextExtentPoint32(dc, "hollow", 6, &size);
         const RECT clear{95, 395, 105 + size.cx, 410 + size.cy};
         ExtTextOut(dc, 100, 400, ETO_CLIPPED, &clear, "hollow", 6, nullptr);
         // A clip of two rectangles with a gap between them through the
         // middle of a word: the gap cuts.
         HRGN two = CreateRectRgn(100, 600, 260, 800);
         HRGN right = CreateRectRgn(300, 600, 900, 800);
         CombineRgn(two, two, right, RGN_OR);
         SelectClipRgn(dc, two);
         TextOut(dc, 100, 650, "Gapped words", 12);
         SelectClipRgn(dc, nullptr);
         DeleteObject(two);
         DeleteObject(right);
         // Text, then a fill over its right half, then text over the fill:
         // what is drawn later lies on top.
         TextOut(dc, 100, 1000, "Covered over", 12);
         const RECT cover{300, 980, 900, 1120};
         HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
         FillRect(dc, &cover, grey);
         DeleteObject(grey);
         TextOut(dc, 320, 1040, "on top", 6);
         SelectObject(dc, old);
         DeleteObject(f);
       }},
      {"a call only pixels can show, midway", true,
       [](HDC dc) {
         Text(dc, 100, 100, "Before the inverted band", Font(16, "Arial"), RGB(0, 0, 0));
         const RECT band{80, 80, 1200, 200};
         InvertRect(dc, &band);
         Text(dc, 100, 400, "After it", Font(16, "Times New Roman"), RGB(0, 0, 200));
         MoveToEx(dc, 100, 600, nullptr);
         LineTo(dc, 900, 700);
       }},
  };
}

std::string PrintPages(const std::filesystem::path& dir, const char* name) {
  const std::string pdf = (dir / name).string();
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  EXPECT_NE(nullptr, dc);
  DOCINFO di{sizeof(DOCINFO), "Pages", pdf.c_str(), nullptr, 0};
  EXPECT_GT(StartDoc(dc, &di), 0);
  for (const PageCase& page : Pages()) {
    StartPage(dc);
    SetBkMode(dc, TRANSPARENT);
    page.draw(dc);
    EndPage(dc);
  }
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  return pdf;
}

TEST_F(PrinterVectorTest, PdfPagesLookLikeTheirPicturesAndCarryTextAndFonts) {
  // Printed with no pictures kept (only what needs pixels makes them), then
  // again keeping each page's picture.
  const std::string lean = PrintPages(dir_, "LEAN.PDF");
  GdiPrintRecorderEnable(true);
  const std::string kept = PrintPages(dir_, "KEPT.PDF");
  const std::vector<HostSurface*> pictures = GdiPrintRecorderDocuments().at(0).pages;
  const std::vector<PageCase> cases = Pages();
  ASSERT_EQ(cases.size(), pictures.size());

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const RenderedPage r = Render(kept, int(i) + 1);
    ASSERT_EQ(2550, r.width);
    ASSERT_EQ(3300, r.height);
    EXPECT_EQ(0, Mismatches(r, pictures[i]));
    EXPECT_TRUE(r.grey == Render(lean, int(i) + 1).grey);
  }
  for (const std::string& pdf : {kept, lean}) {
    int lossy = 0;
    const std::vector<int> images = ImagesPerPage(pdf, int(cases.size()), &lossy);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].picture, images[i] > 0) << pdf << ": " << cases[i].name;
    EXPECT_EQ(0, lossy) << pdf << ": pictures keep their exact pixels";
    // The faces used are embedded, and the words are the file's text.
    const std::string fonts = Shell("pdffonts '" + pdf + "' 2>/dev/null");
    for (const char* face : {"LiberationSans", "LiberationSerif-Bold", "LiberationMono-Italic"}) {
      SCOPED_TRACE(face);
      const size_t at = fonts.find(face);
      ASSERT_NE(std::string::npos, at);
      const std::string line = fonts.substr(at, fonts.find('\n', at) - at);
      EXPECT_NE(std::string::npos, line.find(" yes ")) << line;  // embedded
    }
    const auto words = kestrane_testing::PdfWordsByPage(pdf);
    ASSERT_EQ(cases.size(), words.size());
    std::string first;
    for (const auto& w : words[0]) first += w.text + " ";
    // Text cut by its clip keeps what shows; spaced-out letters are read one by one.
    EXPECT_EQ("Thesis statement Topic sentence caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x9Cquoted\xE2\x80\x9D underlined words on a "
              "yellow ground clipped half w wi d e ! stretched ",
              first);
  }
}

}  // namespace
