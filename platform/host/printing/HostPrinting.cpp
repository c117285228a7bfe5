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
//
// A PDF file is written on a printing thread of its own: a drawn page is
// handed over and written there while the caller goes on with the next
// page (up to 16 pages or 32 MB ahead), so laying out and drawing them and
// writing the file take their time side by side. The first page and every
// page that comes as a picture are written before the call returns, so a
// file that cannot be written fails its first page; a later page that fails
// fails the next call and the end of the job. The writer, its painter and
// the fonts they draw with live on that thread only.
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
#include <array>
#include <bitset>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/host/Fonts.h"
#include "platform/host/HostApp.h"
#include "platform/host/SurfacePrivate.h"

struct HostPrintJob {
  HostPrinterInfo info;
  // Into a PDF file: the writer is made (at the first page) and used on the
  // printing thread, from the page size and title kept here.
  bool toPdf = false;
  QPageSize pdfSize;
  QString title;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  QString target, temp;
  int pages = 0;  // pages added (counted by the caller)
  // The pages handed to the printing thread and not yet written, what
  // they hold (BytesOf), and whether one of them failed; under the
  // thread's lock.
  int pagesAhead = 0;
  size_t ahead = 0;
  bool failed = false;
  bool onThread = false;  // something of the job went to the printing thread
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
    job->toPdf = true;
    job->target = QString::fromLocal8Bit(pdfPath.c_str());
    job->temp = job->target + QStringLiteral(".part");
    job->pdfSize = size;
    job->title = QString::fromLatin1(docName.c_str());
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

// Where a tenth of writing a PDF page went: the writer sets up a
// compressor for each page (about 270 KB, in blocks of 64 KB) and frees it
// at the page's end. Freed on the printing thread, at the top of that
// thread's own heap, the memory went back to the system every time and
// came back as fresh pages, each cleared and mapped anew on first touch.
// Room for it made once on this thread, and freed below a small block that
// stays, is never at the heap's top: the compressor's blocks are taken
// from it and given back to it. (The blocks are each below the size the
// allocator maps apart.)
void KeepRoomForPages() {
  constexpr size_t kRoomBlock = size_t(64) << 10;
  constexpr int kRoomBlocks = 16;
  // Kept where the compiler cannot see that nothing reads them, so that it
  // makes and frees every block as written.
  static void* volatile room[kRoomBlocks + 1];
  for (int i = 0; i < kRoomBlocks; ++i) room[i] = std::malloc(kRoomBlock);
  room[kRoomBlocks] = std::malloc(64);  // the block above: lives for the process
  for (int i = 0; i < kRoomBlocks; ++i) {
    std::free(room[i]);
    room[i] = nullptr;
  }
}

// The thread PDF files are written on: it runs what it is handed, in order.
// It is made with the first PDF job and kept for the program's life, so
// the fonts made on it serve every later job. A thread waiting on it is
// woken only when what it waits for is there: the system often runs a
// woken thread on the processor of the thread that woke it, where one
// woken for nothing would take turns with the printing thread.
class PrintThread {
 public:
  static PrintThread& Get() {
    static PrintThread* const thread = new PrintThread;
    return *thread;
  }
  std::mutex& Lock() { return m_lock; }
  // Hands `task` over and answers at once.
  void Post(std::function<void()> task) {
    {
      const std::lock_guard<std::mutex> guard(m_lock);
      m_tasks.push_back(std::move(task));
    }
    m_work.notify_one();
  }
  // Runs `task` after everything handed over before it, and waits for it.
  void Run(const std::function<void()>& task) {
    bool done = false;
    std::condition_variable finished;
    Post([&] {
      task();
      const std::lock_guard<std::mutex> guard(m_lock);
      done = true;
      finished.notify_one();  // under the lock: the waiter cannot leave before
    });
    std::unique_lock<std::mutex> lock(m_lock);
    finished.wait(lock, [&] { return done; });
  }
  // Waits (`lock` holding Lock()) until `ready` holds, asked again at each
  // Room().
  template <class Ready>
  void WaitForRoom(std::unique_lock<std::mutex>& lock, Ready ready) {
    m_room.wait(lock, ready);
  }
  // Wakes the waits for room (called holding Lock()).
  void Room() { m_room.notify_all(); }

