// Private to this folder: the common dialogs' windows, one file each
// (filedlg.cpp, printdlg.cpp, printsetupdlg.cpp, fontdlg.cpp; what they
// share is in dlgbox.h), and what commdlg.cpp asks of them. Each is a
// modal dialog of the layer built from an in-memory template in the
// classic look, the same on a display and headless. A choice made in
// the window is checked and handed back through the same UserAnswer* call
// the test support uses, so both paths give the caller the same results.
#pragma once

#include <string>

#include "platform/win32/commdlg/commdlg.h"

namespace user {

// Run the dialog for `call` until it is answered or cancelled; the answer
// lands in `call` (result, error, done).
void RunFileDialogBox(UserCommonDialogCall* call);
void RunPrintDialogBox(UserCommonDialogCall* call);      // PD_PRINTSETUP: the "Print Setup" box
void RunPrintSetupDialogBox(UserCommonDialogCall* call);  // the "Print Setup" box for PrintDlg
void RunPageSetupDialogBox(UserCommonDialogCall* call);  // the "Print Setup" box for PageSetupDlg
void RunFontDialogBox(UserCommonDialogCall* call);

// A name typed into a file dialog, resolved against `folder` (Windows form)
// to a full Windows path on one of the drives the dialog shows. Empty when
// it is refused: a host path ("/etc/passwd", "\\\\server"), a drive the
// dialog does not show, ".." above a drive's root, a device name.
std::string ResolveTypedFileName(const std::string& typed, const std::string& folder);
// The drive letters a file dialog shows: the drive table's drives, except
// one that maps the host's whole disk ("/", the default Z:) unless there is
// no other.
std::string FileDialogDrives();

// The "Print Setup" box's answer to PrintDlg with PD_PRINTSETUP: the
// printer and orientation in hDevMode and hDevNames, no DC.
BOOL UserAnswerPrintSetup(UserCommonDialogCall* call, LPCSTR printer, BOOL landscape);

// UserAnswerPrintDialog with the file the pages go to (the PDF printer's):
// named in DEVNAMES and given to the printer DC.
BOOL UserAnswerPrintDialogTo(UserCommonDialogCall* call, LPCSTR printer, int copies, int fromPage, int toPage,
                             BOOL selection, LPCSTR output);

// The printers the print dialogs list: the host's, then the PDF printer.
std::string DefaultPrinterName();

// A folder line that fits `width` as `measure` measures text: the folder
// itself when it fits, else its drive, "..." and as many of its last folders
// as fit ("C:\...\ESSAYS\DRAFTS"); when even the last folder alone does
// not fit, that line cut at its end with "...".
std::string FitFolderLine(const std::string& folder, int width, int (*measure)(const std::string&, void*),
                          void* context);

// The folder a file dialog opens in when its caller names none: set by the
// program (UserSetFileDialogFolder) and by each file dialog in which a file
// is chosen.
std::string FileDialogFolder();
// A file was chosen in this folder: the next file dialog may open there.
void NoteChosenFolder(const std::string& folder);
// The user's own folder, as the program gave it (empty when not given).
std::string UserOwnFolder();
// Where the print to file box opens: the folder of the document being
// printed (UserSetPrintDocument) when the user may write there, else the
// user's own folder; a folder where saving would be refused never (the
// last folder a file was chosen in is often one the user may only read).
std::string PrintToFileFolder();

}  // namespace user
