// Times the text engine next to Qt's QTextDocument on the work a text pane
// does with a large document: laying out a 1 MB styled document, drawing
// views of it, hit-testing points in it, typing 1,000 characters into its
// middle (each keystroke laid out and drawn), and saving it to bytes and
// reading it back. Both sides use the same Liberation fonts at 96 dots per
// inch (the engine reaches them through the platform's font mapping of
// "Times New Roman" and "Arial"), the same text, the same runs of bold,
// italic and heading text, and a view 800 pixels wide. The two sides run in
// alternating rounds; prints the median times and the median of the
// per-round ratios engine / Qt with their spread. Times leave out what the
// thread waited for a processor (WorkClock.h).
//
// Where the two sides differ, and why it is fair:
// - Both lay the document out once before the timed layout (Qt's layout is
//   built when the document is made; the engine gets the same untimed
//   pass), so the timed pass is a full relayout on both sides, with fonts
//   and glyph caches warm.
// - Offscreen drawing is measured on both sides: the engine's mode 5 draws
//   every line through an offscreen band; Qt draws each view into an
//   offscreen image and copies it onto the view's image.
// - Saving is timed against Qt's ODF writer (QTextDocumentWriter, "ODF")
//   and against its HTML; reading against HTML only, since Qt reads no ODF.
//
// Qt is included here directly: the product reaches Qt only through
// platform/host, but Qt's own text document is the peer being measured.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/Paired.h"
#include "bench/common/WorkClock.h"
#include "platform/host/HostApp.h"
#include "platform/win32/gdi/gdi.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/fileformat.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/port.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr int kViewWidth = 800, kViewHeight = 600;
constexpr int kTargetBytes = 1 << 20;
constexpr int kViews = 20;
constexpr int kHits = 2000;
constexpr int kTyped = 1000;

// Every time leaves out what the thread waited for a processor (WorkClock.h),
// so on a loaded machine the scheduler's choice of which side to hold back
// does not decide a row.
double Now() { return bench::WorkClockMs(); }

// The styled text, as runs of one kind each, shared by both sides.
enum Kind { PLAIN, BOLD, ITALIC, HEADING };
struct TextRun {
  std::string text;
  Kind kind;
};

std::vector<TextRun> MakeText() {
  static const char* words[] = {"the",     "student", "writes", "a",      "short",  "essay",    "about",   "river",   "history",
                                "of",      "modern",  "cities", "and",    "their",  "people",   "who",     "read",    "books",
                                "quickly", "before",  "class",  "begins", "with",   "careful",  "notes",   "teacher", "explains",
                                "every",   "step",    "draft",  "revise", "edit",   "publish",  "ideas",   "clear",   "sentences"};
  const int n = static_cast<int>(sizeof(words) / sizeof(words[0]));
  uint32_t x = 12345;
  auto next = [&] { return (x = x * 1103515245u + 12345u) >> 8; };
  std::vector<TextRun> runs;
  size_t total = 0;
  for (int para = 0; total < static_cast<size_t>(kTargetBytes); para++) {
    if (para % 25 == 0) {
      std::string h = "Part " + std::to_string(para / 25 + 1) + ": " + words[next() % n] + " " + words[next() % n] + "\r";
      total += h.size();
      runs.push_back(TextRun{h, HEADING});
    }
    int count = 60 + static_cast<int>(next() % 140);
    int boldAt = static_cast<int>(next() % count), italicAt = static_cast<int>(next() % count);
    std::string plain;
    for (int w = 0; w < count; w++) {
      std::string word = std::string(words[next() % n]) + (w + 1 == count ? ".\r" : (next() % 11 == 0 ? ", " : " "));
      if (w == boldAt || w == italicAt) {
        if (!plain.empty()) runs.push_back(TextRun{plain, PLAIN}), plain.clear();
        runs.push_back(TextRun{word, w == boldAt ? BOLD : ITALIC});
      } else {
        plain += word;
      }
      total += word.size();
    }
    if (!plain.empty()) runs.push_back(TextRun{plain, PLAIN});
  }
  return runs;
}

