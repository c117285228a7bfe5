// PackedDib: a device-independent bitmap held in one movable global memory
// block (header, optional colour masks, colour table, pixel rows, without
// gaps), the form of bitmap resources and of a .BMP file after its 14-byte
// file header. Every picture of the program is kept this way.
//
// The functions here read such a block from a .BMP file, check it, give its
// size, build its palette and draw it. Everything that reads a block checks it
// first against the block's real size (CheckPackedDib), so a damaged picture
// is refused instead of being read past its end. Whoever creates a block frees
// it with GlobalFree; these functions lock and unlock blocks but free only
// blocks they made and do not hand out.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"

// Where the parts of a checked packed DIB lie.
struct PackedDibLayout {
  DWORD nHeaderSize = 0;    // 12, 40, 108 or 124
  int nWidth = 0;           // pixels
  int nHeight = 0;          // rows, always positive
  BOOL bTopDown = FALSE;    // rows stored top row first (negative height)
  WORD nBitCount = 0;       // 1, 4, 8, 16, 24 or 32
  DWORD nCompression = 0;   // BI_RGB, BI_BITFIELDS, BI_RLE8, BI_RLE4
  DWORD nColorEntries = 0;  // entries in the colour table
  DWORD nEntrySize = 0;     // 3 after a 12-byte header, else 4
  DWORD nBitsOffset = 0;    // header + masks + colour table
  DWORD nBitsSize = 0;      // bytes of pixel data the picture needs
};

// TRUE when the nSize bytes at pDib hold a packed DIB this program can draw:
// a 12-, 40-, 108- or 124-byte header with sensible dimensions, bit count,
// compression and colour count, followed by everything the header describes.
// Fills pLayout (may be null) when TRUE.
BOOL CheckPackedDib(const void* pDib, SIZE_T nSize, PackedDibLayout* pLayout);

// Reads a .BMP file from the handle's current position (the file length
// counts from its start): the 14-byte file header, whose type must be "BM",
// then the rest into a new movable block, which is answered unlocked after
// it passed CheckPackedDib. Null for a short, damaged or unsupported file or
// when memory runs out; *pbReadError (may be null) tells a failed read call
// apart from a file that is merely short or damaged, and *pbNoMemory (may be
// null) a block that could not be allocated.
HGLOBAL LoadDibFromFile(HANDLE hFile, BOOL* pbReadError = nullptr, BOOL* pbNoMemory = nullptr);
// The same over the bytes of a .BMP file held in memory.
HGLOBAL LoadDibFromMemory(const void* pFile, SIZE_T nSize);

// What LoadDibFromPath found.
enum DibFileResult {
  kDibLoaded = 0,
  kDibFileNotOpened,  // no message: callers report it their own way
  kDibNotReadable,    // "Could not read bitmap file: \r\n" + path was shown
  kDibNotABitmap,     // "Could not open bitmap file." was shown
  kDibNoMemory,       // "Not enough memory to read bitmap file: \r\n" + path was shown
};
// Opens the file for reading with write sharing denied and reads it with
// LoadDibFromFile into *phDib (null unless the result is kDibLoaded).
DibFileResult LoadDibFromPath(LPCSTR pszPath, HGLOBAL* phDib);

// A copy of bitmap resource nID of hInst (a packed DIB, no file header) in
// a new movable, zero-filled block of the resource's size. Null when the
// resource is missing, cannot be locked or is not a sound picture, or when no
// block could be allocated; *pbNoMemory (may be null) tells that last case
// apart.
HGLOBAL CopyDibResource(HINSTANCE hInst, UINT nID, BOOL* pbNoMemory = nullptr);

// Width and height (rows, positive) from a locked header of a checked block;
// 0 for a header size that is not one of the four known ones.
int GetDibWidth(const void* pHeader);
int GetDibHeight(const void* pHeader);

// Creates a palette (version 0x300) with one entry per colour-table entry in
// table order, no flags, into *phPalette. FALSE for a null, damaged or
// table-less picture, or when the palette cannot be made (*phPalette is then
// left as it was). The framework's palette object attaches the result.
BOOL BuildDibPalette(HGLOBAL hDib, HPALETTE* phPalette);

// Draws the source rectangle of the picture into the destination rectangle:
// pixel for pixel when both have the same size, else stretched (COLORONCOLOR,
// SRCCOPY). hPalette (may be null) is selected as a background palette while
// drawing. Source rectangles count from the picture's top-left corner,
// whichever way its rows are stored. Answers the scan lines drawn, 0 on
// failure (null or damaged picture).
int DrawDibToDc(HDC hdc, const RECT* pDest, HGLOBAL hDib, const RECT* pSrc, HPALETTE hPalette);

// ---- A picture's palette in a window ----

// Replaces the palette object *ppPalette (deleted) by a new one of type
// Palette (the framework's palette class) holding hDib's palette; null when
// there is no picture or it has no colour table (a 24-bit picture is drawn
// without a palette).
template <class Palette>
void ReplaceDibPalette(Palette** ppPalette, HGLOBAL hDib) {
  delete *ppPalette;
  *ppPalette = nullptr;
  if (hDib == nullptr) return;
  *ppPalette = new Palette;
  HPALETTE hPalette = nullptr;
  if (!BuildDibPalette(hDib, &hPalette) || !(*ppPalette)->Attach(hPalette)) {
    delete *ppPalette;
    *ppPalette = nullptr;
  }
}

// Selects hPalette into the client area of hWnd (as a background palette
// when bBackground) and realizes it, then selects the old palette back and
// realizes that; answers how many colours the first realizing changed.
int RealizeWindowPalette(HWND hWnd, HPALETTE hPalette, BOOL bBackground);

// The main window hMain realizes hPalette for the picture window hSelf, at
// the request of hAsker (a window other than hSelf makes it a background
// palette), then selects its old palette back; TRUE when colours changed.
BOOL RealizePaletteInMainWindow(HWND hMain, HPALETTE hPalette, HWND hSelf, HWND hAsker);
