// The desktop's own common dialogs (Qt's), for the window layer's
// GetOpenFileName, GetSaveFileName, PrintDlg, PageSetupDlg and ChooseFont on a
// real display. Plain types only: callers never see Qt. Paths are host paths.
#pragma once

#include <string>
#include <vector>

struct HostFileFilter {
  std::string description;
  std::string patterns;  // "*.txt;*.doc"
};

struct HostFileRequest {
  bool save = false;
  std::string title;
  std::string folder;    // host folder to start in ("" for the current one)
  std::string fileName;  // initial name
  std::vector<HostFileFilter> filters;
  int filterIndex = 0;   // 0-based
  bool fileMustExist = false;
};

// True with `path` (host) and `filterIndex` when the user chose a file.
bool HostRunFileDialog(const HostFileRequest& request, std::string* path, int* filterIndex);

struct HostFontChoice {
  std::string face;
  int tenthsOfPoint = 100;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  unsigned rgb = 0;      // 0x00BBGGRR
  bool effects = false;  // offer underline, strike-out and colour
};
bool HostRunFontDialog(HostFontChoice* choice);

struct HostPrintChoice {
  std::string printer;
  int copies = 1;
  int fromPage = 0, toPage = 0;  // 0: all pages
  int minPage = 1, maxPage = 1;
  bool allowPages = true;
  bool allowSelection = true;
  bool selection = false;
  bool landscape = false;
};
bool HostRunPrintDialog(HostPrintChoice* choice);
bool HostRunPageSetupDialog(HostPrintChoice* choice);
