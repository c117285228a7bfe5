// Text output: TextOut and ExtTextOut (explicit advances, opaque and clipped
// rectangles, alignment, justification, underline and strike-out), extents,
// TabbedTextOut and DrawText. Glyphs are the font files' glyphs of the
// Windows-1252 codes, drawn aliased in the text colour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/host/printing/HostPrinting.h"
#include "platform/win32/gdi/font.h"
#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/raster.h"
#include "platform/win32/gdi/text_log.h"
#include "platform/test_doors.h"

using namespace gdi;

namespace {

#ifdef KESTRANE_TEST_SEAMS
// The text log (text_log.h; test builds only): null while closed. Drawing
// happens on the UI thread only, as the log's readers do.
std::vector<GdiLoggedRun>* g_textLog = nullptr;

// Notes a run drawn on a window's surface: each glyph's ink at its pen
// position, and the part of it within the clip.
void logRun(const Dc& dc, const Target& t, RealFont& rf, const Rgn& clip, int baseY, const unsigned char* text, int n,
            const std::vector<int>& pens) {
  GdiLoggedRun run;
  run.surface = dc.surface;
  run.origin = t.origin;
  run.text.assign(reinterpret_cast<const char*>(text), size_t(n));
  run.glyphs.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    GdiLoggedGlyph& logged = run.glyphs[size_t(i)];
    logged.code = text[i];
    const GlyphInk& g = rf.ink(text[i]);
    const int gx = pens[size_t(i)] + g.left, gy = baseY + g.top;
    for (const InkRun& r : g.runs) {
      logged.inkPixels += r.right - r.left;
      const int y = gy + r.row, sy = y + int(t.origin.y);
      int from = gx + r.left;  // where the part not yet placed begins
      clip.forSpans(y, gx + r.left, gx + r.right, [&](int a, int b) {
        if (a > from) logged.hidden.push_back({sy, from + int(t.origin.x), a + int(t.origin.x)});
        logged.shown.push_back({sy, a + int(t.origin.x), b + int(t.origin.x)});
        from = b;
      });
      if (gx + r.right > from) logged.hidden.push_back({sy, from + int(t.origin.x), gx + r.right + int(t.origin.x)});
    }
  }
  g_textLog->push_back(std::move(run));
}
#endif

constexpr int kDefaultTabChars = 8;

// Logical advances of each character: explicit ones, else the font's plus the
// character extra and the justification share of break characters.
void advancesInto(const Dc& dc, const RealFont& rf, const unsigned char* text, int n, const INT* dx, std::vector<int>& adv) {
  adv.resize(static_cast<size_t>(n));
  if (dx) {
    for (int i = 0; i < n; ++i) adv[size_t(i)] = dx[i];
    return;
  }
  int breaksLeft = dc.s.breakCount, extraLeft = dc.s.breakExtra;
  for (int i = 0; i < n; ++i) {
    int a = std::abs(lenToLpX(dc.s, rf.advance[text[i]])) + dc.s.charExtra;
    if (text[i] == rf.tm.tmBreakChar && breaksLeft > 0) {
      const int share = extraLeft / breaksLeft;  // spread the extra, remainder last
      a += share;
      extraLeft -= share;
      --breaksLeft;
    }
    adv[size_t(i)] = a;
  }
}

std::vector<int> advances(const Dc& dc, const RealFont& rf, const unsigned char* text, int n, const INT* dx) {
  std::vector<int> adv;
  advancesInto(dc, rf, text, n, dx, adv);
  return adv;
}

// Working room of one text call, kept from call to call on its thread so
// that drawing a run allocates nothing once the buffers have grown (text
// output calls nothing that draws text again).
struct TextScratch {
  std::vector<int> advances;
  std::string codes;
  std::vector<int> pens;
  std::vector<int> runPens;
};
TextScratch& textScratch() {
  thread_local TextScratch scratch;
  return scratch;
}

