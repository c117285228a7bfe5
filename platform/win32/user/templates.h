// Not Win32: the readers of the dialog and menu templates (the documented
// binary layouts of resources/README.md), bounded by the bytes available so
// that a damaged template fails cleanly. The dialog manager and LoadMenu use
// them; the fuzz target drives them directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace user {

// A name or ordinal field: 0 (absent), 0xFFFF + WORD, or text.
struct TemplateName {
  bool present = false;
  WORD ordinal = 0;  // when the field is an ordinal
  std::string text;  // Windows-1252
  bool isOrdinal() const { return present && text.empty() && ordinal != 0; }
};

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  TemplateName cls;
  TemplateName title;
  std::vector<BYTE> extra;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName cls;
  std::string caption;
  WORD pointSize = 0;  // DS_SETFONT only
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::string face;
  std::vector<DialogItemTemplate> items;
};

// Answers false for a template that runs past `size` or is malformed.
bool ReadDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out);

struct MenuTemplateItem {
  UINT flags = 0;  // MF_ bits as stored (MF_POPUP, MF_GRAYED, MF_CHECKED, ...)
  UINT type = 0;   // extended templates: MFT_ bits
  UINT state = 0;  // extended templates: MFS_ bits
  UINT id = 0;
  std::string text;
  std::vector<MenuTemplateItem> children;  // popups
};

// Both the normal and the extended layout; false when malformed. Nesting is
// limited so that a hostile template cannot exhaust the stack.
bool ReadMenuTemplate(const BYTE* data, size_t size, std::vector<MenuTemplateItem>* out);

}  // namespace user
