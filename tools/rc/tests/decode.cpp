// Decoders of the standard dialog and menu layouts for the compiler's tests,
// written from the documented layouts independently of the compiler.
#include "tools/rc/tests/decode.h"

#include <stdexcept>

namespace rctest {
namespace {

// Reads little-endian values in sequence from a vector it only refers to, so the vector must
// outlive it. Reads that would pass the end throw, which makes a truncated template fail the test.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& d) : d_(d) {}
  uint8_t U8() {
    Need(1);
    return d_[pos_++];
  }
  uint16_t U16() {
    Need(2);
    uint16_t v = static_cast<uint16_t>(d_[pos_] | (d_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    // The low half is read in its own statement because C++ does not fix the order in which the
    // two operands of | are evaluated.
    uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
  }
  std::string Wide() {
    std::u16string s;
    for (uint16_t c; (c = U16()) != 0;) s += static_cast<char16_t>(c);
    return Narrow(s);
  }
  // Reads a field that is either a string or a number. The marker FF FF is checked without
  // advancing, then skipped: FF FF 80 00 gives "#128". A lone zero word gives an empty string.
  std::string SzOrOrd() {
    Need(2);
    if (d_[pos_] == 0xFF && d_[pos_ + 1] == 0xFF) {
      U16();
      return "#" + std::to_string(U16());
    }
    return Wide();
  }
  // Rounds up relative to the start of the data: 18 becomes 20, and 20 stays.
  void Align4() { pos_ = (pos_ + 3) & ~size_t{3}; }
  bool AtEnd() const { return pos_ >= d_.size(); }

 private:
  void Need(size_t n) {
    if (pos_ + n > d_.size()) throw std::runtime_error("template runs short");
  }
  const std::vector<uint8_t>& d_;
  size_t pos_ = 0;
};

// Reads one level up to the item marked 0x80 and calls itself for a popup, whose children follow
// its text directly. A popup stores no id. If the end mark is absent, reading runs on until the
// Reader throws.
void MenuLevel(Reader& r, std::vector<MenuNode>* out) {
  for (;;) {
    MenuNode m;
    m.flags = r.U16();
    if (!(m.flags & 0x10)) m.id = r.U16();
    m.text = r.Wide();
    if (m.flags & 0x10) MenuLevel(r, &m.children);
    out->push_back(m);
    if (m.flags & 0x80) return;
  }
}

}  // namespace

std::string Narrow(const std::u16string& s) {
  std::string out;
  // Characters below 0x100 keep their value as one byte. The em dash U+2014 becomes its
  // Windows-1252 byte 0x97, and others turn into '?'.
  for (char16_t c : s) out += c < 0x100 ? static_cast<char>(c) : (c == 0x2014 ? '\x97' : '?');
  return out;
}

// Returns a pointer into resources, valid while that vector is unchanged, or null. Numbers and
// string names are matched separately.
const rc::Resource* Compiled::Find(uint16_t type, uint16_t name) const {
  for (const rc::Resource& r : resources)
    if (r.type.isNumber && r.type.number == type && r.name.isNumber && r.name.number == name) return &r;
  return nullptr;
}

const rc::Resource* Compiled::Find(uint16_t type, const std::string& name) const {
  for (const rc::Resource& r : resources)
    if (r.type.isNumber && r.type.number == type && !r.name.isNumber && r.name.name == name) return &r;
  return nullptr;
}

Compiled CompileText(const std::string& text, const std::map<std::string, std::string>& files) {
  rc::Options o;
  // Serves includes and data files from the map by exact path, so a test needs no files on disk;
  // an absent path reports failure.
  o.readFile = [&files](const std::string& path, std::string* contents) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    *contents = it->second;
    return true;
  };
  Compiled c;
  c.ok = rc::Compile("main.rc", text, o, &c.resources, &c.error);
  return c;
}

Dlg DecodeDialog(const std::vector<uint8_t>& data) {
  Reader r(data);
  Dlg d;
  uint16_t first = r.U16(), second = r.U16();
  // The words 1 and 0xFFFF open an extended template. In a plain one the same four bytes are the
  // low and high halves of the style.
  d.ex = first == 1 && second == 0xFFFF;
  if (d.ex) {
    d.helpId = r.U32();
    d.exStyle = r.U32();
    d.style = r.U32();
  } else {
    d.style = first | (static_cast<uint32_t>(second) << 16);
    d.exStyle = r.U32();
  }
  uint16_t count = r.U16();
  d.x = static_cast<int16_t>(r.U16());
  d.y = static_cast<int16_t>(r.U16());
  d.cx = static_cast<int16_t>(r.U16());
  d.cy = static_cast<int16_t>(r.U16());
  d.menu = r.SzOrOrd();
  d.cls = r.SzOrOrd();
  d.caption = r.Wide();
  // Font fields exist only when DS_SETFONT is set, so a wrong style bit would misplace everything
  // read afterwards.
  if (d.style & 0x40) {
    d.pointSize = r.U16();
    if (d.ex) {
      d.weight = r.U16();
      d.italic = r.U8();
      d.charset = r.U8();
    }
    d.face = r.Wide();
  }
  for (uint16_t k = 0; k < count; ++k) {
    r.Align4();
    DlgItem it;
    // The two layouts store style and extended style in opposite order.
    if (d.ex) {
      it.helpId = r.U32();
      it.exStyle = r.U32();
      it.style = r.U32();
    } else {
      it.style = r.U32();
      it.exStyle = r.U32();
    }
    it.x = static_cast<int16_t>(r.U16());
    it.y = static_cast<int16_t>(r.U16());
    it.cx = static_cast<int16_t>(r.U16());
    it.cy = static_cast<int16_t>(r.U16());
    it.id = d.ex ? r.U32() : r.U16();
    it.cls = r.SzOrOrd();
    it.text = r.SzOrOrd();
    uint16_t extra = r.U16();
    for (uint16_t e = 0; e < extra; ++e) r.U8();
    d.items.push_back(it);
  }
  // Leftover bytes mean the item count or a field size is wrong, even if every control decoded.
  if (!r.AtEnd()) throw std::runtime_error("bytes after the last control");
  return d;
}

std::vector<MenuNode> DecodeMenu(const std::vector<uint8_t>& data) {
  Reader r(data);
  // The operands of || run left to right, so both header words are consumed before the items. An
  // extended menu starts with 1 and is rejected.
  if (r.U16() != 0 || r.U16() != 0) throw std::runtime_error("not a normal menu template");
  std::vector<MenuNode> items;
  MenuLevel(r, &items);
  if (!r.AtEnd()) throw std::runtime_error("bytes after the menu's last item");
  return items;
}

}  // namespace rctest
