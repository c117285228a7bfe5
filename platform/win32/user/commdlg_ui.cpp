// The common dialogs' windows (see commdlg_ui.h): the old-style file open
// and save box (name, files, folders, file types, drives), the print box,
// the "Print Setup" box and the font box. They are built from in-memory
// templates in "MS Sans Serif" 8 like the message boxes, and see the program's
// world only: drives of the drive table, Windows paths, the printers of the
// graphics layer and the faces of the fixed face table.
#include "platform/win32/user/commdlg_ui.h"
#include "platform/win32/user/filedialogfolder.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/host/windowing/HostWindowing.h"
#include "platform/win32/controls/combowidth.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/dlgint.h"
#include "platform/win32/user/templates.h"

namespace user {
namespace {

// The documented control ids of the common dialogs' templates.
constexpr int kChx1 = 0x410, kChx2 = 0x411;
// The numbers must stay consecutive: CheckRadioButton clears a whole range, such as kRad1 to kRad3
// in the print box or kRad3 to kRad4 in the setup box.
constexpr int kRad1 = 0x420, kRad2 = 0x421, kRad3 = 0x422, kRad4 = 0x423;
constexpr int kStc1 = 0x440, kStc5 = 0x444;
// The same ids serve different boxes: kLst1 and kLst2 are files and folders in the file box, but
// faces and styles in the font box.
constexpr int kLst1 = 0x460, kLst2 = 0x461, kLst3 = 0x462;
constexpr int kCmb1 = 0x470, kCmb2 = 0x471, kCmb4 = 0x473;
// kEdt1 is the file name in the file box and the first page in the print box.
constexpr int kEdt1 = 0x480, kEdt2 = 0x481, kEdt3 = 0x482;
constexpr int kGrp1 = 0x430, kGrp2 = 0x431, kGrp3 = 0x432;

// DS_NOFAILCREATE: a program that registered no standard controls still gets
// its answer (the test support answers without them). DS_CENTER: each box
// opens centred on its owner's window (on the screen without an owner), our
// choice for boxes that have no template position of their own.
constexpr DWORD kBoxStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOFAILCREATE | DS_CENTER;

// Collects a dialog template in memory, with positions in dialog units. The order of the Add calls
// is the order of the controls, and so the Tab order.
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
    // The label id -1 becomes 0xFFFFFFFF here, a value for controls that are not looked up later.
    item.id = static_cast<DWORD>(id);
    item.cls.present = true;
    item.cls.text = cls;
    item.title.present = true;
    item.title.text = text;
    t.items.push_back(item);
  }
  // A label has to be added right before its control: its & letter moves the focus to the next
  // control that can take it.
  void Label(const std::string& text, short x, short y, short cx, int id = -1) {
    Add("Static", text, SS_LEFT, x, y, cx, 9, id);
  }
  // The button made with def is the one Enter presses.
  void Push(const std::string& text, short x, short y, int id, bool def = false) {
    Add("Button", text, WS_TABSTOP | (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, 50, 14, id);
  }
};

// The caller usually starts its work (printing, writing a file) as soon as
// a box is answered, with no message loop running until that work ends: the
// windows the box covered are painted and shown again now, not afterwards.
void ShowUncoveredNow() {
  EnumWindows(
      [](HWND top, LPARAM) -> BOOL {
        // Paints what is already marked invalid, child windows included, without marking anything
        // more.
        if (IsWindowVisible(top)) RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
  HostWindowingSync();
}

// Runs a built box as a common dialog: the test support sees the call.
void RunBox(UserCommonDialogCall* call, HWND owner, const DialogTemplate& t, DLGPROC proc, LPARAM param) {
  UserModalInfo info{};
  info.kind = kUserModalCommonDialog;
  info.common = call;
  // An owner handle that is no longer a window is treated as no owner, so the box still opens.
  owner = owner && IsWindow(owner) ? owner : nullptr;
  RunModalDialog(nullptr, t, owner, proc, param, nullptr, &info);
  // The window is gone by now, so its handle must not stay behind in the call.
  call->dialog = nullptr;
  // A box that ended without an answer counts as cancelled.
  if (!call->done) UserCancelCommonDialog(call);
  ShowUncoveredNow();
}

std::string ItemText(HWND dlg, int id) {
  // Longer text is cut to 1023 characters.
  char buf[1024];
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IsFolderPath(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // The test for the invalid value must come first: it has all bits set, so the folder bit alone
  // would make a missing path look like a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool ExistsPath(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Avoids a double backslash at a root: "C:\" and "DIR" give "C:\DIR", and "C:\DIR" and "SUB" give
// "C:\DIR\SUB".
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::string DriveLabel(char letter) {
  char root[4] = {letter, ':', '\\', 0};
  // Starts empty, so a call that writes nothing yields no label.
  char label[64] = "";
  GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
  return label;
}

// Uses the box's own caption as the title, so a message from the Open box is headed with the Open
// box's title.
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
  // Measured in the combo's own font; a fresh DC would measure in its default one.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(combo, WM_GETFONT, 0, 0)));
  int widest = 0;
  LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    // Skips empty entries and the negative error value, which would otherwise become a huge string
    // size.
    if (len <= 0) continue;
    // One byte more than the length, for the zero that CB_GETLBTEXT writes; the resize below takes
    // it off again.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    widest = std::max(widest, TextWidth(dc, text));
  }
  // The combo's font is taken out again before the DC is given back.
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  // The list's item margins and border, and room for its scroll bar.
  int want = widest + 10 + GetSystemMetrics(SM_CXVSCROLL);
  SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(want), 0);
}

// Shows `folder` in the static `line`, shortened in the middle to fit it.
void ShowFolderLine(HWND line, const std::string& folder) {
  if (!line) return;
  RECT rc;
  GetClientRect(line, &rc);
  HDC dc = GetDC(line);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(line, WM_GETFONT, 0, 0)));
  // FitFolderLine knows nothing of fonts: it measures through this callback, which gets the DC as
  // its context.
  std::string shown = FitFolderLine(
      folder, rc.right - rc.left,
      [](const std::string& text, void* context) { return TextWidth(static_cast<HDC>(context), text); }, dc);
  SelectObject(dc, old);
  ReleaseDC(line, dc);
  SetWindowTextA(line, shown.c_str());
}

