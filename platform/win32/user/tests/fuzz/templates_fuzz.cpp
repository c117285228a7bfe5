// Fuzz target: the dialog-template and menu-template readers, and menus
// built from what the menu reader accepts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/user/templates.h"
#include "platform/win32/user/user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  user::DialogTemplate t;
  if (user::ReadDialogTemplate(data, size, &t)) {
    size_t n = 0;
    for (const auto& it : t.items) n += it.cls.text.size() + it.title.text.size() + it.extra.size();
    (void)n;
  }
  std::vector<user::MenuTemplateItem> items;
  if (user::ReadMenuTemplate(data, size, &items)) {
    // LoadMenuIndirect reads without a size: give it a copy with room after it.
    std::vector<uint8_t> copy(data, data + size);
    copy.resize(size + 64, 0);
    HMENU m = LoadMenuIndirectA(copy.data());
    if (m) DestroyMenu(m);
  }
  return 0;
}
