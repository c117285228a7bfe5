// The "Edit" class: single- and multi-line text fields. The text is one
// string with "\r\n" line ends; multi-line fields without ES_AUTOHSCROLL wrap
// at the client width. Typed characters arrive as WM_CHAR (so a subclass that
// drops one keeps it out), while pasting, EM_REPLACESEL and WM_SETTEXT go
// straight to the text. A password field shows its password character and
// never copies or cuts. The limit applies to typed and pasted text alike,
// with EN_MAXTEXT when something had to be refused.
#include "platform/win32/controls/internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/kernel/kernel.h"

namespace controls {
namespace {

// Default limit before EM_LIMITTEXT, and the "no limit" values EM_LIMITTEXT 0 sets.
const int kDefaultLimit = 32767;
// Every limit is an int that EM_GETLIMITTEXT hands back unchanged, so "no limit" is simply a
// number that real text does not reach, and ReplaceSel needs no special case for it.
const int kNoLimitSingle = 0x7FFFFFFE;
const int kNoLimitMulti = 0x7FFFFFFF;
const int kMargin = 1;  // pixels between the client edge and the text

// One line on screen, as byte offsets into the text. Wrapped lines touch (the next start is start
// + len), while a "\r\n" leaves a gap of two: "ab\r\ncd" gives {0,2} and {4,2}. LineOf relies on
// that difference.
struct EditLine {
  int start;
  int len;  // without the line end
};

// State of one field. Offsets count bytes of `text`; `anchor` is the fixed end of the selection
// and `caret` the moving one, so either may be the larger, and equal values mean no selection.
struct Edit {
  std::string text;
  int anchor = 0, caret = 0;
  int limit = kDefaultLimit;
  char passwordChar = 0;
  bool modified = false;
  bool focus = false;
  bool tracking = false;
  // Undo keeps the whole previous text and selection: small texts, simple and exact.
  bool canUndo = false;
  std::string undoText;
  int undoAnchor = 0, undoCaret = 0;
  // Typing is one undo step as long as it goes on where it left off: the
  // selection it replaced and every character typed after undo together.
  // typingEnd is where the run of typing stands (-1: none);
  // continueTyping says the character going in now extends it.
  int typingEnd = -1;
  bool continueTyping = false;
  HFONT font = nullptr;
  // Pixel width of each byte value in the current font. MeasureFont fills it, and layout, caret
  // placement and hit testing all measure with it, so it must be refilled whenever the font
  // changes.
  int widths[256] = {};
  int lineHeight = 16;
  // Scroll position: `firstLine` is an index into `lines`, `xOffset` is in pixels.
  int firstLine = 0;
  int xOffset = 0;
  // Derived from the text, the widths and the format rectangle. Run Layout after changing any of
  // them, since the offsets held here are used to index the text directly. The list must not be
  // empty: CharFromPoint and ScrollToCaret index it unchecked.
  std::vector<EditLine> lines;
  std::vector<int> tabStops;  // pixels; empty: every 8 average characters
  bool vscroll = false;       // created with WS_VSCROLL (hiding the bar clears the style)
  bool hasFormatRect = false;  // EM_SETRECT gave the text its own rectangle
  RECT formatRect{};
};

// State by window: made in WM_NCCREATE and dropped in WM_NCDESTROY, so outside that span Get finds
// nothing and EditProc falls back to default handling.
StateTable<Edit> g_edits;

bool Multi(HWND h) { return (Style(h) & ES_MULTILINE) != 0; }
int SelMin(const Edit* e) { return std::min(e->anchor, e->caret); }
int SelMax(const Edit* e) { return std::max(e->anchor, e->caret); }
int Len(const Edit* e) { return static_cast<int>(e->text.size()); }

// Measures on a screen DC, so it works before the window has been painted. It only refreshes the
// numbers; the caller must run Layout afterwards if lines already exist.
void MeasureFont(Edit* e) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, e->font ? e->font : DefaultFont());
  GetCharWidth32A(dc, 0, 255, e->widths);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  e->lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
  if (e->tabStops.empty()) e->widths[9] = 0;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

// Measuring goes through the character that is drawn, not the one stored, so the caret and mouse
// positions of a password field match its row of password characters.
char Shown(const Edit* e, char c) { return e->passwordChar ? e->passwordChar : c; }

// Eight widths of 'x': with a 7 pixel 'x' a tab cell is 56 pixels. Both max calls keep the result
// at least 1, because XOfCol divides by it.
int TabWidth(const Edit* e) { return std::max(1, 8 * std::max(1, e->widths[static_cast<unsigned char>('x')])); }

// x of the column `col` of a line, from the line's start, tabs expanded.
int XOfCol(const Edit* e, int start, int col) {
  int x = 0;
  for (int i = 0; i < col; ++i) {
    char c = Shown(e, e->text[static_cast<size_t>(start + i)]);
    if (c == '\t') {
      int tw = TabWidth(e);
      // The next multiple of the tab width strictly right of x: with 56 pixel cells, x = 60 goes
      // to 112, and so does x = 56, so a tab never has zero width.
      int next = (x / tw + 1) * tw;
      // The first explicit stop right of x wins, which expects the stops in ascending order. Past
      // the last stop the default grid above takes over again.
      for (int stop : e->tabStops)
        if (stop > x) {
          next = stop;
          break;
        }
      x = next;
    } else {
      x += e->widths[static_cast<unsigned char>(c)];
    }
  }
  return x;
}

RECT FormatRect(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  // A rectangle from EM_SETRECT is used exactly as given, without the margin.
  if (Edit* e = g_edits.Get(h); e && e->hasFormatRect) return e->formatRect;
  InflateRect(&rc, -kMargin, 0);
  // In a client area narrower than both margins the deflated rectangle would turn inside out; this
  // makes its width zero instead.
  if (rc.right < rc.left) rc.right = rc.left;
  return rc;
}

// Rebuilds `lines` from scratch. Scroll position, scroll bar and caret are left alone, so callers
// follow up with UpdateScrollBars, and with Refresh or PlaceCaret where the caret may have moved.
void Layout(HWND h, Edit* e) {
  e->lines.clear();
  const int n = Len(e);
  bool wrap = Multi(h) && !(Style(h) & ES_AUTOHSCROLL);
  RECT fr = FormatRect(h);
  int width = fr.right - fr.left;
  if (!Multi(h)) {
    // A single-line field has exactly one line, even when empty, so code that indexes `lines`
    // works without a special case.
    e->lines.push_back({0, n});
    return;
  }
  int start = 0;
  while (true) {
    int end = start;
    // Only the full "\r\n" pair ends a paragraph. A lone '\r' or '\n' stays in the line as an
    // ordinary character.
    while (end < n && !(e->text[static_cast<size_t>(end)] == '\r' && end + 1 < n && e->text[static_cast<size_t>(end) + 1] == '\n'))
      ++end;
    // Paragraph [start, end): wrap it into lines.
    int p = start;
    // Without any width there is nothing to wrap to, so each paragraph stays whole instead of
    // breaking after every character.
    if (!wrap || width <= 0) {
      e->lines.push_back({start, end - start});
    } else {
      do {
        int x = 0, i = p, lastBreak = -1;
        while (i < end) {
          char c = e->text[static_cast<size_t>(i)];
          int w = c == '\t' ? TabWidth(e) : e->widths[static_cast<unsigned char>(c)];
          // `i > p` lets at least one character onto each line, however narrow the field, so the
          // loop always advances. A space may hang over the edge rather than start the next line.
          if (x + w > width && i > p && c != ' ') break;
          x += w;
          if (c == ' ' || c == '\t') lastBreak = i + 1;
          ++i;
        }
        // Goes back to just after the last blank, if there was one; a longer word is cut where it
        // stands. With 10 pixel characters and width 50, "one two three" stops at 'w', falls back
        // to offset 4, and ends up as {0,4}, {4,4} and {8,5}.
        if (i < end && lastBreak > p) i = lastBreak;
        e->lines.push_back({p, i - p});
        p = i;
      } while (p < end);
      if (end == start) e->lines.push_back({start, 0});
    }
    if (end >= n) break;
    // Steps over the "\r\n". When the text ends with one, start equals n and the loop runs once
    // more, which gives the caret a line to stand on after the final line end.
    start = end + 2;
    if (start > n) break;
  }
  if (e->lines.empty()) e->lines.push_back({0, 0});
}

int LineOf(const Edit* e, int pos) {
  for (size_t i = 0; i < e->lines.size(); ++i) {
    const EditLine& l = e->lines[i];
    bool last = i + 1 == e->lines.size();
    if (pos < l.start + l.len || (pos == l.start + l.len && (last || e->lines[i + 1].start != pos))) return static_cast<int>(i);
    // Catches a position between '\r' and '\n', which lies past this line's length but before the
    // next start.
    if (!last && pos < e->lines[i + 1].start) return static_cast<int>(i);
  }
  return static_cast<int>(e->lines.size()) - 1;
}

// Counts whole lines only (100 pixels at 16 each gives 6), but at least one, so paging still moves
// in a very low field.
int VisibleLines(HWND h, const Edit* e) {
  RECT rc = FormatRect(h);
  return std::max(1, static_cast<int>((rc.bottom - rc.top) / std::max(1, e->lineHeight)));
}

int TextTop(HWND h, const Edit* e) {
  if (Multi(h)) return e->hasFormatRect ? e->formatRect.top : 0;
  RECT rc;
  GetClientRect(h, &rc);
  // One line: centred when the field is taller than a line, as a dialog's fields are.
  return std::max(0, static_cast<int>((rc.bottom - rc.top - e->lineHeight) / 2));
}

// Extra left offset for centred or right-aligned text. PosOf, CharFromPoint and Paint all add or
// remove this same value, so drawing and hit testing agree. A single-line field that scrolls
// sideways stays left-aligned.
int AlignOffset(HWND h, const Edit* e, int line) {
  DWORD st = Style(h);
  if (!(st & (ES_CENTER | ES_RIGHT)) || (!Multi(h) && (st & ES_AUTOHSCROLL))) return 0;
  RECT fr = FormatRect(h);
  const EditLine& l = e->lines[static_cast<size_t>(line)];
  int w = XOfCol(e, l.start, l.len);
  int room = fr.right - fr.left - w;
  // A line wider than the field starts at the left edge instead of being pushed out on that side.
  // Otherwise a 200 pixel field with 80 pixels of text has 120 to spare: right-aligned text starts
  // at 120, centred at 60.
  if (room <= 0) return 0;
  return (st & ES_RIGHT) ? room : room / 2;
}

// Client coordinates of a text position, with both scroll offsets taken off, so the result may lie
// outside the client area. The column is capped at the line's length, which puts a position inside
// a "\r\n" at the end of its line.
POINT PosOf(HWND h, const Edit* e, int pos) {
  int line = LineOf(e, pos);
  const EditLine& l = e->lines[static_cast<size_t>(line)];
  RECT fr = FormatRect(h);
  int x = fr.left + AlignOffset(h, e, line) + XOfCol(e, l.start, std::min(pos - l.start, l.len)) - e->xOffset;
  int y = TextTop(h, e) + (line - e->firstLine) * e->lineHeight;
  return POINT{x, y};
}

int CharFromPoint(HWND h, const Edit* e, POINT p) {
  int line = e->firstLine + (p.y - TextTop(h, e)) / std::max(1, e->lineHeight);
  // Division rounds toward zero, so a point 5 pixels above the text would count as the first
  // visible line. Choosing the line before it lets a drag above the field scroll up, through
  // SetSel and ScrollToCaret.
  if (p.y < TextTop(h, e)) line = e->firstLine - 1;
  line = std::clamp(line, 0, static_cast<int>(e->lines.size()) - 1);
  const EditLine& l = e->lines[static_cast<size_t>(line)];
  RECT fr = FormatRect(h);
  int x = p.x - fr.left - AlignOffset(h, e, line) + e->xOffset;
  int best = 0;
  for (int c = 0; c <= l.len; ++c) {
    int cx = XOfCol(e, l.start, c);
    if (c < l.len) {
      int next = XOfCol(e, l.start, c + 1);
      // The halfway point of a character decides the side: for one spanning 10 to 18, x = 13 lands
      // before it and x = 14 after it. A point past the last character falls through to the line's
      // end.
      if (x < (cx + next) / 2) {
        best = c;
        break;
      }
    }
    best = c;
  }
  return l.start + best;
}

void UpdateScrollBars(HWND h, Edit* e) {
  if (e->vscroll) {
    // The range runs to the last line and the page is the visible count, so the thumb's last
    // position is lines minus visible: 20 lines with 6 visible stop at 14, the same limit VScroll
    // computes.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(e->lines.size()) - 1,
                  static_cast<UINT>(VisibleLines(h, e)), e->firstLine, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
}

void PlaceCaret(HWND h, Edit* e) {
  // A thread's windows share one caret, so moving it without the focus would disturb the caret of
  // another window.
  if (!e->focus) return;
  POINT p = PosOf(h, e, e->caret);
  SetCaretPos(p.x, p.y);
}

// Scrolls so the caret is in view. Answers whether anything moved.
bool ScrollToCaret(HWND h, Edit* e) {
  bool moved = false;
  int line = LineOf(e, e->caret);
  if (Multi(h)) {
    int vis = VisibleLines(h, e);
    int old = e->firstLine;
    if (line < e->firstLine) e->firstLine = line;
    if (line >= e->firstLine + vis) e->firstLine = line - vis + 1;
    if (e->firstLine != old) {
      moved = true;
      UpdateScrollBars(h, e);
    }
  }
  RECT fr = FormatRect(h);
  int width = fr.right - fr.left;
  const EditLine& l = e->lines[static_cast<size_t>(line)];
  int x = XOfCol(e, l.start, e->caret - l.start);
  int oldX = e->xOffset;
  // Sideways scrolling overshoots by a third of the width, so typing at the edge does not scroll
  // at every character. With width 90 and no offset, a caret at 100 gives 100 - 90 + 1 + 30 = 41,
  // which shows it at 59.
  if (x < e->xOffset) e->xOffset = std::max(0, x - width / 3);
  if (x > e->xOffset + width - 1) e->xOffset = x - width + 1 + width / 3;
  if (e->xOffset != oldX) moved = true;
  return moved;
}

void Refresh(HWND h, Edit* e) {
  // Scrolling has to come before PlaceCaret, because PosOf works from `firstLine` and `xOffset`.
  ScrollToCaret(h, e);
  InvalidateRect(h, nullptr, TRUE);
  PlaceCaret(h, e);
}

// Takes any two values and clamps them to the text. Callers may pass them in either order, since
// `anchor` and `caret` keep their roles.
void SetSel(HWND h, Edit* e, int anchor, int caret) {
  int n = Len(e);
  auto fix = [&](int v) {
    v = std::clamp(v, 0, n);
    // Never split a "\r\n" pair.
    if (v > 0 && v < n && e->text[static_cast<size_t>(v) - 1] == '\r' && e->text[static_cast<size_t>(v)] == '\n') --v;
    return v;
  };
  anchor = fix(anchor);
  caret = fix(caret);
  // Compared after clamping, so a request that changes nothing causes no repaint or scroll and
  // does not end the current run of typing.
  if (anchor == e->anchor && caret == e->caret) return;
  e->anchor = anchor;
  e->caret = caret;
  e->typingEnd = -1;  // typing elsewhere starts a new step
  Refresh(h, e);
}

// Call this before the text or selection changes. There is one level only: each call overwrites
// the previous record.
void SaveUndo(Edit* e) {
  e->canUndo = true;
  e->undoText = e->text;
  e->undoAnchor = e->anchor;
  e->undoCaret = e->caret;
}

// New text passes through here at creation, in SetText and in ReplaceSel, so the one-line and
// letter-case rules hold on each of those ways in. A one-line field turns "ab\r\ncd" into "ab".
std::string Convert(HWND h, const std::string& in) {
  std::string s = in;
  DWORD st = Style(h);
  if (!Multi(h)) {
    // One line holds no line ends: stop at the first.
    size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  }
  if (st & ES_LOWERCASE)
    CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
  else if (st & ES_UPPERCASE)
    CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// Replaces the selection; `notify` sends EN_UPDATE/EN_CHANGE; `userInput`
// (typing, pasting) also keeps a field without ES_AUTOHSCROLL within its
// width. Answers whether all of `ins` went in.
bool ReplaceSel(HWND h, Edit* e, const std::string& raw, bool undoable, bool notify, bool userInput = false) {
  std::string ins = Convert(h, raw);
  int lo = SelMin(e), hi = SelMax(e);
  // Replaced characters make room: limit 10, length 8 and 3 selected leave 10 - (8 - 3) = 5. The
  // result is negative when SetText has stored more than the limit, hence the max with 0 below.
  long long room = static_cast<long long>(e->limit) - (Len(e) - (hi - lo));
  bool fits = true;
  if (static_cast<long long>(ins.size()) > room) {
    fits = false;
    ins.resize(static_cast<size_t>(std::max(0LL, room)));
    // If the cut fell inside a "\r\n", the leftover '\r' goes too, since Layout would take it for
    // an ordinary character.
    if (!ins.empty() && ins.back() == '\r') ins.pop_back();
  }
  if (userInput && !Multi(h) && !(Style(h) & ES_AUTOHSCROLL)) {
    // A one-line field that does not scroll takes only what fits its width.
    RECT fr = FormatRect(h);
    int width = fr.right - fr.left;
    std::string rest = e->text.substr(0, static_cast<size_t>(lo)) + e->text.substr(static_cast<size_t>(hi));
    auto wide = [&](const std::string& t) {
      int x = 0;
      for (char ch : t) x += e->widths[static_cast<unsigned char>(Shown(e, ch))];
      return x;
    };
    int base = wide(rest);
    // Drops characters from the end until the rest fits beside the unselected text. If that text
    // alone is already too wide, nothing goes in.
    while (!ins.empty() && base + wide(ins) > width) {
      ins.pop_back();
      fits = false;
    }
  }
  const bool continuing = e->continueTyping && e->canUndo;
  // Used up before any notification goes out, so a change the parent makes while handling one is
  // not taken for a continuation of the typing.
  e->continueTyping = false;
  // Nothing to insert and nothing to remove: the undo record, the modified flag and EN_CHANGE are
  // left out, and only a refusal is reported.
  if (ins.empty() && lo == hi) {
    if (!fits) NotifyParent(h, EN_MAXTEXT);
    return fits;
  }
  // Any edit ends the run of typing; TypeIn sets the new end once this returns.
  e->typingEnd = -1;
  if (undoable && !continuing) SaveUndo(e);
  e->text.replace(static_cast<size_t>(lo), static_cast<size_t>(hi - lo), ins);
  e->anchor = e->caret = lo + static_cast<int>(ins.size());
  e->modified = true;
  // Layout must follow the text change directly, as everything below indexes `lines`. The text may
  // have lost lines, so `firstLine` is pulled back into range before the scroll bar gets it.
  Layout(h, e);
  if (e->firstLine >= static_cast<int>(e->lines.size())) e->firstLine = std::max(0, static_cast<int>(e->lines.size()) - 1);
  UpdateScrollBars(h, e);
  if (notify) NotifyParent(h, EN_UPDATE);
  Refresh(h, e);
  if (notify) NotifyParent(h, EN_CHANGE);
  if (!fits) NotifyParent(h, EN_MAXTEXT);
  return fits;
}

// Answers false with a password character, an empty selection or a clipboard that will not open;
// WM_CUT then leaves the text in place.
bool CopyToClipboard(HWND h, Edit* e) {
  if (e->passwordChar) return false;  // a password is never copied
  int lo = SelMin(e), hi = SelMax(e);
  if (lo == hi) return false;
  if (!OpenClipboard(h)) return false;
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(hi - lo + 1));
  if (g) {
    char* p = static_cast<char*>(GlobalLock(g));
    std::memcpy(p, e->text.data() + lo, static_cast<size_t>(hi - lo));
    p[hi - lo] = 0;
    GlobalUnlock(g);
    // On success the clipboard owns the block and it must not be freed here; only a refused block
    // is still ours.
    if (!SetClipboardData(CF_TEXT, g)) GlobalFree(g);
  }
  CloseClipboard();
  return true;
}

void Paste(HWND h, Edit* e) {
  if (Style(h) & ES_READONLY) return;
  if (!OpenClipboard(h)) return;
  std::string s;
  HANDLE g = GetClipboardData(CF_TEXT);
  if (g) {
    const char* p = static_cast<const char*>(GlobalLock(g));
    // The block's size bounds the search for the terminator, so data without a zero byte is not
    // read past its end. The copy is made before the clipboard closes, because the handle belongs
    // to the clipboard.
    if (p) s.assign(p, strnlen(p, GlobalSize(g)));
    GlobalUnlock(g);
  }
  CloseClipboard();
  if (!s.empty()) ReplaceSel(h, e, s, true, true, true);
}

// Typed text: one undo step with the typing just before it when it goes
// on where that typing stopped.
void TypeIn(HWND h, Edit* e, const std::string& typed) {
  // Typing "a", "b", "c" into an empty field saves undo only for the "a"; the others find the
  // caret where the last one left it, so one undo removes all three. A selection or a moved caret
  // starts a new step.
  e->continueTyping = e->typingEnd >= 0 && e->anchor == e->caret && e->caret == e->typingEnd;
  ReplaceSel(h, e, typed, true, true, true);
  e->continueTyping = false;
  e->typingEnd = e->caret;
}

void Undo(HWND h, Edit* e) {
  e->typingEnd = -1;
  if (!e->canUndo) return;
  // The current state is set aside first, so that it can become the undo record after the swap.
  std::string t = e->text;
  int a = e->anchor, c = e->caret;
  e->text = e->undoText;
  e->anchor = e->undoAnchor;
  e->caret = e->undoCaret;
  e->undoText = t;  // a second undo redoes, as the classic field does
  e->undoAnchor = a;
  e->undoCaret = c;
  e->modified = true;
  Layout(h, e);
  UpdateScrollBars(h, e);
  NotifyParent(h, EN_UPDATE);
  Refresh(h, e);
  NotifyParent(h, EN_CHANGE);
}

// Starts afresh: selection, scrolling, undo and the modified flag are all reset, and null counts
// as empty text.
void SetText(HWND h, Edit* e, const char* s) {
  std::string t = s ? Convert(h, s) : std::string();
  if (static_cast<long long>(t.size()) > e->limit && e->limit >= 0) {
    // WM_SETTEXT is not a user's typing: the text goes in whole, as the original does.
  }
  e->text = t;
  e->anchor = e->caret = 0;
  e->firstLine = 0;
  e->xOffset = 0;
  e->modified = false;
  e->canUndo = false;
  e->typingEnd = -1;
  Layout(h, e);
  UpdateScrollBars(h, e);
  // Only single-line fields tell the parent about WM_SETTEXT; a multi-line field changes silently.
  if (!Multi(h)) NotifyParent(h, EN_UPDATE);
  Refresh(h, e);
  if (!Multi(h)) NotifyParent(h, EN_CHANGE);
}

// The apostrophe counts as part of a word, so "don't" is one word.
bool IsWordChar(char c) { return IsCharAlphaNumericA(c) || c == '_' || c == '\''; }

// Skips blanks and punctuation first, then the word: in "foo  bar" position 5 goes to 0. Line ends
// are not word characters, so the move crosses lines.
int WordLeft(const Edit* e, int pos) {
  while (pos > 0 && !IsWordChar(e->text[static_cast<size_t>(pos) - 1])) --pos;
  while (pos > 0 && IsWordChar(e->text[static_cast<size_t>(pos) - 1])) --pos;
  return pos;
}

// The mirror image, word first and then what follows it, so it stops at the start of the next
// word: in "foo  bar" position 0 goes to 5.
int WordRight(const Edit* e, int pos) {
  int n = Len(e);
  while (pos < n && IsWordChar(e->text[static_cast<size_t>(pos)])) ++pos;
  while (pos < n && !IsWordChar(e->text[static_cast<size_t>(pos)])) ++pos;
  return pos;
}

// Together with PrevPos this treats "\r\n" as one step, so the arrow keys cannot stop inside it,
// and Delete and Backspace remove it whole.
int NextPos(const Edit* e, int pos) {
  if (pos >= Len(e)) return pos;
  if (e->text.compare(static_cast<size_t>(pos), 2, "\r\n") == 0) return pos + 2;
  return pos + 1;
}
int PrevPos(const Edit* e, int pos) {
  if (pos <= 0) return 0;
  if (pos >= 2 && e->text.compare(static_cast<size_t>(pos) - 2, 2, "\r\n") == 0) return pos - 2;
  return pos - 1;
}

// Keeps the caret's pixel x rather than its column, which matters with proportional fonts and
// tabs. On the first or last line the clamp yields the same line and the position is returned
// unchanged.
int LineMove(HWND h, Edit* e, int pos, int dLines) {
  int line = LineOf(e, pos);
  int target = std::clamp(line + dLines, 0, static_cast<int>(e->lines.size()) - 1);
  if (target == line) return dLines < 0 ? (line == 0 ? pos : pos) : pos;
  POINT p = PosOf(h, e, pos);
  p.y = TextTop(h, e) + (target - e->firstLine) * e->lineHeight;
  // CharFromPoint needs the line visible in its arithmetic only, not on screen.
  int saveFirst = e->firstLine;
  int idx = CharFromPoint(h, e, POINT{p.x, TextTop(h, e) + (target - saveFirst) * e->lineHeight + 1});
  return idx;
}

void KeyDown(HWND h, Edit* e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int pos = e->caret;
  bool move = true;
  switch (vk) {
    // With a selection and no Shift, Left and Right only collapse it to the matching edge; they do
    // not also step a character.
    case VK_LEFT: pos = ctrl ? WordLeft(e, pos) : (!shift && e->anchor != e->caret ? SelMin(e) : PrevPos(e, pos)); break;
    case VK_RIGHT: pos = ctrl ? WordRight(e, pos) : (!shift && e->anchor != e->caret ? SelMax(e) : NextPos(e, pos)); break;
    case VK_UP: pos = Multi(h) ? LineMove(h, e, pos, -1) : PrevPos(e, pos); break;
    case VK_DOWN: pos = Multi(h) ? LineMove(h, e, pos, 1) : NextPos(e, pos); break;
    case VK_PRIOR: pos = Multi(h) ? LineMove(h, e, pos, -VisibleLines(h, e)) : pos; break;
    case VK_NEXT: pos = Multi(h) ? LineMove(h, e, pos, VisibleLines(h, e)) : pos; break;
    case VK_HOME:
      pos = ctrl ? 0 : e->lines[static_cast<size_t>(LineOf(e, pos))].start;
      break;
    case VK_END: {
      const EditLine& l = e->lines[static_cast<size_t>(LineOf(e, pos))];
      pos = ctrl ? Len(e) : l.start + l.len;
      break;
    }
    case VK_DELETE:
      move = false;
      if (Style(h) & ES_READONLY) break;
      if (shift) {
        // Clipboard keys go through messages rather than direct calls, so a subclass sees them as
        // it would from a menu.
        SendMessageA(h, WM_CUT, 0, 0);
      } else {
        // Without a selection the next character is selected first and then removed as one. At the
        // end of the text NextPos does not move, so nothing happens.
        if (e->anchor == e->caret) e->caret = NextPos(e, e->caret);
        if (e->anchor != e->caret) ReplaceSel(h, e, std::string(), true, true);
      }
      break;
    case VK_INSERT:
      move = false;
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      break;
    default: move = false;
  }
  // With Shift the anchor stays and the selection grows or shrinks; without it both ends move
  // together.
  if (move) SetSel(h, e, shift ? e->anchor : pos, pos);
}

void Char(HWND h, Edit* e, char c) {
  DWORD st = Style(h);
  unsigned char u = static_cast<unsigned char>(c);
  switch (u) {
    case 3: SendMessageA(h, WM_COPY, 0, 0); return;
    case 0x18: SendMessageA(h, WM_CUT, 0, 0); return;
    case 0x16: SendMessageA(h, WM_PASTE, 0, 0); return;
    case 0x1A: SendMessageA(h, WM_UNDO, 0, 0); return;
  }
  // Tested after the control characters, so copying still works in a read-only field; WM_CUT and
  // WM_PASTE make this test themselves.
  if (st & ES_READONLY) return;
  if (u == 8) {
    if (e->anchor == e->caret) e->anchor = PrevPos(e, e->caret);
    if (e->anchor != e->caret) ReplaceSel(h, e, std::string(), true, true);
    return;
  }
  if (u == '\r' || u == '\n') {
    // Enter makes a new line only in a multi-line field that wants it (or
    // outside a dialog, where no dialog manager takes Enter first).
    if (Multi(h)) TypeIn(h, e, "\r\n");
    return;
  }
  if (u == '\t') {
    if (Multi(h)) TypeIn(h, e, "\t");
    return;
  }
  // Drops the remaining control characters. `u` is unsigned, so bytes from 0x80 up pass as text.
  if (u < 0x20 || u == 0x7F) return;
  // Checks typed characters only; pasted text does not come through here.
  if ((st & ES_NUMBER) && !(c >= '0' && c <= '9')) {
    MessageBeep(0);
    return;
  }
  TypeIn(h, e, std::string(1, c));
}

void Paint(HWND h, Edit* e, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  DWORD st = Style(h);
  bool grey = (st & ES_READONLY) || !IsWindowEnabled(h);
  // A read-only or disabled field asks its parent as a static does.
  HBRUSH bg = CtlColor(h, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // Read after CtlColor, because the parent may set the colours on the DC while answering it.
  COLORREF textColor = GetTextColor(dc), bkColor = GetBkColor(dc);
  if (!IsWindowEnabled(h)) textColor = GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &rc, bg);
  HGDIOBJ oldFont = SelectObject(dc, e->font ? e->font : DefaultFont());
  SetBkMode(dc, TRANSPARENT);
  bool showSel = e->focus || (st & ES_NOHIDESEL);
  int lo = SelMin(e), hi = SelMax(e);
  // One line more than fits whole, for the partly visible one at the bottom.
  int vis = VisibleLines(h, e) + 1;
  RECT fr = FormatRect(h);
  // Set after the background fill, so the fill covers the margins while text scrolled sideways is
  // cut off at the format rectangle.
  IntersectClipRect(dc, fr.left, rc.top, fr.right, rc.bottom);
  for (int i = e->firstLine; i < static_cast<int>(e->lines.size()) && i < e->firstLine + vis; ++i) {
    const EditLine& l = e->lines[static_cast<size_t>(i)];
    int y = TextTop(h, e) + (i - e->firstLine) * e->lineHeight;
    int x0 = fr.left + AlignOffset(h, e, i) - e->xOffset;
    // Draw run by run: each run is the same selection state without tabs.
    int c = 0;
    while (c < l.len) {
      int pos = l.start + c;
      bool sel = showSel && pos >= lo && pos < hi;
      int end = c;
      // A run ends where the selection state changes or at a tab, and a tab is a run of its own:
      // "ab\tcd" unselected gives "ab", the tab and "cd". With "bc" selected, "abcd" gives "a",
      // "bc" and "d".
      while (end < l.len) {
        int p2 = l.start + end;
        bool s2 = showSel && p2 >= lo && p2 < hi;
        if (s2 != sel) break;
        if (e->text[static_cast<size_t>(p2)] == '\t') {
          if (end == c) ++end;
          break;
        }
        ++end;
      }
      int xa = x0 + XOfCol(e, l.start, c), xb = x0 + XOfCol(e, l.start, end);
      if (sel) {
        RECT sr{xa, y, xb, y + e->lineHeight};
        FillSys(dc, sr, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, textColor);
      }
      // A tab gets its highlight but no glyph, unless a password character stands in for it.
      if (e->text[static_cast<size_t>(pos)] != '\t' || e->passwordChar) {
        std::string run = e->text.substr(static_cast<size_t>(pos), static_cast<size_t>(end - c));
        if (e->passwordChar) run.assign(run.size(), e->passwordChar);
        TextOutA(dc, xa, y, run.c_str(), static_cast<int>(run.size()));
      }
      c = end;
    }
  }
  (void)bkColor;
  SelectObject(dc, oldFont);
}

void VScroll(HWND h, Edit* e, int code) {
  int old = e->firstLine;
  int maxFirst = std::max(0, static_cast<int>(e->lines.size()) - VisibleLines(h, e));
  switch (code) {
    case SB_LINEUP: e->firstLine--; break;
    case SB_LINEDOWN: e->firstLine++; break;
    case SB_PAGEUP: e->firstLine -= VisibleLines(h, e); break;
    case SB_PAGEDOWN: e->firstLine += VisibleLines(h, e); break;
    case SB_TOP: e->firstLine = 0; break;
    case SB_BOTTOM: e->firstLine = maxFirst; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The position is asked for rather than taken from the message, which has only 16 bits for
      // it.
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(h, SB_VERT, &si);
      e->firstLine = si.nTrackPos;
      break;
    }
  }
  // The steps above may overshoot either end; this one clamp corrects them all, and the comparison
  // below then skips the repaint and EN_VSCROLL when nothing moved.
  e->firstLine = std::clamp(e->firstLine, 0, maxFirst);
  if (old != e->firstLine) {
    UpdateScrollBars(h, e);
    InvalidateRect(h, nullptr, TRUE);
    PlaceCaret(h, e);
    NotifyParent(h, EN_VSCROLL);
  }
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Edit* e = g_edits.Get(h);
  if (!e) {
    // Some messages arrive before WM_NCCREATE, when there is no state yet, and they get default
    // handling.
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    e = g_edits.Make(h);
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    if (cs->style & ES_PASSWORD) e->passwordChar = '*';
    e->vscroll = (cs->style & WS_VSCROLL) != 0;
    // The text is kept here; the window's own text is never used.
    if (cs->lpszName) e->text = Convert(h, cs->lpszName);
    e->lines.push_back({0, Len(e)});  // until WM_CREATE lays the text out
    MeasureFont(e);
    DefWindowProcA(h, msg, wp, lp);
    // A password field is always one line.
    if ((cs->style & ES_PASSWORD) && (cs->style & ES_MULTILINE)) {
      // Cleared before WM_CREATE, so the first Layout already sees a single-line field.
      SetWindowLongA(h, GWL_STYLE, cs->style & ~static_cast<LONG>(ES_MULTILINE));
      e->passwordChar = '*';
    }
    return TRUE;
  }
  switch (msg) {
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      // Dropped last, after the default handling; `e` must not be used beyond this point.
      g_edits.Drop(h);
      return r;
    }
    case WM_CREATE:
      Layout(h, e);
      UpdateScrollBars(h, e);
      return 0;
    case WM_SIZE:
      // The wrap width depends on the client size, so the lines are rebuilt on every resize.
      Layout(h, e);
      UpdateScrollBars(h, e);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
      if (Multi(h)) {
        code |= DLGC_WANTALLKEYS;
        // Without ES_WANTRETURN a dialog still takes Enter for its default button.
        auto* m = reinterpret_cast<MSG*>(lp);
        // The dialog manager passes the key it is asking about, or null for a general question.
        // Clearing DLGC_WANTALLKEYS for that key alone leaves it to the dialog; Escape and Tab
        // below are always left to it.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && !(Style(h) & ES_WANTRETURN))
          code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        if (m && m->message == WM_KEYDOWN && (m->wParam == VK_ESCAPE || m->wParam == VK_TAB))
          code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      }
      return code;
    }
    // Paint fills the whole client area itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, e, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFONT:
      e->font = reinterpret_cast<HFONT>(wp);
      MeasureFont(e);
      Layout(h, e);
      if (e->focus) {
        // A caret's height is fixed when it is created, so a new line height needs a new caret.
        DestroyCaret();
        CreateCaret(h, nullptr, 1, e->lineHeight);
        PlaceCaret(h, e);
        ShowCaret(h);
      }
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->font);
    case WM_SETTEXT: SetText(h, e, reinterpret_cast<LPCSTR>(lp)); return TRUE;
    case WM_GETTEXT: {
      if (wp == 0 || !lp) return 0;
      // The size in wp includes the terminator: with 5, "hello!" is returned as "hell" plus a
      // zero. The test for 0 above keeps this subtraction from wrapping round.
      size_t n = std::min(e->text.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(reinterpret_cast<char*>(lp), e->text.data(), n);
      reinterpret_cast<char*>(lp)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return Len(e);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      e->focus = true;
      CreateCaret(h, nullptr, 1, e->lineHeight);
      PlaceCaret(h, e);
      ShowCaret(h);
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focus = false;
      e->tracking = false;
      DestroyCaret();
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: KeyDown(h, e, wp); return 0;
    case WM_CHAR: Char(h, e, static_cast<char>(wp)); return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      // Taken after SetFocus, since the parent may change the text when told of the focus.
      int pos = CharFromPoint(h, e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      SetSel(h, e, (wp & MK_SHIFT) ? e->anchor : pos, pos);
      // With the capture, a drag keeps reporting after it leaves the window, and the button's
      // release is not missed.
      SetCapture(h);
      e->tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->tracking) SetSel(h, e, e->anchor, CharFromPoint(h, e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED straight back to this
        // procedure.
        e->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      int pos = CharFromPoint(h, e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // Grows from the clicked position both ways: a double click inside the first word of "hello
      // world" selects 0 to 6.
      int a = pos, b = pos;
      while (a > 0 && IsWordChar(e->text[static_cast<size_t>(a) - 1])) --a;
      while (b < Len(e) && IsWordChar(e->text[static_cast<size_t>(b)])) ++b;
      while (b < Len(e) && e->text[static_cast<size_t>(b)] == ' ') ++b;  // the word and its trailing blanks
      SetSel(h, e, a, b);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != h) e->tracking = false;
      return 0;
    case WM_VSCROLL: VScroll(h, e, LOWORD(wp)); return 0;
    case WM_COPY: CopyToClipboard(h, e); return 0;
    case WM_CUT:
      if ((Style(h) & ES_READONLY) || e->passwordChar) return 0;
      if (CopyToClipboard(h, e)) ReplaceSel(h, e, std::string(), true, true);
      return 0;
    case WM_PASTE: Paste(h, e); return 0;
    case WM_CLEAR:
      if ((Style(h) & ES_READONLY) || e->anchor == e->caret) return 0;
      ReplaceSel(h, e, std::string(), true, true);
      return 0;
    case WM_UNDO:
    case EM_UNDO: {
      // Read before the call, so the answer tells whether there was anything to undo.
      bool could = e->canUndo;
      Undo(h, e);
      return could;
    }
    case EM_CANUNDO: return e->canUndo;
    case EM_EMPTYUNDOBUFFER:
      e->canUndo = false;
      e->typingEnd = -1;
      return 0;
    case EM_GETSEL: {
      if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(SelMin(e));
      if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(SelMax(e));
      // The packed answer has 16 bits for each end, so larger positions are capped at 65535; the
      // pointers above give the full values.
      return MAKELRESULT(std::min(SelMin(e), 0xFFFF), std::min(SelMax(e), 0xFFFF));
    }
    case EM_SETSEL: {
      int a = static_cast<int>(wp), c = static_cast<int>(lp);
      if (a == -1) {  // -1 start: no selection, the caret stays
        SetSel(h, e, e->caret, e->caret);
        return 0;
      }
      // A negative end means the end of the text, so 0 and -1 select everything. SetSel clamps
      // values that are too large.
      if (c < 0) c = Len(e);
      if (a < 0) a = Len(e);
      SetSel(h, e, a, c);
      return 0;
    }
    case EM_REPLACESEL: {
      const char* s = reinterpret_cast<const char*>(lp);
      // Not counted as user input, so the width check of a non-scrolling field is skipped, while
      // the text limit still applies.
      ReplaceSel(h, e, s ? s : "", wp != 0, true);
      return 0;
    }
    case EM_LIMITTEXT: {
      int n = static_cast<int>(wp);
      // Affects later insertions only; text already longer than the new limit stays.
      e->limit = n <= 0 ? (Multi(h) ? kNoLimitMulti : kNoLimitSingle) : n;
      return 0;
    }
    case EM_GETLIMITTEXT: return e->limit;
    case EM_GETLINECOUNT: return Multi(h) ? static_cast<LRESULT>(e->lines.size()) : 1;
    case EM_LINEINDEX: {
      int line = static_cast<int>(wp);
      if (line == -1) line = LineOf(e, e->caret);
      if (line < 0 || line >= static_cast<int>(e->lines.size())) return -1;
      return e->lines[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH: {
      int pos = static_cast<int>(wp);
      if (pos == -1) {
        // Unselected characters on the lines the selection touches.
        int l1 = LineOf(e, SelMin(e)), l2 = LineOf(e, SelMax(e));
        const EditLine& a = e->lines[static_cast<size_t>(l1)];
        const EditLine& b = e->lines[static_cast<size_t>(l2)];
        // For "hello" with 1 to 3 selected this is 1 + (5 - 3) = 3.
        return (SelMin(e) - a.start) + (b.start + b.len - SelMax(e));
      }
      if (pos < 0 || pos > Len(e)) return 0;
      return e->lines[static_cast<size_t>(LineOf(e, pos))].len;
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(wp);
      if (pos == -1) pos = SelMin(e);
      pos = std::clamp(pos, 0, Len(e));
      return LineOf(e, pos);
    }
    case EM_GETLINE: {
      int line = static_cast<int>(wp);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || line < 0 || line >= static_cast<int>(e->lines.size())) return 0;
      // The first WORD of the buffer holds its size; the line is not terminated.
      WORD size;
      // The size must be read before the copy, which overwrites the same bytes.
      std::memcpy(&size, buf, sizeof size);
      const EditLine& l = e->lines[static_cast<size_t>(line)];
      int n = std::min<int>(l.len, size);
      std::memcpy(buf, e->text.data() + l.start, static_cast<size_t>(n));
      // A zero is added only when the buffer has room left over, so callers must go by the
      // returned length.
      if (n < size) buf[n] = 0;
      return n;
    }
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? e->firstLine : 0;
    case EM_LINESCROLL: {
      if (!Multi(h)) return FALSE;
      // Unlike VScroll, this may scroll until the last line is at the top. The caret keeps its
      // text position, and no EN_VSCROLL is sent.
      int maxFirst = std::max(0, static_cast<int>(e->lines.size()) - 1);
      e->firstLine = std::clamp(e->firstLine + static_cast<int>(lp), 0, maxFirst);
      e->xOffset = std::max(0, e->xOffset + static_cast<int>(wp) * std::max(1, e->widths[static_cast<unsigned char>('x')]));
      UpdateScrollBars(h, e);
      InvalidateRect(h, nullptr, TRUE);
      PlaceCaret(h, e);
      return TRUE;
    }
    case EM_SCROLL: VScroll(h, e, static_cast<int>(wp)); return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret(h, e);
      InvalidateRect(h, nullptr, TRUE);
      PlaceCaret(h, e);
      return TRUE;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_SETREADONLY: {
      LONG_PTR st = GetWindowLongA(h, GWL_STYLE);
      SetWindowLongA(h, GWL_STYLE, wp ? (st | ES_READONLY) : (st & ~static_cast<LONG_PTR>(ES_READONLY)));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      if (Multi(h)) return 0;
      e->passwordChar = static_cast<char>(wp);
      {
        LONG_PTR st = GetWindowLongA(h, GWL_STYLE);
        SetWindowLongA(h, GWL_STYLE, wp ? (st | ES_PASSWORD) : (st & ~static_cast<LONG_PTR>(ES_PASSWORD)));
      }
      // Changing the password character changes the measured widths, so the caret has to be placed
      // again.
      Refresh(h, e);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(e->passwordChar);
    case EM_SETTABSTOPS: {
      // Tab stops in dialog units (a quarter of the average character width).
      e->tabStops.clear();
      int avg = FontCell(e->font).cx;
      const int* stops = reinterpret_cast<const int*>(lp);
      if (wp == 1 && stops) {
        // A single value is repeated across the line: 32 units with an 8 pixel average width give
        // stops at 64, 128, 192 and so on. With wp = 0 the list stays empty, and the default tabs
        // return.
        for (int x = stops[0]; x > 0 && x < 4 * 4000; x += stops[0]) e->tabStops.push_back(x * avg / 4);
      } else if (wp > 1 && stops) {
        for (WPARAM i = 0; i < wp && i < 256; ++i) e->tabStops.push_back(stops[i] * avg / 4);
      }
      Layout(h, e);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      // A null rectangle goes back to the client area less the margins.
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      e->hasFormatRect = r != nullptr;
      if (r) e->formatRect = *r;
      Layout(h, e);
      UpdateScrollBars(h, e);
      // The two messages differ only here: EM_SETRECTNP leaves repainting to the caller.
      if (msg == EM_SETRECT) InvalidateRect(h, nullptr, TRUE);
      PlaceCaret(h, e);
      return 0;
    }
    case EM_GETRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (r) *r = FormatRect(h);
      return 0;
    }
    case EM_POSFROMCHAR: {
      int pos = static_cast<int>(wp);
      // A position equal to the length is valid and gives the place just after the last character.
      if (pos < 0 || pos > Len(e)) return -1;
      POINT p = PosOf(h, e, pos);
      return MAKELRESULT(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int pos = CharFromPoint(h, e, p);
      return MAKELRESULT(pos, LineOf(e, pos));
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void RegisterEdit() {
  WNDCLASSA wc{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and selecting a word would not
  // work. CS_GLOBALCLASS makes the class available to every module in the process.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = EditProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  wc.lpszClassName = "Edit";
  RegisterClassA(&wc);
}

}  // namespace controls
