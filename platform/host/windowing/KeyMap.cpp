// Qt keys to virtual-key codes, and text between Qt and Windows-1252 (the
// 0x80..0x9F block has its own letters; the rest is Latin-1; text is
// composed (NFC) first, and a character the code page still lacks becomes
// '?', the code page's default character, as an ANSI program receives it).
#include "platform/host/windowing/KeyMap.h"

#include <QChar>
#include <QList>
#include <Qt>

namespace {
const char16_t k1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
}

std::string HostTo1252(const QString& text) {
  // Composed first (an e followed by a combining acute is the one letter
  // the code page has), then one code point at a time: a character beyond
  // the basic plane is one '?', not two.
  std::string out;
  for (char32_t u : text.normalized(QString::NormalizationForm_C).toUcs4())
    if (!HostCharTo1252(u, &out)) out += kHost1252DefaultChar;
  return out;
}

bool HostCharTo1252(char32_t u, std::string* out) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    out->push_back(static_cast<char>(u));
    return true;
  }
  for (int i = 0; i < 32; ++i)
    if (u != 0xFFFD && k1252High[i] == u) {
      out->push_back(static_cast<char>(0x80 + i));
      return true;
    }
  return false;
}

bool HostIsCombiningMark(char32_t u) {
  const QChar::Category c = QChar::category(u);
  return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}

char32_t HostComposeWithMark(char32_t base, char32_t mark) {
  const char32_t pair[2] = {base, mark};
  const QList<uint> composed = QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C).toUcs4();
  return composed.size() == 1 ? static_cast<char32_t>(composed[0]) : 0;
}

QString HostFrom1252(const std::string& text) {
  QString out;
  for (unsigned char c : text) {
    if (c >= 0x80 && c < 0xA0)
      out += QChar(k1252High[c - 0x80] == 0xFFFD ? u'?' : k1252High[c - 0x80]);
    else
      out += QChar(c);
  }
  return out;
}

int HostVirtualKeyOf(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // same codes as 'A'..'Z'
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 0x60 + (key - Qt::Key_0) : key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Help: return 0x2F;
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0x38;
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
    case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return keypad ? 0x6F : 0xBF;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    case Qt::Key_Exclam: return 0x31;
    case Qt::Key_At: return 0x32;
    case Qt::Key_NumberSign: return 0x33;
    case Qt::Key_Dollar: return 0x34;
    case Qt::Key_Percent: return 0x35;
    case Qt::Key_AsciiCircum: return 0x36;
    case Qt::Key_Ampersand: return 0x37;
    case Qt::Key_ParenLeft: return 0x39;
    case Qt::Key_ParenRight: return 0x30;
  }
  return 0;
}
