// The print box (see commdlg_ui.h): the printer, the print range and the
// number of copies; the PDF printer asks for the file it writes.
#include "platform/win32/commdlg/dlgbox.h"

#include <algorithm>
#include <string>

#include "platform/win32/gdi/printer.h"

namespace user {
namespace {

using namespace box;

// The PDF printer writes a file: its name is asked for as a print to file is.
bool PdfOutputFile(HWND dlg, std::string* output) {
  char file[MAX_PATH] = "";
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = dlg;
  // The filter list must end with two zero bytes; the literal's own terminator supplies the
  // second.
  o.lpstrFilter = "PDF Files (*.pdf)\0*.pdf\0";
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrTitle = "Print To File";
  // It opens beside the document being printed, or in the user's own
  // folder, never in a folder where the save would be refused (nor in the
  // current folder, which is usually the program's own).
  std::string start = PrintToFileFolder();
  // Only the pointer is stored, so start has to live until GetSaveFileNameA returns.
  if (!start.empty()) o.lpstrInitialDir = start.c_str();
  o.lpstrDefExt = "pdf";
  // OFN_NOCHANGEDIR keeps the program's current folder as it was, whatever folder the user browses
  // to.
  o.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // On cancel or failure *output is left untouched.
  if (!GetSaveFileNameA(&o)) return false;
  *output = file;
  return true;
}

// The call itself serves as the box's state, stored in DWLP_USER by WM_INITDIALOG. A refused entry
// returns TRUE without answering the call, so the box stays open for another try.
INT_PTR CALLBACK PrintBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* call = reinterpret_cast<UserCommonDialogCall*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      call = reinterpret_cast<UserCommonDialogCall*>(lParam);
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      call->dialog = dlg;
      PRINTDLGA* pd = call->pd;
      std::string printer = DevModePrinter(pd->hDevMode, nullptr);
      FillPrinters(GetDlgItem(dlg, kCmb4), printer.empty() ? DefaultPrinterName() : printer);
      // The PD_NO... flags win: a range that is both asked for and forbidden falls back to All,
      // and its button is disabled below.
      bool pages = (pd->Flags & PD_PAGENUMS) && !(pd->Flags & PD_NOPAGENUMS);
      bool selection = (pd->Flags & PD_SELECTION) && !(pd->Flags & PD_NOSELECTION);
      // Selection goes before Pages when both flags are set.
      CheckRadioButton(dlg, kRad1, kRad3, selection ? kRad2 : pages ? kRad3 : kRad1);
      EnableWindow(GetDlgItem(dlg, kRad2), !(pd->Flags & PD_NOSELECTION));
      EnableWindow(GetDlgItem(dlg, kRad3), !(pd->Flags & PD_NOPAGENUMS));
      // A page number of zero leaves its field blank rather than showing 0.
      if (pd->nFromPage) SetDlgItemInt(dlg, kEdt1, pd->nFromPage, FALSE);
      if (pd->nToPage) SetDlgItemInt(dlg, kEdt2, pd->nToPage, FALSE);
      // A count of 0 from the caller is shown as 1, the least that OK accepts.
      SetDlgItemInt(dlg, kEdt3, std::max<WORD>(1, pd->nCopies), FALSE);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!call) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDCANCEL) {
        UserCancelCommonDialog(call);
      } else if ((id == kEdt1 || id == kEdt2) && code == EN_CHANGE && GetFocus() == GetDlgItem(dlg, id)) {
        // Typing a page number selects Pages. EN_CHANGE also comes when SetDlgItemInt fills the
        // fields, so the focus test is what keeps that from overriding the range chosen in
        // WM_INITDIALOG.
        CheckRadioButton(dlg, kRad1, kRad3, kRad3);
      } else if (id == IDOK) {
        BOOL ok = FALSE;
        int copies = static_cast<int>(GetDlgItemInt(dlg, kEdt3, &ok, FALSE));
        // ok is FALSE for an empty field or one that can't be read as a number.
        if (!ok || copies < 1 || copies > 999) {
          Warn(dlg, "The number of copies must be between 1 and 999.");
          return TRUE;
        }
        // Both stay 0 unless Pages is selected; numbers left in the fields are then ignored.
        int from = 0, to = 0;
        if (Checked(dlg, kRad3)) {
          from = static_cast<int>(GetDlgItemInt(dlg, kEdt1, &ok, FALSE));
          BOOL ok2 = FALSE;
          to = static_cast<int>(GetDlgItemInt(dlg, kEdt2, &ok2, FALSE));
          // A blank end means a single page: From 4 with To empty prints 4 to 4. This is done only
          // when From could be read, as the next test refuses the entry otherwise.
          if (ok && !ok2) to = from;
          if (!ok || from < 1) {
            Warn(dlg, "Enter the pages to print.");
            return TRUE;
          }
        }
        std::string printer = ChosenPrinter(dlg, kCmb4);
        std::string output;
        // Cancelling the file box comes back to the print box with its settings intact. For other
        // printers output stays empty and is passed on as null.
        if (printer == kGdiPdfPrinterName && !PdfOutputFile(dlg, &output)) return TRUE;
        // The warning needs both a refused answer and a call that is not yet done, so it is not
        // shown over a call that has already ended.
        if (!UserAnswerPrintDialogTo(call, printer.c_str(), copies, from, to, Checked(dlg, kRad2),
                                     output.empty() ? nullptr : output.c_str()) &&
            !call->done)
          Warn(dlg, "The page range is not valid for this document.");
      }
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// Without a default printer the PDF printer stands in, so the result is never null.
std::string DefaultPrinterName() {
  const char* d = GdiDefaultPrinterName();
  return d ? d : kGdiPdfPrinterName;
}

void RunPrintDialogBox(UserCommonDialogCall* call) {
  PRINTDLGA* pd = call->pd;
  // PrintDlg with this flag shows the setup box instead, and that box answers the same call.
  if (pd->Flags & PD_PRINTSETUP) {
    RunPrintSetupDialogBox(call);
    return;
  }
  Builder b("Print", 264, 126);
  b.Label("&Printer:", 6, 8, 30);
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 40, 6, 162, 80, kCmb4);
  b.Add("Button", "Print Range", BS_GROUPBOX, 6, 26, 196, 72, kGrp1);
  // WS_GROUP opens the radio group here and the From field's WS_GROUP closes it. CheckRadioButton
  // also relies on kRad1 to kRad3 being a run of identifiers.
  b.Add("Button", "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 38, 80, 12, kRad1);
  b.Add("Button", "S&election", BS_AUTORADIOBUTTON, 14, 52, 80, 12, kRad2);
  b.Add("Button", "&Pages", BS_AUTORADIOBUTTON, 14, 66, 80, 12, kRad3);
  b.Label("&From:", 26, 82, 22);
  b.Add("Edit", "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 50, 80, 26, 12, kEdt1);
  b.Label("&To:", 84, 82, 14);
  b.Add("Edit", "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 100, 80, 26, 12, kEdt2);
  b.Label("&Copies:", 6, 106, 30);
  b.Add("Edit", "1", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 40, 104, 26, 12, kEdt3);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  RunBox(call, pd->hwndOwner, b.t, PrintBoxProc, reinterpret_cast<LPARAM>(call));
}

}  // namespace user