// The device pen position of each character of a run that starts at
// logical x `left`, and where the run ends (n + 1 positions).
//
// Where the DC draws at another scale than its logical units (a text view
// at 9:10), the logical advances were each rounded at the logical size:
// mapped as they are, some letters crowd and others part ("rn" reads as
// "m"). There the letters stand where the scaled font's own advances put
// them, not rounded one by one, sharing out the room the run takes in
// logical units in the proportions of those advances, so the run still
// starts and ends where its layout put it; blanks keep their mapped
// advances, which carry any justification. Advances far from the font's
// own (spacing asked for by the caller) are mapped as they are, and so is
// everything on a printer's page.
void penPositions(const Dc& dc, const RealFont& rf, int left, const unsigned char* text, int n,
                  const std::vector<int>& adv, std::vector<int>& pens) {
  const DcState& s = dc.s;
  pens.resize(size_t(n) + 1);
  int pos = 0;
  for (int i = 0; i < n; ++i) {
    pens[size_t(i)] = lpToDpX(s, left + pos);
    pos += adv[size_t(i)];
  }
  pens[size_t(n)] = lpToDpX(s, left + pos);
  const bool scaled = s.vpExt.cx != s.winExt.cx && s.vpExt.cx > 0 && s.winExt.cx > 0;
  if (!scaled || dc.printer != nullptr || n < 2) return;
  const double k = double(s.vpExt.cx) / s.winExt.cx;
  double blanks = 0, letters = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == rf.tm.tmBreakChar) blanks += adv[size_t(i)] * k;
    else letters += rf.exactAdvance[text[i]];
  }
  const double room = (pens[size_t(n)] - pens[0]) - blanks;
  if (letters <= 0 || room <= 0) return;
  const double share = room / letters;
  constexpr double kMostStretch = 1.2;  // beyond it the caller spaced the letters
  if (share > kMostStretch || share < 1 / kMostStretch) return;
  double x = pens[0];
  for (int i = 1; i < n; ++i) {
    x += text[i - 1] == rf.tm.tmBreakChar ? adv[size_t(i) - 1] * k : rf.exactAdvance[text[i - 1]] * share;
    pens[size_t(i)] = static_cast<int>(std::floor(x + 0.5));
  }
}

int sum(const std::vector<int>& v) {
  int s = 0;
  for (int a : v) s += a;
  return s;
}

void recordText(Dc& dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT n, const INT* dx,
                bool ext) {
  std::vector<WORD> w;
  auto pushString = [&] {
    for (UINT i = 0; i < n; i += 2)
      w.push_back(WORD(uint8_t(text[i]) | (i + 1 < n ? uint8_t(text[i + 1]) << 8 : 0)));
  };
  if (!ext) {
    w.push_back(WORD(n));
    pushString();
    w.push_back(WORD(y));
    w.push_back(WORD(x));
    metaRecordWords(dc, META_TEXTOUT, w);
    return;
  }
  w.push_back(WORD(y));
  w.push_back(WORD(x));
  w.push_back(WORD(n));
  const bool withRect = rect && (options & (ETO_OPAQUE | ETO_CLIPPED));
  w.push_back(WORD(withRect ? options & (ETO_OPAQUE | ETO_CLIPPED) : 0));
  if (withRect)
    for (LONG v : {rect->left, rect->top, rect->right, rect->bottom}) w.push_back(WORD(v));
  pushString();
  if (dx)
    for (UINT i = 0; i < n; ++i) w.push_back(WORD(dx[i]));
  metaRecordWords(dc, META_EXTTEXTOUT, w);
}

