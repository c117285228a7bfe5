// The window handle table. A handle is (tag | generation << 16 | slot): a
// small positive number that survives a trip through a decimal string, and a
// handle whose slot was reused (or that was never a window) is refused.
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {

constexpr uintptr_t kTag = 0x40000000u;  // keeps window handles apart from other handle kinds
constexpr unsigned kMaxSlots = 0xFFFF;

struct Slot {
  Wnd* wnd = nullptr;
  unsigned generation = 1;
};

std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);  // slot 0 is never used
  return slots;
}
std::vector<unsigned>& FreeSlots() {
  static std::vector<unsigned> free;
  return free;
}

}  // namespace

HWND AllocHandle(Wnd* w) {
  auto& slots = Slots();
  unsigned index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    if (slots.size() >= kMaxSlots) return nullptr;
    slots.emplace_back();
    index = static_cast<unsigned>(slots.size() - 1);
  }
  slots[index].wnd = w;
  uintptr_t value = kTag | (static_cast<uintptr_t>(slots[index].generation & 0x3FFF) << 16) | index;
  w->hwnd = reinterpret_cast<HWND>(value);
  return w->hwnd;
}

void ReleaseHandle(Wnd* w) {
  auto& slots = Slots();
  uintptr_t value = reinterpret_cast<uintptr_t>(w->hwnd);
  unsigned index = value & 0xFFFF;
  if (index == 0 || index >= slots.size() || slots[index].wnd != w) return;
  slots[index].wnd = nullptr;
  slots[index].generation = (slots[index].generation + 1) & 0x3FFF;
  if (slots[index].generation == 0) slots[index].generation = 1;
  FreeSlots().push_back(index);
  w->dead = true;
}

Wnd* FromHandleQuiet(HWND hwnd) {
  uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
  if ((value & ~static_cast<uintptr_t>(0x3FFFFFFF)) != kTag) return nullptr;
  unsigned index = value & 0xFFFF;
  unsigned generation = (value >> 16) & 0x3FFF;
  auto& slots = Slots();
  if (index == 0 || index >= slots.size()) return nullptr;
  Wnd* w = slots[index].wnd;
  if (!w || slots[index].generation != generation || w->dead) return nullptr;
  return w;
}

Wnd* FromHandle(HWND hwnd) {
  Wnd* w = FromHandleQuiet(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

void ForEachWindow(void (*fn)(Wnd*, void*), void* ctx) {
  // Collect first: the callback may create or destroy windows.
  std::vector<HWND> all;
  for (auto& s : Slots())
    if (s.wnd && !s.wnd->dead) all.push_back(s.wnd->hwnd);
  for (HWND h : all)
    if (Wnd* w = FromHandleQuiet(h)) fn(w, ctx);
}

WndRef::WndRef(Wnd* wnd) : w(wnd) {
  if (w) ++w->refs;
}
WndRef::~WndRef() {
  if (w && --w->refs == 0 && w->dead) delete w;
}

}  // namespace user
