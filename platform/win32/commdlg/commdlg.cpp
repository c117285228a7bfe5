// The common dialogs (see commdlg.h): checking and handing back a choice the
// way the original dialogs do. The windows themselves are in filedlg.cpp,
// printdlg.cpp, printsetupdlg.cpp and fontdlg.cpp.
#include "platform/win32/commdlg/commdlg.h"
#include "platform/win32/commdlg/commdlg_ui.h"
#include "platform/win32/commdlg/filedialogfolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/dialog.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/scripting.h"
#include "platform/win32/user/simulate.h"
#include "platform/test_doors.h"

namespace user {
namespace {

// Read back by CommDlgExtendedError. The entry points that open a dialog set it to 0 first, so a
// FALSE return with 0 here means a cancel and not a failure.
DWORD g_lastError = 0;

// The separator is dropped, so "C:\docs\a.txt" gives "C:\docs" but "C:\a.txt" gives only "C:".
// Callers put a backslash back before using the result as a folder. Without a slash the result is
// empty.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Also splits after a drive colon, which FolderOf does not. For "C:\docs\a.txt" the result is 8;
// for a path ending in a separator it equals the path's length, which callers take as "no name".
size_t NameOffset(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? 0 : slash + 1;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // The first test is needed because INVALID_FILE_ATTRIBUTES has every bit set and would pass the
  // directory test by itself.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Only test builds have the modal hook through which the test support answers.
bool HasScriptedAnswers() {
#ifdef KESTRANE_TEST_SEAMS
  // The hook is read by swapping in null and putting the old one straight back, so no hook is
  // installed between these two calls.
  UserModalHook hook = UserSetModalHook(nullptr);
  UserSetModalHook(hook);
  return hook != nullptr;
#else
  return false;
#endif
}

// An answer ends the dialog (EndDialog also wakes its loop when the answer
// came from inside the loop's wait, a scheduled action of the test support).
struct WakeWhenDone {
  UserCommonDialogCall* call;
  // Runs on every return of an answer function, because the guard is declared first there. A
  // refused answer leaves `done` false, so the dialog stays open for another try. A call answered
  // without a window has no `dialog` and nothing to wake.
  ~WakeWhenDone() {
    if (!call || !call->done || !call->dialog || !IsWindow(call->dialog)) return;
    EndDialog(call->dialog, call->result ? IDOK : IDCANCEL);
  }
};

// Shows the dialog until the user (or the test support) answers it. Without
// a display and without the test support nobody could ever answer, so the
// dialog is cancelled at once.
BOOL RunDialog(UserCommonDialogCall* call, void (*run)(UserCommonDialogCall*)) {
  // Both conditions matter: a headless test run with a modal hook must still go through the
  // dialog, since the hook gives the answer.
  if (HostWindowingHeadless() && !HasScriptedAnswers()) {
    UserCancelCommonDialog(call);
    g_lastError = 0;
    return FALSE;
  }
  // `run` has to be modal: the answer is read from `call` on the next lines, and `call` lives on
  // the caller's stack, so no pointer to it may outlive this function.
  run(call);
  g_lastError = call->error;
  return call->result;
}

BOOL FileDialog(LPOPENFILENAMEA ofn, bool save) {
  g_lastError = 0;
  // The null test must come first, and the size test before any later field is read. The buffer is
  // required because the chosen path is written into it.
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA) || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  // The initialisers are positional. Just one of the four structure pointers is set, and each
  // answer function refuses a call whose own pointer is null.
  UserCommonDialogCall call{save ? kUserSaveFileDialog : kUserOpenFileDialog, ofn, nullptr, nullptr, nullptr,
                            false, FALSE, 0, nullptr};
  return RunDialog(&call, RunFileDialogBox);
}

// Movable memory with a DEVMODE for `printer`, keeping what an existing one says.
HGLOBAL MakeDevMode(HGLOBAL existing, const std::string& printer, int copies, int landscape) {
  // The handle returned may differ from `existing`, which is then freed, so callers must store the
  // result over the old handle. A `copies` of 0 or less, or a negative `landscape`, keeps what the
  // existing block says.
  DEVMODEA dm{};
  if (existing) {
    if (auto* old = static_cast<DEVMODEA*>(GlobalLock(existing))) {
      // A block smaller than DEVMODEA is ignored, as copying a whole structure from it would read
      // past its end; the settings then start from zero.
      if (GlobalSize(existing) >= sizeof(DEVMODEA)) dm = *old;
      GlobalUnlock(existing);
    }
  }
  std::memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
  // Copies at most CCHDEVICENAME - 1 characters, so the last byte stays zero and ends the name
  // even when the printer's name is longer.
  std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), printer.c_str(), CCHDEVICENAME - 1);
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmSpecVersion = 0x0400;
  dm.dmFields |= DM_ORIENTATION | DM_COPIES | DM_PAPERSIZE;
  if (!dm.dmPaperSize) dm.dmPaperSize = 1;  // letter
  if (landscape >= 0) dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // Catches a fresh structure when `landscape` is -1: the orientation is still 0 and becomes
  // portrait.
  if (!dm.dmOrientation) dm.dmOrientation = DMORIENT_PORTRAIT;
  if (copies > 0) dm.dmCopies = static_cast<short>(copies);
  if (dm.dmCopies < 1) dm.dmCopies = 1;
  // A large enough block is reused, so its handle stays the same. Otherwise a new one is made, and
  // the old one can be freed because `dm` already holds what was kept.
  HGLOBAL h = existing && GlobalSize(existing) >= sizeof(DEVMODEA) ? existing
                                                                   : GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEA));
  if (!h) return nullptr;
  if (h != existing && existing) GlobalFree(existing);
  if (auto* p = static_cast<DEVMODEA*>(GlobalLock(h))) {
    *p = dm;
    GlobalUnlock(h);
  }
  return h;
}