// ---- File open and save -----------------------------------------------------

struct FileBox {
  // The state of one open or save box. It lives on the stack of RunFileDialogBox, which works
  // because the box is modal and closes before that function returns.
  UserCommonDialogCall* call = nullptr;
  bool save = false;
  // Upper-case letters in the order of the drive combo's entries, so an entry's index picks its
  // letter.
  std::string drives;
  std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
  // Counts from 0 into filters, while the caller's nFilterIndex counts from 1.
  int filter = 0;
  std::string pattern;  // a wildcard typed over the filter's ("" none)
  std::string folder;   // Windows form: "C:\" or "C:\DIR\SUB"
};

// Splits at semicolons, trims each piece and drops empty ones: "*.BMP; *.PCX" gives two patterns.
// An empty list means every file.
std::vector<std::string> Patterns(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= list.size()) {
    size_t semi = list.find(';', at);
    std::string p = Trim(list.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    if (!p.empty()) out.push_back(p);
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  if (out.empty()) out.push_back("*.*");
  return out;
}

// A typed wildcard goes before the chosen file type, until another type is picked and clears it.
std::string CurrentPatterns(const FileBox& b) {
  if (!b.pattern.empty()) return b.pattern;
  if (b.filter >= 0 && b.filter < static_cast<int>(b.filters.size())) return b.filters[b.filter].second;
  return "*.*";
}

// Gives either the files or the folders that match, as the flag says, without the "." and ".."
// entries. A folder that cannot be searched gives an empty list.
std::vector<std::string> FolderEntries(const std::string& folder, const std::string& pattern, bool folders) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(Join(folder, pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isDir != folders) continue;
    if (!std::strcmp(fd.cFileName, ".") || !std::strcmp(fd.cFileName, "..")) continue;
    out.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

void SortNames(std::vector<std::string>* names) {
  std::sort(names->begin(), names->end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  // unique removes only neighbours, so it has to follow the sort. Repeats arise when one file
  // matches two patterns, as with "*.*;*.TXT".
  names->erase(std::unique(names->begin(), names->end()), names->end());
}

// The folder's components: "C:\" then each name below it.
std::vector<std::string> Components(const std::string& folder) {
  std::vector<std::string> out;
  // Anything shorter than a root such as "C:\" has no components. "C:\DIR\SUB" gives "C:\", "DIR"
  // and "SUB".
  if (folder.size() < 3) return out;
  out.push_back(folder.substr(0, 3));
  size_t at = 3;
  while (at < folder.size()) {
    size_t slash = folder.find('\\', at);
    out.push_back(folder.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return out;
}

// A folder the user may look into: one they may read, or a closed one on
// the way to one they may (whose files stay hidden).
bool MayBrowse(const std::string& folder) {
  return (KernelUserAccess(folder.c_str()) & (KERNEL_USER_READ | KERNEL_USER_PASS)) != 0;
}

// Rebuilds the folder line and both lists from the box's state, so callers change folder, filter
// or pattern first and then call this.
void FillFileLists(HWND dlg, FileBox* b) {
  ShowFolderLine(GetDlgItem(dlg, kStc1), b->folder);
  HWND files = GetDlgItem(dlg, kLst1);
  SendMessageA(files, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
  // A folder the user may merely pass through shows no files, though its permitted subfolders are
  // still listed below.
  const bool bShowFiles = (KernelUserAccess(b->folder.c_str()) & KERNEL_USER_READ) != 0;
  for (const std::string& p : Patterns(CurrentPatterns(*b))) {
    if (!bShowFiles) break;
    std::vector<std::string> some = FolderEntries(b->folder, p, false);
    names.insert(names.end(), some.begin(), some.end());
  }
  SortNames(&names);
  for (const std::string& n : names) SendMessageA(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));

  // Folders: the path as an indented tree, then the folders inside.
  HWND dirs = GetDlgItem(dlg, kLst2);
  SendMessageA(dirs, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> parts = Components(b->folder);
  int level = 0;
  for (const std::string& part : parts) {
    // Two spaces for each level: for "C:\DIR\SUB" the lines are "C:\", then "DIR" indented by 2
    // and "SUB" by 4.
    std::string line = std::string(static_cast<size_t>(level) * 2, ' ') + part;
    LRESULT i = SendMessageA(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // The item data tells the double-click handler what a line is: the level for a folder on the
    // path, -1 for a subfolder.
    SendMessageA(dirs, LB_SETITEMDATA, static_cast<WPARAM>(i), level);
    ++level;
  }
  // The level now equals the number of path lines, so the one before it is the current folder.
  SendMessageA(dirs, LB_SETCURSEL, static_cast<WPARAM>(level - 1), 0);
  std::vector<std::string> subs = FolderEntries(b->folder, "*.*", true);
  // Subfolders that ChangeFolder would refuse are not offered at all.
  subs.erase(std::remove_if(subs.begin(), subs.end(), [b](const std::string& s) { return !MayBrowse(Join(b->folder, s)); }),
             subs.end());
  SortNames(&subs);
  for (const std::string& s : subs) {
    std::string line = std::string(static_cast<size_t>(level) * 2, ' ') + s;
    LRESULT i = SendMessageA(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(dirs, LB_SETITEMDATA, static_cast<WPARAM>(i), -1);
  }
  HWND drives = GetDlgItem(dlg, kCmb2);
  // An empty folder looks for a zero character, finds none and leaves the drive combo as it is.
  size_t d = b->drives.find(static_cast<char>(b->folder.empty() ? 0 : b->folder[0]));
  if (d != std::string::npos) SendMessageA(drives, CB_SETCURSEL, d, 0);
}

void ChangeFolder(HWND dlg, FileBox* b, const std::string& folder) {
  // Works on a copy, since the caller may pass the box's own folder field in order to refresh the
  // lists.
  std::string f = folder;
  // Keeps the stored form: no backslash at the end, except in a root such as "C:\".
  if (f.size() > 3 && f.back() == '\\') f.pop_back();
  if (!MayBrowse(f)) {
    // Clears the last error and asks again, so that GetLastError just below tells why this folder
    // was refused and not about some earlier call.
    SetLastError(0);
    KernelUserAccess(f.c_str());
    Warn(dlg, UserRefusedPathText(f, false, GetLastError()));
    // The box stays in its old folder with its lists unchanged.
    return;
  }
  b->folder = f;
  FillFileLists(dlg, b);
}

// OK, Enter or a double-clicked file: what the name box says decides.
void FileBoxOk(HWND dlg, FileBox* b) {
  // A wildcard narrows the list, a folder is entered, and a file name goes on to the checks that
  // may end the box. Each failed test warns and leaves the box open.
  std::string typed = Trim(ItemText(dlg, kEdt1));
  if (typed.empty()) return;
  OPENFILENAMEA* ofn = b->call->ofn;
  // Has to come before the name is resolved, because ResolveTypedFileName refuses wildcards.
  // "D:\DOCS\*.TXT" is split into the folder "D:\DOCS" and the pattern "*.TXT".
  if (typed.find_first_of("*?") != std::string::npos) {
    // The colon counts as a separator too, so "D:*.TXT" means the root of D.
    size_t slash = typed.find_last_of("\\:");
    if (slash != std::string::npos) {
      std::string where = ResolveTypedFileName(typed.substr(0, slash + 1), b->folder);
      if (where.empty() || !IsFolderPath(where)) {
        Warn(dlg, typed + "\nPath does not exist.\nPlease verify the correct path was given.");
        return;
      }
      if (!MayBrowse(where)) {
        ChangeFolder(dlg, b, where);  // says why, and stays
        return;
      }
      b->folder = where;
      typed = typed.substr(slash + 1);
    }
    b->pattern = typed;
    // Going to the folder it is already in refills the lists with the new pattern.
    ChangeFolder(dlg, b, b->folder);
    SetDlgItemTextA(dlg, kEdt1, typed.c_str());
    return;
  }
  std::string full = ResolveTypedFileName(typed, b->folder);
  if (full.empty()) {
    Warn(dlg, typed + "\nThe above file name is invalid.");
    return;
  }
  if (IsFolderPath(full)) {
    ChangeFolder(dlg, b, full);
    // The typed folder has been used, so the name box goes back to the pattern.
    SetDlgItemTextA(dlg, kEdt1, CurrentPatterns(*b).c_str());
    return;
  }
  // Keeps the backslash at the end, so that a file in a root is checked against "C:\" and not
  // "C:".
  std::string folder = full.substr(0, full.find_last_of('\\') + 1);
  if (!IsFolderPath(folder)) {
    Warn(dlg, typed + "\nPath does not exist.\nPlease verify the correct path was given.");
    return;
  }
  std::string candidate = full;
  // The search for a dot starts at the name, so a dot in a folder, as in "C:\A.B\REPORT", is not
  // taken for an extension.
  size_t nameAt = full.find_last_of('\\') + 1;
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && full.find('.', nameAt) == std::string::npos && !ExistsPath(full))
    candidate += std::string(".") + ofn->lpstrDefExt;
  // The candidate serves this test alone: "REPORT" passes when "REPORT.txt" exists and txt is the
  // default extension. The answer below gets the path without it.
  if (!b->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !ExistsPath(candidate)) {
    Warn(dlg, typed + "\nFile not found.\nPlease verify the correct filename was given.");
    return;
  }
  // The checks shared with the test support's answers (and the question
  // before replacing a file) decide the rest.
  UserAnswerFileDialog(b->call, full.c_str(), static_cast<DWORD>(b->filter + 1));
}

INT_PTR CALLBACK FileBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, which is why WM_COMMAND tests it: controls
  // can send notices before that.
  auto* b = reinterpret_cast<FileBox*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      b = reinterpret_cast<FileBox*>(lParam);
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      b->call->dialog = dlg;
      HWND types = GetDlgItem(dlg, kCmb1);
      for (const auto& f : b->filters)
        SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
      SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(b->filter), 0);
      FitDroppedWidth(types);
      HWND drives = GetDlgItem(dlg, kCmb2);
      for (char d : b->drives) {
        std::string label = std::string(1, d) + ":";
        std::string volume = DriveLabel(d);
        if (!volume.empty()) label += " [" + volume + "]";
        SendMessageA(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
      }
      FitDroppedWidth(drives);
      OPENFILENAMEA* ofn = b->call->ofn;
      // The name box shows just the file part; RunFileDialogBox has already used the folder part
      // to choose where to start.
      std::string name = ofn->lpstrFile ? ofn->lpstrFile : "";
      size_t slash = name.find_last_of("\\:");
      if (slash != std::string::npos) name = name.substr(slash + 1);
      // Leaves room for the terminating zero in the caller's buffer: a size of 260 allows 259
      // characters.
      SendDlgItemMessageA(dlg, kEdt1, EM_LIMITTEXT, ofn->nMaxFile > 1 ? ofn->nMaxFile - 1 : 0, 0);
      FillFileLists(dlg, b);
      SetDlgItemTextA(dlg, kEdt1, name.empty() ? CurrentPatterns(*b).c_str() : name.c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      if (!b) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          FileBoxOk(dlg, b);
          return TRUE;
        case IDCANCEL:
          UserCancelCommonDialog(b->call);
          return TRUE;
        case kLst1:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            LRESULT i = SendDlgItemMessageA(dlg, kLst1, LB_GETCURSEL, 0, 0);
            // A negative index means nothing is selected.
            if (i < 0) return TRUE;
            char buf[MAX_PATH];
            SendDlgItemMessageA(dlg, kLst1, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            SetDlgItemTextA(dlg, kEdt1, buf);
            // A double click first puts the name in the box and then acts exactly as OK does.
            if (code == LBN_DBLCLK) FileBoxOk(dlg, b);
          }
          return TRUE;
        case kLst2:
          if (code == LBN_DBLCLK) {
            LRESULT i = SendDlgItemMessageA(dlg, kLst2, LB_GETCURSEL, 0, 0);
            if (i < 0) return TRUE;
            LRESULT level = SendDlgItemMessageA(dlg, kLst2, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
            std::vector<std::string> parts = Components(b->folder);
            std::string target;
            // A line of the path itself: the folder is rebuilt from its components up to that
            // level. With "C:\DIR\SUB" open, level 1 joins "C:\" and "DIR" to "C:\DIR".
            if (level >= 0) {
              for (LRESULT k = 0; k <= level && k < static_cast<LRESULT>(parts.size()); ++k)
                target = k == 0 ? parts[0] : Join(target, parts[static_cast<size_t>(k)]);
            } else {
              char buf[MAX_PATH];
              SendDlgItemMessageA(dlg, kLst2, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
              // A subfolder: Trim takes off the indentation that FillFileLists put before the
              // name.
              target = Join(b->folder, Trim(buf));
            }
            if (!target.empty()) ChangeFolder(dlg, b, target);
          }
          return TRUE;
        case kCmb1:
          if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageA(dlg, kCmb1, CB_GETCURSEL, 0, 0);
            if (i >= 0) b->filter = static_cast<int>(i);
            // Otherwise the wildcard typed earlier would go on hiding the newly chosen type.
            b->pattern.clear();
            FillFileLists(dlg, b);
            std::string typed = ItemText(dlg, kEdt1);
            // A real file name the user has typed is kept; an empty box or an old wildcard is
            // replaced.
            if (typed.empty() || typed.find_first_of("*?") != std::string::npos)
              SetDlgItemTextA(dlg, kEdt1, CurrentPatterns(*b).c_str());
          }
          return TRUE;
        case kCmb2:
          if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageA(dlg, kCmb2, CB_GETCURSEL, 0, 0);
            // The index is checked against the drive letters, which were added to the combo in the
            // same order.
            if (i >= 0 && i < static_cast<LRESULT>(b->drives.size()))
              ChangeFolder(dlg, b, std::string(1, b->drives[static_cast<size_t>(i)]) + ":\\");
          }
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// ---- Printers --------------------------------------------------------------------

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  GdiEnumPrinterNames([](const char* n, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(n); },
                      &names);
  return names;
}

void FillPrinters(HWND combo, const std::string& current) {
  std::vector<std::string> names = PrinterNames();
  // The first printer stays selected when the current one is not in the list. Names are compared
  // without regard to case.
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
  // Nothing is selected, for example because the list is empty.
  if (i < 0) return DefaultPrinterName();
  char buf[256] = "";
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

// Reads the printer's name and, if asked, the orientation. A missing or too small block gives an
// empty name and leaves the orientation as the caller set it.
std::string DevModePrinter(HGLOBAL devMode, bool* landscape) {
  std::string name;
  if (!devMode) return name;
  if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode))) {
    if (GlobalSize(devMode) >= sizeof(DEVMODEA)) {
      // The name may fill its whole array without a zero at the end, so its length is bounded by
      // the array.
      name.assign(reinterpret_cast<const char*>(dm->dmDeviceName),
                  strnlen(reinterpret_cast<const char*>(dm->dmDeviceName), CCHDEVICENAME));
      if (landscape) *landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    }
    GlobalUnlock(devMode);
  }
  return name;
}

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// The PDF printer writes a file: its name is asked for as a print to file is.
bool PdfOutputFile(HWND dlg, std::string* output) {
  char file[MAX_PATH] = "";
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = dlg;
  // Pairs of strings ended by an empty one: the zero that closes the literal itself supplies that
  // end.
  o.lpstrFilter = "PDF Files (*.pdf)\0*.pdf\0";
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrTitle = "Print To File";
  // It opens where the user's documents are: the folder the program's file
  // dialogs open in (the logged-in user's) or the last one a file was chosen
  // in, not the current folder, which is usually the program's own.
  std::string start = FileDialogFolder();
  // The struct keeps just the pointer, so start has to live until the dialog returns.
  if (!start.empty()) o.lpstrInitialDir = start.c_str();
  o.lpstrDefExt = "pdf";
  o.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancelled: output is left untouched, and the print box stays open.
  if (!GetSaveFileNameA(&o)) return false;
  *output = file;
  return true;
}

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
      // The flags that forbid a choice beat the ones that ask for it, so a disabled button is not
      // preselected.
      bool pages = (pd->Flags & PD_PAGENUMS) && !(pd->Flags & PD_NOPAGENUMS);
      bool selection = (pd->Flags & PD_SELECTION) && !(pd->Flags & PD_NOSELECTION);
      // With both flags set, selection goes before pages; with neither, all pages are chosen.
      CheckRadioButton(dlg, kRad1, kRad3, selection ? kRad2 : pages ? kRad3 : kRad1);
      EnableWindow(GetDlgItem(dlg, kRad2), !(pd->Flags & PD_NOSELECTION));
      EnableWindow(GetDlgItem(dlg, kRad3), !(pd->Flags & PD_NOPAGENUMS));
      // A page number of 0 means not given, so the field stays blank.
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
        // Typing a page number chooses Pages. The focus test above keeps the numbers filled in by
        // WM_INITDIALOG from doing the same.
        CheckRadioButton(dlg, kRad1, kRad3, kRad3);
      } else if (id == IDOK) {
        BOOL ok = FALSE;
        int copies = static_cast<int>(GetDlgItemInt(dlg, kEdt3, &ok, FALSE));
        if (!ok || copies < 1 || copies > 999) {
          Warn(dlg, "The number of copies must be between 1 and 999.");
          // Returning without an answer keeps the box open, so the user can correct the number.
          return TRUE;
        }
        // Both stay 0 unless Pages is chosen, which stands for no page range.
        int from = 0, to = 0;
        if (Checked(dlg, kRad3)) {
          from = static_cast<int>(GetDlgItemInt(dlg, kEdt1, &ok, FALSE));
          BOOL ok2 = FALSE;
          to = static_cast<int>(GetDlgItemInt(dlg, kEdt2, &ok2, FALSE));
          // A first page alone means that single page: From 5 with To blank prints 5 to 5.
          if (ok && !ok2) to = from;
          if (!ok || from < 1) {
            Warn(dlg, "Enter the pages to print.");
            return TRUE;
          }
        }
        std::string printer = ChosenPrinter(dlg, kCmb4);
        std::string output;
        // Cancelling the file name question leads back to the print box instead of ending it.
        if (printer == kGdiPdfPrinterName && !PdfOutputFile(dlg, &output)) return TRUE;
        // The warning is for a refused answer that left the call open; if the call is done in
        // spite of the refusal, nothing more is said.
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

// State shared by the print setup and page setup boxes, which have one template and one procedure
// between them.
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
      SetDlgItemTextA(dlg, kRad3, ("&Default Printer (currently " + def + ")").c_str());
      // Without a printer from the caller the list shows the default one, though it counts only
      // once Specific Printer is chosen.
      FillPrinters(GetDlgItem(dlg, kCmb4), s->printer.empty() ? def : s->printer);
      // A named printer that is the default one anyway still shows as Default Printer.
      bool specific = !s->printer.empty() && strcasecmp(s->printer.c_str(), def.c_str()) != 0;
      CheckRadioButton(dlg, kRad3, kRad4, specific ? kRad4 : kRad3);
      CheckRadioButton(dlg, kRad1, kRad2, s->landscape ? kRad2 : kRad1);
      // The one paper size on offer; the choice is not read back on OK.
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
        // Picking a printer from the list implies Specific Printer; otherwise OK would ignore the
        // pick.
        CheckRadioButton(dlg, kRad3, kRad4, kRad4);
      } else if (id == IDOK) {
        std::string printer = Checked(dlg, kRad4) ? ChosenPrinter(dlg, kCmb4) : DefaultPrinterName();
        bool landscape = Checked(dlg, kRad2);
        // The call's kind decides which answer is given, as the same procedure serves both boxes.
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
  // WS_GROUP on the first radio button starts a group, within which the arrow keys and automatic
  // checking work. The text may take two lines because the printer's name is added to it later.
  b.Add("Button", "&Default Printer", BS_AUTORADIOBUTTON | BS_MULTILINE | WS_GROUP | WS_TABSTOP, 12, 14, 186, 18,
        kRad3);
  b.Add("Button", "Specific &Printer:", BS_AUTORADIOBUTTON, 12, 32, 186, 10, kRad4);
  // WS_GROUP here ends the group of the two printer buttons. A combo's height includes its dropped
  // list.
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 22, 43, 176, 80, kCmb4);
  b.Add("Button", "Orientation", BS_GROUPBOX, 6, 64, 80, 48, kGrp1);
  b.Add("Button", "Po&rtrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 76, 66, 12, kRad1);
  b.Add("Button", "&Landscape", BS_AUTORADIOBUTTON, 14, 92, 66, 12, kRad2);
  b.Add("Button", "Paper", BS_GROUPBOX, 92, 64, 110, 48, kGrp2);
  b.Label("Si&ze:", 98, 78, 24);
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 98, 88, 98, 60, kCmb1);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  return b.t;
}

// ---- Font choice ---------------------------------------------------------------

struct FontBox {
  UserCommonDialogCall* call;
  // Owned by the box: UpdateSample deletes the font it replaces, and RunFontDialogBox deletes the
  // last one.
  HFONT sample = nullptr;
};

const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order carries meaning: index 1 adds italic and index 2 adds bold, so 3 is both. ChosenFont
// and WM_INITDIALOG rely on it.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

std::vector<std::string> FaceNames(HWND dlg) {
  std::vector<std::string> faces;
  HDC dc = GetDC(dlg);
  // A null family name lists each family once instead of the styles of one. Returning 1 keeps the
  // enumeration going.
  EnumFontFamiliesA(
      dc, nullptr,
      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM l) -> int {
        reinterpret_cast<std::vector<std::string>*>(l)->push_back(lf->lfFaceName);
        return 1;
      },
      reinterpret_cast<LPARAM>(&faces));
  ReleaseDC(dlg, dc);
  SortNames(&faces);
  return faces;
}

std::string ListText(HWND dlg, int id) {
  LRESULT i = SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0);
  if (i < 0) return std::string();
  char buf[LF_FACESIZE + 32] = "";
  SendDlgItemMessageA(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

LOGFONTA ChosenFont(HWND dlg) {
  // Zeroed, so the copy of at most LF_FACESIZE - 1 characters below stays terminated.
  LOGFONTA lf{};
  std::string face = ListText(dlg, kLst1);
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  LRESULT style = SendDlgItemMessageA(dlg, kLst2, LB_GETCURSEL, 0, 0);
  // Styles 2 and 3 are the bold ones, 1 and 3 the italic ones.
  lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = static_cast<BYTE>(style == 1 || style == 3);
  int points = std::atoi(ListText(dlg, kLst3).c_str());
  // No size is selected, as happens when the caller's limits leave the list empty.
  if (points <= 0) points = 10;
  // Points to pixels at 96 per inch: 12 points give -16. The negative sign asks for the height of
  // the characters rather than of the line cell.
  lf.lfHeight = -MulDiv(points, 96, 72);
  lf.lfUnderline = static_cast<BYTE>(Checked(dlg, kChx2));
  lf.lfStrikeOut = static_cast<BYTE>(Checked(dlg, kChx1));
  lf.lfCharSet = ANSI_CHARSET;
  return lf;
}

void UpdateSample(HWND dlg, FontBox* f) {
  HFONT old = f->sample;
  LOGFONTA lf = ChosenFont(dlg);
  f->sample = CreateFontIndirectA(&lf);
  // The control gets the new font before the old one is deleted, so it does not hold a deleted
  // font in between.
  SendDlgItemMessageA(dlg, kStc5, WM_SETFONT, reinterpret_cast<WPARAM>(f->sample), TRUE);
  if (old) DeleteObject(old);
}

void SelectListItem(HWND dlg, int id, const std::string& text) {
  LRESULT i = SendDlgItemMessageA(dlg, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(text.c_str()));
  // Falls back to the first entry when the text is not in the list.
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(i < 0 ? 0 : i), 0);
}

INT_PTR CALLBACK FontBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<FontBox*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      f = reinterpret_cast<FontBox*>(lParam);
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      f->call->dialog = dlg;
      CHOOSEFONTA* cf = f->call->cf;
      for (const std::string& face : FaceNames(dlg))
        SendDlgItemMessageA(dlg, kLst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
      for (const char* s : kStyles) SendDlgItemMessageA(dlg, kLst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      for (int size : kSizes) {
        // Sizes outside the caller's limits are left out of the list.
        if ((cf->Flags & CF_LIMITSIZE) && (size < cf->nSizeMin || size > cf->nSizeMax)) continue;
        std::string s = std::to_string(size);
        SendDlgItemMessageA(dlg, kLst3, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
      }
      std::string face = "Times New Roman";
      int points = 10, style = 0;
      if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        const LOGFONTA& lf = *cf->lpLogFont;
        if (lf.lfFaceName[0]) face = lf.lfFaceName;
        // The reverse of the sum in ChosenFont: a height of -16 gives 12 points. The sign is
        // dropped because either form may come in.
        if (lf.lfHeight) points = MulDiv(std::abs(static_cast<int>(lf.lfHeight)), 72, 96);
        // Builds the index into kStyles: a bold italic font gives 2 + 1 = 3.
        style = (lf.lfWeight >= FW_BOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
        CheckDlgButton(dlg, kChx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, kChx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
      }
      SelectListItem(dlg, kLst1, face);
      SendDlgItemMessageA(dlg, kLst2, LB_SETCURSEL, static_cast<WPARAM>(style), 0);
      // A size that is not listed, such as 13, selects the first entry instead.
      SelectListItem(dlg, kLst3, std::to_string(points));
      // The effects are hidden, not cleared: ChosenFont still reads the two check boxes, so an
      // underline set by the caller is kept.
      if (!(cf->Flags & CF_EFFECTS)) {
        ShowWindow(GetDlgItem(dlg, kChx1), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, kChx2), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, kGrp1), SW_HIDE);
      }
      // Comes last, because the sample is made from the selections set above.
      UpdateSample(dlg, f);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!f) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDCANCEL) {
        UserCancelCommonDialog(f->call);
      } else if (id == IDOK || ((id == kLst1 || id == kLst2 || id == kLst3) && code == LBN_DBLCLK)) {
        LOGFONTA lf = ChosenFont(dlg);
        // This box offers no choice of colour, so the caller's own colour is handed back.
        UserAnswerFontDialog(f->call, &lf, f->call->cf->rgbColors);
      } else if ((id == kLst1 || id == kLst2 || id == kLst3) && code == LBN_SELCHANGE) {
        UpdateSample(dlg, f);
      } else if ((id == kChx1 || id == kChx2) && code == BN_CLICKED) {
        UpdateSample(dlg, f);
      }
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// Gives the letters of the drives to offer, in alphabetical order. Drives that stand for the
// host's root are gathered apart and used only if there are no others.
std::string FileDialogDrives() {
  std::string out, wholeDisk;
  DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit 0 is drive A, bit 1 is B, and so on.
    if (!(mask & (1u << i))) continue;
    char root[4] = {static_cast<char>('A' + i), ':', '\\', 0};
    char host[1024];
    DWORD n = KernelWindowsPathToHost(root, host, sizeof host);
    // A drive without a host path, or with one too long for the buffer, is not offered.
    if (n == 0 || n >= sizeof host) continue;
    std::string h = host;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    (h == "/" ? wholeDisk : out) += root[0];
  }
  // A drive over the host's whole disk is offered only where the drive table
  // defines nothing else (no DRIVES.INI: a developer's run, the tests).
  return out.empty() ? wholeDisk : out;
}

// Turns what was typed into a full path on an offered drive, or into an empty string if it is
// refused. In "C:\DIR\SUB", "..\X.TXT" becomes "C:\DIR\X.TXT". Whether the path exists is left to
// the caller.
std::string ResolveTypedFileName(const std::string& typedIn, const std::string& folder) {
  std::string typed = Trim(typedIn);
  if (typed.empty() || folder.size() < 3) return std::string();
  if (typed[0] == '/' || typed.compare(0, 2, "\\\\") == 0) return std::string();  // host or network paths
  // Wildcards are among the refused characters, so callers have to take them out first.
  if (typed.find_first_of("<>|\"*?") != std::string::npos) return std::string();
  std::string drives = FileDialogDrives();
  char drive = folder[0];
  std::string rest = typed;
  if (typed.size() >= 2 && typed[1] == ':') {
    // The offered drives are upper-case letters, so a typed "d:" has to be raised before the
    // lookup.
    drive = static_cast<char>(typed[0] >= 'a' && typed[0] <= 'z' ? typed[0] - 'a' + 'A' : typed[0]);
    rest = typed.substr(2);
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
      // "D:NAME" is relative to the drive's root here (the dialog keeps no
      // current folder per drive).
      rest = "\\" + rest;
    }
  } else if (rest[0] != '\\') {
    // Puts the folder without its drive before the name. In a root this makes two backslashes in a
    // row, and the empty part between them is skipped below.
    rest = folder.substr(2) + "\\" + rest;
  }
  // Covers the folder's own drive as well as a typed one: a drive that is not offered cannot be
  // reached by typing it.
  if (drives.find(drive) == std::string::npos) return std::string();
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t sep = rest.find_first_of("\\/", at);
    std::string part = rest.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
    if (part == "..") {
      // A path that climbs above the root is refused rather than stopped at the root.
      if (parts.empty()) return std::string();  // above the drive's root
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (sep == std::string::npos) break;
    at = sep + 1;
  }
  // A root keeps its backslash, as in "C:\"; deeper paths end without one, which is the form
  // FileBox stores.
  std::string out = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  // A name that stands for a device is no file to open or save, so it is refused as well.
  if (KernelIsDeviceName(out.c_str())) return std::string();
  return out;
}

