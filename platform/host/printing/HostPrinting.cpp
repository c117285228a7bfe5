// Printing through Qt (HostPrinting.h): QPrinter for the desktop's printers,
// QPdfWriter for PDF files. A PDF is written to a temporary file beside the
// target and renamed over it when the job ends, so an abandoned or failed
// job never leaves half a file under the asked name.
//
// A page drawn from the layer's list of fills, text and pictures goes out as
// vector drawing, the text as glyph runs of the same font files at the same
// pen positions, so the file embeds the fonts and carries real text.
//
// A page that comes as a picture (a desktop printer's pages, and PDF pages
// the list could not hold) goes out as that picture; a PDF page also gets the
// page's text runs as an invisible text layer placed over the picture word
// by word, so its words can still be found and copied. A page of pure black
// and white goes out as a one-bit picture: small and quick to write.
#include "platform/host/printing/HostPrinting.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "platform/host/Fonts.h"
#include "platform/host/HostApp.h"
#include "platform/host/SurfacePrivate.h"

struct HostPrintJob {
  HostPrinterInfo info;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  QString target, temp;
  int pages = 0;
  std::map<std::pair<const HostFontFile*, double>, QRawFont> fonts;  // by file and em size
};

std::vector<std::string> HostPrinterNames() {
  HostEnsureApplication();
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string HostDefaultPrinterName() {
  HostEnsureApplication();
  return QPrinterInfo::defaultPrinterName().toStdString();
}

bool HostPrinterGetInfo(const std::string& name, HostPrinterInfo* info) {
  HostEnsureApplication();
  QPrinterInfo pi = QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (pi.isNull()) return false;
  QPrinter printer(pi, QPrinter::HighResolution);
  printer.setFullPage(true);
  const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  if (paper.isEmpty() || page.isEmpty()) return false;
  info->dpiX = info->dpiY = dpi;
  info->paperWidth = paper.width();
  info->paperHeight = paper.height();
  info->offsetX = page.left() - paper.left();
  info->offsetY = page.top() - paper.top();
  info->printableWidth = page.width();
  info->printableHeight = page.height();
  return true;
}

HostPrintJob* HostPrintJobBegin(const std::string& printerName, const std::string& pdfPath,
                                const std::string& docName, const HostPrinterInfo& info) {
  HostEnsureApplication();
  auto job = std::make_unique<HostPrintJob>();
  job->info = info;
  const QPageSize size(QSizeF(double(info.paperWidth) / info.dpiX * 72.0, double(info.paperHeight) / info.dpiY * 72.0),
                       QPageSize::Point);
  if (!pdfPath.empty()) {
    job->target = QString::fromLocal8Bit(pdfPath.c_str());
    job->temp = job->target + QStringLiteral(".part");
    job->pdf = std::make_unique<QPdfWriter>(job->temp);
    job->pdf->setResolution(info.dpiX);
    job->pdf->setPageSize(size);
    job->pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    job->pdf->setTitle(QString::fromLatin1(docName.c_str()));
  } else {
    QPrinterInfo pi = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    if (pi.isNull()) return nullptr;
    job->printer = std::make_unique<QPrinter>(pi, QPrinter::HighResolution);
    job->printer->setFullPage(true);
    job->printer->setDocName(QString::fromLatin1(docName.c_str()));
  }
  return job.release();
}

namespace {

// The page as a one-bit picture (a clear bit is black, painted with the
// pen) when it holds nothing but black and white; a null image otherwise.
QImage MonochromeOf(const QImage& image) {
  const int w = image.width(), h = image.height();
  QImage mono(w, h, QImage::Format_Mono);
  if (mono.isNull()) return mono;
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = mono.scanLine(y);
    for (int x0 = 0; x0 < w; x0 += 8) {
      uchar bits = 0xFF;  // white unless the pixel is black
      const int n = std::min(8, w - x0);
      for (int i = 0; i < n; ++i) {
        const QRgb c = row[x0 + i] & 0xFFFFFF;
        if (c == 0) bits &= static_cast<uchar>(~(0x80 >> i));
        else if (c != 0xFFFFFF) return QImage();
      }
      out[x0 >> 3] = bits;
    }
  }
  return mono;
}

// The font of the text layer: the layer's own sans face, so the file embeds
// a face that has every Windows-1252 character.
QFont TextLayerFont() {
  static const QString family = [] {
    const HostFontFile* file = HostFontOpen(HostFontFamily::Sans, false, false);
    const int id = file ? QFontDatabase::addApplicationFont(QString::fromLocal8Bit(HostFontPath(file))) : -1;
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QStringLiteral("Sans Serif") : families.first();
  }();
  return QFont(family);
}

// Writes the runs as invisible text, one word at a time, each word stretched
// to the width the layer gave it so its box sits on the picture's word.
void DrawTextLayer(QPainter& painter, const std::vector<HostPrintedText>& runs, double offsetX, double offsetY) {
  if (runs.empty()) return;
  painter.save();
  painter.setPen(QColor(0, 0, 0, 0));
  QFont font = TextLayerFont();
  for (const HostPrintedText& run : runs) {
    if (run.em < 1 || run.x.size() != run.text.size() || run.width.size() != run.text.size()) continue;
    font.setPixelSize(static_cast<int>(run.em + 0.5));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    size_t i = 0;
    while (i < run.text.size()) {
      if (run.text[i] == ' ' || static_cast<unsigned char>(run.text[i]) < 0x20) {
        ++i;
        continue;
      }
      // A word: characters side by side up to a blank or a gap.
      QString word;
      const size_t start = i;
      int end = run.x[i];
      while (i < run.text.size() && run.text[i] != ' ' && static_cast<unsigned char>(run.text[i]) >= 0x20 &&
             (i == start || std::abs(run.x[i] - end) <= 1)) {
        word.append(QChar(static_cast<char32_t>(HostCp1252ToUnicode(static_cast<unsigned char>(run.text[i])))));
        end = run.x[i] + run.width[i];
        ++i;
      }
      const double natural = metrics.horizontalAdvance(word);
      const double wanted = end - run.x[start];
      painter.save();
      painter.translate(offsetX + run.x[start], offsetY + run.baseline);
      if (natural > 0 && wanted > 0) painter.scale(wanted / natural, 1.0);
      painter.drawText(QPointF(0, 0), word);
      painter.restore();
    }
  }
  painter.restore();
}

}  // namespace

