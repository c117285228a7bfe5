// Printing through Qt (HostPrinting.h): QPrinter for the desktop's printers,
// QPdfWriter for PDF files. A PDF is written to a temporary file beside the
// target and renamed over it when the job ends, so an abandoned or failed
// job never leaves half a file under the asked name.
#include "platform/host/printing/HostPrinting.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <memory>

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

bool HostPrintJobAddPage(HostPrintJob* job, const HostSurface* page) {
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
  job->painter->drawImage(QRectF(job->info.offsetX * sx, job->info.offsetY * sy, image.width() * sx,
                                 image.height() * sy),
                          image);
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