struct Times {
  double layout = 0, draw = 0, drawBuffered = 0, hit = 0, type = 0, save = 0, read = 0, saveOdf = 0;
};

// ---------------------------------------------------------------------------
// The engine

class Engine {
 public:
  explicit Engine(const std::vector<TextRun>& runs) {
    InitMemoryManager(&m_mg, 0);
    InitTextEngine(&m_g, &m_mg);
    m_dc = CreateCompatibleDC(m_g.screenDC);
    m_bitmap = CreateCompatibleBitmap(m_g.screenDC, kViewWidth, kViewHeight);
    m_old = SelectObject(m_dc, m_bitmap);
    m_doc = NewDoc();
    std::string text;
    for (const TextRun& r : runs) text += r.text;
    InsertText(m_doc, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), 0, INSERT_HOST, 0, 0);
    m_length = static_cast<int32_t>(text.size());
    DocLock doc(m_doc);
    TextDocRecord* d = doc.get();
    RunFramed(&m_mg, [&] {
      FontRecord serif = GetFontRecord(d, 0), sans = serif;
      SetFontFaceName(&serif, "Times New Roman");
      SetFontFaceName(&sans, "Arial");
      int32_t serifIndex = AddFontRecord(d, &serif), sansIndex = AddFontRecord(d, &sans);
      StyleRecord base = GetStyleRecord(d, 0);
      base.useCount = 0;
      base.fontIndex = static_cast<int16_t>(serifIndex);
      base.pointSize = 12 << 16;
      StyleRecord bold = base, italic = base, heading = base;
      bold.styleItems[ITEM_BOLD] = 1;
      italic.styleItems[ITEM_ITALIC] = 1;
      heading.styleItems[ITEM_BOLD] = 1;
      heading.fontIndex = static_cast<int16_t>(sansIndex);
      heading.pointSize = 16 << 16;
      uint16_t index[4];
      StyleRecord* records[4] = {&base, &bold, &italic, &heading};
      for (int k = 0; k < 4; k++) index[k] = static_cast<uint16_t>(AddStyleRecord(d, d, ATTACH_FORMAT, records[k]));
      // The run list is written whole (a run per piece, neighbours of one kind joined).
      std::vector<StyleRun> list;
      int32_t at = 0;
      for (const TextRun& r : runs) {
        if (list.empty() || list.back().index != index[r.kind]) list.push_back(StyleRun{at, index[r.kind], 0});
        at += static_cast<int32_t>(r.text.size());
      }
      list.push_back(StyleRun{d->textLength + 2, list.back().index, 0});
      SetMemRefSize(d->styleRuns, static_cast<int32_t>(list.size()));
      std::memcpy(LockMemRef(d->styleRuns), list.data(), list.size() * sizeof(StyleRun));
      UnlockMemRef(d->styleRuns);
      RecountFormatUses(d);
      d->insertStyleIndex = index[PLAIN];
      InvalidateWholeText(d);
    });
  }
  ~Engine() {
    for (MemRef d : m_extra) DisposeTextDocument(d);
    DisposeTextDocument(m_doc);
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    ShutdownTextEngine(&m_g);
    ShutdownMemoryManager(&m_mg);
  }

  void Run(Times* t, bool drawOnly) {
    DocLock doc(m_doc);
    TextDocRecord* d = doc.get();
    // The untimed warm-up layout, as Qt's document gets when it is made.
    RunFramed(&m_mg, [&] { LayoutAll(d); });
    double t0 = Now();
    RunFramed(&m_mg, [&] {
      InvalidateWholeText(d);
      ClearLineCaches(d);
      LayoutAll(d);
    });
    t->layout = Now() - t0;
    m_height = d->docBounds.bottom;

    // Views drawn as the control paints (mode 9: straight onto the device)
    // and as it redraws after a change (mode 5: each line through an
    // offscreen band, no flicker).
    for (int32_t mode : {9, 5}) {
      t0 = Now();
      for (int v = 0; v < kViews; v++) {
        int32_t y = static_cast<int32_t>(static_cast<int64_t>(m_height - kViewHeight) * v / kViews);
        d->drawOrigin = d->scrollPos = EnginePoint{y, 0};
        RunFramed(&m_mg, [&] { DisplayDocument(d, nullptr, 0, -1, nullptr, nullptr, mode, false); });
      }
      (mode == 9 ? t->draw : t->drawBuffered) = Now() - t0;
    }
    if (drawOnly) return;

    t0 = Now();
    int64_t sum = 0;
    for (int i = 0; i < kHits; i++) {
      EnginePoint p{static_cast<int32_t>(static_cast<int64_t>(m_height) * i / kHits), 37 + (i * 131) % (kViewWidth - 60)};
      SelectionPoint out{};
      RunFramed(&m_mg, [&] { sum += d->docHooks.HitTestProc(d, &p, &out, 0); });
    }
    t->hit = Now() - t0;
    if (sum == 0) std::printf("(no hits)\n");

    // Typing into the middle with the view on the caret: each keystroke is
    // stored, laid out and drawn.
    int32_t middle = m_length / 2;
    SetCaretOffset(d, middle);
    d->drawOrigin = d->scrollPos = EnginePoint{std::max(0, m_height / 2 - kViewHeight / 2), 0};
    t0 = Now();
    for (int i = 0; i < kTyped; i++) {
      uint8_t c = static_cast<uint8_t>(i % 9 == 8 ? ' ' : 'a' + i % 26);
      InsertText(m_doc, &c, 1, -1, INSERT_TYPED, 0, 1);
    }
    t->type = Now() - t0;

    // The block's growth step is 16 bits wide: the largest step it holds.
    MemRef file = AllocMemRef(&m_mg, 1, 0, 32767, false);
    t0 = Now();
    int32_t pos = 0;
    EngineErr e = SaveDocumentFile(m_doc, &pos, nullptr, 0, MemoryFileWrite, file, 0);
    if (!e) e = WriteEndRecord(m_doc, &pos, MemoryFileWrite, file);
    t->save = Now() - t0;
    if (e) std::printf("engine: save failed (%d)\n", e);
    MemRef copy = NewDoc();
    m_extra.push_back(copy);
    t0 = Now();
    pos = 0;
    e = ReadDocumentFile(copy, &pos, nullptr, 0, MemoryFileRead, file);
    t->read = Now() - t0;
    if (e) std::printf("engine: read failed (%d)\n", e);
    m_fileBytes = GetMemRefSize(file);
    DisposeMemRef(file);
  }
  int32_t Height() const { return m_height; }
  int32_t FileBytes() const { return m_fileBytes; }

 private:
  MemRef NewDoc() {
    EngineRect view{0, 0, kViewHeight, kViewWidth};
    EngineShape shape = NewShape(&m_mg, &view);
    MemRef d = CreateTextDocument(&m_g, PORT_SOURCE_SHARED, shape, shape, nullptr, 0);
    DisposeShape(shape);
    DocLock doc(d);
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_SHARED_PORT);
    InitPort(&m_g, nullptr, m_dc, &doc->port);
    return d;
  }
  MemoryGlobals m_mg;
  EngineGlobals m_g;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  MemRef m_doc;
  std::vector<MemRef> m_extra;
  int32_t m_length = 0, m_height = 0, m_fileBytes = 0;
};

