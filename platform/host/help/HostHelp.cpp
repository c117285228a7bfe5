// The help viewer's page (HostHelp.h): a QTextDocument holding the topic's
// HTML, laid out at the window's width and painted into a QImage over the
// caller's pixels.
#include "platform/host/help/HostHelp.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "platform/host/HostApp.h"

namespace {

// The page's own margin around its text, in pixels.
constexpr int kMargin = 8;
// The body text: the program's sans-serif face at 10 points (96 dots per inch).
constexpr char kFace[] = "Liberation Sans";
constexpr int kBodyPixels = 13;

// Windows-1252 to Unicode: Latin-1 except for 0x80-0x9F.
QString FromAnsi(const char* text) {
  static const char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
    out.append(*p >= 0x80 && *p < 0xA0 ? QChar(kHigh[*p - 0x80]) : QChar(*p));
  return out;
}

}  // namespace

struct HostHelpPage {
  QTextDocument document;
  int width = -1;
};

HostHelpPage* HostHelpPageCreate() {
  HostEnsureApplication();
  auto* page = new HostHelpPage;
  QFont font(QString::fromLatin1(kFace));
  font.setPixelSize(kBodyPixels);
  page->document.setDefaultFont(font);
  page->document.setDocumentMargin(kMargin);
  return page;
}

void HostHelpPageDestroy(HostHelpPage* page) { delete page; }

void HostHelpPageSetHtml(HostHelpPage* page, const char* html) {
  if (!page) return;
  page->document.setHtml(FromAnsi(html ? html : ""));
  page->width = -1;
}

int HostHelpPageLayout(HostHelpPage* page, int width) {
  if (!page) return 0;
  if (width < 1) width = 1;
  if (width != page->width) {
    page->document.setTextWidth(width);
    page->width = width;
  }
  return static_cast<int>(page->document.size().height() + 0.5);
}

void HostHelpPageDraw(HostHelpPage* page, int top, int width, int height, uint32_t* argb) {
  if (!page || !argb || width <= 0 || height <= 0) return;
  HostHelpPageLayout(page, width);
  QImage image(reinterpret_cast<uchar*>(argb), width, height, width * 4, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(0, -top);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, top, width, height);
  context.palette.setColor(QPalette::Text, Qt::black);
  context.palette.setColor(QPalette::Link, QColor(0, 0, 255));
  page->document.documentLayout()->draw(&painter, context);
}

std::string HostHelpPageLinkAt(HostHelpPage* page, int x, int y) {
  if (!page) return std::string();
  const QString href = page->document.documentLayout()->anchorAt(QPointF(x, y));
  return href.toLatin1().toStdString();
}
