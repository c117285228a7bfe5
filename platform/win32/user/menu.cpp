// Menu objects: the handle table, creating and destroying menus, adding,
// changing and removing items, their states, menus read from templates, and
// the window's menu and system menu.
#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/menuint.h"
#include "platform/win32/user/templates.h"

namespace user {
namespace {

// A menu handle packs three parts: this tag in the top five bits, the slot's generation in bits 16
// to 26, and the slot index in the low 16 bits. Slot 3 at generation 1 gives 0x28010003. NewMenu
// builds this layout, and MenuFromHandle and DestroyMenu take it apart, so all three must change
// together.
constexpr uintptr_t kMenuTag = 0x28000000u;
// The limit counts the unused slot 0, so the highest index handed out is 0xFFFE and always fits
// the handle's low 16 bits.
constexpr unsigned kMaxMenus = 0xFFFF;

// A slot outlives the menus it holds: a null menu marks it free, and the generation tells its
// successive menus apart.
struct MenuSlot {
  Menu* menu = nullptr;
  unsigned generation = 1;
};
// The table starts with one slot that is never filled. Index 0 can therefore mean "none free" in
// NewMenu and be refused by MenuFromHandle.
std::vector<MenuSlot>& MenuSlots() {
  static std::vector<MenuSlot> slots(1);
  return slots;
}

// Takes the lowest free slot before growing the table, and answers NULL when the table is full.
// The table owns the new Menu until DestroyMenu deletes it.
HMENU NewMenu(bool popup) {
  auto& slots = MenuSlots();
  unsigned index = 0;
  for (unsigned i = 1; i < slots.size(); ++i)
    if (!slots[i].menu) {
      index = i;
      break;
    }
  if (!index) {
    if (slots.size() >= kMaxMenus) return nullptr;
    slots.emplace_back();
    index = static_cast<unsigned>(slots.size() - 1);
  }
  Menu* m = new Menu;
  m->popup = popup;
  slots[index].menu = m;
  m->handle = reinterpret_cast<HMENU>(kMenuTag | (static_cast<uintptr_t>(slots[index].generation & 0x7FF) << 16) |
                                      index);
  return m->handle;
}

// Only a popup can be refused: its id must be the handle of a live menu. The functions that add or
// change items call this before MakeItem, so a bad handle leaves the menu's items as they were.
bool ValidItem(UINT flags, UINT_PTR id, LPCSTR text) {
  if ((flags & MF_POPUP) && !MenuFromHandle(reinterpret_cast<HMENU>(id))) return false;
  return true;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR text) {
  MenuItem it;
  // Only bits that describe the item are stored. Bits that say how to find a position, such as
  // MF_BYPOSITION, are dropped here.
  it.flags = flags & (MF_SEPARATOR | MF_POPUP | MF_OWNERDRAW | MF_BITMAP | MF_GRAYED | MF_DISABLED | MF_CHECKED |
                      MF_HILITE | MF_DEFAULT | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP);
  if (flags & MF_POPUP) {
    it.sub = reinterpret_cast<HMENU>(id);
    // Attaching a menu makes it a popup, even one that came from CreateMenu.
    if (Menu* s = MenuFromHandle(it.sub)) s->popup = true;
  } else {
    it.id = static_cast<UINT>(id);
  }
  // For an owner-drawn item the text argument is the program's own value, kept as a number and
  // never read as a string.
  if (flags & MF_OWNERDRAW)
    it.data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && text)
    it.text = text;
  // A plain item with a null text becomes a separator, while an empty but non-null string stays an
  // ordinary item.
  if (!(flags & (MF_SEPARATOR | MF_POPUP | MF_OWNERDRAW | MF_BITMAP)) && !text) it.flags |= MF_SEPARATOR;
  return it;
}

// Makes real menus from the parsed template, depth first. A popup's children are built before the
// popup is appended, because AppendMenuA accepts only a handle that is already live.
HMENU Build(const std::vector<MenuTemplateItem>& items, bool popup) {
  HMENU h = popup ? CreatePopupMenu() : CreateMenu();
  for (const auto& t : items) {
    if (t.flags & MF_POPUP) {
      HMENU sub = Build(t.children, true);
      AppendMenuA(h, MF_POPUP | (t.flags & (MF_GRAYED | MF_DISABLED | MF_HELP | MF_MENUBREAK | MF_MENUBARBREAK)),
                  reinterpret_cast<UINT_PTR>(sub), t.text.c_str());
    } else if (t.id == 0 && t.text.empty()) {
      AppendMenuA(h, MF_SEPARATOR | (t.flags & (MF_MENUBREAK | MF_MENUBARBREAK)), 0, nullptr);
    } else {
      AppendMenuA(h,
                  MF_STRING | (t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HELP | MF_MENUBREAK |
                                          MF_MENUBARBREAK | MF_DEFAULT)),
                  t.id, t.text.c_str());
    }
  }
  return h;
}

