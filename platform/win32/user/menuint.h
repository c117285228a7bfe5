// Private to the menu files: menu records, the menu handle table, and what
// menu.cpp (objects), menubar.cpp (drawing and tracking) and accel.cpp share.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/user/internal.h"
#include "platform/win32/user/menu.h"

namespace user {

struct MenuItem {
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_OWNERDRAW, MF_BITMAP, MF_GRAYED, MF_DISABLED, MF_CHECKED,
                   // MF_HILITE, MF_DEFAULT, MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  ULONG_PTR data = 0;  // owner-draw item data
};

struct Menu {
  HMENU handle = nullptr;
  bool popup = false;
  bool system = false;
  std::vector<MenuItem> items;
};

Menu* MenuFromHandle(HMENU h);
// Finds an item by command (searching popups too) or by position; `owner`
// answers the menu that holds it.
MenuItem* FindMenuItem(HMENU h, UINT item, UINT flags, Menu** owner = nullptr, int* index = nullptr);
// The popup of `menu` (searching nested popups) holding command `id`; NULL when none.
Menu* PopupHoldingCommand(Menu* menu, UINT id, int* indexInParent, Menu** parent);


}  // namespace user