 private:
  PrintThread() : m_thread([this] { Loop(); }) { m_thread.detach(); }
  [[noreturn]] void Loop() {
    KeepRoomForPages();
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_work.wait(lock, [&] { return !m_tasks.empty(); });
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      task();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_work, m_room;
  std::deque<std::function<void()>> m_tasks;
  std::thread m_thread;  // last: it starts once the rest is made
};

// How far a PDF job's caller may be ahead of the printing thread: pages
// handed over and not yet written, and what they hold, about, in bytes.
// Once there, the caller waits till half of them are written.
constexpr int kPagesAhead = 16;
constexpr size_t kBytesAhead = size_t(32) << 20;

bool HalfWritten(const HostPrintJob& job) { return job.pagesAhead <= kPagesAhead / 2 && job.ahead < kBytesAhead / 2; }

size_t BytesOf(const std::vector<HostPageItem>& items) {
  size_t n = 0;
  for (const HostPageItem& item : items)
    n += sizeof item + item.rects.size() * sizeof(HostPageRect) + item.text.size() + item.x.size() * sizeof(int) +
         item.pixels.size() * sizeof(uint32_t);
  return n;
}

// Starts the next page; the device, or null on failure. A PDF job's writer
// is made here, on the thread that draws on it.
QPaintDevice* NextPage(HostPrintJob* job) {
  if (!job->painter) {
    if (job->toPdf) {
      job->pdf = std::make_unique<QPdfWriter>(job->temp);
      job->pdf->setResolution(job->info.dpiX);
      job->pdf->setPageSize(job->pdfSize);
      job->pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
      job->pdf->setTitle(job->title);
    }
    QPaintDevice* device = job->pdf ? static_cast<QPaintDevice*>(job->pdf.get()) : job->printer.get();
    job->painter = std::make_unique<QPainter>();
    return job->painter->begin(device) ? device : nullptr;
  }
  QPaintDevice* device = job->pdf ? static_cast<QPaintDevice*>(job->pdf.get()) : job->printer.get();
  const bool ok = job->pdf ? job->pdf->newPage() : job->printer->newPage();
  return ok ? device : nullptr;
}

QRectF RectOf(const HostPageRect& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QPainterPath PathOf(const std::vector<HostPageRect>& rects) {
  QPainterPath path;
  for (const HostPageRect& r : rects) path.addRect(RectOf(r));
  return path;
}

QColor ColorOf(uint32_t pixel) { return QColor::fromRgb(static_cast<QRgb>(pixel | 0xFF000000u)); }

std::mutex& FontLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

// A font file as Qt knows it, registered by its file: the PDF writer embeds
// only fonts it knows the file of (a font loaded from bytes would be drawn
// as outlines, with no text). Not `ok` when the file will not load. The
// caller holds FontLock().
struct FaceName {
  bool ok = false;
  QString family, style;
};
const FaceName& FaceNameOf(const HostFontFile* file) {
  static auto* const names = new std::map<const HostFontFile*, FaceName>;
  auto it = names->find(file);
  if (it == names->end()) {
    FaceName name;
    const QString path = QString::fromLocal8Bit(HostFontPath(file));
    const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty()) {
      name.family = families.first();
      name.style = QRawFont(path, 12).styleName();
      name.ok = true;
    }
    it = names->emplace(file, name).first;
  }
  return it->second;
}

// A font file at an em size as text is drawn in it: the glyph of each
// Windows-1252 code, and each glyph's ink, looked up when first asked: the
// box of its outline (as the file embeds it, not as hinted on a screen) in
// pixels from the pen position, y down; empty for none.
struct Face {
  QRawFont raw;
  std::array<quint32, 256> glyphs{};
  std::array<QRectF, 256> ink;
  std::bitset<256> inkKnown;
  const QRectF& InkOf(unsigned char code) {
    if (!inkKnown[code]) {
      ink[code] = raw.pathForGlyph(glyphs[code]).boundingRect();
      inkKnown[code] = true;
    }
    return ink[code];
  }
};

// The face of a font file at an em size, made once for each thread that
// draws (Qt's fonts belong to the thread that made them); null when the
// font cannot be had with its file known (its text is then left out).
Face* FaceOf(const HostFontFile* font, double em) {
  using Key = std::tuple<std::thread::id, const HostFontFile*, double>;
  static auto* const faces = new std::map<Key, std::unique_ptr<Face>>;
  const std::lock_guard<std::mutex> guard(FontLock());
  const Key key(std::this_thread::get_id(), font, em);
  auto it = faces->find(key);
  if (it == faces->end()) {
    std::unique_ptr<Face> face;
    const FaceName& name = FaceNameOf(font);
    if (name.ok) {
      QFont qfont(name.family);
      qfont.setStyleName(name.style);
      QRawFont raw = QRawFont::fromFont(qfont);
      if (raw.isValid()) {
        raw.setPixelSize(em);
        QString codes;
        codes.reserve(256);
        for (int c = 0; c < 256; ++c)
          codes.append(QChar(static_cast<char32_t>(HostCp1252ToUnicode(static_cast<unsigned char>(c)))));
        const QList<quint32> glyphs = raw.glyphIndexesForString(codes);
        if (glyphs.size() == 256) {
          face = std::make_unique<Face>();
          face->raw = raw;
          std::copy(glyphs.begin(), glyphs.end(), face->glyphs.begin());
        }
      }
    }
    it = faces->emplace(key, std::move(face)).first;
  }
  return it->second.get();
}

// Whether the box lies inside one of the rectangles, `margin` to spare.
bool InsideOneOf(const std::vector<HostPageRect>& rects, const QRectF& box, double margin) {
  for (const HostPageRect& r : rects)
    if (r.left <= box.left() - margin && r.top <= box.top() - margin && r.right >= box.right() + margin &&
        r.bottom >= box.bottom() + margin)
      return true;
  return false;
}

// The glyphs of a text item and where they go. Unless the font is
// stretched they are placed on the page itself, so the page's transform
// stays as it is; `clipped` when the item's clip could cut some of their
// ink (the writer puts out every change of clip and transform as drawing
// operators of its own, so neither changes where it need not).
struct TextRun {
  Face* face = nullptr;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  bool stretched = false, clipped = false;
};

bool TextRunOf(const HostPageItem& item, TextRun* out) {
  const size_t n = item.text.size();
  if (item.x.size() != n || n == 0 || !(item.em > 0) || !(item.xScale > 0)) return false;
  Face* face = FaceOf(item.font, item.em);
  if (!face) return false;
  out->face = face;
  out->stretched = item.xScale != 1.0;
  const int x0 = item.x[0];
  out->glyphs.resize(static_cast<qsizetype>(n));
  out->positions.resize(static_cast<qsizetype>(n));
  double left = 0, top = 0, right = 0, bottom = 0;
  bool inked = false;
  for (size_t i = 0; i < n; ++i) {
    const auto code = static_cast<unsigned char>(item.text[i]);
    out->glyphs[static_cast<qsizetype>(i)] = face->glyphs[code];
    out->positions[static_cast<qsizetype>(i)] =
        out->stretched ? QPointF((item.x[i] - x0) / item.xScale, 0) : QPointF(item.x[i], item.baseline);
    if (item.rects.empty()) continue;
    const QRectF& ink = face->InkOf(code);
    if (ink.isEmpty()) continue;
    const double l = item.x[i] + ink.left() * item.xScale, r = item.x[i] + ink.right() * item.xScale;
    const double t = item.baseline + ink.top(), b = item.baseline + ink.bottom();
    left = inked ? std::min(left, l) : l;
    right = inked ? std::max(right, r) : r;
    top = inked ? std::min(top, t) : t;
    bottom = inked ? std::max(bottom, b) : b;
    inked = true;
  }
  out->clipped = !item.rects.empty() &&
                 !(inked && InsideOneOf(item.rects, QRectF(QPointF(left, top), QPointF(right, bottom)), 0.5));
  return true;
}

void DrawGlyphs(QPainter& painter, const Face& face, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                uint32_t color) {
  QGlyphRun run;
  run.setRawFont(face.raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.setPen(ColorOf(color));
  painter.drawGlyphRun(QPointF(0, 0), run);
}

// Text items in a row in one face and ink, neither clipped nor stretched,
// gathered to go out as one glyph run: each run the writer puts out costs
// state operators of its own.
struct PendingText {
  const Face* face = nullptr;
  uint32_t color = 0;
  QList<quint32> glyphs;
  QList<QPointF> positions;

  void Flush(QPainter& painter) {
    if (glyphs.isEmpty()) return;
    DrawGlyphs(painter, *face, glyphs, positions, color);
    glyphs.clear();
    positions.clear();
  }
  void Add(QPainter& painter, const TextRun& run, uint32_t ink) {
    if (!glyphs.isEmpty() && (face != run.face || color != ink)) Flush(painter);
    face = run.face;
    color = ink;
    glyphs.append(run.glyphs);
    positions.append(run.positions);
  }
};

void DrawText(QPainter& painter, const HostPageItem& item, PendingText& pending) {
  TextRun run;
  if (!TextRunOf(item, &run)) return;
  if (!run.clipped && !run.stretched) {
    pending.Add(painter, run, item.color);
    return;
  }
  pending.Flush(painter);
  painter.save();
  if (run.clipped) painter.setClipPath(PathOf(item.rects));
  if (run.stretched) {
    painter.translate(item.x[0], item.baseline);
    painter.scale(item.xScale, 1.0);
  }
  DrawGlyphs(painter, *run.face, run.glyphs, run.positions, item.color);
  painter.restore();
}

void DrawItem(QPainter& painter, const HostPageItem& item, PendingText& pending) {
  if (item.kind == HostPageItem::Text) {
    DrawText(painter, item, pending);
    return;
  }
  pending.Flush(painter);
  switch (item.kind) {
    case HostPageItem::Fill:
      if (item.rects.size() == 1) painter.fillRect(RectOf(item.rects[0]), ColorOf(item.color));
      else if (!item.rects.empty()) painter.fillPath(PathOf(item.rects), ColorOf(item.color));
      return;
    case HostPageItem::Text:
      return;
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

// Draws a page from its items (on the printing thread for a PDF job).
bool DrawPage(HostPrintJob* job, const std::vector<HostPageItem>& items) {
  QPaintDevice* device = NextPage(job);
  if (!device) return false;
  QPainter& painter = *job->painter;
  painter.save();
  // Pictures keep their exact pixels (the writer would otherwise store
  // colour pictures with lossy compression).
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  painter.scale(double(device->logicalDpiX()) / job->info.dpiX, double(device->logicalDpiY()) / job->info.dpiY);
  painter.translate(job->info.offsetX, job->info.offsetY);
  PendingText pending;
  for (const HostPageItem& item : items) DrawItem(painter, item, pending);
  pending.Flush(painter);
  painter.restore();
  return true;
}

// Draws a page that comes as a picture (on the printing thread for a PDF job).
bool DrawPicturePage(HostPrintJob* job, const HostSurface* page, const std::vector<HostPrintedText>& text) {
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
  return true;
}

bool Failed(HostPrintJob* job) {
  const std::lock_guard<std::mutex> guard(PrintThread::Get().Lock());
  return job->failed;
}

}  // namespace

bool HostPrintJobAddDrawnPage(HostPrintJob* job, std::vector<HostPageItem>&& items) {
  if (!job) return false;
  if (!job->toPdf) return HostPrintJobAddDrawnPage(job, static_cast<const std::vector<HostPageItem>&>(items));
  PrintThread& thread = PrintThread::Get();
  job->onThread = true;
  if (job->pages == 0) {
    // The first page is written before answering: a file that cannot be
    // written fails here.
    bool ok = false;
    thread.Run([&] { ok = DrawPage(job, items); });
    if (ok) ++job->pages;
    return ok;
  }
  const size_t bytes = BytesOf(items);
  {
    std::unique_lock<std::mutex> lock(thread.Lock());
    if (job->pagesAhead >= kPagesAhead || job->ahead >= kBytesAhead)
      thread.WaitForRoom(lock, [job] { return HalfWritten(*job); });
    if (job->failed) return false;
    ++job->pagesAhead;
    job->ahead += bytes;
  }
  thread.Post([job, &thread, bytes, page = std::move(items)] {
    const bool ok = DrawPage(job, page);
    const std::lock_guard<std::mutex> guard(thread.Lock());
    --job->pagesAhead;
    job->ahead -= bytes;
    if (!ok) job->failed = true;
    if (HalfWritten(*job)) thread.Room();
  });
  ++job->pages;
  return true;
}

bool HostPrintJobAddDrawnPage(HostPrintJob* job, const std::vector<HostPageItem>& items) {
  if (!job) return false;
  if (job->toPdf) return HostPrintJobAddDrawnPage(job, std::vector<HostPageItem>(items));
  if (!DrawPage(job, items)) return false;
  ++job->pages;
  return true;
}

bool HostPrintJobAddPage(HostPrintJob* job, const HostSurface* page, const std::vector<HostPrintedText>& text) {
  if (!job || !page) return false;
  bool ok = false;
  if (job->toPdf) {
    job->onThread = true;
    PrintThread::Get().Run([&] { ok = DrawPicturePage(job, page, text); });
    if (Failed(job)) return false;
  } else {
    ok = DrawPicturePage(job, page, text);
  }
  if (ok) ++job->pages;
  return ok;
}

bool HostPrintJobEnd(HostPrintJob* job) {
  if (!job) return false;
  bool ok = true;
  auto finish = [&] {
    if (job->painter) ok = job->painter->end();
    job->painter.reset();
    job->pdf.reset();
    job->printer.reset();
  };
  if (job->onThread) {
    PrintThread::Get().Run(finish);
    ok = !Failed(job) && ok;
  } else {
    finish();
  }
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
  auto drop = [&] {
    if (job->printer && job->painter) job->printer->abort();
    job->painter.reset();
    job->pdf.reset();
    job->printer.reset();
  };
  if (job->onThread) PrintThread::Get().Run(drop);
  else drop();
  if (!job->temp.isEmpty()) QFile::remove(job->temp);
  delete job;
}