// Which window bar each menu is, for redrawing; system menus per window.
std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> m;
  return m;
}

}  // namespace

// Answers the menu only when the tag, index and generation all match a filled slot. After the menu
// 0x28010003 is destroyed, the next one in that slot is 0x28020003, so the old handle finds
// nothing. The Menu is a separate heap object, so growth of the table does not move it.
Menu* MenuFromHandle(HMENU h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if ((v & 0xF8000000u) != kMenuTag || (v >> 32) != 0) return nullptr;
  unsigned index = v & 0xFFFF, gen = (v >> 16) & 0x7FF;
  auto& slots = MenuSlots();
  if (index == 0 || index >= slots.size() || !slots[index].menu) return nullptr;
  if ((slots[index].generation & 0x7FF) != gen) return nullptr;
  return slots[index].menu;
}

// By position, only this menu is looked at. By command, its own items come first, then its popups
// in depth, so a direct item wins over a nested one with the same id. The owner and index
// therefore may describe a nested menu, not h. The returned pointer points into the owner's item
// vector and must not be used after an insert or erase there.
MenuItem* FindMenuItem(HMENU h, UINT item, UINT flags, Menu** owner, int* index) {
  Menu* m = MenuFromHandle(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = static_cast<int>(item);
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    // Popups and separators are skipped, or a search for command 0 could stop at a separator whose
    // id is 0.
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) {
      if (owner) *owner = m;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.flags & MF_POPUP) {
      if (MenuItem* found = FindMenuItem(it.sub, item, flags, owner, index)) return found;
    }
  }
  // A popup may also be named by its handle (as ModifyMenu's callers do).
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if ((it.flags & MF_POPUP) && reinterpret_cast<UINT_PTR>(it.sub) == item) {
      if (owner) *owner = m;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  return nullptr;
}

// Finds the popup that directly holds a command. The index and parent describe that popup's place
// in its immediate parent, which may itself be nested. A command lying directly in `menu` is not
// reported, and the outputs stay untouched when NULL is returned.
Menu* PopupHoldingCommand(Menu* menu, UINT id, int* indexInParent, Menu** parent) {
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& it = menu->items[i];
    if (!(it.flags & MF_POPUP)) continue;
    Menu* sub = MenuFromHandle(it.sub);
    if (!sub) continue;
    for (const MenuItem& s : sub->items)
      if (!(s.flags & (MF_POPUP | MF_SEPARATOR)) && s.id == id) {
        if (indexInParent) *indexInParent = static_cast<int>(i);
        if (parent) *parent = menu;
        return sub;
      }
    if (Menu* deeper = PopupHoldingCommand(sub, id, indexInParent, parent)) return deeper;
  }
  return nullptr;
}

}  // namespace user

using namespace user;

HMENU CreateMenu(void) { return NewMenu(false); }
HMENU CreatePopupMenu(void) { return NewMenu(true); }
BOOL IsMenu(HMENU h) { return MenuFromHandle(h) != nullptr; }

BOOL DestroyMenu(HMENU h) {
  Menu* m = MenuFromHandle(h);
  if (!m) return FALSE;
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  auto& slot = MenuSlots()[v & 0xFFFF];
  // The slot is emptied and its generation moved on before the popups are destroyed. The handle is
  // already stale during the recursion, so a popup that leads back to this menu, or is listed
  // twice, is not deleted a second time.
  slot.menu = nullptr;
  slot.generation = (slot.generation + 1) & 0x7FF;
  // Generations run from 1 to 0x7FF: after 0x7FF the mask gives 0, which is skipped.
  if (!slot.generation) slot.generation = 1;
  for (MenuItem& it : m->items)
    if (it.flags & MF_POPUP) DestroyMenu(it.sub);
  delete m;
  return TRUE;
}

HMENU LoadMenuIndirectA(const void* tmpl) {
  if (!tmpl) return nullptr;
  // No size comes with the call: the reader stops at the template's own end.
  std::vector<MenuTemplateItem> items;
  if (!ReadMenuTemplate(static_cast<const BYTE*>(tmpl), 1u << 20, &items)) return nullptr;
  return Build(items, false);
}

