// Character classes of Windows-1252 text (fixed tables, never the locale).
#include "textengine/chars.h"

#include "textengine/globals.h"
#include "textengine/styles.h"

// Classifies single-byte characters and converts their case without asking the system. CharClassAt
// moves the style walker to a character and puts the query to that style's CharInfoProc hook;
// DefaultCharInfoProc has that hook's form and answers from the character code, the style and the
// special characters in the globals. Queries and answers are bit sets, and an answer holds only
// bits that were asked for. CharTypeOf is a separate, simpler sorting that needs no style.
bool IsUpper1252(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || c == 138 || c == 140 || c == 142 || c == 159 || (c >= 192 && c <= 222 && c != 215);
}
// Codes 131 and 223 count as lower case, yet ToUpper1252 returns them unchanged.
bool IsLower1252(uint8_t c) {
  return (c >= 'a' && c <= 'z') || c == 154 || c == 156 || c == 158 || c == 131 || (c >= 223 && c != 247);
}
uint8_t ToUpper1252(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c == 154 || c == 156 || c == 158) return static_cast<uint8_t>(c - 16);
  // The usual distance of 32 would turn 255 into 223, another lower-case letter, so this pair is
  // handled by itself.
  if (c == 255) return 159;
  if (c >= 224 && c <= 254 && c != 247) return static_cast<uint8_t>(c - 32);
  return c;
}
uint8_t ToLower1252(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  if (c == 138 || c == 140 || c == 142) return static_cast<uint8_t>(c + 16);
  if (c == 159) return 255;
  // 215 is the multiplication sign; adding 32 would make it 247, the division sign.
  if (c >= 192 && c <= 222 && c != 215) return static_cast<uint8_t>(c + 32);
  return c;
}

// Codes of 32 and above are settled first, so a special character set to such a code is not
// recognized here. Below 32 the first match wins.
uint16_t CharTypeOf(const EngineGlobals* g, uint8_t c) {
  if (c == ' ') return CHAR_TYPE_BLANK;
  if (c >= 32) return 0;
  if (c == g->paraEndChar) return CHAR_TYPE_PARAGRAPH_END;
  if (c == g->lineBreakChar) return CHAR_TYPE_LINE_BREAK;
  if (c == g->tabChar) return CHAR_TYPE_TAB;
  if (c == g->columnBreakChar) return CHAR_TYPE_COLUMN_BREAK;
  if (c == g->pageBreakChar) return CHAR_TYPE_PAGE_BREAK;
  if (c == g->softHyphenChar) return CHAR_TYPE_SOFT_HYPHEN;
  return CHAR_TYPE_CONTROL;
}

// The host runs in the "C" locale, whose default language is neither Arabic
// nor Hebrew.
int32_t SystemDirection(const EngineGlobals*) { return 1; }

uint32_t CharClassAt(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t blockStart, int32_t length, int32_t position,
                     uint32_t query) {
  // position counts from the block's start, but the walker needs a document offset.
  SetStyleWalkerOffset(w, blockStart + position);
  return w->curStyle->styleHooks.CharInfoProc(doc, w, text, blockStart, 0, length, position, query);
}

