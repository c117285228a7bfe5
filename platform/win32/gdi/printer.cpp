// Printer device contexts and print jobs (printer.h). A printer DC is a
// surface DC whose surface is the page being drawn (none between pages, so
// drawing there goes nowhere) at the printer's resolution; EndPage hands the
// page to the host (a desktop printer or a PDF file) and to the recorder.
// A page into a PDF file keeps the list of what was painted on it
// (page_journal.h) and goes out as vector drawing with real text; its pixels
// are made only when something needs them. A page the list cannot hold, and
// every page for a desktop printer, goes out as its picture; the text drawn
// on it (TextOut, ExtTextOut, DrawText and the like; not text drawn
// elsewhere and copied on) goes with it, so a PDF page carries that text
// over its picture.
#include "platform/win32/gdi/printer.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/host/Surface.h"
#include "platform/host/printing/HostPrinting.h"
#include "platform/win32/gdi/font.h"
#include "platform/win32/gdi/internal.h"
#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/printer_recorder.h"
#include "platform/win32/gdi/raster.h"
#include "platform/win32/kernel/drives.h"
#include "platform/test_doors.h"

namespace gdi {

struct PrinterJob {
  ~PrinterJob();
  std::string printer;
  std::string output;  // CreateDC's output argument
  HostPrinterInfo info;
  bool infoOnly = false;
  bool inDoc = false;
  bool inPage = false;
  bool implicitPage = false;  // opened by StartDoc; the first StartPage keeps it
  HostPrintJob* host = nullptr;
  // The PDF file the job writes (host path) and the rights it is to have.
  std::string pdfHost;
  KernelFileRights pdfRights{};
  HostSurface* page = nullptr;
  // The last page's surface, made white again for the next page: a fresh
  // page-sized surface costs its memory's first touch on every page.
  HostSurface* spare = nullptr;
  ABORTPROC abortProc = nullptr;
  long recordIndex = -1;
  std::vector<HostPrintedText> pageText;  // the text drawn on the page being printed
  bool keepList = false;  // pages go into a PDF file: each keeps the list of what is painted
  PageJournal journal;    // the page being printed
};

namespace {

// The recorder of print jobs (printer_recorder.h) exists in test builds
// only; without it nothing is recorded and every job reaches the host.
#ifdef KESTRANE_TEST_SEAMS
struct Recorder {
  bool on = false;
  std::vector<PrintedDocument> docs;
};

Recorder& Rec() {
  static Recorder* r = new Recorder;
  return *r;
}

void FreeRecorded() {
  for (PrintedDocument& d : Rec().docs)
    for (HostSurface* s : d.pages) HostSurfaceDestroy(s);
  Rec().docs.clear();
}

bool PrintRecorderOn() { return Rec().on; }

PrintedDocument* RecordOf(const PrinterJob& job) {
  if (!Rec().on || job.recordIndex < 0 || static_cast<size_t>(job.recordIndex) >= Rec().docs.size()) return nullptr;
  return &Rec().docs[static_cast<size_t>(job.recordIndex)];
}
#else
constexpr bool PrintRecorderOn() { return false; }
PrintedDocument* RecordOf(const PrinterJob&) { return nullptr; }
#endif

HostSurface* CopySurface(const HostSurface* s) {
  HostSurface* copy = HostSurfaceCreate(HostSurfaceWidth(s), HostSurfaceHeight(s));
  if (!copy) return nullptr;
  const int w = HostSurfaceWidth(s), h = HostSurfaceHeight(s);
  const uint32_t* from = HostSurfaceConstBits(s);
  uint32_t* to = HostSurfaceBits(copy);
  for (int y = 0; y < h; ++y)
    std::memcpy(to + static_cast<size_t>(y) * HostSurfaceStride(copy), from + static_cast<size_t>(y) * HostSurfaceStride(s),
                static_cast<size_t>(w) * 4);
  return copy;
}

bool IsPdfPrinter(const std::string& name) { return strcasecmp(name.c_str(), kGdiPdfPrinterName) == 0; }

// An output that names a file rather than a port ("LPT1:", "FILE:").
bool NamesFile(LPCSTR output) {
  if (output == nullptr || output[0] == '\0') return false;
  const size_t n = std::strlen(output);
  return output[n - 1] != ':';
}

std::shared_ptr<Dc> FindPrinterDc(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  return dc && dc->printer && !dc->printer->infoOnly ? dc : nullptr;
}

bool CallAbortProc(HDC hdc, PrinterJob& job) { return job.abortProc == nullptr || job.abortProc(hdc, 0); }

// Makes the page's surface, white (the spare one when it fits).
bool NewPageSurface(PrinterJob& job) {
  if (job.spare && HostSurfaceWidth(job.spare) == job.info.printableWidth && HostSurfaceHeight(job.spare) == job.info.printableHeight) {
    job.page = job.spare;
    job.spare = nullptr;
    const int w = HostSurfaceWidth(job.page), h = HostSurfaceHeight(job.page);
    uint32_t* bits = HostSurfaceBits(job.page);
    for (int y = 0; y < h; ++y) std::memset(bits + static_cast<size_t>(y) * HostSurfaceStride(job.page), 0xFF, static_cast<size_t>(w) * 4);
  } else {
    job.page = HostSurfaceCreate(job.info.printableWidth, job.info.printableHeight);
  }
  return job.page != nullptr;
}

bool OpenPage(Dc& dc) {
  PrinterJob& job = *dc.printer;
  job.journal = PageJournal{};
  job.journal.width = job.info.printableWidth;
  job.journal.height = job.info.printableHeight;
  job.journal.usable = job.keepList;
  // A listed page makes its pixels only when asked, unless the recorder
  // keeps every page's picture.
  if (!job.keepList || PrintRecorderOn()) {
    if (!NewPageSurface(job)) return false;
  }
  job.pageText.clear();
  job.inPage = true;
  dc.surface = job.page;
  dc.origin = POINT{0, 0};
  // The DC keeps its objects, attributes and mapping from page to page.
  return true;
}

// The whole clip of the page's glyphs, or nothing when one rectangle of
// the clip holds every glyph that could show.
std::vector<HostPageRect> ClipRects(const Rgn& clip, const RECT& reach) {
  std::vector<HostPageRect> out;
  const std::vector<RECT>& rects = clip.rects();
  if (rects.size() == 1 && rects[0].left <= reach.left && rects[0].top <= reach.top && rects[0].right >= reach.right &&
      rects[0].bottom >= reach.bottom)
    return out;
  out.reserve(rects.size());
  for (const RECT& r : rects) out.push_back(HostPageRect{r.left, r.top, r.right, r.bottom});
  if (out.empty()) out.push_back(HostPageRect{0, 0, 0, 0});  // nothing shows
  return out;
}

// The page's list in the host's terms.
std::vector<HostPageItem> HostItems(PageJournal& journal) {
  std::vector<HostPageItem> out;
  out.reserve(journal.items.size());
  for (JournalItem& item : journal.items) {
    HostPageItem h;
    h.color = item.color;
    switch (item.kind) {
      case JournalItem::Fill:
        h.kind = HostPageItem::Fill;
        h.rects.reserve(item.rects.size());
        for (const RECT& r : item.rects) h.rects.push_back(HostPageRect{r.left, r.top, r.right, r.bottom});
        break;
      case JournalItem::Glyphs: {
        if (!item.font || item.x.empty()) continue;
        h.kind = HostPageItem::Text;
        h.font = item.font->file;
        h.em = item.font->em;
        h.xScale = item.font->xScale;
        h.baseline = item.baseline;
        const int reach = static_cast<int>(item.font->em * std::max(1.0, item.font->xScale) * 2) + 2;
        const auto [lo, hi] = std::minmax_element(item.x.begin(), item.x.end());
        h.rects = ClipRects(item.clip, RECT{*lo - reach, item.baseline - reach, *hi + reach, item.baseline + reach});
        h.text = std::move(item.codes);
        h.x = std::move(item.x);
        break;
      }
      case JournalItem::Image:
        h.kind = HostPageItem::Image;
        h.rects = ClipRects(item.clip, item.place);
        h.place = HostPageRect{item.place.left, item.place.top, item.place.right, item.place.bottom};
        h.pixels = std::move(item.pixels);
        break;
    }
    out.push_back(std::move(h));
  }
  return out;
}

bool ClosePage(Dc& dc) {
  PrinterJob& job = *dc.printer;
  bool ok = true;
  const bool listed = job.keepList && job.journal.usable;
  if (!listed || RecordOf(job)) printerMakePixels(dc, false);
  if (job.host) {
    if (listed) ok = HostPrintJobAddDrawnPage(job.host, HostItems(job.journal));
    else ok = job.page != nullptr && HostPrintJobAddPage(job.host, job.page, job.pageText);
  }
  job.pageText.clear();
  job.journal = PageJournal{};
  if (PrintedDocument* r = RecordOf(job))
    if (HostSurface* copy = CopySurface(job.page)) r->pages.push_back(copy);
  if (job.page) {
    HostSurfaceDestroy(job.spare);
    job.spare = job.page;
  }
  job.page = nullptr;
  job.inPage = false;
  job.implicitPage = false;
  dc.surface = nullptr;
  return ok;
}

void EndJob(PrinterJob& job, bool abort) {
  if (job.host) {
    if (abort) HostPrintJobAbort(job.host);
    else HostPrintJobEnd(job.host);
    job.host = nullptr;
  }
  if (PrintedDocument* r = RecordOf(job)) {
    r->ended = !abort;
    r->aborted = abort;
  }
  if (job.page) HostSurfaceDestroy(job.page);
  HostSurfaceDestroy(job.spare);
  job.page = job.spare = nullptr;
  job.inDoc = job.inPage = job.implicitPage = false;
  job.recordIndex = -1;
}

}  // namespace

PrinterJob::~PrinterJob() {
  if (inDoc) EndJob(*this, true);
}

HDC createPrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init, bool infoOnly) {
  std::string name = device && device[0] ? device : driver && driver[0] ? driver : "";
  if (name.empty()) return nullptr;
  auto job = std::make_shared<PrinterJob>();
  job->printer = name;
  job->output = output ? output : "";
  job->infoOnly = infoOnly;
  // The built-in PDF printer, and any name while the recorder stands in for
  // the desktop, take the default geometry.
  if (!IsPdfPrinter(name) && !PrintRecorderOn() && !HostPrinterGetInfo(name, &job->info)) return nullptr;
  if (init && (init->dmFields & DM_ORIENTATION) && init->dmOrientation == DMORIENT_LANDSCAPE) {
    HostPrinterInfo& i = job->info;
    std::swap(i.paperWidth, i.paperHeight);
    std::swap(i.offsetX, i.offsetY);
    std::swap(i.printableWidth, i.printableHeight);
  }
  auto dc = std::make_shared<Dc>(DcKind::Surface);
  setDefaultState(*dc);
  dc->dpiX = job->info.dpiX;
  dc->dpiY = job->info.dpiY;
  dc->printer = std::move(job);
  return static_cast<HDC>(addObject(dc));
}