// ---------------------------------------------------------------------------
// Qt

class Peer {
 public:
  explicit Peer(const std::vector<TextRun>& runs) : m_image(kViewWidth, kViewHeight, QImage::Format_RGB32) {
    m_doc.setDocumentMargin(0);
    m_doc.setUndoRedoEnabled(false);
    QFont serif("Liberation Serif");
    serif.setPixelSize(16);
    m_doc.setDefaultFont(serif);
    QTextCharFormat formats[4];
    for (QTextCharFormat& f : formats) f.setFont(serif);
    formats[BOLD].setFontWeight(QFont::Bold);
    formats[ITALIC].setFontItalic(true);
    QFont sans("Liberation Sans");
    sans.setPixelSize(21);
    sans.setBold(true);
    formats[HEADING].setFont(sans);
    QTextCursor c(&m_doc);
    for (const TextRun& r : runs) {
      // Paragraph ends become block breaks; the text between them is inserted with the run's format.
      size_t from = 0;
      while (from <= r.text.size()) {
        size_t cr = r.text.find('\r', from);
        std::string piece = r.text.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
        if (!piece.empty()) c.insertText(QString::fromLatin1(piece.data(), static_cast<int>(piece.size())), formats[r.kind]);
        if (cr == std::string::npos) break;
        c.insertBlock();
        from = cr + 1;
      }
    }
    m_doc.setTextWidth(kViewWidth);
    m_doc.documentLayout()->documentSize();
  }