// Each call reads the resource again and builds a separate tree, so two loads of one name share no
// items. The outermost menu is made as a bar, not a popup.
HMENU LoadMenuA(HINSTANCE inst, LPCSTR name) {
  HRSRC r = FindResourceA(inst, name, RT_MENU);
  if (!r) return nullptr;
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(inst, r)));
  DWORD n = SizeofResource(inst, r);
  std::vector<MenuTemplateItem> items;
  if (!p || !ReadMenuTemplate(p, n, &items)) return nullptr;
  return Build(items, false);
}

BOOL InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = MenuFromHandle(h);
  if (!m || !ValidItem(flags, id, text)) return FALSE;
  MenuItem it = MakeItem(flags, id, text);
  if (flags & MF_BYPOSITION) {
    // A position at or past the end appends.
    if (pos >= m->items.size())
      m->items.push_back(it);
    else
      m->items.insert(m->items.begin() + pos, it);
    return TRUE;
  }
  // Without MF_BYPOSITION, a position of -1 also appends, and is not searched for as a command.
  if (pos == 0xFFFFFFFFu) {
    m->items.push_back(it);
    return TRUE;
  }
  // The new item goes before the named command, in whichever menu holds it. If a popup of h holds
  // 100 and 101, inserting at 101 puts the item between them in that popup, not in h.
  Menu* owner = nullptr;
  int index = 0;
  if (!FindMenuItem(h, pos, MF_BYCOMMAND, &owner, &index)) return FALSE;
  owner->items.insert(owner->items.begin() + index, it);
  return TRUE;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = MenuFromHandle(h);
  if (!m || !ValidItem(flags, id, text)) return FALSE;
  m->items.push_back(MakeItem(flags, id, text));
  return TRUE;
}

// The whole item is replaced, state included: a check mark is lost unless the new flags carry
// MF_CHECKED.
BOOL ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  MenuItem* it = FindMenuItem(h, pos, flags);
  if (!it || !ValidItem(flags, id, text)) return FALSE;
  // The old popup's handle has to be saved before the assignment below overwrites it.
  HMENU oldSub = (it->flags & MF_POPUP) ? it->sub : nullptr;
  *it = MakeItem(flags, id, text);
  // The comparison keeps a popup alive when the caller passes the same one again, for instance to
  // change only its text.
  if (oldSub && oldSub != it->sub) DestroyMenu(oldSub);  // as the original: the replaced popup goes
  return TRUE;
}

static BOOL RemoveItem(HMENU h, UINT pos, UINT flags, bool destroy) {
  Menu* owner = nullptr;
  int index = 0;
  MenuItem* it = FindMenuItem(h, pos, flags, &owner, &index);
  if (!it) return FALSE;
  // The handle is copied first, because the erase leaves `it` pointing at another item or past the
  // end.
  HMENU sub = (it->flags & MF_POPUP) ? it->sub : nullptr;
  owner->items.erase(owner->items.begin() + index);
  if (destroy && sub) DestroyMenu(sub);
  return TRUE;
}
BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) { return RemoveItem(h, pos, flags, true); }
// The removed popup stays alive, and the caller has to attach it elsewhere or destroy it.
BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) { return RemoveItem(h, pos, flags, false); }

