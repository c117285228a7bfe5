// Device-independent bitmaps: checking headers (core, info, V4 and V5),
// colour masks and colour tables against the bytes really present, decoding
// rows (1, 4, 8, 16, 24 and 32 bits, RLE8 and RLE4) to 32-bit pixels and
// encoding them back. Everything read is bounded by the sizes given.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32/gdi/internal.h"

namespace gdi {

constexpr size_t kUnknownSize = static_cast<size_t>(-1);

struct DibInfo {
  size_t headerSize = 0;
  int width = 0;
  int height = 0;  // rows, always positive
  bool topDown = false;
  int bpp = 0;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};
  size_t tableOffset = 0;   // from the start of the header
  size_t tableEntries = 0;  // entries present in the table
  size_t entrySize = 4;     // RGBQUAD, RGBTRIPLE (core) or WORD (DIB_PAL_COLORS)
  size_t infoSize = 0;      // header + masks + table
  size_t stride = 0;        // bytes per row
  size_t imageSize = 0;     // bytes of bits the image needs (RLE: as the header says)
  std::vector<uint32_t> colors;  // colour table as pixels (0xffRRGGBB)
};

// Reads a BITMAPINFO (any supported header) of which `available` bytes exist.
// `dc` resolves DIB_PAL_COLORS tables (may be null: black). False when the
// header is damaged, unsupported or larger than `available`.
bool parseDib(const void* info, size_t available, UINT usage, const Dc* dc, DibInfo& out);
// Decodes rows [firstRow, firstRow + rows) counted in top-down order of the
// image into out (width * rows pixels). `bitsSize` bounds the bits read; the
// bits hold scan lines [startScan, startScan + scanCount) in the DIB's own
// order. Rows not present stay white. False when the bits are too short.
bool decodeDib(const DibInfo& dib, const void* bits, size_t bitsSize, UINT startScan, UINT scanCount,
               std::vector<uint32_t>& out);
// Encodes top-down pixels (width * height) into DIB rows of the given format
// (BI_RGB 1/4/8/16/24/32 or BI_BITFIELDS 16/32), scan lines
// [startScan, startScan + scanCount) in the DIB's order.
void encodeDib(const DibInfo& dib, const uint32_t* pixels, int pixelStride, UINT startScan, UINT scanCount,
               uint8_t* bits);
// Nearest colour table entry.
int nearestIndex(const std::vector<uint32_t>& colors, uint32_t pixel);

}  // namespace gdi