// Builds one block: the header, then driver, printer and output as zero-ended strings, found by
// offsets from the block's start. With the 8-byte header and a printer "Lab", the driver is at 8,
// the device at 8 + 9 = 17 and the output at 17 + 4 = 21. Nothing is kept from `existing`, which
// is freed, so the caller must store the new handle.
HGLOBAL MakeDevNames(HGLOBAL existing, const std::string& printer, bool isDefault, const std::string& output = "") {
  static const char kDriver[] = "winspool";
  size_t size = sizeof(DEVNAMES) + sizeof kDriver + printer.size() + 1 + output.size() + 1;
  if (existing) GlobalFree(existing);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(h));
  char* base = reinterpret_cast<char*>(dn);
  WORD off = sizeof(DEVNAMES);
  dn->wDriverOffset = off;
  std::memcpy(base + off, kDriver, sizeof kDriver);
  off = static_cast<WORD>(off + sizeof kDriver);
  dn->wDeviceOffset = off;
  std::memcpy(base + off, printer.c_str(), printer.size() + 1);
  off = static_cast<WORD>(off + printer.size() + 1);
  dn->wOutputOffset = off;
  std::memcpy(base + off, output.c_str(), output.size() + 1);
  dn->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(h);
  return h;
}

bool PrinterExists(const std::string& name) {
  struct Ctx {
    const std::string* want;
    bool found;
  } ctx{&name, false};
  // The lambda captures nothing so that it can serve as a plain callback; the wanted name and the
  // result travel through `ctx`. Names are compared without regard to case.
  GdiEnumPrinterNames(
      [](const char* n, void* c) {
        auto* x = static_cast<Ctx*>(c);
        if (n && strcasecmp(n, x->want->c_str()) == 0) x->found = true;
      },
      &ctx);
  return ctx.found;
}

std::string DefaultPrinter() { return DefaultPrinterName(); }