uint32_t DefaultCharInfoProc(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t blockStart, int32_t rangeStart,
                             int32_t rangeEnd, int32_t position, uint32_t query) {
  const EngineGlobals* g = doc->globals;
  const StyleRecord* style = w ? w->curStyle : nullptr;
  if (position < rangeStart || position >= rangeEnd) return 0;
  // Hidden characters answer 0, just as places outside the range do, so they never stop the scans
  // in FindUnitBounds.
  if (style && IsHiddenStyle(doc, style)) return 0;
  // Single-byte code page: a query only about multi-byte places answers 0.
  if ((query & ~0x1800u) == 0) return 0;
  if (style && style->extraCharBytes > 0) {
    int32_t runStart = w->curStyleRun ? w->curStyleRun->offset : 0;
    int32_t step = style->extraCharBytes + 1;
    // The place within the character counts from the style run's start. With one extra byte,
    // places 0 and 1 answer 0x806 and 0x1036; with two, the middle one gets 0x2000.
    int32_t place = (blockStart + position - runStart) % step;
    uint32_t a = place == 0 ? 0x806u : (place == step - 1 ? 0x1036u : 0x2000u);
    return (a | 0x2000000u) & query;
  }
  uint8_t c = text[position];
  uint32_t answer = 0;
  if (query == 0x1) return c <= 32 ? 0x1 : 0;
  const uint8_t decimal = g->specialChars[SPECIAL_DECIMAL - 1].bytes[0];
  if (query & ~0x3800u) {
    if (c < 32) {
      answer = 0x40;
      // The kind of control character is worked out only if asked for. A paragraph end then
      // collects 0x40, 0x101 and 0x6, which is 0x147 before the final mask.
      if (query & 0xC780u) {
        if (c == g->paraEndChar)
          answer |= 0x101;
        else if (c == g->lineBreakChar)
          answer |= 0x201;
        else if (c == g->tabChar)
          answer |= 0x401;
        else if (c == g->columnBreakChar)
          answer |= 0x4001;
        else if (c == g->pageBreakChar)
          answer |= 0x8001;
        else
          answer = 0xC0;
      }
      if (c == g->softHyphenChar)
        answer = (answer & ~0x3Fu) | 0x39;
      else
        answer |= 0x6;
    } else if (c == ' ') {
      answer = 0x7;
    } else if (c == 127) {
      answer = 0x80;
    } else {
      // The decimal character and the hyphen are classed according to the query: '-' gives 0x14,
      // but 0x32 when CI_BREAK_AFTER is asked along with a bit of 0x36. Answers to different
      // queries are therefore not comparable.
      bool askDecimal = (query & 0x80000u) != 0;
      bool askHyphen = (query & CI_BREAK_AFTER) != 0;
      if ((c < '0' && c != '\'' && !(askDecimal && c == decimal) && !(askHyphen && c == '-')) || c == 147 || c == 148) {
        answer = 0x14;
      } else if (query & 0x36u) {
        if ((askDecimal && c == decimal) || (c >= 58 && c <= 64))
          answer = 0x14;
        else if (askHyphen && c == '-')
          answer = 0x32;
        else
          answer = 0x30;
      }
      if (query & 0xC0D40000u) {
        if (c >= 'A' && c <= 'Z')
          answer |= 0x100000;
        else if (c >= '0' && c <= '9')
          answer |= 0x40000;
        else if (c < 64)
          answer |= 0x40000000;
        else if (IsUpper1252(c))
          answer |= 0x100000;
      }
    }
  }
  if (c == decimal) answer |= 0x80000;
  if (query & 0x3C000000u) {
    const uint8_t q[6] = {g->specialChars[SPECIAL_STRAIGHT_SINGLE - 1].bytes[0], g->specialChars[SPECIAL_STRAIGHT_DOUBLE - 1].bytes[0],
                          g->specialChars[SPECIAL_LEFT_SINGLE - 1].bytes[0],     g->specialChars[SPECIAL_RIGHT_SINGLE - 1].bytes[0],
                          g->specialChars[SPECIAL_LEFT_DOUBLE - 1].bytes[0],     g->specialChars[SPECIAL_RIGHT_DOUBLE - 1].bytes[0]};
    const uint32_t bits[6] = {0xC000000, 0x4000000, 0x18000000, 0x28000000, 0x10000000, 0x20000000};
    // The bits add up when several quote entries share one byte: equal left and right single
    // quotes give 0x38000000.
    for (int i = 0; i < 6; i++)
      if (c == q[i]) answer |= bits[i];
  }
  // This bit means that none of the listed classes was found, so it has to follow the steps that
  // set them.
  if ((query & 0x200000u) && !(answer & 0x7C540000u)) answer |= 0x200000;
  // The document's hook sees the collected answer and can replace it; the final mask still applies
  // to what it returns.
  if ((query & 0x30006u) && !(answer & 0x2003000u) && style) {
    FontRecord* font = w->curFont;
    answer = doc->docHooks.CharInfoAdjustProc(doc, &text[position], 0, style, font, answer);
  }
  return answer & query;
}
