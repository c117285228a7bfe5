// Window classes and the atom table shared by class names, registered window
// messages and registered clipboard formats (a name registered by any of the
// three answers the same number, as on the original platform). There is one
// program, so classes are found by name alone whatever instance is given.
#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {

// The key form for names without regard to case. Bytes go through unsigned char because characters
// from 0x80 up would otherwise be negative. Null gives an empty string.
std::string UpperName(LPCSTR s) {
  std::string r = s ? s : "";
  for (auto& c : r) c = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(c)));
  return r;
}

namespace {

std::map<std::string, ATOM>& AtomsByName() {
  static std::map<std::string, ATOM> m;
  return m;
}
// Keeps the spelling that was registered first; AtomsByName holds the upper-case key.
std::map<ATOM, std::string>& NamesByAtom() {
  static std::map<ATOM, std::string> m;
  return m;
}

// Classes are shared pointers so that one taken out of this list stays alive while something still
// holds it.
std::vector<std::shared_ptr<WndClass>>& Classes() {
  static std::vector<std::shared_ptr<WndClass>> c;
  return c;
}

}  // namespace

// Answers the existing number for a name known in any case, else the next one from 0xC000: the
// third name gets 0xC002. Names are not removed here, which is why the map's size can serve as the
// next number. 0 means no name or a full table.
ATOM AddAtomName(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key = UpperName(name);
  auto it = AtomsByName().find(key);
  if (it != AtomsByName().end()) return it->second;
  // The last number given is 0xFFFE; this bound keeps the sum inside 16 bits.
  if (AtomsByName().size() >= 0x3FFF) return 0;
  ATOM atom = static_cast<ATOM>(0xC000 + AtomsByName().size());
  AtomsByName()[key] = atom;
  NamesByAtom()[atom] = name;
  return atom;
}

std::string AtomName(ATOM atom) {
  auto it = NamesByAtom().find(atom);
  return it == NamesByAtom().end() ? std::string() : it->second;
}

// Takes a name or an atom dressed as a pointer. Null is turned away first because it would pass
// IS_INTRESOURCE as atom 0.
std::shared_ptr<WndClass> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto& c : Classes())
      if (c->atom == atom) return c;
    return nullptr;
  }
  std::string key = UpperName(name);
  for (auto& c : Classes())
    if (UpperName(c->name.c_str()) == key) return c;
  return nullptr;
}

}  // namespace user

using namespace user;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The order of the tests matters: a null or numeric name must be caught before the name's first
  // character is read.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->atom = AddAtomName(wc->lpszClassName);
  // With the atom table full the class is dropped before it reaches the list.
  if (!c->atom) return 0;
  // The names are copied into strings, so the caller's buffers need not outlive the call.
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbClsExtra = wc->cbClsExtra;
  c->cbWndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A numeric menu name is kept as the pointer it came as, a textual one is copied.
  // GetClassInfoExA prefers menuId, so just one of the two is set.
  if (wc->lpszMenuName) {
    if (IS_INTRESOURCE(wc->lpszMenuName))
      c->menuId = wc->lpszMenuName;
    else
      c->menuName = wc->lpszMenuName;
  }
  // The class's extra bytes start at zero; ClassLong and GetClassWord read them by byte offset.
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  Classes().push_back(c);
  return c->atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zero initialization leaves the small icon null, the one handle the older struct cannot supply.
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

// Refused while the class still counts windows. The name's atom stays in the table, so registering
// the same name again gives the same number.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  auto c = FindClass(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& all = Classes();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == c) {
      all.erase(all.begin() + static_cast<long>(i));
      break;
    }
  return TRUE;
}

// The two names handed back point into the class's own strings, so they hold only as long as the
// class does and must not be freed.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR name, LPWNDCLASSEXA out) {
  auto c = FindClass(name);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->cbSize = sizeof *out;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hIconSm = c->iconSmall;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuId ? c->menuId : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
  WNDCLASSEXA ex{};
  // On failure the caller's struct is left untouched.
  if (!out || !GetClassInfoExA(inst, name, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buf, int max) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !buf || max <= 0) return 0;
  // Cuts the name to leave room for the zero: "Button" with max 4 gives "But" and returns 3.
  int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(max - 1)));
  std::memcpy(buf, w->cls->name.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

// Serves both the get and the set call and returns the value from before any change. A bad index
// gives 0 and sets the last error, which is how to tell it from a field that holds 0.
static LONG_PTR ClassLong(Wnd* w, int index, bool set, LONG_PTR value) {
  WndClass& c = *w->cls;
  LONG_PTR old = 0;
  // One lambda for fields of different pointer types: the target type of the cast is taken from
  // the field itself.
  auto swap = [&](auto& field) {
    old = reinterpret_cast<LONG_PTR>(field);
    if (set) field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(value);
  };
  switch (index) {
    case GCL_WNDPROC: swap(c.proc); break;
    case GCL_HCURSOR: swap(c.cursor); break;
    case GCL_HBRBACKGROUND: swap(c.background); break;
    case GCL_HICON: swap(c.icon); break;
    case GCL_HICONSM: swap(c.iconSmall); break;
    case GCL_HMODULE: swap(c.instance); break;
    case GCL_STYLE:
      old = c.style;
      if (set) c.style = static_cast<UINT>(value);
      break;
    // The sizes and the atom are read-only: value is ignored for them even on a set.
    case GCL_CBWNDEXTRA: old = c.cbWndExtra; break;
    case GCL_CBCLSEXTRA: old = c.cbClsExtra; break;
    case GCW_ATOM: old = c.atom; break;
    default:
      // A non-negative index is a byte offset into the class's extra bytes, and all four bytes
      // must lie inside: index 4 needs at least 8 bytes.
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= c.extra.size()) {
        LONG v;
        // Copied with memcpy because the offset need not be aligned. Values are 32 bits wide here,
        // so a set drops the upper half of a 64-bit value.
        std::memcpy(&v, &c.extra[static_cast<size_t>(index)], sizeof v);
        old = v;
        if (set) {
          v = static_cast<LONG>(value);
          std::memcpy(&c.extra[static_cast<size_t>(index)], &v, sizeof v);
        }
      } else {
        SetLastError(ERROR_INVALID_INDEX);
      }
  }
  return old;
}

LONG_PTR GetClassLongA(HWND hwnd, int index) {
  Wnd* w = FromHandle(hwnd);
  return w ? ClassLong(w, index, false, 0) : 0;
}

LONG_PTR SetClassLongA(HWND hwnd, int index, LONG_PTR value) {
  Wnd* w = FromHandle(hwnd);
  return w ? ClassLong(w, index, true, value) : 0;
}

WORD GetClassWord(HWND hwnd, int index) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return 0;
  if (index == GCW_ATOM) return w->cls->atom;
  // Two bytes must fit at the offset. Negative indexes other than the atom's give 0, without
  // setting the last error.
  if (index < 0 || static_cast<size_t>(index) + 2 > w->cls->extra.size()) return 0;
  WORD v;
  std::memcpy(&v, &w->cls->extra[static_cast<size_t>(index)], 2);
  return v;
}