std::string DefaultPrinterName() {
  const char* d = GdiDefaultPrinterName();
  // Without a default printer the PDF printer stands in, so callers get a name in any case.
  return d ? d : kGdiPdfPrinterName;
}

std::string FitFolderLine(const std::string& folder, int width, int (*measure)(const std::string&, void*),
                          void* context) {
  if (measure(folder, context) <= width) return folder;
  std::vector<std::string> parts = Components(folder);
  // Our choice: the drive and the last folders stay readable, the middle
  // gives way ("C:\...\DRAFTS"); the folder list below shows every level.
  std::string best;
  if (parts.size() >= 2) {
    std::string tail;
    // Works back from the last folder, adding one more each round: first "C:\...\DRAFTS", then
    // "C:\...\B\DRAFTS".
    for (size_t k = parts.size() - 1; k >= 1; --k) {
      std::string next = parts[k] + (tail.empty() ? "" : "\\" + tail);
      std::string line = parts[0] + "...\\" + next;
      // Each line is longer than the one before, so the first that does not fit ends the search
      // and best keeps the last that did.
      if (measure(line, context) > width) break;
      tail = next;
      best = line;
      if (k == 1) break;
    }
  }
  if (!best.empty()) return best;
  // Not even the last folder fits beside the drive: its line cut at the end.
  std::string line = parts.size() >= 2 ? parts[0] + "...\\" + parts.back() : folder;
  while (!line.empty() && measure(line + "...", context) > width) line.pop_back();
  // In a very narrow field nothing but the dots remains.
  return line + "...";
}