void printerNoteText(Dc& dc, const HostPrintedText& run) {
  if (dc.printer && dc.printer->inPage && dc.surface == dc.printer->page) dc.printer->pageText.push_back(run);
}

PageJournal* printerJournal(Dc& dc) {
  PrinterJob* job = dc.printer.get();
  return job && job->inPage && job->keepList && job->journal.usable ? &job->journal : nullptr;
}

bool printerMakePixels(Dc& dc, bool endList) {
  PrinterJob* job = dc.printer.get();
  if (!job || !job->inPage) return false;
  if (endList) job->journal.usable = false;
  if (job->page) return true;
  if (!NewPageSurface(*job)) return false;
  Target t;
  t.dc = &dc;
  t.bits = HostSurfaceBits(job->page);
  t.stride = HostSurfaceStride(job->page);
  t.width = HostSurfaceWidth(job->page);
  t.height = HostSurfaceHeight(job->page);
  paintJournal(t, job->journal);
  dc.surface = job->page;
  return true;
}

bool printerPageBounds(const Dc& dc, RECT* bounds) {
  const PrinterJob* job = dc.printer.get();
  if (!job || !job->inPage) return false;
  *bounds = RECT{0, 0, job->info.printableWidth, job->info.printableHeight};
  return true;
}

bool printerDeviceCaps(const Dc& dc, int index, int* value) {
  const HostPrinterInfo& i = dc.printer->info;
  switch (index) {
    case TECHNOLOGY: *value = DT_RASPRINTER; return true;
    case HORZRES: *value = i.printableWidth; return true;
    case VERTRES: *value = i.printableHeight; return true;
    case HORZSIZE: *value = static_cast<int>(int64_t(i.printableWidth) * 254 / (int64_t(i.dpiX) * 10)); return true;
    case VERTSIZE: *value = static_cast<int>(int64_t(i.printableHeight) * 254 / (int64_t(i.dpiY) * 10)); return true;
    case PHYSICALWIDTH: *value = i.paperWidth; return true;
    case PHYSICALHEIGHT: *value = i.paperHeight; return true;
    case PHYSICALOFFSETX: *value = i.offsetX; return true;
    case PHYSICALOFFSETY: *value = i.offsetY; return true;
    case LOGPIXELSX: *value = i.dpiX; return true;
    case LOGPIXELSY: *value = i.dpiY; return true;
    case ASPECTX:
    case ASPECTY: *value = i.dpiX; return true;
    case ASPECTXY: *value = static_cast<int>(i.dpiX * 1.41421356 + 0.5); return true;
    default: return false;
  }
}

}  // namespace gdi

