// Shared helpers of the standard controls: per-window state kept beside the
// window handle, notifying the parent, the control's font, WM_CTLCOLORxxx
// and the classic three-dimensional edges. Private to this module.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/win32/controls/controls.h"

namespace controls {

// State of each window of one class, owned here and dropped on WM_NCDESTROY.
template <typename T>
class StateTable {
 public:
  T* Get(HWND h) {
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* Make(HWND h) {
    auto& slot = map_[h];
    slot = std::make_unique<T>();
    return slot.get();
  }
  void Drop(HWND h) { map_.erase(h); }

 private:
  std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// WM_COMMAND to the parent: (id, code), handle in lParam.
void NotifyParent(HWND hwnd, int code);
// The brush the parent answers to WM_CTLCOLORxxx; it also sets the DC's colours.
HBRUSH CtlColor(HWND hwnd, HDC dc, UINT msg);
// The font set by WM_SETFONT, or the system font.
HFONT DefaultFont();

// Classic edges: raised (button) or sunken (field) with two shades each.
void DrawRaised(HDC dc, RECT r, bool deep);
void DrawSunken(HDC dc, RECT r);
void FillSys(HDC dc, const RECT& r, int color);
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c);
// Average character height and width of a font.
SIZE FontCell(HFONT font);

// Text of a window through WM_GETTEXT.
std::string WindowText(HWND hwnd);
// The window's style bits.
inline DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// Registration of each class.
void RegisterButton();
void RegisterStatic();
void RegisterEdit();
void RegisterListBox();
void RegisterComboBox();
void RegisterScrollBar();
void RegisterMdiClient();
void RegisterTooltips();

// Shared with the combo box: the list box's and edit's procedures.
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
void ListBoxSetOwner(HWND list, HWND combo);

}  // namespace controls
