// What the common dialogs' boxes share (see dlgbox.h).
#include "platform/win32/commdlg/dlgbox.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/host/windowing/HostWindowing.h"
#include "platform/win32/controls/combowidth.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/dlgint.h"

namespace user::box {
namespace {

// The caller usually starts its work (printing, writing a file) as soon as
// a box is answered, with no message loop running until that work ends: the
// windows the box covered are painted and shown again now, not afterwards.
void ShowUncoveredNow() {
  EnumWindows(
      [](HWND top, LPARAM) -> BOOL {
        if (IsWindowVisible(top)) RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
  HostWindowingSync();
}

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  GdiEnumPrinterNames([](const char* n, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(n); },
                      &names);
  return names;
}

}  // namespace

// Runs a built box as a common dialog: the test support sees the call.
void RunBox(UserCommonDialogCall* call, HWND owner, const DialogTemplate& t, DLGPROC proc, LPARAM param) {
  UserModalInfo info{};
  info.kind = kUserModalCommonDialog;
  info.common = call;
  owner = owner && IsWindow(owner) ? owner : nullptr;
  RunModalDialog(nullptr, t, owner, proc, param, nullptr, &info);
  call->dialog = nullptr;
  if (!call->done) UserCancelCommonDialog(call);
  ShowUncoveredNow();
}

void Warn(HWND dlg, const std::string& text) {
  char caption[128];
  GetWindowTextA(dlg, caption, sizeof caption);
  MessageBoxA(dlg, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A drop-down list as wide as its widest entry (long file types, printer
// names, drive labels), so every entry can be read; the combo keeps it on
// the screen. The closed field still shows what fits of the chosen entry.
void FitDroppedWidth(HWND combo) {
  if (!combo) return;
  HDC dc = GetDC(combo);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(combo, WM_GETFONT, 0, 0)));
  int widest = 0;
  LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len <= 0) continue;
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    widest = std::max(widest, TextWidth(dc, text));
  }
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  // The list's item margins and border, and room for its scroll bar.
  int want = widest + 10 + GetSystemMetrics(SM_CXVSCROLL);
  SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(want), 0);
}

void SortNames(std::vector<std::string>* names) {
  std::sort(names->begin(), names->end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  names->erase(std::unique(names->begin(), names->end()), names->end());
}

void FillPrinters(HWND combo, const std::string& current) {
  std::vector<std::string> names = PrinterNames();
  int sel = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
    if (strcasecmp(names[i].c_str(), current.c_str()) == 0) sel = static_cast<int>(i);
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
  FitDroppedWidth(combo);
}

std::string ChosenPrinter(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (i < 0) return DefaultPrinterName();
  char buf[256] = "";
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

std::string DevModePrinter(HGLOBAL devMode, bool* landscape) {
  std::string name;
  if (!devMode) return name;
  if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode))) {
    if (GlobalSize(devMode) >= sizeof(DEVMODEA)) {
      name.assign(reinterpret_cast<const char*>(dm->dmDeviceName),
                  strnlen(reinterpret_cast<const char*>(dm->dmDeviceName), CCHDEVICENAME));
      if (landscape) *landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    }
    GlobalUnlock(devMode);
  }
  return name;
}

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

}  // namespace user::box
