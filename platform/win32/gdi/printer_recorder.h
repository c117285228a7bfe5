// Test support (not Win32): a recorder of print jobs. While it is on, every
// page a printer DC ends is kept as a picture (a copy of the page surface),
// and no page is sent to a desktop printer; PDF files asked for are still
// written. Test builds only (KESTRANE_TEST_SEAMS, set where the tests or the
// benchmarks are built): the program has no recorder.
#pragma once

#include <string>
#include <vector>

struct HostSurface;

struct PrintedDocument {
  std::string docName;
  std::string printer;
  std::string output;  // host path of the PDF file, "" for a printer
  bool ended = false;
  bool aborted = false;
  int dpiX = 0, dpiY = 0;
  std::vector<HostSurface*> pages;  // owned by the recorder
};

void GdiPrintRecorderEnable(bool on);  // on: starts empty
void GdiPrintRecorderClear();
const std::vector<PrintedDocument>& GdiPrintRecorderDocuments();
