// The host's printing back end: the desktop's printers through Qt's print
// support, and PDF files. A page comes either as a picture the layer drew at
// the printer's resolution, put on the paper (or the PDF page) at the
// printable area's offset, or as the list of what the layer painted on it,
// drawn as vector drawing and text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostSurface;
struct HostFontFile;
struct HostPrintJob;

struct HostPrinterInfo {
  int dpiX = 300, dpiY = 300;
  int paperWidth = 2550, paperHeight = 3300;  // pixels at the resolution
  int offsetX = 75, offsetY = 75;             // printable area's top-left on the paper
  int printableWidth = 2400, printableHeight = 3150;
};

// Names of the desktop's printers, and the default one ("" when none).
std::vector<std::string> HostPrinterNames();
std::string HostDefaultPrinterName();
// The page geometry of a desktop printer; false when no such printer exists.
bool HostPrinterGetInfo(const std::string& name, HostPrinterInfo* info);

// Starts a job on a desktop printer (pdfPath empty) or into a PDF file
// (pdfPath a host path; the printer name is then ignored). NULL on failure.
HostPrintJob* HostPrintJobBegin(const std::string& printer, const std::string& pdfPath, const std::string& docName,
                                const HostPrinterInfo& info);
// Characters of one text run as the layer drew them on a page: Windows-1252
// codes, each one's pen position and advance, the baseline and the em size,
// in device pixels of the printable area.
struct HostPrintedText {
  std::string text;
  std::vector<int> x, width;
  int baseline = 0;
  double em = 0;
};

// One thing drawn on a page, in device pixels of the printable area.
struct HostPageRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct HostPageItem {
  enum Kind { Fill, Text, Image } kind = Fill;
  uint32_t color = 0;  // 0xffRRGGBB: the fill or the text's ink
  // Fill: the area painted. Text and Image: the clip (empty: none needed).
  std::vector<HostPageRect> rects;
  // Text: Windows-1252 codes in a font file at an em size and horizontal
  // scale, each character's pen position on the baseline.
  const HostFontFile* font = nullptr;
  double em = 0, xScale = 1;
  int baseline = 0;
  std::string text;
  std::vector<int> x;
  // Image: the pixels of `place` (0xffRRGGBB; a zero top byte is left
  // blank), row by row.
  HostPageRect place;
  std::vector<uint32_t> pixels;
};

// Adds one page drawn from its items, in order: fills, text in the font
// files' own glyphs (embedded in a PDF, so its words can be found and
// copied) and pictures, all at the info's offsets. Into a PDF file, a page
// after the first is written while the caller goes on (the items handed
// over are kept till then): a page that fails to be written fails the next
// call and HostPrintJobEnd.
bool HostPrintJobAddDrawnPage(HostPrintJob* job, const std::vector<HostPageItem>& items);
bool HostPrintJobAddDrawnPage(HostPrintJob* job, std::vector<HostPageItem>&& items);

// Adds one page showing the surface (printable area) at the info's offsets.
// A PDF page also carries the page's text runs as text at their places
// (invisible, over the picture), so the file's words can be found and copied.
bool HostPrintJobAddPage(HostPrintJob* job, const HostSurface* page, const std::vector<HostPrintedText>& text = {});
// Finishes (true when the output was written) or abandons the job; both free it.
bool HostPrintJobEnd(HostPrintJob* job);
void HostPrintJobAbort(HostPrintJob* job);