using namespace gdi;

int StartDocA(HDC hdc, const DOCINFOA* info) {
  std::shared_ptr<Dc> dc = FindPrinterDc(hdc);
  if (!dc || dc->printer->inDoc) return SP_ERROR;
  PrinterJob& job = *dc->printer;
  const std::string docName = info && info->lpszDocName ? info->lpszDocName : "";
  LPCSTR output = info && info->lpszOutput ? info->lpszOutput : job.output.c_str();
  std::string pdf;
  if (NamesFile(output)) {
    char host[4096];
    const DWORD n = KernelWindowsPathToHost(output, host, sizeof host);
    if (n == 0 || n >= sizeof host) return SP_ERROR;
    pdf = host;
  } else if (IsPdfPrinter(job.printer) && !PrintRecorderOn()) {
    return SP_ERROR;  // the PDF printer needs a file to write
  }
  if (!pdf.empty() || !PrintRecorderOn()) {
    job.host = HostPrintJobBegin(job.printer, pdf, docName, job.info);
    if (!job.host) return SP_ERROR;
  }
  // The file is written beside its place and renamed there: it gets the
  // rights a saved file gets once it is in place.
  job.pdfHost = pdf;
  KernelNoteFileRights(pdf.empty() ? nullptr : pdf.c_str(), &job.pdfRights);
  job.keepList = !pdf.empty();
#ifdef KESTRANE_TEST_SEAMS
  if (Rec().on) {
    PrintedDocument d;
    d.docName = docName;
    d.printer = job.printer;
    d.output = pdf;
    d.dpiX = job.info.dpiX;
    d.dpiY = job.info.dpiY;
    Rec().docs.push_back(std::move(d));
    job.recordIndex = static_cast<long>(Rec().docs.size()) - 1;
  }
#endif
  job.inDoc = true;
  if (!OpenPage(*dc)) {
    EndJob(job, true);
    return SP_OUTOFMEMORY;
  }
  job.implicitPage = true;
  static int jobNumber = 0;
  return ++jobNumber;
}

