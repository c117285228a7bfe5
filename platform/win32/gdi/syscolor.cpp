// The classic system colour table and its brushes. These belong to USER in
// Win32 but live here beside the drawing code, which needs them for
// COLOR_xxx + 1 brushes; the window manager uses these definitions.
#include <mutex>

#include "platform/win32/gdi/internal.h"

using namespace gdi;

namespace {

constexpr int kColorCount = 31;

struct SysColors {
  std::mutex lock;
  COLORREF colors[kColorCount];
  HBRUSH brushes[kColorCount] = {};
  SysColors() {
    static const COLORREF kDefaults[kColorCount] = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(0, 128, 128),    // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
        RGB(192, 192, 192),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(128, 128, 128),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
        RGB(0, 0, 0),        // COLOR_3DDKSHADOW
        RGB(223, 223, 223),  // COLOR_3DLIGHT
        RGB(0, 0, 0),        // COLOR_INFOTEXT
        RGB(255, 255, 225),  // COLOR_INFOBK
        RGB(180, 180, 180),  // 25 (unused)
        RGB(0, 0, 255),      // COLOR_HOTLIGHT
        RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
        RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
        RGB(0, 0, 128),      // 29
        RGB(192, 192, 192),  // 30
    };
    for (int i = 0; i < kColorCount; ++i) colors[i] = kDefaults[i];
  }
};

SysColors& sys() {
  static SysColors* s = new SysColors;
  return *s;
}

HBRUSH makeStockBrush(COLORREF c) {
  auto b = std::make_shared<Brush>();
  b->lb = {BS_SOLID, c, 0};
  b->stock = true;  // system colour brushes are never deleted
  return static_cast<HBRUSH>(addObject(b));
}

}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kColorCount) return 0;
  SysColors& s = sys();
  const std::lock_guard<std::mutex> guard(s.lock);
  return s.colors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColorCount) return nullptr;
  SysColors& s = sys();
  const std::lock_guard<std::mutex> guard(s.lock);
  if (s.brushes[index] == nullptr) s.brushes[index] = makeStockBrush(s.colors[index]);
  return s.brushes[index];
}

BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (indexes == nullptr || colors == nullptr))) return FALSE;
  SysColors& s = sys();
  const std::lock_guard<std::mutex> guard(s.lock);
  for (int i = 0; i < count; ++i) {
    const int k = indexes[i];
    if (k < 0 || k >= kColorCount) continue;
    s.colors[k] = colors[i] & 0xFFFFFF;
    // The brush handle stays the same and takes the new colour, as in Win32.
    if (s.brushes[k])
      if (std::shared_ptr<Brush> b = find<Brush>(s.brushes[k])) b->lb.lbColor = s.colors[k];
  }
  return TRUE;
}