void drawRun(Dc& dc, Target& t, const std::shared_ptr<RealFont>& font, int x, int y, UINT options, const RECT* rect,
             const unsigned char* text, int n, const std::vector<int>& adv, int width) {
  RealFont& rf = *font;
  const DcState& s = dc.s;
  // Where the run starts (logical), from the alignment.
  int left = x;
  switch (s.textAlign & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  const int ascent = std::abs(lenToLpY(s, rf.tm.tmAscent)), descent = std::abs(lenToLpY(s, rf.tm.tmDescent));
  const int sign = s.vpExt.cy / std::max(1, std::abs(int(s.vpExt.cy))) * (s.winExt.cy < 0 ? -1 : 1);
  int top;  // logical y of the cell top
  switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE: top = y - sign * ascent; break;
    case TA_BOTTOM: top = y - sign * (ascent + descent); break;
    default: top = y; break;
  }
  const bool mono = t.mono;
  auto conv = [&](COLORREF c) { return mono ? monoPixel(pixelOf(resolveColor(dc, c))) : pixelOf(resolveColor(dc, c)); };
  // The clip of the glyphs: the target's, cut by the rectangle when asked.
  // Fills that keep to it are cut by it first (it lies within the target's).
  // A printed page's target may be located again below (when its list
  // gives up), so its clip is copied as it stands now.
  Rgn cut;
  const bool clipped = rect && (options & ETO_CLIPPED);
  if (clipped) cut = Rgn::combine(t.clip, Rgn::fromRect(rectToDp(s, *rect)), RGN_AND);
  else if (t.journal) cut = t.clip;
  const Rgn& clip = clipped || t.journal ? cut : t.clip;
  auto fillClipped = [&](const Rgn& shape, const Paint& paint) {
    fillShape(t, clipped ? Rgn::combine(shape, clip, RGN_AND) : shape, paint, R2_COPYPEN);
  };
  const Paint bk = paintSolid(conv(s.bkColor), false);
  if (rect && (options & ETO_OPAQUE)) fillShape(t, Rgn::fromRect(rectToDp(s, *rect)), bk, R2_COPYPEN);
  if (s.bkMode == OPAQUE && n > 0)
    fillClipped(Rgn::fromRect(rectToDp(s, {left, top, left + width, top + sign * (ascent + descent)})), bk);
  const uint32_t ink = conv(s.textColor);
  const int baseY = lpToDpY(s, top) + rf.tm.tmAscent;
  // Glyphs wholly outside the clip are neither rendered nor drawn.
  const RECT& cb = clip.box();
  const int reach = static_cast<int>(rf.em * std::max(1.0, rf.xScale) * 2) + 2;
  const bool nothingShows = clip.empty() || baseY + reach < cb.top || baseY - reach >= cb.bottom;
  // On a printer's page the characters that show are also noted as text, so
  // a PDF of the page carries the words as well as their picture.
  HostPrintedText printed;
  const bool notePrinted = dc.printer != nullptr && !nothingShows && baseY >= cb.top && baseY < cb.bottom;
  // The characters that may show, with their pen positions.
  TextScratch& scratch = textScratch();
  std::string& codes = scratch.codes;
  std::vector<int>& pens = scratch.pens;
  codes.clear();
  pens.clear();
  std::vector<int>& at = scratch.runPens;
  penPositions(dc, rf, left, text, n, adv, at);
  for (int i = 0; i < n && !nothingShows; ++i) {
    const int penX = at[size_t(i)];
    if (notePrinted && penX >= cb.left && penX < cb.right) {
      printed.text.push_back(static_cast<char>(text[i]));
      printed.x.push_back(penX);
      printed.width.push_back(at[size_t(i) + 1] - penX);
    }
    if (penX + reach < cb.left || penX - reach >= cb.right) continue;
    codes.push_back(static_cast<char>(text[i]));
    pens.push_back(penX);
  }
#ifdef KESTRANE_TEST_SEAMS
  if (g_textLog != nullptr && t.bits != nullptr && dc.kind == DcKind::Surface && dc.printer == nullptr)
    logRun(dc, t, rf, clip, baseY, text, n, at);
#endif
  if (t.journal && !t.journal->usable && !journalGiveUp(t)) return;
  if (!codes.empty() && t.journal) {
    JournalItem item;
    item.kind = JournalItem::Glyphs;
    item.color = ink;
    item.clip = clip;
    item.font = font;
    item.codes = codes;
    item.x = pens;
    item.baseline = baseY;
    t.journal->items.push_back(std::move(item));
  }
  if (!codes.empty() && t.bits) paintGlyphs(t, rf, clip, baseY, codes, pens, ink);
  if (!printed.text.empty()) {
    printed.baseline = baseY;
    printed.em = rf.em;
    printerNoteText(dc, printed);
  }
  const int x0 = lpToDpX(s, left), x1 = lpToDpX(s, left + width);
  const Paint inkPaint = paintSolid(ink, false);
  if (rf.underline)
    fillClipped(Rgn::fromRect(x0, baseY + rf.underlinePos, x1, baseY + rf.underlinePos + rf.underlineThick), inkPaint);
  if (rf.strikeOut)
    fillClipped(Rgn::fromRect(x0, baseY - rf.strikePos, x1, baseY - rf.strikePos + rf.strikeThick), inkPaint);
}

BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count, const INT* dx, bool ext) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || count < 0 || (text == nullptr && count > 0)) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    recordText(*dc, x, y, options, rect, text, UINT(count), dx, ext);
    return TRUE;
  }
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return FALSE;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  std::vector<int>& adv = textScratch().advances;
  advancesInto(*dc, *rf, s, count, dx, adv);
  const int width = sum(adv);
  const bool updateCp = dc->s.textAlign & TA_UPDATECP;
  if (updateCp) {
    x = dc->s.curPos.x;
    y = dc->s.curPos.y;
  }
  Target t;
  if (beginDrawVector(*dc, t)) {
    // What the run may change, generously: its advance on either side of
    // the reference point (any alignment) widened by two ems, two ems and
    // the cell's height above and below (overhangs, underline), and the
    // opaque or clipping rectangle.
    const int px = lpToDpX(dc->s, x), py = lpToDpY(dc->s, y);
    const int em = static_cast<int>(rf->em) + 1, cell = static_cast<int>(rf->tm.tmHeight) + 2 * em;
    t.drawnKnown = true;
    t.note(RECT{px - width - 2 * em, py - cell, px + width + 2 * em, py + cell});
    if (rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED))) t.note(rectToDp(dc->s, *rect));
    drawRun(*dc, t, rf, x, y, options, rect, s, count, adv, width);
    endDraw(t);
  }
  if (updateCp) {
    switch (dc->s.textAlign & TA_CENTER) {
      case TA_RIGHT: dc->s.curPos.x = x - width; break;
      case TA_CENTER: break;
      default: dc->s.curPos.x = x + width; break;
    }
  }
  return TRUE;
}

// Extent of a run with tabs expanded; tab stops as TabbedTextOut takes them.
int tabbedWidth(const Dc& dc, const RealFont& rf, const unsigned char* s, int n, int tabCount, const INT* stops,
                int origin, int startX, std::vector<std::pair<int, int>>* pieces) {
  const int avg = std::abs(lenToLpX(dc.s, rf.tm.tmAveCharWidth));
  const int every = tabCount == 1 && stops ? std::abs(stops[0]) : tabCount <= 0 || !stops ? kDefaultTabChars * avg : 0;
  int x = startX;
  int i = 0;
  while (i <= n) {
    int j = i;
    while (j < n && s[j] != '\t') ++j;
    if (pieces) pieces->push_back({i, j});
    if (j > i) x += sum(advances(dc, rf, s + i, j - i, nullptr));
    if (j >= n) break;
    // Advance to the next tab stop beyond x.
    const int rel = x - origin;
    int next = rel + 1;
    if (every > 0) {
      next = (rel / every + 1) * every;
    } else {
      bool found = false;
      for (int k = 0; k < tabCount; ++k)
        if (std::abs(stops[k]) > rel) {
          next = std::abs(stops[k]);
          found = true;
          break;
        }
      if (!found) next = rel;
    }
    x = origin + next;
    if (pieces) pieces->push_back({-1, x});  // marks a jump to x
    i = j + 1;
  }
  return x - startX;
}

}  // namespace

