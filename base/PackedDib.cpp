// Packed device-independent bitmaps: checking, reading from .BMP files,
// palettes and drawing (see PackedDib.h).
#include "base/PackedDib.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/afx/core/String.h"
#include "platform/win32/kernel/resources.h"
#include "base/ShellMessage.h"

namespace {

// Turns .BMP files, memory images and bitmap resources into packed picture blocks, and draws them
// or derives palettes from them. Both .BMP loaders go through MakeDibBlock, which allocates, fills
// and checks a block before handing it out. CheckPackedDib is the centre: it validates the header
// against the real byte count and works out the layout that palette building and drawing then use.
// Those two reach a block through LockedDib, which holds the lock while pointers into it are in
// use. The palette realizing functions at the end work on window device contexts and never touch a
// picture block.
constexpr WORD kBitmapFileType = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kV4HeaderSize = 108;
constexpr DWORD kV5HeaderSize = 124;
constexpr DWORD kBitfieldMasksSize = 12;
// Files larger than the largest picture the drawing calls accept (2^24
// pixels of 4 bytes, plus headers and a table) are refused before anything is
// allocated.
constexpr DWORD kMaxDibFileSize = 65u * 1024 * 1024;
// Side and area are limited separately: 4096 by 4096 is exactly 2^24 pixels and passes, while
// 32767 by 32767 respects the side limit but fails on area.
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(1) << 24;
// A palette holds at most 256 colours.
constexpr DWORD kMaxColorEntries = 256;
constexpr WORD kPaletteVersion = 0x300;

constexpr char kCannotOpenBitmapFile[] = "Could not open bitmap file.";
constexpr char kCannotReadBitmapFile[] = "Could not read bitmap file: \r\n";
constexpr char kNoMemoryForBitmapFile[] = "Not enough memory to read bitmap file: \r\n";

// Putting the value together byte by byte, lowest first, works at any address, so fields need no
// alignment. The bytes 28 00 00 00 (hex) give 40.
DWORD ReadDword(const uint8_t* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD ReadWord(const uint8_t* p) { return WORD(p[0] | p[1] << 8); }
int32_t ReadLong(const uint8_t* p) { return static_cast<int32_t>(ReadDword(p)); }

// A locked block, unlocked again on every way out.
class LockedDib {
 public:
  explicit LockedDib(HGLOBAL hDib) : m_hDib(hDib) {
    if (m_hDib == nullptr) return;
    // If the lock fails, m_pData stays null: Check then answers false and the destructor skips the
    // unlock, keeping lock and unlock calls paired.
    m_pData = static_cast<const uint8_t*>(GlobalLock(m_hDib));
    if (m_pData) m_nSize = GlobalSize(m_hDib);
  }
  ~LockedDib() {
    if (m_pData) GlobalUnlock(m_hDib);
  }
  // A copy would unlock the same block a second time, so copying is ruled out.
  LockedDib(const LockedDib&) = delete;
  LockedDib& operator=(const LockedDib&) = delete;

  // Locked and holding a picture that passed the check.
  bool Check(PackedDibLayout& layout) const { return m_pData && CheckPackedDib(m_pData, m_nSize, &layout); }
  const uint8_t* Data() const { return m_pData; }

 private:
  HGLOBAL m_hDib;
  const uint8_t* m_pData = nullptr;
  SIZE_T m_nSize = 0;
};

// Allocates a movable block of nFileSize bytes (14 more than the picture
// needs, as the whole file's length is taken) and lets `fill` put the
// picture into it; frees the block again when filling or checking fails.
// `fill` writes every byte of the picture, so only the 14 after it are
// cleared (not the whole block first).
template <typename Fill>
HGLOBAL MakeDibBlock(DWORD nFileSize, Fill fill, BOOL* pbNoMemory = nullptr) {
  // nFileSize must be greater than 14 or this unsigned subtraction wraps; both callers refuse
  // shorter input first. A 1078-byte file gives a 1078-byte block with 1064 bytes of picture and
  // 14 cleared bytes behind it.
  const DWORD nDibSize = nFileSize - kFileHeaderSize;
  HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE, nFileSize);
  if (hDib == nullptr) {
    if (pbNoMemory) *pbNoMemory = TRUE;
    return nullptr;
  }
  bool ok = false;
  if (auto* p = static_cast<uint8_t*>(GlobalLock(hDib))) {
    std::memset(p + nDibSize, 0, kFileHeaderSize);
    // The check gets the picture's size, not the block's, so a truncated picture cannot pass by
    // counting the 14 spare bytes as pixel data.
    ok = fill(p, nDibSize) && CheckPackedDib(p, nDibSize, nullptr);
    GlobalUnlock(hDib);
  }
  if (!ok) {
    GlobalFree(hDib);
    return nullptr;
  }
  return hDib;
}

}  // namespace