  void Run(Times* t, bool drawOnly) {
    QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
    double t0 = Now();
    m_doc.markContentsDirty(0, m_doc.characterCount());
    QSizeF size = layout->documentSize();
    t->layout = Now() - t0;
    m_height = size.height();

    t0 = Now();
    for (int v = 0; v < kViews; v++) {
      double y = (m_height - kViewHeight) * v / kViews;
      QPainter p(&m_image);
      p.fillRect(m_image.rect(), Qt::white);
      p.translate(0, -y);
      m_doc.drawContents(&p, QRectF(0, y, kViewWidth, kViewHeight));
    }
    t->draw = Now() - t0;
    // Offscreen: each view drawn into an image of its own, then copied onto
    // the view.
    QImage offscreen(kViewWidth, kViewHeight, QImage::Format_RGB32);
    t0 = Now();
    for (int v = 0; v < kViews; v++) {
      double y = (m_height - kViewHeight) * v / kViews;
      {
        QPainter p(&offscreen);
        p.fillRect(offscreen.rect(), Qt::white);
        p.translate(0, -y);
        m_doc.drawContents(&p, QRectF(0, y, kViewWidth, kViewHeight));
      }
      QPainter p(&m_image);
      p.drawImage(0, 0, offscreen);
    }
    t->drawBuffered = Now() - t0;
    if (drawOnly) return;

    t0 = Now();
    int64_t sum = 0;
    for (int i = 0; i < kHits; i++) {
      QPointF point(37 + (i * 131) % (kViewWidth - 60), m_height * i / kHits);
      sum += layout->hitTest(point, Qt::FuzzyHit);
    }
    t->hit = Now() - t0;
    if (sum == 0) std::printf("(no hits)\n");

    QTextCursor c(&m_doc);
    c.setPosition(m_doc.characterCount() / 2);
    double viewTop = std::max(0.0, m_height / 2 - kViewHeight / 2);
    t0 = Now();
    for (int i = 0; i < kTyped; i++) {
      char ch = static_cast<char>(i % 9 == 8 ? ' ' : 'a' + i % 26);
      c.insertText(QString(QChar(ch)));
      // The keystroke's paragraph is laid out again and drawn, as in the engine.
      QRectF block = layout->blockBoundingRect(c.block());
      QPainter p(&m_image);
      p.translate(0, -viewTop);
      p.fillRect(block, Qt::white);
      m_doc.drawContents(&p, block);
    }
    t->type = Now() - t0;

    {
      QBuffer odf;
      odf.open(QIODevice::WriteOnly);
      QTextDocumentWriter writer(&odf, "ODF");
      t0 = Now();
      if (!writer.write(&m_doc)) std::printf("qt: ODF writer failed\n");
      t->saveOdf = Now() - t0;
      m_odfBytes = static_cast<int>(odf.size());
    }
    t0 = Now();
    QString html = m_doc.toHtml();
    t->save = Now() - t0;
    QTextDocument copy;
    t0 = Now();
    copy.setHtml(html);
    t->read = Now() - t0;
    m_fileBytes = static_cast<int>(html.toUtf8().size());
  }
  double Height() const { return m_height; }
  int FileBytes() const { return m_fileBytes; }
  int OdfBytes() const { return m_odfBytes; }

