// Readers of the dialog and menu templates (see templates.h). Every field is
// read through a cursor that knows where the bytes end.
#include "platform/win32/user/templates.h"

#include <cstring>

namespace user {
namespace {

// Turns dialog and menu template bytes into plain structs. Both public readers set up a Cursor
// over the caller's bytes, and each later field read goes through it or is preceded by its bounds
// check. A failed read clears the cursor's ok flag for good and yields zero, so the readers take
// several fields in a row and test ok afterwards. Menus recurse one level per popup. When a reader
// answers false, the output may hold a partly read template.
constexpr int kMaxMenuDepth = 16;
constexpr size_t kMaxItems = 4096;

struct Cursor {
  const BYTE* base;
  size_t size;
  size_t pos = 0;
  bool ok = true;

  bool Need(size_t n) {
    // The pos > size test matters because size - pos is unsigned and would wrap to a huge value.
    if (!ok || size - pos < n || pos > size) ok = false;
    return ok;
  }
  WORD Word() {
    if (!Need(2)) return 0;
    WORD v = static_cast<WORD>(base[pos] | (base[pos + 1] << 8));
    pos += 2;
    return v;
  }
  DWORD Dword() {
    // Two statements fix the order: the low word is stored first.
    DWORD lo = Word();
    DWORD hi = Word();
    return lo | (hi << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() {
    if (!Need(1)) return 0;
    return base[pos++];
  }
  void Align(size_t n) {
    // Offsets count from the template's start, not from the memory address: with n = 4, pos 6
    // gives pad 2 and pos 8 gives 0.
    size_t pad = (n - pos % n) % n;
    if (size - pos < pad) {
      pos = size;  // a final item may end without padding
      return;
    }
    pos += pad;
  }
  // UTF-16 text ended by a 0 word, as Windows-1252 (characters without a byte become '?').
  std::string Text() {
    std::string s;
    for (;;) {
      WORD c = Word();
      // Running out of bytes ends the loop too, so text without a terminator cannot spin.
      if (!ok || c == 0) break;
      s.push_back(c < 0x100 ? static_cast<char>(c) : FromUnicode(c));
    }
    return s;
  }
  static char FromUnicode(WORD c) {
    static const WORD k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
      if (k80[i] == c) return static_cast<char>(0x80 + i);
    return '?';
  }
  TemplateName Name() {
    TemplateName n;
    WORD first = Word();
    if (!ok || first == 0) return n;
    n.present = true;
    if (first == 0xFFFF) {
      n.ordinal = Word();
      return n;
    }
    // The word just read was the first character, so step back for Text to read it again.
    pos -= 2;
    n.text = Text();
    return n;
  }
};

}  // namespace

bool ReadDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out) {
  if (!data || !out) return false;
  *out = DialogTemplate{};
  Cursor c{data, size};
  DialogTemplate& t = *out;
  // Peeks at the raw bytes without moving the cursor, because in the normal layout these four
  // bytes are the style.
  if (size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF) {
    t.extended = true;
    c.Dword();
    t.helpId = c.Dword();
    t.exStyle = c.Dword();
    t.style = c.Dword();
  } else {
    t.style = c.Dword();
    t.exStyle = c.Dword();
  }
  WORD count = c.Word();
  t.x = c.Short();
  t.y = c.Short();
  t.cx = c.Short();
  t.cy = c.Short();
  t.menu = c.Name();
  t.cls = c.Name();
  t.caption = c.Text();
  if (t.style & 0x40L) {  // DS_SETFONT
    t.pointSize = c.Word();
    if (t.extended) {
      t.weight = c.Word();
      t.italic = c.Byte();
      t.charset = c.Byte();
    }
    t.face = c.Text();
  }
  // This one test covers every header read above.
  if (!c.ok || count > kMaxItems) return false;
  for (WORD i = 0; i < count; ++i) {
    c.Align(4);
    DialogItemTemplate it;
    if (t.extended) {
      it.helpId = c.Dword();
      it.exStyle = c.Dword();
      it.style = c.Dword();
    } else {
      it.style = c.Dword();
      it.exStyle = c.Dword();
    }
    it.x = c.Short();
    it.y = c.Short();
    it.cx = c.Short();
    it.cy = c.Short();
    it.id = t.extended ? c.Dword() : c.Word();
    it.cls = c.Name();
    it.title = c.Name();
    WORD extra = c.Word();
    // If the bytes are not there, Need clears ok and the test below rejects the item.
    if (extra && c.Need(extra)) {
      it.extra.assign(data + c.pos, data + c.pos + extra);
      c.pos += extra;
    }
    if (!c.ok) return false;
    if (!it.cls.present) return false;  // every control names its class
    t.items.push_back(std::move(it));
  }
  return c.ok;
}

namespace {

bool ReadNormalLevel(Cursor& c, int depth, std::vector<MenuTemplateItem>* out) {
  if (depth > kMaxMenuDepth) return false;
  for (;;) {
    // The limit holds for each level separately, not for the whole menu.
    if (out->size() >= kMaxItems) return false;
    MenuTemplateItem it;
    WORD flags = c.Word();
    it.flags = flags & ~0x80u;
    // A popup (0x10) stores no id; its text follows the flags directly.
    if (!(flags & 0x10)) it.id = c.Word();
    it.text = c.Text();
    if (!c.ok) return false;
    if (flags & 0x10) {
      if (!ReadNormalLevel(c, depth + 1, &it.children)) return false;
    }
    out->push_back(std::move(it));
    // Tests the raw word, since 0x80, the mark of a level's last item, was removed from it.flags.
    if (flags & 0x80) return true;
  }
}

bool ReadExtendedLevel(Cursor& c, int depth, std::vector<MenuTemplateItem>* out) {
  if (depth > kMaxMenuDepth) return false;
  for (;;) {
    if (out->size() >= kMaxItems) return false;
    c.Align(4);
    MenuTemplateItem it;
    it.type = c.Dword();
    it.state = c.Dword();
    it.id = c.Dword();
    WORD flags = c.Word();
    it.text = c.Text();
    if (!c.ok) return false;
    // MFT_/MFS_ bits share their values with the MF_ ones the menu keeps.
    it.flags = (it.type | it.state) & ~0x80u;
    if (flags & 0x01) {
      // This layout marks a popup with 0x01; setting 0x10 lets users of the result recognise
      // popups the same way in both layouts.
      it.flags |= 0x10;
      c.Align(4);
      c.Dword();  // help id
      if (!c.ok || !ReadExtendedLevel(c, depth + 1, &it.children)) return false;
    }
    out->push_back(std::move(it));
    if (flags & 0x80) return true;
  }
}

}  // namespace

bool ReadMenuTemplate(const BYTE* data, size_t size, std::vector<MenuTemplateItem>* out) {
  if (!data || !out) return false;
  out->clear();
  Cursor c{data, size};
  WORD version = c.Word();
  WORD header = c.Word();
  if (!c.ok) return false;
  if (version == 0) {
    if (header && !c.Need(header)) return false;
    c.pos += header;
    return ReadNormalLevel(c, 0, out);
  }
  if (version == 1) {
    // The offset counts from just after this field and must at least span the four-byte help id:
    // header 4 puts the first item at byte 8.
    if (header < 4 || !c.Need(header)) return false;
    c.pos += header;  // the menu's help id and any padding
    return ReadExtendedLevel(c, 0, out);
  }
  return false;
}

}  // namespace user
