// Test helpers: compile a script from memory (with in-memory include and
// resource files) and decode the standard layouts back into plain structs,
// so tests compare what a loader would read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/rc/RcCompiler.h"

namespace rctest {

struct Compiled {
  bool ok = false;
  rc::Error error;
  std::vector<rc::Resource> resources;
  const rc::Resource* Find(uint16_t type, uint16_t name) const;
  const rc::Resource* Find(uint16_t type, const std::string& name) const;
};

// Compiles "main.rc" with the given text; files maps further names
// ("res/x.bmp", "resource.h") to their contents.
Compiled CompileText(const std::string& text, const std::map<std::string, std::string>& files = {});

struct DlgItem {
  uint32_t style = 0, exStyle = 0, helpId = 0, id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string cls;   // "#128" for an atom
  std::string text;  // "#n" for an ordinal
};

struct Dlg {
  bool ex = false;
  uint32_t style = 0, exStyle = 0, helpId = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string menu, cls, caption, face;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 0;
  std::vector<DlgItem> items;
};

// Decodes a DLGTEMPLATE or DLGTEMPLATEEX; throws std::runtime_error when the
// bytes run short or the item count does not match the bytes.
Dlg DecodeDialog(const std::vector<uint8_t>& data);

struct MenuNode {
  uint32_t flags = 0;  // MF_ bits as stored (MF_END included)
  uint32_t id = 0;
  std::string text;
  std::vector<MenuNode> children;
};
std::vector<MenuNode> DecodeMenu(const std::vector<uint8_t>& data);

// Windows-1252 text of a UTF-16 string.
std::string Narrow(const std::u16string& s);

}  // namespace rctest