int StartPage(HDC hdc) {
  std::shared_ptr<Dc> dc = FindPrinterDc(hdc);
  if (!dc || !dc->printer->inDoc) return SP_ERROR;
  PrinterJob& job = *dc->printer;
  if (!CallAbortProc(hdc, job)) {
    EndJob(job, true);
    return SP_APPABORT;
  }
  if (job.inPage) {
    job.implicitPage = false;  // the page StartDoc opened is this one
    return 1;
  }
  return OpenPage(*dc) ? 1 : SP_OUTOFMEMORY;
}

int EndPage(HDC hdc) {
  std::shared_ptr<Dc> dc = FindPrinterDc(hdc);
  if (!dc || !dc->printer->inDoc || !dc->printer->inPage) return SP_ERROR;
  PrinterJob& job = *dc->printer;
  if (!ClosePage(*dc)) {
    EndJob(job, true);
    return SP_ERROR;
  }
  if (!CallAbortProc(hdc, job)) {
    EndJob(job, true);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  std::shared_ptr<Dc> dc = FindPrinterDc(hdc);
  if (!dc || !dc->printer->inDoc) return SP_ERROR;
  PrinterJob& job = *dc->printer;
  bool ok = true;
  if (job.inPage) ok = ClosePage(*dc);
  if (job.host) {
    ok = HostPrintJobEnd(job.host) && ok;
    job.host = nullptr;
    if (ok && !job.pdfHost.empty()) KernelGiveFileRights(job.pdfHost.c_str(), &job.pdfRights);
  }
  EndJob(job, !ok);
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  std::shared_ptr<Dc> dc = FindPrinterDc(hdc);
  if (!dc || !dc->printer->inDoc) return SP_ERROR;
  dc->surface = nullptr;
  EndJob(*dc->printer, true);
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  std::shared_ptr<Dc> dc = FindPrinterDc(hdc);
  if (!dc) return SP_ERROR;
  dc->printer->abortProc = proc;
  return 1;
}

const char* GdiDefaultPrinterName() {
  static std::string name;
  name = HostDefaultPrinterName();
  if (name.empty()) name = kGdiPdfPrinterName;
  return name.c_str();
}

int GdiEnumPrinterNames(void (*callback)(const char*, void*), void* context) {
  int count = 0;
  for (const std::string& n : HostPrinterNames()) {
    callback(n.c_str(), context);
    ++count;
  }
  callback(kGdiPdfPrinterName, context);
  return count + 1;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void GdiPrintRecorderEnable(bool on) {
  FreeRecorded();
  Rec().on = on;
}
KESTRANE_TEST_DOOR void GdiPrintRecorderClear() { FreeRecorded(); }
KESTRANE_TEST_DOOR const std::vector<PrintedDocument>& GdiPrintRecorderDocuments() { return Rec().docs; }
#endif