int GetMenuStringA(HMENU h, UINT item, LPSTR buf, int cch, UINT flags) {
  MenuItem* it = FindMenuItem(h, item, flags);
  if (!it) return 0;
  int n = static_cast<int>(it->text.size());
  // Without a buffer the answer is the full length, not counting the terminator. With one it is
  // the number of characters copied: "&Restore" into a buffer of 5 gives "&Res" and 4.
  if (!buf || cch <= 0) return n;
  n = std::min(n, cch - 1);
  std::memcpy(buf, it->text.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

int GetMenuItemCount(HMENU h) {
  Menu* m = MenuFromHandle(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// Popups have no command id, so they answer the same 0xFFFFFFFF as a bad menu or position.
UINT GetMenuItemID(HMENU h, int pos) {
  Menu* m = MenuFromHandle(h);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return 0xFFFFFFFFu;
  const MenuItem& it = m->items[static_cast<size_t>(pos)];
  return (it.flags & MF_POPUP) ? 0xFFFFFFFFu : it.id;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
  MenuItem* it = FindMenuItem(h, item, flags);
  if (!it) return 0xFFFFFFFFu;
  UINT state = it->flags & ~static_cast<UINT>(MF_POPUP);
  if (it->flags & MF_POPUP) {
    Menu* sub = MenuFromHandle(it->sub);
    // For a popup the high byte carries its item count, so the flags above the low byte are cut
    // off first. An enabled popup with three items gives 0x310. A popup whose menu has since been
    // destroyed counts as 0 items.
    state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

HMENU GetSubMenu(HMENU h, int pos) {
  Menu* m = MenuFromHandle(h);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return nullptr;
  const MenuItem& it = m->items[static_cast<size_t>(pos)];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

DWORD EnableMenuItem(HMENU h, UINT item, UINT how) {
  MenuItem* it = FindMenuItem(h, item, how & MF_BYPOSITION);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->flags & (MF_GRAYED | MF_DISABLED);
  // MF_ENABLED is zero, so passing it simply clears both bits. The previous bits are returned, and
  // -1 is kept for an item not found.
  it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (how & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT how) {
  MenuItem* it = FindMenuItem(h, item, how & MF_BYPOSITION);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (how & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
  Menu* m = MenuFromHandle(h);
  if (!m) return FALSE;
  bool found = false;
  if (flags & MF_BYPOSITION) {
    // The size test also ends the loop when `last` lies far beyond the final item.
    for (UINT i = first; i <= last && i < m->items.size(); ++i) {
      MenuItem& it = m->items[i];
      it.flags = (it.flags & ~static_cast<UINT>(MF_CHECKED)) | (i == check ? MF_CHECKED : 0);
      found |= i == check;
    }
    return found;
  }
  // By command, the group lies in the menu that holds `check`, which may be a popup of h. Only
  // that menu's items with ids from first to last change; with 10 to 12 and check 11, items 10 and
  // 12 lose their marks.
  Menu* owner = nullptr;
  if (!FindMenuItem(h, check, MF_BYCOMMAND, &owner)) return FALSE;
  for (MenuItem& it : owner->items) {
    if (it.flags & (MF_POPUP | MF_SEPARATOR) || it.id < first || it.id > last) continue;
    it.flags = (it.flags & ~static_cast<UINT>(MF_CHECKED)) | (it.id == check ? MF_CHECKED : 0);
  }
  return TRUE;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU h, UINT item, UINT how) {
  MenuItem* it = FindMenuItem(h, item, how & MF_BYPOSITION);
  if (!it) return FALSE;
  it->flags = (it->flags & ~static_cast<UINT>(MF_HILITE)) | (how & MF_HILITE);
  DrawMenuBar(hwnd);
  return TRUE;
}

// Looks at this menu's own items only and answers the first one marked as default.
UINT GetMenuDefaultItem(HMENU h, UINT byPos, UINT) {
  Menu* m = MenuFromHandle(h);
  if (!m) return 0xFFFFFFFFu;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_DEFAULT) return byPos ? static_cast<UINT>(i) : m->items[i].id;
  return 0xFFFFFFFFu;
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPos) {
  Menu* m = MenuFromHandle(h);
  if (!m) return FALSE;
  // The old default is cleared before the search, so it is gone even when the new item is not
  // found. An item of -1 stops after this step and leaves no default.
  for (MenuItem& it : m->items) it.flags &= ~static_cast<UINT>(MF_DEFAULT);
  if (item == 0xFFFFFFFFu) return TRUE;
  MenuItem* it = FindMenuItem(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  it->flags |= MF_DEFAULT;
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w || (w->style & WS_CHILD)) return nullptr;
  return w->menu;
}

BOOL SetMenu(HWND hwnd, HMENU h) {
  Wnd* w = FromHandle(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  if (h && !MenuFromHandle(h)) return FALSE;
  w->menu = h;
  // The window keeps its place and size, but SWP_FRAMECHANGED has the client area worked out
  // again, since gaining or losing a bar changes it. The previous menu is not destroyed and
  // remains the caller's.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w || (w->style & WS_CHILD) || !w->menu) return FALSE;
  // A hidden window still answers TRUE, only without drawing.
  if (IsVisibleChain(w)) DrawNonClient(w, nullptr);
  return TRUE;
}

// The menu is made on the first request and kept per window, so changes the program makes to it
// last. With `revert` that copy is destroyed and NULL returned; the next plain call builds the
// standard one again.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  auto& map = SystemMenus();
  auto found = map.find(hwnd);
  if (revert) {
    if (found != map.end()) {
      DestroyMenu(found->second);
      map.erase(found);
    }
    return nullptr;
  }
  // The program may have destroyed the menu through its handle, so the kept one is checked. A
  // stale entry is replaced by the assignment at the end.
  if (found != map.end() && IsMenu(found->second)) return found->second;
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
  if (Menu* menu = MenuFromHandle(m)) menu->system = true;
  map[hwnd] = m;
  return m;
}

namespace user {
// Drops only the system menu kept for the window, which would otherwise stay in the map after it.
// The menu set by SetMenu is not touched here.
void ForgetWindowMenus(Wnd* w) {
  auto& map = SystemMenus();
  auto found = map.find(w->hwnd);
  if (found != map.end()) {
    DestroyMenu(found->second);
    map.erase(found);
  }
}
}  // namespace user
