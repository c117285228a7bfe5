// The peer the printing and word-processor benchmarks measure printing
// against: Qt's QTextDocument printing the draft (DraftPrinting.h) to a
// QPdfWriter with the same font, spacing, page and margins as the program's
// side: 12-point Arial, double spaced, US Letter at 300 dots per inch,
// one-inch margins. Set up as a user of Qt who wants that page sets it up:
// the document is laid out in pages of the printer's printable area (its
// page size set, no document margin), so QTextDocument::print neither adds
// its own 2 cm margins inside the printer's nor prints page numbers. The
// pages are the same as the program's, each line printed once:
// - the double spacing is a fixed line height of twice the font's line
//   spacing in whole pixels, as the program's lines are (with a
//   proportional height Qt breaks pages by the text's own height, its pages
//   held fewer lines, and a line's doubled slot reached across a page's end);
// - each page is drawn as QTextDocument::print draws it, but with only the
//   lines that begin on it: print() also draws, clipped, a line touching the
//   page's edge, so the PDF held that line's text on two pages.
// Only benchmarks that link Qt's Gui module include it.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/common/DraftPrinting.h"
#include "platform/testing/PdfText.h"

namespace bench {

constexpr double kLayoutDpi = 96;
constexpr double kLetterWidthInches = 8.5, kLetterHeightInches = 11, kMarginInches = 1;

// Prints `text` (paragraphs ending in '\r') into `pdfPath` through a
// QTextDocument and answers the time from handing the text to the writer to
// the finished file, and the pages the file holds (counted afterwards,
// outside the time).
inline PrintResult PrintDraftWithQTextDocument(const std::string& text, const std::string& pdfPath) {
  using Clock = std::chrono::steady_clock;
  QString q = QString::fromLatin1(text.c_str());
  q.replace('\r', '\n');
  QTextDocument doc;
  // Laid out at 96 dots per inch (the image's), in pages of the printable
  // area: 8.5 by 11 inches less the one-inch margins on every side.
  // (QTextDocument::print scales that page onto the writer's.)
  QImage layoutDevice(1, 1, QImage::Format_RGB32);
  layoutDevice.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
  layoutDevice.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
  doc.documentLayout()->setPaintDevice(&layoutDevice);
  doc.setDocumentMargin(0);
  const QFont font("Arial", 12);
  doc.setDefaultFont(font);
  doc.setPlainText(q);
  QTextCursor all(&doc);
  all.select(QTextCursor::Document);
  QTextBlockFormat f;
  f.setLineHeight(2 * qRound(QFontMetricsF(font, &layoutDevice).lineSpacing()), QTextBlockFormat::FixedHeight);
  all.mergeBlockFormat(f);
  PrintResult out;
  const auto t0 = Clock::now();
  {
    // The pages' size given to the document lays it out for them (inside
    // the time, as the program's side lays its text out for the printer).
    doc.setPageSize(QSizeF((kLetterWidthInches - 2 * kMarginInches) * kLayoutDpi,
                           (kLetterHeightInches - 2 * kMarginInches) * kLayoutDpi));
    QPdfWriter writer(QString::fromStdString(pdfPath));
    writer.setResolution(300);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                    QMarginsF(kMarginInches * 72, kMarginInches * 72, kMarginInches * 72, kMarginInches * 72),
                    QPageLayout::Point));
    // As QTextDocument::print draws each page of a document laid out in
    // pages, with the page's clip a hair inside its edges.
    const QSizeF page = doc.pageSize();
    const int pages = doc.pageCount();
    QPainter painter(&writer);
    const double scale = writer.resolution() / kLayoutDpi;
    for (int i = 0; i < pages; ++i) {
      if (i > 0) writer.newPage();
      painter.save();
      painter.scale(scale, scale);
      painter.translate(0, -i * page.height());
      QAbstractTextDocumentLayout::PaintContext ctx;
      ctx.clip = QRectF(0, i * page.height() + 0.5, page.width(), page.height() - 1);
      painter.setClipRect(ctx.clip);
      ctx.palette.setColor(QPalette::Text, Qt::black);
      doc.documentLayout()->draw(&painter, ctx);
      painter.restore();
    }
  }
  out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  out.pages = kestrane_testing::PdfPages(pdfPath);
  return out;
}

}  // namespace bench
