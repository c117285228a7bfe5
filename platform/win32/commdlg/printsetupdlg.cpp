// The "Print Setup" box (see commdlg_ui.h): the default or a specific
// printer, the orientation and the paper, for PrintDlg with PD_PRINTSETUP
// and for PageSetupDlg.
#include "platform/win32/commdlg/dlgbox.h"

#include <string>
#include <strings.h>

namespace user {
namespace {

using namespace box;

// Lets the user pick a printer and an orientation, with one template and one procedure for both
// Print Setup and Page Setup. Each entry function reads the starting values from its own caller's
// DEVMODE into a SetupBox on its stack, which SetupBoxProc gets through lParam and keeps in
// DWLP_USER. On OK the kind of the call decides which answer function receives the result.
struct SetupBox {
  UserCommonDialogCall* call;
  bool landscape = false;
  std::string printer;
};

INT_PTR CALLBACK SetupBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<SetupBox*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<SetupBox*>(lParam);
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      s->call->dialog = dlg;
      std::string def = DefaultPrinterName();
      // The template's shorter caption is replaced here, when the default printer's name is known.
      SetDlgItemTextA(dlg, kRad3, ("&Default Printer (currently " + def + ")").c_str());
      FillPrinters(GetDlgItem(dlg, kCmb4), s->printer.empty() ? def : s->printer);
      // A DEVMODE that names the default printer, in whatever case, still counts as Default
      // Printer.
      bool specific = !s->printer.empty() && strcasecmp(s->printer.c_str(), def.c_str()) != 0;
      // The identifiers hold two separate choices: kRad3 and kRad4 for the printer, kRad1 and
      // kRad2 for the orientation. One range over all four would clear the other choice.
      CheckRadioButton(dlg, kRad3, kRad4, specific ? kRad4 : kRad3);
      CheckRadioButton(dlg, kRad1, kRad2, s->landscape ? kRad2 : kRad1);
      // Letter is the only paper listed, and OK does not read this list.
      SendDlgItemMessageA(dlg, kCmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Letter 8 1/2 x 11 in"));
      SendDlgItemMessageA(dlg, kCmb1, CB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDCANCEL) {
        UserCancelCommonDialog(s->call);
      } else if (id == kCmb4 && code == CBN_SELCHANGE) {
        // Picking from the list implies Specific Printer. CB_SETCURSEL sends no CBN_SELCHANGE, so
        // selecting an entry from code does not switch the button.
        CheckRadioButton(dlg, kRad3, kRad4, kRad4);
      } else if (id == IDOK) {
        // With Default Printer checked the list is ignored and the default is looked up again at
        // this moment.
        std::string printer = Checked(dlg, kRad4) ? ChosenPrinter(dlg, kCmb4) : DefaultPrinterName();
        bool landscape = Checked(dlg, kRad2);
        if (s->call->kind == kUserPageSetupDialog)
          UserAnswerPageSetupDialog(s->call, printer.c_str(), landscape, nullptr);
        else
          UserAnswerPrintSetup(s->call, printer.c_str(), landscape);
      }
      return TRUE;
    }
  }
  return FALSE;
}

DialogTemplate SetupTemplate() {
  Builder b("Print Setup", 264, 118);
  b.Add("Button", "Printer", BS_GROUPBOX, 6, 4, 196, 56, kGrp3);
  // BS_MULTILINE and the height of 18 let the caption wrap once the printer's name is added.
  b.Add("Button", "&Default Printer", BS_AUTORADIOBUTTON | BS_MULTILINE | WS_GROUP | WS_TABSTOP, 12, 14, 186, 18,
        kRad3);
  b.Add("Button", "Specific &Printer:", BS_AUTORADIOBUTTON, 12, 32, 186, 10, kRad4);
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 22, 43, 176, 80, kCmb4);
  b.Add("Button", "Orientation", BS_GROUPBOX, 6, 64, 80, 48, kGrp1);
  // WS_GROUP here and on the first printer button keeps the two pairs apart, so that checking one
  // leaves the other alone.
  b.Add("Button", "Po&rtrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 76, 66, 12, kRad1);
  b.Add("Button", "&Landscape", BS_AUTORADIOBUTTON, 14, 92, 66, 12, kRad2);
  b.Add("Button", "Paper", BS_GROUPBOX, 92, 64, 110, 48, kGrp2);
  b.Label("Si&ze:", 98, 78, 24);
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 98, 88, 98, 60, kCmb1);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  return b.t;
}

}  // namespace

void RunPrintSetupDialogBox(UserCommonDialogCall* call) {
  PRINTDLGA* pd = call->pd;
  SetupBox s{call};
  // The call also fills in landscape through the pointer, so it must come before RunBox shows the
  // box.
  s.printer = DevModePrinter(pd->hDevMode, &s.landscape);
  RunBox(call, pd->hwndOwner, SetupTemplate(), SetupBoxProc, reinterpret_cast<LPARAM>(&s));
}

// Page Setup keeps its DEVMODE and owner window in psd, not pd; the rest is the same as for Print
// Setup.
void RunPageSetupDialogBox(UserCommonDialogCall* call) {
  SetupBox s{call};
  s.printer = DevModePrinter(call->psd->hDevMode, &s.landscape);
  RunBox(call, call->psd->hwndOwner, SetupTemplate(), SetupBoxProc, reinterpret_cast<LPARAM>(&s));
}

}  // namespace user