BOOL CheckPackedDib(const void* pDib, SIZE_T nSize, PackedDibLayout* pLayout) {
  // Four bytes are the least needed to read the header size, which decides how all the other
  // fields are read.
  if (pDib == nullptr || nSize < 4) return FALSE;
  const auto* p = static_cast<const uint8_t*>(pDib);
  PackedDibLayout d;
  d.nHeaderSize = ReadDword(p);
  const bool core = d.nHeaderSize == kCoreHeaderSize;
  if (!core && d.nHeaderSize != kInfoHeaderSize && d.nHeaderSize != kV4HeaderSize && d.nHeaderSize != kV5HeaderSize)
    return FALSE;
  // From here on the whole header is known to be present, so the fixed field offsets below stay
  // inside the buffer.
  if (d.nHeaderSize > nSize) return FALSE;

  // 64-bit values let the most negative 32-bit height be negated, and the two sides be multiplied,
  // without overflow.
  int64_t width, height;
  WORD planes;
  DWORD used = 0;
  if (core) {
    // The 12-byte header has unsigned 16-bit sides, so such a picture can never be top-down, and
    // it has no compression or colours-used field.
    width = ReadWord(p + 4);
    height = ReadWord(p + 6);
    planes = ReadWord(p + 8);
    d.nBitCount = ReadWord(p + 10);
    d.nCompression = BI_RGB;
  } else {
    width = ReadLong(p + 4);
    height = ReadLong(p + 8);
    planes = ReadWord(p + 12);
    d.nBitCount = ReadWord(p + 14);
    d.nCompression = ReadDword(p + 16);
    used = ReadDword(p + 32);
  }
  if (planes != 1) return FALSE;
  if (height < 0) {
    d.bTopDown = TRUE;
    height = -height;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    return FALSE;
  d.nWidth = int(width);
  d.nHeight = int(height);

  switch (d.nBitCount) {
    case 1: case 4: case 8: case 24: break;
    // 16 and 32 bits per pixel are accepted only with the larger headers.
    case 16: case 32: if (core) return FALSE; break;
    default: return FALSE;
  }
  switch (d.nCompression) {
    case BI_RGB: break;
    case BI_BITFIELDS: if (d.nBitCount != 16 && d.nBitCount != 32) return FALSE; break;
    // Run-length data must match its own bit count and be stored bottom-up; a negative height is
    // refused here and for BI_RLE4.
    case BI_RLE8: if (d.nBitCount != 8 || d.bTopDown) return FALSE; break;
    case BI_RLE4: if (d.nBitCount != 4 || d.bTopDown) return FALSE; break;
    default: return FALSE;
  }

  // Colour table: the colours-used count when given, else the full table for
  // 8 bits or fewer; a 12-byte header always has the full table.
  if (d.nBitCount <= 8) {
    const DWORD full = DWORD(1) << d.nBitCount;
    if (used > full) return FALSE;
    d.nColorEntries = used ? used : full;
  } else {
    // Above 8 bits the pixels do not index the table, so it is optional and may have zero entries;
    // the cap matches the largest palette BuildDibPalette will be asked to make.
    if (used > kMaxColorEntries) return FALSE;
    d.nColorEntries = used;
  }
  d.nEntrySize = core ? 3 : 4;

  // A 40-byte header keeps its three colour masks after it; the larger
  // headers hold them inside.
  uint64_t offset = d.nHeaderSize;
  // An 8-bit picture with a 40-byte header and full table has its pixels at 40 + 256 * 4 = 1064; a
  // 16-bit one with masks and no table has them at 40 + 12 = 52.
  if (d.nHeaderSize == kInfoHeaderSize && d.nCompression == BI_BITFIELDS) offset += kBitfieldMasksSize;
  offset += uint64_t(d.nColorEntries) * d.nEntrySize;
  if (offset > nSize) return FALSE;
  d.nBitsOffset = DWORD(offset);

  uint64_t bits;
  if (d.nCompression == BI_RLE8 || d.nCompression == BI_RLE4) {
    bits = ReadDword(p + 20);  // the compressed size, which the header must give
    if (bits == 0) return FALSE;
  } else {
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits: (120 + 31)
    // / 32 = 4 units, so 16 bytes a row.
    const uint64_t stride = (uint64_t(width) * d.nBitCount + 31) / 32 * 4;
    bits = stride * uint64_t(height);
  }
  // Comparing with the remainder avoids a sum that could overflow; offset was already shown not to
  // exceed nSize. Extra bytes after the pixels are allowed.
  if (bits > nSize - offset) return FALSE;
  d.nBitsSize = DWORD(bits);

  // The drawing calls read the same block; they must agree with this check.
  if (!GdiCheckPackedDib(pDib, nSize) || GdiPackedDibBitsOffset(pDib) != d.nBitsOffset) return FALSE;
  if (pLayout) *pLayout = d;
  return TRUE;
}

HGLOBAL LoadDibFromFile(HANDLE hFile, BOOL* pbReadError, BOOL* pbNoMemory) {
  if (pbReadError) *pbReadError = FALSE;
  if (pbNoMemory) *pbNoMemory = FALSE;
  DWORD high = 0;
  const DWORD length = GetFileSize(hFile, &high);
  // INVALID_FILE_SIZE can also be the low half of a genuine length, so only the last error tells a
  // failure apart.
  if (length == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    if (pbReadError) *pbReadError = TRUE;
    return nullptr;
  }
  // A length outside the limits answers null with both flags still FALSE, which LoadDibFromPath
  // reports as not a bitmap.
  if (high != 0 || length > kMaxDibFileSize || length <= kFileHeaderSize) return nullptr;

  uint8_t fileHeader[kFileHeaderSize];
  DWORD got = 0;
  if (!ReadFile(hFile, fileHeader, sizeof fileHeader, &got, nullptr)) {
    if (pbReadError) *pbReadError = TRUE;
    return nullptr;
  }
  if (got < sizeof fileHeader || ReadWord(fileHeader) != kBitmapFileType) return nullptr;

  // The read in the lambda carries on where the file header ended, so the block starts directly
  // with the picture's own header.
  return MakeDibBlock(length, [&](uint8_t* p, DWORD nDibSize) {
    DWORD read = 0;
    if (!ReadFile(hFile, p, nDibSize, &read, nullptr)) {
      if (pbReadError) *pbReadError = TRUE;
      return false;
    }
    // A call that succeeds but delivers too few bytes means a short file: the block is dropped,
    // yet pbReadError stays FALSE.
    return read == nDibSize;
  }, pbNoMemory);
}

HGLOBAL LoadDibFromMemory(const void* pFile, SIZE_T nSize) {
  if (pFile == nullptr || nSize <= kFileHeaderSize || nSize > kMaxDibFileSize) return nullptr;
  const auto* file = static_cast<const uint8_t*>(pFile);
  if (ReadWord(file) != kBitmapFileType) return nullptr;
  // The size limit tested above guarantees that the length fits in a DWORD.
  return MakeDibBlock(DWORD(nSize), [&](uint8_t* p, DWORD nDibSize) {
    std::memcpy(p, file + kFileHeaderSize, nDibSize);
    return true;
  });
}

DibFileResult LoadDibFromPath(LPCSTR pszPath, HGLOBAL* phDib) {
  *phDib = nullptr;
  if (pszPath == nullptr || *pszPath == '\0') return kDibFileNotOpened;
  HANDLE hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return kDibFileNotOpened;
  BOOL readError = FALSE;
  BOOL noMemory = FALSE;
  *phDib = LoadDibFromFile(hFile, &readError, &noMemory);
  // The handle is closed before any message is shown, on success and failure alike.
  CloseHandle(hFile);
  if (*phDib) return kDibLoaded;
  // The two flags sort out the failures. With neither set, the file was opened and read but its
  // length, type or contents were refused.
  if (noMemory) {
    ShellMessageBox(CString(kNoMemoryForBitmapFile) + pszPath);
    return kDibNoMemory;
  }
  if (readError) {
    ShellMessageBox(CString(kCannotReadBitmapFile) + pszPath);
    return kDibNotReadable;
  }
  ShellMessageBox(kCannotOpenBitmapFile);
  return kDibNotABitmap;
}

HGLOBAL CopyDibResource(HINSTANCE hInst, UINT nID, BOOL* pbNoMemory) {
  if (pbNoMemory != nullptr) *pbNoMemory = FALSE;
  HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCE(nID), RT_BITMAP);
  if (hRes == nullptr) return nullptr;
  HGLOBAL hResData = ::LoadResource(hInst, hRes);
  const void* pBytes = hResData != nullptr ? ::LockResource(hResData) : nullptr;
  const DWORD nSize = ::SizeofResource(hInst, hRes);
  // Checking the resource in place means a damaged one costs no allocation, and pbNoMemory stays
  // FALSE for it.
  if (pBytes == nullptr || nSize == 0 || !CheckPackedDib(pBytes, nSize, nullptr)) return nullptr;
  HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nSize);
  void* pBlock = hBlock != nullptr ? ::GlobalLock(hBlock) : nullptr;
  // A block that cannot be allocated and one that cannot be locked both count as out of memory; in
  // the second case the block is freed here.
  if (pBlock == nullptr) {
    if (hBlock != nullptr) ::GlobalFree(hBlock);
    if (pbNoMemory != nullptr) *pbNoMemory = TRUE;
    return nullptr;
  }
  std::memcpy(pBlock, pBytes, nSize);
  ::GlobalUnlock(hBlock);
  return hBlock;
}

