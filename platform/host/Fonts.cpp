// Host fonts: Liberation font files loaded by path through QRawFont. Metrics
// are read straight from the font tables in design units, and advances from
// the hmtx table, so layout never depends on the machine's font set-up or on
// hinting. Glyphs are drawn without antialiasing, like every other primitive
// of the graphics layer, so that XOR drawing and pixel checks stay exact: the
// outline's coverage of each pixel is measured and thresholded.
#include "platform/host/Fonts.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QString>

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/host/HostApp.h"

namespace {

constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/liberation/",
    "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/liberation/",
};

// Windows-1252 codes 0x80-0x9F; 0 where the code page leaves a code undefined.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int be16(const QByteArray& t, int off) {
  if (off < 0 || off + 2 > t.size()) return 0;
  return static_cast<int16_t>((static_cast<uint8_t>(t[off]) << 8) | static_cast<uint8_t>(t[off + 1]));
}
int beU16(const QByteArray& t, int off) { return be16(t, off) & 0xFFFF; }

}  // namespace

struct HostFontFile {
  std::string path;
  QRawFont raw;
  HostFontDesignMetrics metrics;
  std::array<int, 256> advance{};
  std::array<quint32, 256> glyph{};
};

// A pixel is ink when the outline covers this much of it (of 255). Below
// half, so that the thin strokes of small text stay connected.
constexpr int kInkCoverage = 96;

uint32_t HostCp1252ToUnicode(unsigned char code) {
  if (code >= 0x80 && code <= 0x9F) {
    const uint16_t u = kCp1252High[code - 0x80];
    return u ? u : code;
  }
  return code;
}

static std::unique_ptr<HostFontFile> loadFont(const std::string& fileName) {
  for (const char* folder : kFontFolders) {
    const std::string path = std::string(folder) + fileName;
    if (!QFile::exists(QString::fromStdString(path))) continue;
    auto font = std::make_unique<HostFontFile>();
    font->path = path;
    font->raw = QRawFont(QString::fromStdString(path), 64.0, QFont::PreferNoHinting);
    if (!font->raw.isValid()) continue;
    const QByteArray head = font->raw.fontTable("head");
    const QByteArray hhea = font->raw.fontTable("hhea");
    const QByteArray os2 = font->raw.fontTable("OS/2");
    const QByteArray post = font->raw.fontTable("post");
    const QByteArray hmtx = font->raw.fontTable("hmtx");
    HostFontDesignMetrics& m = font->metrics;
    m.unitsPerEm = beU16(head, 18);
    if (m.unitsPerEm <= 0) continue;
    m.hheaAscender = be16(hhea, 4);
    m.hheaDescender = be16(hhea, 6);
    m.hheaLineGap = be16(hhea, 8);
    m.maxAdvance = beU16(hhea, 10);
    const int numHMetrics = beU16(hhea, 34);
    m.avgCharWidth = be16(os2, 2);
    m.weight = beU16(os2, 4);
    m.strikeoutSize = be16(os2, 26);
    m.strikeoutPosition = be16(os2, 28);
    m.winAscent = beU16(os2, 74);
    m.winDescent = beU16(os2, 76);
    m.xHeight = os2.size() >= 88 ? be16(os2, 86) : m.unitsPerEm / 2;
    m.underlinePosition = be16(post, 8);
    m.underlineThickness = be16(post, 10);
    m.fixedPitch = post.size() >= 16 && (be16(post, 12) != 0 || be16(post, 14) != 0);
    for (int code = 0; code < 256; ++code) {
      const QChar ch(static_cast<char16_t>(HostCp1252ToUnicode(static_cast<unsigned char>(code))));
      const QList<quint32> glyphs = font->raw.glyphIndexesForString(QString(ch));
      const quint32 g = glyphs.isEmpty() ? 0 : glyphs.first();
      font->glyph[code] = g;
      if (numHMetrics <= 0) continue;  // glyph 0 (.notdef) stands in for a missing character
      const int index = static_cast<int>(std::min<quint32>(g, static_cast<quint32>(numHMetrics - 1)));
      font->advance[code] = beU16(hmtx, index * 4);
    }
    return font;
  }
  return nullptr;
}

