// Printing through Qt (HostPrinting.h): QPrinter for the desktop's printers,
// QPdfWriter for PDF files. A PDF is written to a temporary file beside the
// target and renamed over it when the job ends, so an abandoned or failed
// job never leaves half a file under the asked name.
//
// A page goes out as the picture the layer drew. Our choice for the text: a
// PDF page also gets the page's text runs as an invisible text layer placed
// over the picture word by word (as scanned documents carry their words),
// rather than replaying every drawing call as vector drawing, which would
// need a second implementation of the whole raster layer. The picture stays
// exactly what the screen preview and the desktop printers get. A page of
// pure black and white (the usual printed text) goes out as a one-bit
// picture: small, sharp and quick to write.
#include "platform/host/printing/HostPrinting.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

bool HostPrintJobAddPage(HostPrintJob* job, const HostSurface* page, const std::vector<HostPrintedText>& text) {
  if (!job || !page) return false;
  QPaintDevice* device = job->pdf ? static_cast<QPaintDevice*>(job->pdf.get()) : job->printer.get();
  if (!job->painter) {
    job->painter = std::make_unique<QPainter>();
    if (!job->painter->begin(device)) return false;
  } else {
    const bool ok = job->pdf ? job->pdf->newPage() : job->printer->newPage();
    if (!ok) return false;
  }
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
    job->painter->drawImage(place, image);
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
