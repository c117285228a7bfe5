// The old-style file open and save box (see commdlg_ui.h): name, files,
// folders, file types and drives. It sees the program's world only: drives
// of the drive table and Windows paths.
#include "platform/win32/commdlg/dlgbox.h"
#include "platform/win32/commdlg/filedialogfolder.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/kernel.h"

namespace user {
namespace {

using namespace box;

std::string ItemText(HWND dlg, int id) {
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
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool ExistsPath(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::string DriveLabel(char letter) {
  char root[4] = {letter, ':', '\\', 0};
  char label[64] = "";
  GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
  return label;
}

// Shows `folder` in the static `line`, shortened in the middle to fit it.
void ShowFolderLine(HWND line, const std::string& folder) {
  if (!line) return;
  RECT rc;
  GetClientRect(line, &rc);
  HDC dc = GetDC(line);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(line, WM_GETFONT, 0, 0)));
  std::string shown = FitFolderLine(
      folder, rc.right - rc.left,
      [](const std::string& text, void* context) { return TextWidth(static_cast<HDC>(context), text); }, dc);
  SelectObject(dc, old);
  ReleaseDC(line, dc);
  SetWindowTextA(line, shown.c_str());
}

// ---- File open and save -----------------------------------------------------

struct FileBox {
  UserCommonDialogCall* call = nullptr;
  bool save = false;
  std::string drives;
  std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
  int filter = 0;
  std::string pattern;  // a wildcard typed over the filter's ("" none)
  std::string folder;   // Windows form: "C:\" or "C:\DIR\SUB"
};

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

std::string CurrentPatterns(const FileBox& b) {
  if (!b.pattern.empty()) return b.pattern;
  if (b.filter >= 0 && b.filter < static_cast<int>(b.filters.size())) return b.filters[b.filter].second;
  return "*.*";
}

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

// The folder's components: "C:\" then each name below it.
std::vector<std::string> Components(const std::string& folder) {
  std::vector<std::string> out;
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

// Whether the user may open (or, saving, write) the file at `path`; the
// last error says why not (ERROR_CANT_ACCESS_FILE for a link).
bool MayChoose(const std::string& path, bool save) {
  SetLastError(0);
  const UINT access = KernelUserAccess(path.c_str());
  if (access & (save ? KERNEL_USER_WRITE : KERNEL_USER_READ)) return true;
  if (GetLastError() == 0) SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

void FillFileLists(HWND dlg, FileBox* b) {
  ShowFolderLine(GetDlgItem(dlg, kStc1), b->folder);
  HWND files = GetDlgItem(dlg, kLst1);
  SendMessageA(files, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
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
    std::string line = std::string(static_cast<size_t>(level) * 2, ' ') + part;
    LRESULT i = SendMessageA(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(dirs, LB_SETITEMDATA, static_cast<WPARAM>(i), level);
    ++level;
  }
  SendMessageA(dirs, LB_SETCURSEL, static_cast<WPARAM>(level - 1), 0);
  std::vector<std::string> subs = FolderEntries(b->folder, "*.*", true);
  subs.erase(std::remove_if(subs.begin(), subs.end(), [b](const std::string& s) { return !MayBrowse(Join(b->folder, s)); }),
             subs.end());
  SortNames(&subs);
  for (const std::string& s : subs) {
    std::string line = std::string(static_cast<size_t>(level) * 2, ' ') + s;
    LRESULT i = SendMessageA(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(dirs, LB_SETITEMDATA, static_cast<WPARAM>(i), -1);
  }
  HWND drives = GetDlgItem(dlg, kCmb2);
  size_t d = b->drives.find(static_cast<char>(b->folder.empty() ? 0 : b->folder[0]));
  if (d != std::string::npos) SendMessageA(drives, CB_SETCURSEL, d, 0);
}

void ChangeFolder(HWND dlg, FileBox* b, const std::string& folder) {
  std::string f = folder;
  if (f.size() > 3 && f.back() == '\\') f.pop_back();
  if (!MayBrowse(f)) {
    SetLastError(0);
    KernelUserAccess(f.c_str());
    Warn(dlg, UserRefusedPathText(f, false, GetLastError()));
    return;
  }
  b->folder = f;
  FillFileLists(dlg, b);
}

// OK, Enter or a double-clicked file: what the name box says decides.
void FileBoxOk(HWND dlg, FileBox* b) {
  std::string typed = Trim(ItemText(dlg, kEdt1));
  if (typed.empty()) return;
  OPENFILENAMEA* ofn = b->call->ofn;
  if (typed.find_first_of("*?") != std::string::npos) {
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
    SetDlgItemTextA(dlg, kEdt1, CurrentPatterns(*b).c_str());
    return;
  }
  // A link in the classroom folder is named as one, wherever it stands in
  // the path typed.
  if (!ExistsPath(full) && GetLastError() == ERROR_CANT_ACCESS_FILE) {
    Warn(dlg, UserRefusedPathText(full, b->save, ERROR_CANT_ACCESS_FILE));
    return;
  }
  std::string folder = full.substr(0, full.find_last_of('\\') + 1);
  std::string candidate = full;
  size_t nameAt = full.find_last_of('\\') + 1;
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && full.find('.', nameAt) == std::string::npos && !ExistsPath(full))
    candidate += std::string(".") + ofn->lpstrDefExt;
  // Where the user may not reach (or a link stands) the answer is the
  // refusal, the same whether the file or its folder is there or not: the
  // messages below would tell a student which files exist in a place that
  // is closed to them.
  if (!MayChoose(candidate, b->save)) {
    Warn(dlg, UserRefusedPathText(candidate, b->save, GetLastError()));
    return;
  }
  if (!IsFolderPath(folder)) {
    Warn(dlg, typed + "\nPath does not exist.\nPlease verify the correct path was given.");
    return;
  }
  if (!b->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !ExistsPath(candidate)) {
    Warn(dlg, typed + "\nFile not found.\nPlease verify the correct filename was given.");
    return;
  }
  // The checks shared with the test support's answers (and the question
  // before replacing a file) decide the rest.
  UserAnswerFileDialog(b->call, full.c_str(), static_cast<DWORD>(b->filter + 1));
}

INT_PTR CALLBACK FileBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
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
      std::string name = ofn->lpstrFile ? ofn->lpstrFile : "";
      size_t slash = name.find_last_of("\\:");
      if (slash != std::string::npos) name = name.substr(slash + 1);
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
            if (i < 0) return TRUE;
            char buf[MAX_PATH];
            SendDlgItemMessageA(dlg, kLst1, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            SetDlgItemTextA(dlg, kEdt1, buf);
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
            if (level >= 0) {
              for (LRESULT k = 0; k <= level && k < static_cast<LRESULT>(parts.size()); ++k)
                target = k == 0 ? parts[0] : Join(target, parts[static_cast<size_t>(k)]);
            } else {
              char buf[MAX_PATH];
              SendDlgItemMessageA(dlg, kLst2, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
              target = Join(b->folder, Trim(buf));
            }
            if (!target.empty()) ChangeFolder(dlg, b, target);
          }
          return TRUE;
        case kCmb1:
          if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageA(dlg, kCmb1, CB_GETCURSEL, 0, 0);
            if (i >= 0) b->filter = static_cast<int>(i);
            b->pattern.clear();
            FillFileLists(dlg, b);
            std::string typed = ItemText(dlg, kEdt1);
            if (typed.empty() || typed.find_first_of("*?") != std::string::npos)
              SetDlgItemTextA(dlg, kEdt1, CurrentPatterns(*b).c_str());
          }
          return TRUE;
        case kCmb2:
          if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageA(dlg, kCmb2, CB_GETCURSEL, 0, 0);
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

}  // namespace

std::string FileDialogDrives() {
  std::string out, wholeDisk;
  DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(mask & (1u << i))) continue;
    char root[4] = {static_cast<char>('A' + i), ':', '\\', 0};
    char host[1024];
    DWORD n = KernelWindowsPathToHost(root, host, sizeof host);
    if (n == 0 || n >= sizeof host) continue;
    std::string h = host;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    (h == "/" ? wholeDisk : out) += root[0];
  }
  // A drive over the host's whole disk is offered only where the drive table
  // defines nothing else (no DRIVES.INI: a developer's run, the tests).
  return out.empty() ? wholeDisk : out;
}

std::string ResolveTypedFileName(const std::string& typedIn, const std::string& folder) {
  std::string typed = Trim(typedIn);
  if (typed.empty() || folder.size() < 3) return std::string();
  if (typed[0] == '/' || typed.compare(0, 2, "\\\\") == 0) return std::string();  // host or network paths
  if (typed.find_first_of("<>|\"*?") != std::string::npos) return std::string();
  std::string drives = FileDialogDrives();
  char drive = folder[0];
  std::string rest = typed;
  if (typed.size() >= 2 && typed[1] == ':') {
    drive = static_cast<char>(typed[0] >= 'a' && typed[0] <= 'z' ? typed[0] - 'a' + 'A' : typed[0]);
    rest = typed.substr(2);
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
      // "D:NAME" is relative to the drive's root here (the dialog keeps no
      // current folder per drive).
      rest = "\\" + rest;
    }
  } else if (rest[0] != '\\') {
    rest = folder.substr(2) + "\\" + rest;
  }
  if (drives.find(drive) == std::string::npos) return std::string();
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t sep = rest.find_first_of("\\/", at);
    std::string part = rest.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
    if (part == "..") {
      if (parts.empty()) return std::string();  // above the drive's root
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (sep == std::string::npos) break;
    at = sep + 1;
  }
  std::string out = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  if (KernelIsDeviceName(out.c_str())) return std::string();
  return out;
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
    for (size_t k = parts.size() - 1; k >= 1; --k) {
      std::string next = parts[k] + (tail.empty() ? "" : "\\" + tail);
      std::string line = parts[0] + "...\\" + next;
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
    for (int guard = 0; *f && guard < 256; ++guard) {
      std::string description = f;
      f += std::strlen(f) + 1;
      if (!*f) break;
      std::string patterns = f;
      f += std::strlen(f) + 1;
      box.filters.emplace_back(description, patterns);
    }
  }
  if (box.filters.empty()) box.filters.emplace_back("All Files (*.*)", "*.*");
  box.filter = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  if (box.filter >= static_cast<int>(box.filters.size())) box.filter = 0;
  if (box.drives.empty()) {
    UserCancelCommonDialog(call);
    call->error = CDERR_INITIALIZATION;
    return;
  }
  // The first folder: the one asked for, else the initial name's, else the
  // current one, else the first drive's root; always on a drive shown.
  char cur[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cur, cur);
  std::string start = cur;
  if (start.size() < 3 || box.drives.find(start[0]) == std::string::npos) start = std::string(1, box.drives[0]) + ":\\";
  std::string folder;
  std::string initialName = ofn->lpstrFile ? ofn->lpstrFile : "";
  size_t slash = initialName.find_last_of("\\:");
  for (const std::string& want : {std::string(ofn->lpstrInitialDir ? ofn->lpstrInitialDir : ""),
                                  slash == std::string::npos ? std::string() : initialName.substr(0, slash + 1)}) {
    if (want.empty()) continue;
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
  b.Add("Static", "", SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9, kStc1);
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

}  // namespace user

namespace {
std::string& FileFolderSetting() {
  static std::string folder;
  return folder;
}
std::string& UserFolderSetting() {
  static std::string folder;
  return folder;
}
std::string& PrintDocumentSetting() {
  static std::string path;
  return path;
}
bool MayWriteIn(const std::string& folder) {
  if (folder.empty()) return false;
  std::string probe = folder;
  if (probe.size() == 2 && probe[1] == ':') probe += '\\';
  const DWORD attributes = GetFileAttributesA(probe.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return (KernelUserAccess(folder.c_str()) & KERNEL_USER_WRITE) != 0;
}
}  // namespace

std::string user::FileDialogFolder() { return FileFolderSetting(); }
void user::NoteChosenFolder(const std::string& folder) { FileFolderSetting() = folder; }
std::string user::UserOwnFolder() { return UserFolderSetting(); }

std::string user::PrintToFileFolder() {
  const std::string& document = PrintDocumentSetting();
  const size_t slash = document.find_last_of("\\:");
  if (slash != std::string::npos) {
    std::string folder = document.substr(0, slash + 1);
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    if (MayWriteIn(folder)) return folder;
  }
  // The user's own folder; a program that names none keeps the old way (the
  // last folder chosen, else the current one), yet never a folder the user
  // may not write in.
  if (!UserFolderSetting().empty()) return UserFolderSetting();
  if (MayWriteIn(FileDialogFolder())) return FileDialogFolder();
  return std::string();
}

void UserSetFileDialogFolder(LPCSTR windowsFolder) {
  FileFolderSetting() = windowsFolder ? windowsFolder : "";
  UserFolderSetting() = FileFolderSetting();
}

void UserSetPrintDocument(LPCSTR windowsPath) { PrintDocumentSetting() = windowsPath ? windowsPath : ""; }