// The copy count goes to just one place, so that it is not applied twice. For 3 copies with
// PD_USEDEVMODECOPIES, dmCopies is 3 and nCopies is 1; without the flag, dmCopies is 1 and nCopies
// is 3.
void FinishPrint(UserCommonDialogCall* call, const std::string& printer, int copies, int landscape,
                 const std::string& output = "") {
  PRINTDLGA* pd = call->pd;
  bool devCopies = (pd->Flags & PD_USEDEVMODECOPIES) != 0;
  pd->hDevMode = MakeDevMode(pd->hDevMode, printer, devCopies ? copies : 1, landscape);
  pd->hDevNames = MakeDevNames(pd->hDevNames, printer, printer == DefaultPrinter(), output);
  pd->nCopies = static_cast<WORD>(devCopies ? 1 : copies);
  pd->hDC = nullptr;
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    // The DC is made from the DEVMODE filled above, so it has the chosen orientation and copies.
    // The block stays locked while CreateDCA reads it.
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd->hDevMode));
    pd->hDC = CreateDCA("WINSPOOL", printer.c_str(), output.empty() ? nullptr : output.c_str(), dm);
    GlobalUnlock(pd->hDevMode);
    if (!pd->hDC) {
      // This still ends the dialog: `done` is set with a FALSE result, and RunDialog or PrintDlgA
      // passes the error on.
      call->error = PDERR_PRINTERNOTFOUND;
      call->result = FALSE;
      call->done = true;
      return;
    }
  }
  call->error = 0;
  call->result = TRUE;
  call->done = true;
}

}  // namespace
}  // namespace user

using namespace user;

DWORD CommDlgExtendedError(void) { return g_lastError; }

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, true); }

// Gives 0 when the title was copied, -1 when there is no name, and otherwise the size needed with
// its ending zero. For "C:\docs\a.txt" and n = 5 it gives 6 and leaves the buffer alone.
short GetFileTitleA(LPCSTR file, LPSTR buf, WORD n) {
  if (!file) return -1;
  std::string s = file;
  std::string title = s.substr(NameOffset(s));
  if (title.empty()) return -1;
  if (!buf || n < title.size() + 1) return static_cast<short>(title.size() + 1);
  std::memcpy(buf, title.c_str(), title.size() + 1);
  return 0;
}

