// Builds .BMP files for the base's and the application's tests: one small picture, a stripe
// pattern of two colours, stored in any of the header layouts, bit depths and
// row orders the program reads, so each form can be drawn and compared.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/windows.h"

struct BmpForm {
  uint32_t headerSize;  // 12, 40, 108 or 124
  uint16_t bitCount;    // 1, 4, 8, 16, 24 or 32
  bool topDown = false;
  uint32_t compression = BI_RGB;  // BI_RGB or BI_BITFIELDS (16 and 32 bits)
  uint32_t colorsUsed = 0;        // 0: the full table for 8 bits or fewer
};

// The two colours of the picture: exact in every form, 16-bit ones included.
constexpr COLORREF kBmpInk = RGB(16, 16, 8);
constexpr COLORREF kBmpPaper = RGB(0, 8, 16);
// The picture's colour at (x, y), counted from its top-left corner.
COLORREF BmpPixel(int x, int y);

// The whole .BMP file (14-byte file header first) of a width by height
// picture in the given form.
std::string MakeBmpFile(const BmpForm& form, int width, int height);

// Little-endian patches for making damaged files.
void PutU16(std::string& bytes, size_t offset, uint16_t value);
void PutU32(std::string& bytes, size_t offset, uint32_t value);