HostFontFile* HostFontOpen(HostFontFamily family, bool bold, bool italic) {
  // Never destroyed: Qt's font engines must not be torn down after the
  // application object at exit.
  struct Table {
    std::mutex lock;
    std::unique_ptr<HostFontFile> fonts[3][4];
    bool tried[3][4] = {};
  };
  static Table& table = *new Table;
  const std::lock_guard<std::mutex> guard(table.lock);
  const int f = static_cast<int>(family);
  const int s = (bold ? 1 : 0) + (italic ? 2 : 0);
  if (!table.tried[f][s]) {
    table.tried[f][s] = true;
    HostEnsureApplication();
    static const char* const kBase[3] = {"LiberationSerif", "LiberationSans", "LiberationMono"};
    static const char* const kStyle[4] = {"-Regular.ttf", "-Bold.ttf", "-Italic.ttf", "-BoldItalic.ttf"};
    table.fonts[f][s] = loadFont(std::string(kBase[f]) + kStyle[s]);
  }
  return table.fonts[f][s].get();
}

const char* HostFontPath(const HostFontFile* font) { return font ? font->path.c_str() : ""; }

bool HostFontGetMetrics(const HostFontFile* font, HostFontDesignMetrics* metrics) {
  if (font == nullptr || metrics == nullptr) return false;
  *metrics = font->metrics;
  return true;
}

int HostFontAdvance(const HostFontFile* font, unsigned char code) { return font ? font->advance[code] : 0; }

bool HostFontHasGlyph(const HostFontFile* font, unsigned char code) { return font && font->glyph[code] != 0; }

// A part of a glyph drawn apart from the rest (the dots of a diaeresis, an
// accent, a cedilla, a full stop) may cover no pixel enough to be ink at the
// small sizes of dialog and list text, and would vanish: "ü" would read
// "u". Each outline of the glyph that lies inside no other (not the inner
// edge of a bowl) and has no ink where it alone covers a pixel keeps the
// pixel it covers most. `path` is the glyph's outline in the mask's pixels.
static void KeepMarksApart(const QPainterPath& path, HostGlyphMask* mask) {
  const QList<QPolygonF> outlines = path.toSubpathPolygons();
  if (outlines.size() < 2) return;
  const int w = mask->width, h = mask->height;
  for (qsizetype i = 0; i < outlines.size(); ++i) {
    const QPolygonF& outline = outlines[i];
    if (outline.isEmpty()) continue;
    bool inner = false;
    for (qsizetype j = 0; j < outlines.size() && !inner; ++j)
      inner = j != i && outlines[j].containsPoint(outline.first(), Qt::OddEvenFill);
    if (inner) continue;
    QImage alone(w, h, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
      QPainter painter(&alone);
      painter.setRenderHint(QPainter::Antialiasing, true);
      QPainterPath part;
      part.addPolygon(outline);
      part.closeSubpath();
      painter.fillPath(part, Qt::black);
    }
    int best = -1, bestCoverage = 0;
    bool inked = false;
    for (int y = 0; y < h && !inked; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const int c = qAlpha(row[x]);
        if (c == 0) continue;
        if (mask->bits[static_cast<size_t>(y) * w + x]) {
          inked = true;
          break;
        }
        if (c > bestCoverage) bestCoverage = c, best = y * w + x;
      }
    }
    if (!inked && best >= 0) mask->bits[static_cast<size_t>(best)] = 1;
  }
}

bool HostFontRenderGlyph(const HostFontFile* font, unsigned char code, double pixelSize, double xScale,
                         HostGlyphMask* mask) {
  if (font == nullptr || mask == nullptr || !(pixelSize > 0) || pixelSize > 4096 || !(xScale > 0)) return false;
  *mask = HostGlyphMask{};
  QRawFont sized = font->raw;
  sized.setPixelSize(pixelSize);
  QPainterPath path = sized.pathForGlyph(font->glyph[code]);
  if (xScale != 1.0) path = QTransform::fromScale(xScale, 1.0).map(path);
  if (path.isEmpty()) return true;  // a blank such as the space
  const QRectF box = path.boundingRect();
  const int left = static_cast<int>(std::floor(box.left()));
  const int top = static_cast<int>(std::floor(box.top()));
  const int right = static_cast<int>(std::ceil(box.right()));
  const int bottom = static_cast<int>(std::ceil(box.bottom()));
  if (right <= left || bottom <= top) return true;
  QImage image(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  path.translate(-left, -top);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, Qt::black);
  }
  mask->width = image.width();
  mask->height = image.height();
  mask->left = left;
  mask->top = top;
  mask->bits.resize(static_cast<size_t>(mask->width) * mask->height);
  for (int y = 0; y < mask->height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < mask->width; ++x) mask->bits[static_cast<size_t>(y) * mask->width + x] = qAlpha(row[x]) >= kInkCoverage;
  }
  KeepMarksApart(path, mask);
  return true;
}

// The system's font configuration library keeps a few blocks for the life of
// the process, which the leak checker of sanitized test builds reports at
// exit. Weak, so another part of the program may supply the full list.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
