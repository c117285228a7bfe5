// Accelerator tables: tables from ACCEL arrays and from RT_ACCELERATOR
// resources (8-byte entries: flags, key, command, padding; 0x80 marks the
// last), and TranslateAccelerator.
#include <vector>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/menuint.h"

namespace user {
namespace {

// A handle is this tag in the top five bits, an 11-bit generation below it and the slot index in
// the low 16 bits. Slot 1 in generation 1 is 0x30010001.
constexpr uintptr_t kAccelTag = 0x30000000u;
constexpr size_t kMaxEntries = 32768;

// A slot outlives its table: destroying clears live and the entries but keeps the raised
// generation, so handles from the slot's earlier use no longer match.
struct Table {
  std::vector<ACCEL> entries;
  unsigned generation = 1;
  bool live = false;
};
std::vector<Table>& Tables() {
  // Starts with slot 0 already there and never live, so index 0 can mean no table.
  static std::vector<Table> t(1);
  return t;
}

// Gives null for a wrong tag, an unknown slot, a destroyed table or an old generation. The pointer
// leads into the vector, so a NewTable call that grows it makes the pointer stale.
Table* FromAccel(HACCEL h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if ((v & 0xF8000000u) != kAccelTag || (v >> 32) != 0) return nullptr;
  unsigned index = v & 0xFFFF, gen = (v >> 16) & 0x7FF;
  auto& t = Tables();
  if (index == 0 || index >= t.size() || !t[index].live || (t[index].generation & 0x7FF) != gen) return nullptr;
  return &t[index];
}

// Takes over the entries, reusing the first dead slot before adding one. Null when the slots are
// used up, since an index has to fit in 16 bits.
HACCEL NewTable(std::vector<ACCEL> entries) {
  auto& t = Tables();
  unsigned index = 0;
  for (unsigned i = 1; i < t.size(); ++i)
    if (!t[i].live) {
      index = i;
      break;
    }
  if (!index) {
    if (t.size() >= 0xFFFF) return nullptr;
    t.emplace_back();
    index = static_cast<unsigned>(t.size() - 1);
  }
  t[index].entries = std::move(entries);
  t[index].live = true;
  return reinterpret_cast<HACCEL>(kAccelTag | (static_cast<uintptr_t>(t[index].generation & 0x7FF) << 16) | index);
}

// The high bit of the key state says the key is down; the low bit is the toggle state and is
// ignored.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace
}  // namespace user

using namespace user;

HACCEL CreateAcceleratorTableA(LPACCEL a, int n) {
  // An oversized array is refused here, whereas LoadAcceleratorsA stops reading at the same limit
  // and keeps what it has.
  if (!a || n <= 0 || static_cast<size_t>(n) > kMaxEntries) return nullptr;
  return NewTable(std::vector<ACCEL>(a, a + n));
}

HACCEL LoadAcceleratorsA(HINSTANCE inst, LPCSTR name) {
  HRSRC r = FindResourceA(inst, name, RT_ACCELERATOR);
  if (!r) return nullptr;
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(inst, r)));
  DWORD size = SizeofResource(inst, r);
  if (!p) return nullptr;
  std::vector<ACCEL> entries;
  // Whole entries only: a 20-byte resource gives the entries at 0 and 8, and its last 4 bytes are
  // ignored. This also ends a table that lacks the end mark.
  for (DWORD off = 0; off + 8 <= size && entries.size() < kMaxEntries; off += 8) {
    ACCEL a;
    // Put together byte by byte, low byte first, so neither alignment nor the host's byte order
    // matters.
    WORD flags = static_cast<WORD>(p[off] | (p[off + 1] << 8));
    a.fVirt = static_cast<BYTE>(flags & 0x7F);
    a.key = static_cast<WORD>(p[off + 2] | (p[off + 3] << 8));
    a.cmd = static_cast<WORD>(p[off + 4] | (p[off + 5] << 8));
    entries.push_back(a);
    // Tested after the push, because the marked entry belongs to the table.
    if (flags & 0x80) break;
  }
  if (entries.empty()) return nullptr;
  return NewTable(std::move(entries));
}

BOOL DestroyAcceleratorTable(HACCEL h) {
  Table* t = FromAccel(h);
  if (!t) return FALSE;
  t->live = false;
  t->entries.clear();
  // Makes every handle given out for this table stale. 0x7FF wraps to 0, which is then skipped in
  // favour of 1.
  t->generation = (t->generation + 1) & 0x7FF;
  if (!t->generation) t->generation = 1;
  return TRUE;
}

int CopyAcceleratorTableA(HACCEL h, LPACCEL dst, int n) {
  Table* t = FromAccel(h);
  if (!t) return 0;
  int count = static_cast<int>(t->entries.size());
  // With no destination the call answers how many entries there are, so the caller can size its
  // buffer.
  if (!dst) return count;
  int k = std::min(count, n);
  for (int i = 0; i < k; ++i) dst[i] = t->entries[static_cast<size_t>(i)];
  return k;
}

// Returns 1 when the message was used up, which includes a shortcut whose menu item is disabled;
// the caller then should not dispatch it.
int TranslateAcceleratorA(HWND hwnd, HACCEL h, LPMSG msg) {
  Table* t = FromAccel(h);
  Wnd* w = FromHandleQuiet(hwnd);
  if (!t || !w || !msg) return 0;
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  BYTE mods = static_cast<BYTE>((Held(VK_SHIFT) ? FSHIFT : 0) | (Held(VK_CONTROL) ? FCONTROL : 0) |
                                (Held(VK_MENU) ? FALT : 0));
  const ACCEL* hit = nullptr;
  for (const ACCEL& a : t->entries) {
    if (keyDown && (a.fVirt & FVIRTKEY)) {
      // The modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is held as
      // well. The first matching entry wins.
      if (a.key == msg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) {
        hit = &a;
        break;
      }
    } else if (charMsg && !(a.fVirt & FVIRTKEY)) {
      // Character entries: Alt must match (WM_SYSCHAR); Shift and Ctrl are in the character.
      bool alt = msg->message == WM_SYSCHAR;
      if (a.key == (msg->wParam & 0xFF) && ((a.fVirt & FALT) != 0) == alt) {
        hit = &a;
        break;
      }
    }
  }
  if (!hit) return 0;
  // Copied out before any message is sent: a handler may destroy this table or create another, and
  // hit points into its entries.
  UINT cmd = hit->cmd;
  // When the command is an item of the window's menu, the menu is told first
  // (as if it were about to open), and a disabled or grayed item sends nothing.
  HMENU menu = (w->style & WS_CHILD) ? nullptr : w->menu;
  if (menu && MenuFromHandle(menu) && FindMenuItem(menu, cmd, MF_BYCOMMAND)) {
    // With the window minimized or the mouse captured, the menu messages are left out, but the
    // item's state is still checked below.
    if (!(w->style & WS_MINIMIZE) && !GetCapture()) {
      SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
      int index = 0;
      Menu* parent = nullptr;
      if (Menu* popup = PopupHoldingCommand(MenuFromHandle(menu), cmd, &index, &parent))
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->handle), MAKELPARAM(index, 0));
    }
    // Looked up again because the handlers of the two messages above may have changed the menu or
    // the item's state.
    MenuItem* it = FindMenuItem(menu, cmd, MF_BYCOMMAND);
    if (it && (it->flags & (MF_GRAYED | MF_DISABLED))) return 1;
  }
  // The 1 in the high word tells the window that the command came from an accelerator; a menu
  // choice has 0 there.
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
  return 1;
}