// No length is passed in, so nothing here can detect a cut-off header; the caller must supply a
// complete one. Only the size field decides whether the width is read as 16 or 32 bits.
int GetDibWidth(const void* pHeader) {
  if (pHeader == nullptr) return 0;
  const auto* p = static_cast<const uint8_t*>(pHeader);
  const DWORD size = ReadDword(p);
  if (size == kCoreHeaderSize) return ReadWord(p + 4);
  if (size == kInfoHeaderSize || size == kV4HeaderSize || size == kV5HeaderSize) return ReadLong(p + 4);
  return 0;
}

int GetDibHeight(const void* pHeader) {
  if (pHeader == nullptr) return 0;
  const auto* p = static_cast<const uint8_t*>(pHeader);
  const DWORD size = ReadDword(p);
  if (size == kCoreHeaderSize) return ReadWord(p + 6);
  if (size == kInfoHeaderSize || size == kV4HeaderSize || size == kV5HeaderSize) {
    // A top-down picture stores its height negated; callers want rows.
    const int64_t height = ReadLong(p + 8);
    return int(height < 0 ? -height : height);
  }
  return 0;
}

BOOL BuildDibPalette(HGLOBAL hDib, HPALETTE* phPalette) {
  if (hDib == nullptr || phPalette == nullptr) return FALSE;
  LockedDib dib(hDib);
  PackedDibLayout layout;
  // A picture without a table is refused here, which also keeps count - 1 below from wrapping.
  if (!dib.Check(layout) || layout.nColorEntries == 0) return FALSE;

  const DWORD count = layout.nColorEntries;
  // LOGPALETTE already contains one entry, so only count - 1 more are added: 15 extra for a
  // 16-colour picture.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + (count - 1) * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = WORD(count);
  // The table ends where the pixels begin, so counting back from there finds it whether or not
  // colour masks lie in between: 1064 - 256 * 4 = 40.
  const uint8_t* table = dib.Data() + layout.nBitsOffset - count * layout.nEntrySize;
  for (DWORD i = 0; i < count; ++i) {
    const uint8_t* entry = table + i * layout.nEntrySize;  // blue, green, red[, reserved]
    palette->palPalEntry[i].peRed = entry[2];
    palette->palPalEntry[i].peGreen = entry[1];
    palette->palPalEntry[i].peBlue = entry[0];
    palette->palPalEntry[i].peFlags = 0;
  }
  HPALETTE hPalette = CreatePalette(palette);
  if (hPalette == nullptr) return FALSE;
  *phPalette = hPalette;
  return TRUE;
}