void RunFileDialogBox(UserCommonDialogCall* call) {
  OPENFILENAMEA* ofn = call->ofn;
  FileBox box;
  box.call = call;
  box.save = call->kind == kUserSaveFileDialog;
  box.drives = FileDialogDrives();
  if (ofn->lpstrFilter) {
    const char* f = ofn->lpstrFilter;
    // The filter is a run of description and pattern strings, each ended by a zero, with an empty
    // string at the end. The guard stops after 256 pairs if that end does not come.
    for (int guard = 0; *f && guard < 256; ++guard) {
      std::string description = f;
      f += std::strlen(f) + 1;
      // A description without patterns ends the list and is dropped.
      if (!*f) break;
      std::string patterns = f;
      f += std::strlen(f) + 1;
      box.filters.emplace_back(description, patterns);
    }
  }
  if (box.filters.empty()) box.filters.emplace_back("All Files (*.*)", "*.*");
  // The caller counts from 1, so 3 becomes 2; 0 or a number past the end selects the first type.
  box.filter = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  if (box.filter >= static_cast<int>(box.filters.size())) box.filter = 0;
  if (box.drives.empty()) {
    UserCancelCommonDialog(call);
    // Set after the cancel, so that this code is what the call is left with.
    call->error = CDERR_INITIALIZATION;
    return;
  }
  // The first folder: the one asked for, else the initial name's, else the
  // current one, else the first drive's root; always on a drive shown.
  char cur[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cur, cur);
  std::string start = cur;
  // The program's current folder may be on a drive that is not offered; then the first drive's
  // root takes its place.
  if (start.size() < 3 || box.drives.find(start[0]) == std::string::npos) start = std::string(1, box.drives[0]) + ":\\";
  std::string folder;
  std::string initialName = ofn->lpstrFile ? ofn->lpstrFile : "";
  size_t slash = initialName.find_last_of("\\:");
  for (const std::string& want : {std::string(ofn->lpstrInitialDir ? ofn->lpstrInitialDir : ""),
                                  slash == std::string::npos ? std::string() : initialName.substr(0, slash + 1)}) {
    if (want.empty()) continue;
    // A relative folder from the caller is resolved against the start folder. One that is refused
    // or does not exist is passed over for the next candidate.
    std::string r = ResolveTypedFileName(want, start);
    if (!r.empty() && IsFolderPath(r)) {
      folder = r;
      break;
    }
  }
  box.folder = folder.empty() ? start : folder;
  // A dialog never opens where the user may not look: the user's own
  // folder stands in (the program's dialogs open there).
  if (!MayBrowse(box.folder) && !FileDialogFolder().empty() && MayBrowse(FileDialogFolder()))
    box.folder = FileDialogFolder();
  if (box.folder.size() > 3 && box.folder.back() == '\\') box.folder.pop_back();

  std::string caption = ofn->lpstrTitle ? ofn->lpstrTitle : (box.save ? "Save As" : "Open");
  Builder b(caption, 264, 134);
  b.Label("File &Name:", 6, 6, 90);
  b.Add("Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 12, kEdt1);
  b.Add("ListBox", "", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 6, 32, 90,
        68, kLst1);
  b.Label("&Folders:", 110, 6, 92);
  // SS_NOPREFIX shows an & in a folder's name as it is instead of underlining the next letter.
  b.Add("Static", "", SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9, kStc1);
  // Unlike the file list this one has no LBS_SORT: sorting would tear the indented tree apart.
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 110, 32, 92, 68,
        kLst2);
  b.Label(box.save ? "Save File as &Type:" : "List Files of &Type:", 6, 104, 90);
  // Wide enough for the program's own longest type, "Word Processing (*.pgf)".
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 114, 100, 60, kCmb1);
  b.Label("Dri&ves:", 110, 104, 92);
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 110, 114, 92, 60, kCmb2);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  RunBox(call, ofn->hwndOwner, b.t, FileBoxProc, reinterpret_cast<LPARAM>(&box));
}

