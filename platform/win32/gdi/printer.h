// Printer device contexts and print jobs: CreateDC with a printer's name
// makes one (gdi.h); StartDoc, StartPage, EndPage, EndDoc, AbortDoc and
// SetAbortProc run the job. Pages are drawn by this layer into a surface at
// the printer's resolution covering the printable area, as on the original
// platform (device (0, 0) is the printable area's top-left corner).
//
// Where the pages go:
// - DOCINFO's lpszOutput (or CreateDC's output argument) naming a file (a
//   Windows path, not a port such as "LPT1:" or "FILE:"): a PDF file there,
//   whatever the printer.
// - Otherwise the desktop printer of that name, through the host.
// - The printer named kGdiPdfPrinterName always exists (US Letter, 300 dots
//   per inch, quarter-inch unprintable margins) and needs an output file;
//   it is what CreateDC's device names when the desktop has no printer.
// In tests the print recorder (printer_recorder.h) keeps each page as a
// picture and never sends anything to a desktop printer.
#pragma once

#include "platform/win32/gdi/gdi_types.h"

inline constexpr char kGdiPdfPrinterName[] = "PDF File";

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFOA DOCINFO;
typedef DOCINFOA* LPDOCINFOA;
typedef DOCINFOA* LPDOCINFO;

// What the print dialog hands back beside the DEVMODE: offsets (in
// characters) of the driver, device and output names after the structure.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

int StartDocA(HDC hdc, const DOCINFOA* info);
int EndDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);
inline int StartDoc(HDC hdc, const DOCINFOA* info) { return StartDocA(hdc, info); }

// Not Win32: the name of the printer CreateDC should use by default (the
// desktop's default printer, else kGdiPdfPrinterName), for the print dialogs.
const char* GdiDefaultPrinterName();
// Not Win32: the desktop's printers and kGdiPdfPrinterName, one name per entry.
int GdiEnumPrinterNames(void (*callback)(const char* name, void* context), void* context);
