// Test support: the words of a PDF file with their boxes, as poppler's
// pdftotext finds them (-bbox), page by page (boxes in points from the
// page's top-left corner), and its page count as pdfinfo gives it.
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

}  // namespace kestrane_testing
