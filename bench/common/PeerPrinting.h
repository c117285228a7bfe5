// The peer the printing and word-processor benchmarks measure printing
// against: Qt's QTextDocument printing the draft (DraftPrinting.h) to a
// QPdfWriter with the same font, spacing, page and margins as the program's
// side: 12-point Arial, double spaced, US Letter at 300 dots per inch,
// one-inch margins. Only benchmarks that link Qt's Gui module include it.
#pragma once

#include <QFont>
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


// Prints `text` (paragraphs ending in '\r') into `pdfPath` through a
// QTextDocument and answers the time from handing the text to the writer to
// the finished file, and the pages the file holds (counted afterwards,
// outside the time).
inline PrintResult PrintDraftWithQTextDocument(const std::string& text, const std::string& pdfPath) {
  using Clock = std::chrono::steady_clock;
  QString q = QString::fromLatin1(text.c_str());
  q.replace('\r', '\n');
  QTextDocument doc;
  doc.setDefaultFont(QFont("Arial", 12));
  doc.setPlainText(q);
  QTextCursor all(&doc);
  all.select(QTextCursor::Document);
  QTextBlockFormat f;
  f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
  all.mergeBlockFormat(f);
  PrintResult out;
  const auto t0 = Clock::now();
  {
    QPdfWriter writer(QString::fromStdString(pdfPath));
    writer.setResolution(300);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(72, 72, 72, 72), QPageLayout::Point));
    doc.print(&writer);
  }
  out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  out.pages = kestrane_testing::PdfPages(pdfPath);
  return out;
}

}  // namespace bench
