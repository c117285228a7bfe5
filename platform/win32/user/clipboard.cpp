// The clipboard. The program's own formats live here as HGLOBAL blocks; CF_TEXT
// is also handed to the desktop (through the host) when the clipboard is
// closed, and text another program put on the desktop's clipboard since then
// becomes the clipboard's CF_TEXT (alone) when the clipboard is next opened.
#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {
struct Clip {
  bool open = false;
  HWND openedBy = nullptr;
  HWND owner = nullptr;
  bool changed = false;
  bool ours = false;  // the program filled the clipboard last
  std::string lastText;  // the text the program gave the desktop
  std::map<UINT, HGLOBAL> data;
} g_clip;

void FreeAll() {
  for (auto& d : g_clip.data)
    if (d.second) GlobalFree(d.second);
  g_clip.data.clear();
}

// Desktop text as a CF_TEXT block (with CR LF line ends, as the program expects).
HGLOBAL TextBlock(const std::string& text) {
  std::string crlf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
    crlf += text[i];
  }
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, crlf.size() + 1);
  if (!h) return nullptr;
  char* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, crlf.c_str(), crlf.size() + 1);
  GlobalUnlock(h);
  return h;
}
}  // namespace
}  // namespace user

using namespace user;

BOOL OpenClipboard(HWND hwnd) {
  if (g_clip.open) {
    SetLastError(ERROR_ACCESS_DENIED);  // open already
    return FALSE;
  }
  if (hwnd && !FromHandle(hwnd)) return FALSE;
  g_clip.open = true;
  g_clip.openedBy = hwnd;
  g_clip.changed = false;
  // Text another program put on the desktop's clipboard since replaces ours.
  std::string text;
  if (HostClipboardGetText(&text) && (!g_clip.ours || text != g_clip.lastText)) {
    FreeAll();
    g_clip.ours = false;
    g_clip.owner = nullptr;
    if (HGLOBAL h = TextBlock(text)) g_clip.data[CF_TEXT] = h;
  }
  return TRUE;
}

BOOL CloseClipboard(void) {
  if (!g_clip.open) return FALSE;
  g_clip.open = false;
  if (g_clip.changed) {
    auto it = g_clip.data.find(CF_TEXT);
    if (it != g_clip.data.end() && it->second) {
      const char* p = static_cast<const char*>(GlobalLock(it->second));
      SIZE_T n = GlobalSize(it->second);
      std::string text(p ? p : "", p ? strnlen(p, n) : 0);
      GlobalUnlock(it->second);
      HostClipboardSetText(text);
      g_clip.lastText = text;
    } else {
      HostClipboardClear();
      g_clip.lastText.clear();
    }
  }
  return TRUE;
}

BOOL EmptyClipboard(void) {
  if (!g_clip.open) return FALSE;
  FreeAll();
  g_clip.owner = g_clip.openedBy;
  g_clip.changed = true;
  g_clip.ours = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  if (!g_clip.open || !format) return nullptr;
  auto it = g_clip.data.find(format);
  if (it != g_clip.data.end() && it->second && it->second != mem) GlobalFree(it->second);
  g_clip.data[format] = mem;
  g_clip.changed = true;
  g_clip.ours = true;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_clip.open) return nullptr;
  auto it = g_clip.data.find(format);
  return it == g_clip.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_TEXT) {
    std::string text;
    if (HostClipboardGetText(&text) && (!g_clip.ours || text != g_clip.lastText)) return TRUE;
  }
  return g_clip.data.count(format) ? TRUE : FALSE;
}

UINT RegisterClipboardFormatA(LPCSTR name) { return AddAtomName(name); }

HWND GetClipboardOwner(void) { return FromHandleQuiet(g_clip.owner) ? g_clip.owner : nullptr; }

int CountClipboardFormats(void) { return static_cast<int>(g_clip.data.size()); }

UINT EnumClipboardFormats(UINT format) {
  auto it = format ? g_clip.data.upper_bound(format) : g_clip.data.begin();
  return it == g_clip.data.end() ? 0 : it->first;
}