 private:
  QTextDocument m_doc;
  QImage m_image;
  double m_height = 0;
  int m_fileBytes = 0, m_odfBytes = 0;
};

}  // namespace

// Arguments: "--draw" runs only the layout and drawing rows (for profiling
// the drawing); "--engine" runs the engine's side only (no ratios).
int main(int argc, char** argv) {
  bool drawOnly = false, engineOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--draw") == 0) drawOnly = true;
    else if (std::strcmp(argv[i], "--engine") == 0) engineOnly = true;
    else {
      std::fprintf(stderr, "usage: %s [--draw] [--engine]\n", argv[0]);
      return 2;
    }
  }
  HostEnsureApplication();
  std::vector<TextRun> runs = MakeText();
  size_t bytes = 0;
  for (const TextRun& r : runs) bytes += r.text.size();
  std::printf("document: %zu bytes, %zu runs; view %d x %d\n", bytes, runs.size(), kViewWidth, kViewHeight);
  // Both documents live side by side; the rounds alternate which side runs
  // first (engine, Qt; Qt, engine; ...), and each row reports the median of
  // the per-round ratios with their spread.
  Engine engine(runs);
  std::optional<Peer> peerSide;
  if (!engineOnly) peerSide.emplace(runs);
  constexpr int kRounds = 6;
  std::vector<Times> a(kRounds), b(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    if (engineOnly) {
      engine.Run(&a[i], drawOnly);
    } else if (i % 2 == 0) {
      engine.Run(&a[i], drawOnly);
      peerSide->Run(&b[i], drawOnly);
    } else {
      peerSide->Run(&b[i], drawOnly);
      engine.Run(&a[i], drawOnly);
    }
  }
  if (engineOnly) {
    for (int i = 0; i < kRounds; ++i) std::printf("engine round %d: layout %.2f, paint %.2f, offscreen %.2f ms\n", i, a[i].layout, a[i].draw, a[i].drawBuffered);
    return 0;
  }
  std::printf("engine: %d pixels high, file %d bytes\n", engine.Height(), engine.FileBytes());
  std::printf("qt:     %.0f pixels high, html %d bytes, ODF %d bytes\n", peerSide->Height(), peerSide->FileBytes(), peerSide->OdfBytes());
  std::printf("load average: %s; %d rounds\n", bench::LoadAverage().c_str(), kRounds);
  bench::PrintPairedHeader("work (ms)", "engine", "qt");
  struct Row {
    const char* what;
    double Times::*engineSide;
    double Times::*qtSide;
  } rows[] = {
      {"lay out 1 MB", &Times::layout, &Times::layout},
      {"draw 20 views (paint, mode 9)", &Times::draw, &Times::draw},
      {"draw 20 views (offscreen, mode 5)", &Times::drawBuffered, &Times::drawBuffered},
      {"hit-test 2,000 points", &Times::hit, &Times::hit},
      {"type 1,000 characters mid-document", &Times::type, &Times::type},
      {"save to bytes (Qt: ODF writer)", &Times::save, &Times::saveOdf},
      {"save to bytes (Qt: HTML)", &Times::save, &Times::save},
      {"read from bytes (Qt: HTML)", &Times::read, &Times::read},
  };
  for (const Row& r : rows) {
    if (drawOnly && r.engineSide != &Times::layout && r.engineSide != &Times::draw && r.engineSide != &Times::drawBuffered) continue;
    bench::PairedTimes t;
    for (int i = 0; i < kRounds; ++i) t.Add(a[i].*r.engineSide, b[i].*r.qtSide);
    bench::PrintPairedRow(r.what, t);
  }
  return 0;
}
