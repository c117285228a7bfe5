// Builds dialog templates in memory (the documented DLGTEMPLATE layout) for
// the dialog tests.
#pragma once

#include <cstring>
#include <vector>

#include "platform/win32/windows.h"

namespace test {

class DialogTemplateBuilder {
 public:
  DialogTemplateBuilder(DWORD style, const char* caption, short x, short y, short cx, short cy,
                        const char* face = "MS Sans Serif", WORD points = 8) {
    // The flag and the font fields must go together: a reader looks for the point size and face
    // name only when DS_SETFONT is set.
    if (face) style |= DS_SETFONT;
    Dword(style);
    Dword(0);
    // Remembers where the item count lies (byte 8), so that Item can patch it later.
    countAt_ = bytes_.size();
    Word(0);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(caption);
    if (face) {
      Word(points);
      Text(face);
    }
  }
  // cls: a class name, or NULL with `atom` (0x80 Button ... 0x85 ComboBox).
  DialogTemplateBuilder& Item(DWORD style, short x, short y, short cx, short cy, WORD id, const char* cls,
                              const char* text, WORD atom = 0) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    // Item headers start on a 4-byte boundary counted from the template's start, hence the padding
    // just above.
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(id);
    if (cls) {
      Text(cls);
    } else {
      // 0xFFFF in place of a name says that a class atom follows.
      Word(0xFFFF);
      Word(atom);
    }
    Text(text);
    Word(0);
    ++count_;
    // Patched after each item, low byte first, so the template is complete at any point: ten items
    // give 0A 00.
    bytes_[countAt_] = static_cast<BYTE>(count_ & 0xFF);
    bytes_[countAt_ + 1] = static_cast<BYTE>(count_ >> 8);
    return *this;
  }
  // Copies the bytes into DWORD storage for alignment. The pointer lasts until the next get() or
  // the builder's end, and items added later are not in it.
  const DLGTEMPLATE* get() {
    aligned_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(aligned_.data());
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  void Word(WORD w) {
    bytes_.push_back(static_cast<BYTE>(w & 0xFF));
    bytes_.push_back(static_cast<BYTE>(w >> 8));
  }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  void Text(const char* s) {
    // The cast to BYTE stops characters above 0x7F from being sign-extended. A null string is
    // written as an empty one.
    for (; s && *s; ++s) Word(static_cast<BYTE>(*s));
    Word(0);
  }
  std::vector<BYTE> bytes_;
  std::vector<DWORD> aligned_;
  size_t countAt_ = 0;
  WORD count_ = 0;
};

}  // namespace test