int DrawDibToDc(HDC hdc, const RECT* pDest, HGLOBAL hDib, const RECT* pSrc, HPALETTE hPalette) {
  if (hDib == nullptr || pDest == nullptr || pSrc == nullptr) return 0;
  // The lock lasts until the function returns, which keeps info and bits valid through the drawing
  // call.
  LockedDib dib(hDib);
  PackedDibLayout layout;
  if (!dib.Check(layout)) return 0;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.Data());
  const void* bits = dib.Data() + layout.nBitsOffset;

  // The palette is only selected, not realized, here; the old one goes back after drawing so that
  // hdc does not keep hPalette selected.
  HPALETTE hOldPalette = hPalette ? SelectPalette(hdc, hPalette, TRUE) : nullptr;
  SetStretchBltMode(hdc, COLORONCOLOR);

  const int destWidth = pDest->right - pDest->left;
  const int destHeight = pDest->bottom - pDest->top;
  const int srcWidth = pSrc->right - pSrc->left;
  const int srcHeight = pSrc->bottom - pSrc->top;
  // The drawing calls count a bottom-up picture's source rows from its lower
  // edge and a top-down one's from its upper edge.
  const int srcY = layout.bTopDown ? pSrc->top : layout.nHeight - pSrc->bottom;
  int result;
  if (destWidth == srcWidth && destHeight == srcHeight) {
    result = SetDIBitsToDevice(hdc, pDest->left, pDest->top, DWORD(destWidth), DWORD(destHeight), pSrc->left, srcY, 0,
                               UINT(layout.nHeight), bits, info, DIB_RGB_COLORS);
  } else {
    result = StretchDIBits(hdc, pDest->left, pDest->top, destWidth, destHeight, pSrc->left, srcY, srcWidth, srcHeight,
                           bits, info, DIB_RGB_COLORS, SRCCOPY);
  }

  if (hPalette) SelectPalette(hdc, hOldPalette, TRUE);
  return result;
}