namespace {

// Starts the next page; the device, or null on failure.
QPaintDevice* NextPage(HostPrintJob* job) {
  QPaintDevice* device = job->pdf ? static_cast<QPaintDevice*>(job->pdf.get()) : job->printer.get();
  if (!job->painter) {
    job->painter = std::make_unique<QPainter>();
    if (!job->painter->begin(device)) return nullptr;
  } else {
    const bool ok = job->pdf ? job->pdf->newPage() : job->printer->newPage();
    if (!ok) return nullptr;
  }
  return device;
}

QRectF RectOf(const HostPageRect& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QPainterPath PathOf(const std::vector<HostPageRect>& rects) {
  QPainterPath path;
  for (const HostPageRect& r : rects) path.addRect(RectOf(r));
  return path;
}

QColor ColorOf(uint32_t pixel) { return QColor::fromRgb(static_cast<QRgb>(pixel | 0xFF000000u)); }

// The font of a font file, registered with Qt by its file: the PDF writer
// embeds only fonts it knows the file of (a font loaded from bytes would be
// drawn as outlines, with no text). A null font when the file will not load.
const QFont* FontOfFile(const HostFontFile* file) {
  static std::map<const HostFontFile*, std::pair<bool, QFont>>* const fonts =
      new std::map<const HostFontFile*, std::pair<bool, QFont>>;
  auto it = fonts->find(file);
  if (it == fonts->end()) {
    std::pair<bool, QFont> entry{false, QFont()};
    const QString path = QString::fromLocal8Bit(HostFontPath(file));
    const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty()) {
      const QRawFont probe(path, 12);
      entry.second = QFont(families.first());
      entry.second.setStyleName(probe.styleName());
      entry.first = true;
    }
    it = fonts->emplace(file, entry).first;
  }
  return it->second.first ? &it->second.second : nullptr;
}

// The font file at an em size, made once a job; null when it cannot be had
// with its file known (the text is then left out).
const QRawFont* RawFontOf(HostPrintJob* job, const HostFontFile* font, double em) {
  auto key = std::make_pair(font, em);
  auto it = job->fonts.find(key);
  if (it == job->fonts.end()) {
    const QFont* qfont = FontOfFile(font);
    QRawFont raw;
    if (qfont) {
      raw = QRawFont::fromFont(*qfont);
      if (raw.isValid()) raw.setPixelSize(em);
    }
    it = job->fonts.emplace(key, raw).first;
  }
  return it->second.isValid() ? &it->second : nullptr;
}

void DrawItem(HostPrintJob* job, QPainter& painter, const HostPageItem& item) {
  switch (item.kind) {
    case HostPageItem::Fill:
      if (item.rects.size() == 1) painter.fillRect(RectOf(item.rects[0]), ColorOf(item.color));
      else if (!item.rects.empty()) painter.fillPath(PathOf(item.rects), ColorOf(item.color));
      return;
    case HostPageItem::Text: {
      if (item.x.size() != item.text.size() || item.text.empty() || !(item.em > 0) || !(item.xScale > 0)) return;
      const QRawFont* raw = RawFontOf(job, item.font, item.em);
      if (!raw) return;
      QString chars;
      chars.reserve(static_cast<qsizetype>(item.text.size()));
      for (char c : item.text) chars.append(QChar(static_cast<char32_t>(HostCp1252ToUnicode(static_cast<unsigned char>(c)))));
      QList<quint32> glyphs = raw->glyphIndexesForString(chars);
      if (glyphs.size() != chars.size()) return;
      QList<QPointF> positions;
      positions.reserve(glyphs.size());
      const int x0 = item.x[0];
      for (int x : item.x) positions.append(QPointF((x - x0) / item.xScale, 0));
      QGlyphRun run;
      run.setRawFont(*raw);
      run.setGlyphIndexes(glyphs);
      run.setPositions(positions);
      painter.save();
      if (!item.rects.empty()) painter.setClipPath(PathOf(item.rects));
      painter.setPen(ColorOf(item.color));
      painter.translate(x0, item.baseline);
      if (item.xScale != 1.0) painter.scale(item.xScale, 1.0);
      painter.drawGlyphRun(QPointF(0, 0), run);
      painter.restore();
      return;
    }
    case HostPageItem::Image: {
      const int w = item.place.right - item.place.left, h = item.place.bottom - item.place.top;
      if (w <= 0 || h <= 0 || item.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
      bool blank = false;
      for (uint32_t p : item.pixels)
        if ((p >> 24) == 0) {
          blank = true;
          break;
        }
      const QImage image(reinterpret_cast<const uchar*>(item.pixels.data()), w, h, w * 4,
                         blank ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      painter.save();
      if (!item.rects.empty()) painter.setClipPath(PathOf(item.rects));
      painter.drawImage(RectOf(item.place), image);
      painter.restore();
      return;
    }
  }
}

}  // namespace

bool HostPrintJobAddDrawnPage(HostPrintJob* job, const std::vector<HostPageItem>& items) {
  if (!job) return false;
  QPaintDevice* device = NextPage(job);
  if (!device) return false;
  QPainter& painter = *job->painter;
  painter.save();
  // Pictures keep their exact pixels (the writer would otherwise store
  // colour pictures with lossy compression).
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  painter.scale(double(device->logicalDpiX()) / job->info.dpiX, double(device->logicalDpiY()) / job->info.dpiY);
  painter.translate(job->info.offsetX, job->info.offsetY);
  for (const HostPageItem& item : items) DrawItem(job, painter, item);
  painter.restore();
  ++job->pages;
  return true;
}

bool HostPrintJobAddPage(HostPrintJob* job, const HostSurface* page, const std::vector<HostPrintedText>& text) {
  if (!job || !page) return false;
  QPaintDevice* device = NextPage(job);
  if (!device) return false;
  // The device may count pixels at another resolution than the layer's.
  const double sx = double(device->logicalDpiX()) / job->info.dpiX;
  const double sy = double(device->logicalDpiY()) / job->info.dpiY;
  const QImage& image = HostSurfaceImage(page);
  const QRectF place(job->info.offsetX * sx, job->info.offsetY * sy, image.width() * sx, image.height() * sy);
  const QImage mono = MonochromeOf(image);
  if (!mono.isNull()) {
    job->painter->setPen(Qt::black);
    job->painter->drawImage(place, mono);
  } else {
    job->painter->save();
    job->painter->setRenderHint(QPainter::LosslessImageRendering, true);
    job->painter->drawImage(place, image);
    job->painter->restore();
  }
  if (job->pdf) {
    job->painter->save();
    job->painter->scale(sx, sy);
    DrawTextLayer(*job->painter, text, job->info.offsetX, job->info.offsetY);
    job->painter->restore();
  }
  ++job->pages;
  return true;
}

bool HostPrintJobEnd(HostPrintJob* job) {
  if (!job) return false;
  bool ok = true;
  if (job->painter) ok = job->painter->end();
  job->painter.reset();
  job->pdf.reset();
  job->printer.reset();
  if (!job->target.isEmpty()) {
    if (ok && job->pages > 0) {
      QFile::remove(job->target);
      ok = QFile::rename(job->temp, job->target);
    } else {
      QFile::remove(job->temp);
      ok = false;
    }
  }
  delete job;
  return ok;
}

void HostPrintJobAbort(HostPrintJob* job) {
  if (!job) return;
  if (job->printer && job->painter) job->printer->abort();
  job->painter.reset();
  job->pdf.reset();
  job->printer.reset();
  if (!job->temp.isEmpty()) QFile::remove(job->temp);
  delete job;
}