// Completes the name, checks it, and only then fills the caller's structure. FALSE means the
// answer was refused and the dialog goes on; TRUE means the dialog is over, which includes the
// case of a buffer that is too small.
BOOL UserAnswerFileDialog(UserCommonDialogCall* call, LPCSTR windowsPath, DWORD filterIndex) {
  WakeWhenDone wake{call};
  if (!call || !call->ofn || call->done || !windowsPath || !*windowsPath) return FALSE;
  OPENFILENAMEA* ofn = call->ofn;
  bool save = call->kind == kUserSaveFileDialog;
  std::string path = windowsPath;
  // A bare name lands in the initial folder (else the current one).
  if (path.find_first_of("\\/:") == std::string::npos) {
    std::string folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    if (folder.empty()) {
      char cur[MAX_PATH];
      if (GetCurrentDirectoryA(sizeof cur, cur)) folder = cur;
    }
    if (!folder.empty()) path = folder + (folder.back() == '\\' ? "" : "\\") + path;
  }
  size_t nameAt = NameOffset(path);
  // A path that ends in a separator names a folder, not a file.
  if (nameAt >= path.size()) return FALSE;
  // The search for a dot starts at the name, so a dot in a folder does not count: with "txt" as
  // default, "C:\v1.2\notes" becomes "C:\v1.2\notes.txt". A file that exists without an extension
  // keeps its name.
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && path.find('.', nameAt) == std::string::npos &&
      !Exists(path))
    path += std::string(".") + ofn->lpstrDefExt;
  // A name longer than the caller's buffer ends the dialog with that error
  // before anything is looked up: no path that long names a place to check.
  if (path.size() + 1 > ofn->nMaxFile) {
    call->done = true;
    // As the original: the size needed in the buffer's first WORD.
    if (ofn->nMaxFile >= 2) {
      // The size counts the ending zero and is capped at 0xFFFF, the most a WORD holds; the test
      // above keeps the two bytes inside the buffer.
      WORD need = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    call->result = FALSE;
    call->error = FNERR_BUFFERTOOSMALL;
    return TRUE;
  }
  // Nothing outside the user's reach is handed back, however it was named.
  HWND owner = call->dialog && IsWindow(call->dialog) ? call->dialog : ofn->hwndOwner;
  // The check shows its own message on refusal, so returning is enough. It runs on the completed
  // path, after the folder and extension were added.
  if (!UserCheckChosenPath(owner, path.c_str(), save, ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open")))
    return FALSE;
  std::string folder = FolderOf(path);
  // The form with a backslash is needed for a drive root, where FolderOf leaves only "C:".
  if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !IsFolder(folder + "\\") &&
      !IsFolder(folder))
    return FALSE;
  // When saving, OFN_FILEMUSTEXIST demands only the folder, through the test above.
  if ((ofn->Flags & OFN_FILEMUSTEXIST) && !save && !Exists(path)) return FALSE;
  // Asked last, so the user is only asked about a path that passed the other checks. Any answer
  // but Yes keeps the dialog open.
  if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
    std::string text = path + " already exists.\nDo you want to replace it?";
    const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : "Save As";
    if (MessageBoxA(ofn->hwndOwner, text.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return FALSE;
  }
  call->done = true;
  // Fits with its ending zero because the length was compared with nMaxFile above.
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  nameAt = NameOffset(path);
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  size_t dot = path.find_last_of('.');
  // For "C:\docs\a.txt" the name is at 8, the dot at 9 and the extension at 10. With no dot in the
  // name, or only a leading one, the offset points at the ending zero.
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameAt ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    std::string title = path.substr(nameAt);
    // A longer title is cut to leave room for the zero; this is not an error.
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  if (filterIndex > 0) ofn->nFilterIndex = filterIndex;
  // The old dialogs leave the current folder where the file was chosen.
  if (!(ofn->Flags & OFN_NOCHANGEDIR) && !folder.empty()) SetCurrentDirectoryA((folder + "\\").c_str());
  // Noted even when OFN_NOCHANGEDIR keeps the current folder as it was.
  if (!folder.empty()) user::NoteChosenFolder(folder);
  call->result = TRUE;
  call->error = 0;
  return TRUE;
}

BOOL PrintDlgA(LPPRINTDLGA pd) {
  g_lastError = 0;
  if (!pd || pd->lStructSize < sizeof(PRINTDLGA)) {
    g_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  UserCommonDialogCall call{kUserPrintDialog, nullptr, pd, nullptr, nullptr, false, FALSE, 0, nullptr};
  // Fills in the default printer without a window. Both handles must come in null; the -1 below
  // then gives portrait, as there is no earlier DEVMODE.
  if (pd->Flags & PD_RETURNDEFAULT) {
    if (pd->hDevMode || pd->hDevNames) {
      g_lastError = PDERR_RETDEFFAILURE;
      return FALSE;
    }
    FinishPrint(&call, DefaultPrinter(), 1, -1);
    g_lastError = call.error;
    return call.result;
  }
  return RunDialog(&call, RunPrintDialogBox);
}

#ifdef KESTRANE_TEST_SEAMS
// The dialog's own window answers through UserAnswerPrintDialogTo.
KESTRANE_TEST_DOOR BOOL UserAnswerPrintDialog(UserCommonDialogCall* call, LPCSTR printer, int copies, int fromPage, int toPage,
                           BOOL selection) {
  return UserAnswerPrintDialogTo(call, printer, copies, fromPage, toPage, selection, nullptr);
}
#endif

BOOL user::UserAnswerPrintDialogTo(UserCommonDialogCall* call, LPCSTR printer, int copies, int fromPage, int toPage,
                                   BOOL selection, LPCSTR output) {
  WakeWhenDone wake{call};
  if (!call || !call->pd || call->done) return FALSE;
  PRINTDLGA* pd = call->pd;
  std::string name = printer && *printer ? printer : DefaultPrinter();
  if (!PrinterExists(name)) return FALSE;
  // With neither flag set the caller prints all pages, so marks from an earlier call must not
  // survive.
  pd->Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION);
  // A selection wins over a page range. If the caller forbids selections, the page range is
  // considered instead.
  if (selection && !(pd->Flags & PD_NOSELECTION)) {
    pd->Flags |= PD_SELECTION;
  } else if (fromPage > 0 && !(pd->Flags & PD_NOPAGENUMS)) {
    if (toPage < fromPage) return FALSE;
    // The limits count only when nMaxPage is set: with pages 1 to 10 allowed, 3 to 12 is refused.
    if (pd->nMaxPage && (fromPage < pd->nMinPage || toPage > pd->nMaxPage)) return FALSE;
    pd->Flags |= PD_PAGENUMS;
    pd->nFromPage = static_cast<WORD>(fromPage);
    pd->nToPage = static_cast<WORD>(toPage);
  }
  // A copy count below 1 becomes 1, and -1 leaves the orientation of the caller's DEVMODE alone.
  FinishPrint(call, name, std::max(1, copies), -1, output ? output : "");
  return TRUE;
}

BOOL user::UserAnswerPrintSetup(UserCommonDialogCall* call, LPCSTR printer, BOOL landscape) {
  WakeWhenDone wake{call};
  if (!call || !call->pd || call->done) return FALSE;
  std::string name = printer && *printer ? printer : DefaultPrinter();
  if (!PrinterExists(name)) return FALSE;
  FinishPrint(call, name, 1, landscape ? 1 : 0);
  return TRUE;
}

BOOL PageSetupDlgA(LPPAGESETUPDLGA psd) {
  g_lastError = 0;
  if (!psd || psd->lStructSize < sizeof(PAGESETUPDLGA)) {
    g_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  UserCommonDialogCall call{kUserPageSetupDialog, nullptr, nullptr, psd, nullptr, false, FALSE, 0, nullptr};
  if (psd->Flags & PSD_RETURNDEFAULT) {
    // Uses the same path as a user's answer, with the default printer, portrait and no margins
    // given; the call has no window to close.
    UserAnswerPageSetupDialog(&call, nullptr, FALSE, nullptr);
    return call.result;
  }
  return RunDialog(&call, RunPageSetupDialogBox);
}

BOOL UserAnswerPageSetupDialog(UserCommonDialogCall* call, LPCSTR printer, BOOL landscape, const RECT* margins) {
  WakeWhenDone wake{call};
  if (!call || !call->psd || call->done) return FALSE;
  PAGESETUPDLGA* psd = call->psd;
  std::string name = printer && *printer ? printer : DefaultPrinter();
  if (!PrinterExists(name)) return FALSE;
  // The 0 keeps the copy count of an existing DEVMODE, since this dialog does not ask for one.
  psd->hDevMode = MakeDevMode(psd->hDevMode, name, 0, landscape ? 1 : 0);
  psd->hDevNames = MakeDevNames(psd->hDevNames, name, name == DefaultPrinter());
  bool metric = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
  // Letter paper, in the units asked for (thousandths of an inch by default).
  LONG w = metric ? 21590 : 8500, h = metric ? 27940 : 11000;
  if (landscape) std::swap(w, h);
  psd->ptPaperSize = POINT{w, h};
  LONG inch = metric ? 2540 : 1000;
  // Margins come from the answer first, then from the caller if PSD_MARGINS is set, and otherwise
  // are one inch on each side.
  if (margins)
    psd->rtMargin = *margins;
  else if (!(psd->Flags & PSD_MARGINS))
    psd->rtMargin = RECT{inch, inch, inch, inch};
  if (!(psd->Flags & PSD_MINMARGINS)) psd->rtMinMargin = RECT{inch / 4, inch / 4, inch / 4, inch / 4};
  call->result = TRUE;
  call->error = 0;
  call->done = true;
  return TRUE;
}

BOOL ChooseFontA(LPCHOOSEFONTA cf) {
  g_lastError = 0;
  if (!cf || cf->lStructSize < sizeof(CHOOSEFONTA) || !cf->lpLogFont) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  UserCommonDialogCall call{kUserFontDialog, nullptr, nullptr, nullptr, cf, false, FALSE, 0, nullptr};
  return RunDialog(&call, RunFontDialogBox);
}

// The caller's LOGFONT is written only after the checks pass, so a refused font leaves it as it
// was and the dialog open.
BOOL UserAnswerFontDialog(UserCommonDialogCall* call, const LOGFONTA* font, COLORREF color) {
  WakeWhenDone wake{call};
  if (!call || !call->cf || call->done || !font) return FALSE;
  CHOOSEFONTA* cf = call->cf;
  if ((cf->Flags & CF_FORCEFONTEXIST) && !font->lfFaceName[0]) return FALSE;
  LOGFONTA lf = *font;
  if (!(cf->Flags & CF_EFFECTS)) {
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
  }
  if (cf->Flags & CF_LIMITSIZE) {
    // The sign of lfHeight only tells character height from cell height, so it is dropped. A
    // height of -16 gives 16 * 72 / 96 = 12 points; fractions are cut off.
    int points = std::abs(static_cast<int>(lf.lfHeight)) * 72 / 96;
    if (points < cf->nSizeMin || points > cf->nSizeMax) return FALSE;
  }
  *cf->lpLogFont = lf;
  // Heights are in the screen's pixels (96 per inch) unless a DC was given.
  int dpi = 96;
  if (cf->hDC) dpi = GetDeviceCaps(cf->hDC, LOGPIXELSY);
  // iPointSize is in tenths of a point, hence 720 and not 72: a height of -16 at 96 dpi gives 120.
  cf->iPointSize = lf.lfHeight ? MulDiv(std::abs(static_cast<int>(lf.lfHeight)), 720, dpi) : 0;
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = color;
  cf->nFontType = SCREEN_FONTTYPE | static_cast<WORD>(lf.lfWeight >= FW_BOLD ? 0x0100 : 0x0400) |
                  static_cast<WORD>(lf.lfItalic ? 0x0200 : 0);
  call->result = TRUE;
  call->error = 0;
  call->done = true;
  return TRUE;
}

// A call already answered is left alone, so a late cancel cannot undo a choice.
void UserCancelCommonDialog(UserCommonDialogCall* call) {
  WakeWhenDone wake{call};
  if (!call || call->done) return;
  call->done = true;
  call->result = FALSE;
  call->error = 0;
}

std::string UserRefusedPathText(const std::string& path, bool write, DWORD error) {
  // Tested before `write`, so a link gets the same explanation for opening and for saving.
  if (error == ERROR_CANT_ACCESS_FILE)
    return path +
           "\nThis place is reached through a link. Links are not followed in the classroom folder.\n"
           "Ask the administrator to put the folder itself in place of the link.";
  if (write)
    return path + "\nYou cannot save in this place.\nSave your work in your own folder.";
  return path + "\nYou do not have access to this place.\n"
                "You can open files in your own folder, your class documents and the course CD.";
}

BOOL UserCheckChosenPath(HWND owner, LPCSTR path, BOOL bWrite, LPCSTR caption) {
  if (!path || !*path) return FALSE;
  // Cleared so that the error read below can only come from KernelUserAccess, not from an earlier
  // call. It picks the text, so it must be read before the message box opens.
  SetLastError(0);
  UINT access = KernelUserAccess(path);
  if (access & (bWrite ? KERNEL_USER_WRITE : KERNEL_USER_READ)) return TRUE;
  std::string text = UserRefusedPathText(path, bWrite != FALSE, GetLastError());
  MessageBoxA(owner, text.c_str(), caption ? caption : "", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}