namespace gdi {

void paintGlyphs(Target& t, RealFont& rf, const Rgn& clip, int baseline, const std::string& codes,
                 const std::vector<int>& x, uint32_t ink) {
  // Only the ink of each glyph is written: its set pixels, kept as runs
  // along the rows. A glyph wholly outside the clip's box is passed over; a
  // glyph wholly inside a clip of one rectangle has all its runs written
  // as they are; any other is cut by the clip's pieces of each row.
  const RECT& box = clip.box();
  const bool oneRect = clip.rects().size() == 1;
  for (size_t i = 0; i < codes.size(); ++i) {
    const GlyphInk& g = rf.ink(static_cast<unsigned char>(codes[i]));
    if (g.runs.empty()) continue;
    const int gx = x[i] + g.left, gy = baseline + g.top;
    if (gx >= box.right || gx + g.width <= box.left || gy >= box.bottom || gy + g.height <= box.top) continue;
    if (oneRect && gx >= box.left && gx + g.width <= box.right && gy >= box.top && gy + g.height <= box.bottom) {
      uint32_t* const topLeft = &t.at(gx, gy);
      for (const InkRun& r : g.runs) {
        uint32_t* p = topLeft + ptrdiff_t(r.row) * t.stride;
        for (int k = r.left; k < r.right; ++k) p[k] = ink;
      }
      continue;
    }
    const int myFrom = std::max(0, int(box.top) - gy), myTo = std::min(g.height, int(box.bottom) - gy);
    for (int my = myFrom; my < myTo; ++my) {
      const int py = gy + my;
      const InkRun* run = g.runs.data() + g.rowStart[size_t(my)];
      const InkRun* end = g.runs.data() + g.rowStart[size_t(my) + 1];
      if (run == end) continue;
      auto paint = [&](int a, int b) {  // the runs within device columns [a, b)
        for (const InkRun* r = run; r != end; ++r) {
          const int from = std::max(gx + r->left, a), to = std::min(gx + r->right, b);
          if (from < to) std::fill_n(&t.at(from, py), to - from, ink);
        }
      };
      clip.forSpans(py, gx + run->left, gx + (end - 1)->right, paint);
    }
  }
}

}  // namespace gdi

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void GdiOpenTextLog() {
  static std::vector<GdiLoggedRun> log;
  log.clear();
  g_textLog = &log;
}

KESTRANE_TEST_DOOR std::vector<GdiLoggedRun> GdiCloseTextLog() {
  if (g_textLog == nullptr) return {};
  std::vector<GdiLoggedRun> runs = std::move(*g_textLog);
  g_textLog->clear();
  g_textLog = nullptr;
  return runs;
}
#endif

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  return textOut(hdc, x, y, 0, nullptr, text, count, nullptr, false);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  if (count > 0x7FFFFFF) return FALSE;
  return textOut(hdc, x, y, options, rect, text, int(count), dx, true);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return FALSE;
  const std::vector<int> adv = advances(*dc, *rf, reinterpret_cast<const unsigned char*>(text), count, nullptr);
  size->cx = sum(adv);
  size->cy = std::abs(lenToLpY(dc->s, rf->tm.tmHeight));
  return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return FALSE;
  const std::vector<int> adv = advances(*dc, *rf, reinterpret_cast<const unsigned char*>(text), count, nullptr);
  int pos = 0, fits = 0;
  for (int i = 0; i < count; ++i) {
    pos += adv[size_t(i)];
    if (dx) dx[i] = pos;
    if (pos <= maxExtent) fits = i + 1;
  }
  if (fit) *fit = fits;
  size->cx = pos;
  size->cy = std::abs(lenToLpY(dc->s, rf->tm.tmHeight));
  return TRUE;
}

LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const INT* stops, int origin) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || count < 0 || (text == nullptr && count > 0)) return 0;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  std::vector<std::pair<int, int>> pieces;
  const int width = tabbedWidth(*dc, *rf, s, count, tabCount, stops, origin, x, &pieces);
  int px = x;
  for (const auto& [a, b] : pieces) {
    if (a < 0) {
      px = b;
      continue;
    }
    if (b > a) {
      TextOutA(hdc, px, y, text + a, b - a);
      px += sum(advances(*dc, *rf, s + a, b - a, nullptr));
    }
  }
  return MAKELONG(width, std::abs(lenToLpY(dc->s, rf->tm.tmHeight)));
}

DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR text, int count, int tabCount, const INT* stops) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || count < 0 || (text == nullptr && count > 0)) return 0;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return 0;
  const int width = tabbedWidth(*dc, *rf, reinterpret_cast<const unsigned char*>(text), count, tabCount, stops, 0, 0,
                                nullptr);
  return DWORD(MAKELONG(width, std::abs(lenToLpY(dc->s, rf->tm.tmHeight))));
}

// ---- DrawText -------------------------------------------------------------------

namespace {

struct Line {
  std::string text;
  int prefixAt = -1;  // index of the character underlined by '&'
};

// Removes '&' prefixes ("&&" stays one '&'), remembering the underlined character.
Line stripPrefix(const std::string& s, bool noPrefix) {
  Line line;
  if (noPrefix) {
    line.text = s;
    return line;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && line.prefixAt < 0) line.prefixAt = int(line.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    line.text.push_back(s[i]);
  }
  return line;
}

}  // namespace

