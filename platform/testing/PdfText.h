// Test support: the words of a PDF file with their boxes, as poppler's
// pdftotext finds them (-bbox), page by page (boxes in points from the
// page's top-left corner), its page count as pdfinfo gives it, and its
// pages drawn by pdftoppm, with the box around their ink.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kestrane_testing {

struct PdfWord {
  std::string text;  // UTF-8
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

namespace pdf_text_detail {

inline double Attribute(const std::string& line, const char* name) {
  const std::string key = std::string(name) + "=\"";
  const size_t at = line.find(key);
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + key.size());
}

inline std::string Unescape(std::string s) {
  const struct {
    const char* from;
    const char* to;
  } entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& e : entities)
    for (size_t at = s.find(e.from); at != std::string::npos; at = s.find(e.from, at + 1))
      s.replace(at, std::string(e.from).size(), e.to);
  return s;
}

}  // namespace pdf_text_detail

// One entry per page; empty when the file cannot be read.
inline std::vector<std::vector<PdfWord>> PdfWordsByPage(const std::string& path) {
  std::vector<std::vector<PdfWord>> pages;
  FILE* p = ::popen(("pdftotext -bbox '" + path + "' - 2>/dev/null").c_str(), "r");
  if (p == nullptr) return pages;
  std::string line;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    line += buf;
    if (line.empty() || line.back() != '\n') continue;
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    const size_t open = line.find("<word ");
    if (open != std::string::npos && !pages.empty()) {
      PdfWord w;
      w.xMin = pdf_text_detail::Attribute(line, "xMin");
      w.yMin = pdf_text_detail::Attribute(line, "yMin");
      w.xMax = pdf_text_detail::Attribute(line, "xMax");
      w.yMax = pdf_text_detail::Attribute(line, "yMax");
      const size_t from = line.find('>', open) + 1, to = line.find("</word>");
      if (to != std::string::npos && to >= from) w.text = pdf_text_detail::Unescape(line.substr(from, to - from));
      pages.back().push_back(w);
    }
    line.clear();
  }
  ::pclose(p);
  return pages;
}

// The pages of a PDF file (pdfinfo), -1 when it cannot be read.
inline int PdfPages(const std::string& path) {
  FILE* p = ::popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
  if (p == nullptr) return -1;
  char line[512];
  int pages = -1;
  while (std::fgets(line, sizeof line, p) != nullptr)
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  ::pclose(p);
  return pages;
}

// A page of a PDF file drawn in grey (pdftoppm): width by height pixels
// at the resolution asked for, one byte a pixel, 0 black, 255 white.
struct PdfPagePicture {
  int width = 0, height = 0;
  std::vector<unsigned char> gray;
  bool Inked(int x, int y, int below = 128) const { return gray[static_cast<size_t>(y) * width + x] < below; }
};

// Every page of the file at dpi dots per inch; empty when it cannot be
// drawn. The pages are drawn into files beside `prefix` (prefix-1.pgm, ...).
inline std::vector<PdfPagePicture> PdfPagePictures(const std::string& path, int dpi, const std::string& prefix) {
  std::vector<PdfPagePicture> pages;
  const std::string command =
      "pdftoppm -gray -r " + std::to_string(dpi) + " '" + path + "' '" + prefix + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return pages;
  for (int n = 1;; n++) {
    // pdftoppm pads the page number to the width of the last one.
    FILE* f = nullptr;
    for (const char* pad : {"", "0", "00"}) {
      f = std::fopen((prefix + "-" + pad + std::to_string(n) + ".pgm").c_str(), "rb");
      if (f != nullptr) break;
    }
    if (f == nullptr) break;
    PdfPagePicture page;
    int maxValue = 0;
    if (std::fscanf(f, "P5 %d %d %d", &page.width, &page.height, &maxValue) == 3 && maxValue == 255 && std::fgetc(f) != EOF) {
      page.gray.resize(static_cast<size_t>(page.width) * static_cast<size_t>(page.height));
      if (std::fread(page.gray.data(), 1, page.gray.size(), f) == page.gray.size()) pages.push_back(std::move(page));
    }
    std::fclose(f);
  }
  return pages;
}

// The box around a page's ink, in inches from the paper's top-left corner,
// leaving out the ink inside an excepted box (inches; an empty box excepts
// nothing). right < 0 when the page has no ink.
struct PdfInkBox {
  double left = 1e9, top = 1e9, right = -1, bottom = -1;
  bool any() const { return right >= 0; }
};
inline PdfInkBox InkOutside(const PdfPagePicture& page, int dpi, double exceptLeft = 0, double exceptTop = 0,
                            double exceptRight = 0, double exceptBottom = 0) {
  PdfInkBox box;
  for (int y = 0; y < page.height; y++)
    for (int x = 0; x < page.width; x++) {
      if (!page.Inked(x, y)) continue;
      const double xi = static_cast<double>(x) / dpi, yi = static_cast<double>(y) / dpi;
      if (xi >= exceptLeft && xi < exceptRight && yi >= exceptTop && yi < exceptBottom) continue;
      if (xi < box.left) box.left = xi;
      if (yi < box.top) box.top = yi;
      if (xi + 1.0 / dpi > box.right) box.right = xi + 1.0 / dpi;
      if (yi + 1.0 / dpi > box.bottom) box.bottom = yi + 1.0 / dpi;
    }
  return box;
}

// How many of the expected words the file's text holds in their order
// (other words may come between them: page numbers, headings); the first
// words missing go into `missing`.
inline size_t PdfWordsFoundInOrder(const std::string& path, const std::vector<std::string>& expected, std::string* missing) {
  std::vector<std::string> printed;
  for (const auto& page : PdfWordsByPage(path))
    for (const PdfWord& w : page) printed.push_back(w.text);
  size_t found = 0, at = 0;
  for (const std::string& w : expected) {
    size_t k = at;
    while (k < printed.size() && printed[k] != w) k++;
    if (k == printed.size()) {
      if (missing != nullptr && missing->size() < 200) *missing += " " + w;
      continue;
    }
    found++;
    at = k + 1;
  }
  return found;
}

}  // namespace kestrane_testing