int RealizeWindowPalette(HWND hWnd, HPALETTE hPalette, BOOL bBackground) {
  HDC hdc = ::GetDC(hWnd);
  HPALETTE hOld = ::SelectPalette(hdc, hPalette, bBackground);
  // The count is kept from this first call, because realizing the old palette afterwards gives a
  // result of its own that is ignored.
  const int nChanged = static_cast<int>(::RealizePalette(hdc));
  if (hOld != nullptr) ::SelectPalette(hdc, hOld, TRUE);
  ::RealizePalette(hdc);
  ::ReleaseDC(hWnd, hdc);
  return nChanged;
}

BOOL RealizePaletteInMainWindow(HWND hMain, HPALETTE hPalette, HWND hSelf, HWND hAsker) {
  // With no asker, or when the picture window itself asks, the palette is realized as a foreground
  // one.
  const BOOL bBackground = hAsker != nullptr && hAsker != hSelf;
  HDC hdc = ::GetDC(hMain);
  HPALETTE hOld = ::SelectPalette(hdc, hPalette, bBackground);
  BOOL bChanged = FALSE;
  // A null result means the palette was not selected, so there is nothing to realize or put back
  // and the answer stays FALSE.
  if (hOld != nullptr) {
    bChanged = ::RealizePalette(hdc) != 0;
    ::SelectPalette(hdc, hOld, TRUE);
  }
  ::ReleaseDC(hMain, hdc);
  return bChanged;
}