int DrawTextExA(HDC hdc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || rect == nullptr || text == nullptr) return 0;
  if (count < 0) count = int(std::strlen(text));
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return 0;
  const int lineHeight = std::abs(lenToLpY(dc->s, rf->tm.tmHeight)) +
                         ((format & DT_EXTERNALLEADING) ? std::abs(lenToLpY(dc->s, rf->tm.tmExternalLeading)) : 0);
  const int avg = std::abs(lenToLpX(dc->s, rf->tm.tmAveCharWidth));
  const int tabChars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : params ? params->iTabLength : 0;
  const int tabWidth = (tabChars > 0 ? tabChars : kDefaultTabChars) * avg;
  const int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  const int maxWidth = rect->right - rect->left - leftMargin - rightMargin;
  const bool expandTabs = format & DT_EXPANDTABS;
  const bool single = format & DT_SINGLELINE;
  const bool wrap = (format & DT_WORDBREAK) && !single;

  auto measure = [&](const std::string& s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    if (expandTabs) {
      const INT stop = tabWidth;
      return tabbedWidth(*dc, *rf, p, int(s.size()), 1, &stop, 0, 0, nullptr);
    }
    return sum(advances(*dc, *rf, p, int(s.size()), nullptr));
  };

  // Split into paragraphs at line breaks, then wrap each at blanks.
  std::vector<Line> lines;
  std::string src(text, size_t(count));
  std::vector<std::string> paragraphs;
  if (single) {
    std::string one;
    for (char c : src)
      if (c != '\r' && c != '\n') one.push_back(c);
    paragraphs.push_back(one);
  } else {
    std::string cur;
    for (size_t i = 0; i < src.size(); ++i) {
      if (src[i] == '\r' || src[i] == '\n') {
        if (src[i] == '\r' && i + 1 < src.size() && src[i + 1] == '\n') ++i;
        paragraphs.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(src[i]);
      }
    }
    paragraphs.push_back(cur);
  }
  const bool noPrefix = format & DT_NOPREFIX;
  for (const std::string& para : paragraphs) {
    if (!wrap) {
      lines.push_back(stripPrefix(para, noPrefix));
      continue;
    }
    size_t start = 0;
    while (true) {
      // Take words while they fit; a word wider than the line stands alone.
      size_t end = start, lastFit = start;
      bool any = false;
      while (end <= para.size()) {
        size_t wordEnd = end;
        while (wordEnd < para.size() && para[wordEnd] != ' ') ++wordEnd;
        const std::string candidate = para.substr(start, wordEnd - start);
        if (any && measure(stripPrefix(candidate, noPrefix).text) > maxWidth) break;
        lastFit = wordEnd;
        any = true;
        if (wordEnd >= para.size()) {
          end = para.size() + 1;
          break;
        }
        end = wordEnd + 1;
      }
      lines.push_back(stripPrefix(para.substr(start, lastFit - start), noPrefix));
      if (lastFit >= para.size()) break;
      start = lastFit;
      while (start < para.size() && para[start] == ' ') ++start;  // blanks at a break vanish
      if (start >= para.size()) break;
    }
  }
  // End ellipsis on single lines that do not fit.
  if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && single && !lines.empty()) {
    std::string& s = lines[0].text;
    if (measure(s) > maxWidth) {
      while (!s.empty() && measure(s + "...") > maxWidth) s.pop_back();
      s += "...";
      if (format & DT_MODIFYSTRING) std::strncpy(text, s.c_str(), size_t(count));
    }
  }
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, measure(l.text));
  const int totalHeight = lineHeight * int(lines.size());

  if (format & DT_CALCRECT) {
    rect->right = rect->left + (wrap || !lines.empty() ? widest + leftMargin + rightMargin : 0);
    if (!wrap && single) rect->right = rect->left + widest + leftMargin + rightMargin;
    rect->bottom = rect->top + totalHeight;
    if (params) params->uiLengthDrawn = UINT(count);
    return totalHeight;
  }
  int y = rect->top;
  if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) y = rect->bottom - lineHeight;
  const UINT oldAlign = dc->s.textAlign;
  dc->s.textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  const UINT clipFlag = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (const Line& l : lines) {
    const int w = measure(l.text);
    int x = rect->left + leftMargin;
    if (format & DT_CENTER) x = rect->left + leftMargin + (maxWidth - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - rightMargin - w;
    if (expandTabs && l.text.find('\t') != std::string::npos) {
      const INT stop = tabWidth;
      if (clipFlag) {
        const int saved = SaveDC(hdc);
        IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
        TabbedTextOutA(hdc, x, y, l.text.data(), int(l.text.size()), 1, &stop, x);
        RestoreDC(hdc, saved);
      } else {
        TabbedTextOutA(hdc, x, y, l.text.data(), int(l.text.size()), 1, &stop, x);
      }
    } else {
      ExtTextOutA(hdc, x, y, clipFlag, rect, l.text.data(), UINT(l.text.size()), nullptr);
    }
    if (l.prefixAt >= 0 && dc->kind != DcKind::Metafile) {
      // Underline the mnemonic character.
      const int before = measure(l.text.substr(0, size_t(l.prefixAt)));
      const int cw = measure(l.text.substr(size_t(l.prefixAt), 1));
      const int uy = y + std::abs(lenToLpY(dc->s, rf->tm.tmAscent)) + 1;
      Target t;
      if (beginDrawVector(*dc, t)) {
        const RECT u = rectToDp(dc->s, {x + before, uy, x + before + cw, uy + 1});
        fillShape(t, Rgn::fromRect(u), paintSolid(pixelOf(resolveColor(*dc, dc->s.textColor)), t.mono), R2_COPYPEN);
        endDraw(t);
      }
    }
    y += lineHeight;
  }
  dc->s.textAlign = oldAlign;
  if (params) params->uiLengthDrawn = UINT(count);
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect->top;
  return totalHeight;
}

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (text == nullptr) return 0;
  // DT_MODIFYSTRING needs a writable copy; DrawText never changes the caller's text otherwise.
  const size_t n = count < 0 ? std::strlen(text) : size_t(count);
  std::string copy(text, n);
  const int r = DrawTextExA(hdc, copy.data(), int(n), rect, format & ~UINT(DT_MODIFYSTRING), nullptr);
  return r;
}

BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int, int) {
  // Drawn in the grey text colour rather than dithered.
  const COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  BOOL ok = TRUE;
  if (proc) ok = proc(hdc, data, count);
  else ok = TextOutA(hdc, x, y, reinterpret_cast<LPCSTR>(data), count);
  SetTextColor(hdc, old);
  return ok;
}
