// The host's printing back end: the desktop's printers through Qt's print
// support, and PDF files. The layer renders each page itself into a surface
// at the printer's resolution; the host puts that picture on the paper (or
// the PDF page) at the printable area's offset.
#pragma once

#include <string>
#include <vector>

struct HostSurface;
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

// Adds one page showing the surface (printable area) at the info's offsets.
// A PDF page also carries the page's text runs as text at their places
// (invisible, over the picture), so the file's words can be found and copied.
bool HostPrintJobAddPage(HostPrintJob* job, const HostSurface* page, const std::vector<HostPrintedText>& text = {});
// Finishes (true when the output was written) or abandons the job; both free it.
bool HostPrintJobEnd(HostPrintJob* job);
void HostPrintJobAbort(HostPrintJob* job);