void RunPrintDialogBox(UserCommonDialogCall* call) {
  PRINTDLGA* pd = call->pd;
  if (pd->Flags & PD_PRINTSETUP) {
    // The setup box is a different box behind the same call, chosen by a flag. Its orientation
    // stays portrait unless the caller's device mode says landscape.
    SetupBox s{call};
    s.printer = DevModePrinter(pd->hDevMode, &s.landscape);
    RunBox(call, pd->hwndOwner, SetupTemplate(), SetupBoxProc, reinterpret_cast<LPARAM>(&s));
    return;
  }
  Builder b("Print", 264, 126);
  b.Label("&Printer:", 6, 8, 30);
  b.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 40, 6, 162, 80, kCmb4);
  b.Add("Button", "Print Range", BS_GROUPBOX, 6, 26, 196, 72, kGrp1);
  b.Add("Button", "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 38, 80, 12, kRad1);
  b.Add("Button", "S&election", BS_AUTORADIOBUTTON, 14, 52, 80, 12, kRad2);
  b.Add("Button", "&Pages", BS_AUTORADIOBUTTON, 14, 66, 80, 12, kRad3);
  b.Label("&From:", 26, 82, 22);
  // WS_GROUP ends the radio group of the print range, so that the arrow keys stay among the three
  // buttons.
  b.Add("Edit", "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 50, 80, 26, 12, kEdt1);
  b.Label("&To:", 84, 82, 14);
  b.Add("Edit", "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 100, 80, 26, 12, kEdt2);
  b.Label("&Copies:", 6, 106, 30);
  b.Add("Edit", "1", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 40, 104, 26, 12, kEdt3);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  // The print box needs no state of its own, so its procedure gets the call itself.
  RunBox(call, pd->hwndOwner, b.t, PrintBoxProc, reinterpret_cast<LPARAM>(call));
}

void RunPageSetupDialogBox(UserCommonDialogCall* call) {
  SetupBox s{call};
  s.printer = DevModePrinter(call->psd->hDevMode, &s.landscape);
  RunBox(call, call->psd->hwndOwner, SetupTemplate(), SetupBoxProc, reinterpret_cast<LPARAM>(&s));
}

void RunFontDialogBox(UserCommonDialogCall* call) {
  FontBox f{call};
  Builder b("Font", 264, 146);
  b.Label("&Font:", 6, 6, 94);
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 6, 16, 94, 60,
        kLst1);
  b.Label("Font St&yle:", 106, 6, 60);
  // Left unsorted because the index of a style is its meaning.
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 106, 16, 60, 60,
        kLst2);
  b.Label("&Size:", 172, 6, 30);
  // Left unsorted too: sorted as text, "10" would come before "8".
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 172, 16, 30, 60,
        kLst3);
  b.Add("Button", "Effects", BS_GROUPBOX, 6, 82, 94, 40, kGrp1);
  b.Add("Button", "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 94, 80, 10, kChx1);
  b.Add("Button", "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 108, 80, 10, kChx2);
  b.Add("Button", "Sample", BS_GROUPBOX, 106, 82, 96, 40, kGrp2);
  b.Add("Static", "AaBbYyZz", SS_CENTER | SS_NOPREFIX, 110, 94, 88, 24, kStc5);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  RunBox(call, call->cf->hwndOwner, b.t, FontBoxProc, reinterpret_cast<LPARAM>(&f));
  // The box and its sample control are gone by now, so nothing uses the font any more.
  if (f.sample) DeleteObject(f.sample);
}

}  // namespace user

namespace {
// A static inside a function exists from its first use, so the setting can be stored at any point
// of start-up.
std::string& FileFolderSetting() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string user::FileDialogFolder() { return FileFolderSetting(); }

// Keeps a copy of the folder. Null clears it, and an empty setting makes the dialogs fall back on
// their other starting folders.
void UserSetFileDialogFolder(LPCSTR windowsFolder) { FileFolderSetting() = windowsFolder ? windowsFolder : ""; }
