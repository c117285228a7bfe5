// What the common dialogs' boxes share (private to this folder): the
// documented control ids, the template builder, running a built box as a
// common dialog, and the helpers more than one box uses.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/commdlg/commdlg_ui.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/user/templates.h"

namespace user::box {

// The documented control ids of the common dialogs' templates.
constexpr int kChx1 = 0x410, kChx2 = 0x411;
constexpr int kRad1 = 0x420, kRad2 = 0x421, kRad3 = 0x422, kRad4 = 0x423;
constexpr int kStc1 = 0x440, kStc5 = 0x444;
constexpr int kLst1 = 0x460, kLst2 = 0x461, kLst3 = 0x462;
constexpr int kCmb1 = 0x470, kCmb2 = 0x471, kCmb4 = 0x473;
constexpr int kEdt1 = 0x480, kEdt2 = 0x481, kEdt3 = 0x482;
constexpr int kGrp1 = 0x430, kGrp2 = 0x431, kGrp3 = 0x432;

// DS_NOFAILCREATE: a program that registered no standard controls still gets
// its answer (the test support answers without them). DS_CENTER: each box
// opens centred on its owner's window (on the screen without an owner), our
// choice for boxes that have no template position of their own.
constexpr DWORD kBoxStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOFAILCREATE | DS_CENTER;

struct Builder {
  DialogTemplate t;
  Builder(const std::string& caption, short cx, short cy) {
    t.style = kBoxStyle;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.pointSize = 8;
    t.face = "MS Sans Serif";
  }
  void Add(const char* cls, const std::string& text, DWORD style, short x, short y, short cx, short cy, int id) {
    DialogItemTemplate item;
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = static_cast<DWORD>(id);
    item.cls.present = true;
    item.cls.text = cls;
    item.title.present = true;
    item.title.text = text;
    t.items.push_back(item);
  }
  void Label(const std::string& text, short x, short y, short cx, int id = -1) {
    Add("Static", text, SS_LEFT, x, y, cx, 9, id);
  }
  void Push(const std::string& text, short x, short y, int id, bool def = false) {
    Add("Button", text, WS_TABSTOP | (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, 50, 14, id);
  }
};

// Runs a built box as a common dialog: the test support sees the call.
void RunBox(UserCommonDialogCall* call, HWND owner, const DialogTemplate& t, DLGPROC proc, LPARAM param);

// A message box over the dialog, with the dialog's caption.
void Warn(HWND dlg, const std::string& text);
int TextWidth(HDC dc, const std::string& text);
void FitDroppedWidth(HWND combo);
// Sorted without regard to case, each name once.
void SortNames(std::vector<std::string>* names);
bool Checked(HWND dlg, int id);

// The printers, for the print and "Print Setup" boxes.
void FillPrinters(HWND combo, const std::string& current);
std::string ChosenPrinter(HWND dlg, int id);
std::string DevModePrinter(HGLOBAL devMode, bool* landscape);

}  // namespace user::box
