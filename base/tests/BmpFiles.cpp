// Test .BMP files (see BmpFiles.h).
#include "base/tests/BmpFiles.h"

#include <vector>

namespace {

// Builds a .BMP in memory from three strings: the info header with its masks and colour table, the
// pixel rows, and last the file header, whose size and offset fields need the lengths of the other
// two. Each pixel's colour comes from BmpPixel and goes through Encode into the row. PutU16 and
// PutU32 overwrite bytes of a finished file in place.
void Append16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Append32(std::string& s, uint32_t v) {
  Append16(s, v & 0xFFFF);
  Append16(s, v >> 16);
}

// Packs one pixel's colour into the form's bits.
uint32_t Encode(const BmpForm& f, COLORREF c, bool inkIndex) {
  const uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (f.bitCount <= 8) return inkIndex ? 1 : 0;  // the table holds paper, ink
  if (f.bitCount == 16) {
    // Each channel keeps its top bits: ink (16, 16, 8) gives 2, 4 and 1, packed as 0x1081.
    if (f.compression == BI_BITFIELDS) return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);  // 5-6-5
    return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);                                     // 5-5-5
  }
  return r << 16 | g << 8 | b;
}

}  // namespace

COLORREF BmpPixel(int x, int y) { return ((x + 2 * y) % 3 == 0) ? kBmpInk : kBmpPaper; }

std::string MakeBmpFile(const BmpForm& f, int width, int height) {
  const bool core = f.headerSize == 12;
  std::string info;
  Append32(info, f.headerSize);
  if (core) {
    Append16(info, uint32_t(width));
    Append16(info, uint32_t(height));
    Append16(info, 1);
    Append16(info, f.bitCount);
  } else {
    Append32(info, uint32_t(width));
    // A negative height marks rows stored top first; the cast keeps its two's complement bits.
    Append32(info, uint32_t(f.topDown ? -height : height));
    Append16(info, 1);
    Append16(info, f.bitCount);
    Append32(info, f.compression);
    Append32(info, 0);  // image size: may be 0 for uncompressed pictures
    Append32(info, 2835);
    Append32(info, 2835);
    Append32(info, f.colorsUsed);
    Append32(info, 0);
    const uint32_t red = f.bitCount == 16 ? 0xF800 : 0xFF0000, green = f.bitCount == 16 ? 0x07E0 : 0xFF00,
                   blue = f.bitCount == 16 ? 0x001F : 0xFF;
    if (f.headerSize > 40) {
      // Larger headers: masks, alpha mask, colour space and the rest, zero
      // but for the masks.
      Append32(info, f.compression == BI_BITFIELDS ? red : 0);
      Append32(info, f.compression == BI_BITFIELDS ? green : 0);
      Append32(info, f.compression == BI_BITFIELDS ? blue : 0);
      // The fields so far take 52 bytes, so a 108-byte header gains 56 zeros.
      info.resize(f.headerSize, '\0');
    } else if (f.compression == BI_BITFIELDS) {
      // With a 40-byte header the masks follow it and are not counted in its size field, but they
      // do move the pixel offset.
      Append32(info, red);
      Append32(info, green);
      Append32(info, blue);
    }
  }
  if (f.bitCount <= 8) {
    const uint32_t entries = f.colorsUsed ? f.colorsUsed : (1u << f.bitCount);
    for (uint32_t i = 0; i < entries; ++i) {
      // Entry 0 paper, 1 ink, the rest a grey ramp nobody uses.
      const COLORREF c = i == 0 ? kBmpPaper : i == 1 ? kBmpInk : RGB(i, i, i);
      info += char(GetBValue(c));
      info += char(GetGValue(c));
      info += char(GetRValue(c));
      // Table entries take three bytes after a 12-byte header and four after the others.
      if (!core) info += '\0';
    }
  }
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which gives 16
  // bytes.
  const size_t stride = (size_t(width) * f.bitCount + 31) / 32 * 4;
  std::string bits(stride * size_t(height), '\0');
  for (int row = 0; row < height; ++row) {
    const int y = f.topDown ? row : height - 1 - row;  // the picture row stored here
    uint8_t* line = reinterpret_cast<uint8_t*>(&bits[size_t(row) * stride]);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = BmpPixel(x, y);
      const uint32_t v = Encode(f, c, c == kBmpInk);
      const size_t bit = size_t(x) * f.bitCount;
      if (f.bitCount < 8) {
        // The leftmost pixel takes the highest bits: at 4 bits, x = 1 has shift 0 and fills the
        // low half. The OR relies on the row starting zeroed.
        line[bit / 8] |= uint8_t(v << (8 - f.bitCount - bit % 8));
      } else {
        for (int k = 0; k < f.bitCount / 8; ++k) line[bit / 8 + k] = uint8_t(v >> (8 * k));
      }
    }
  }
  std::string file;
  Append16(file, 0x4D42);
  Append32(file, uint32_t(14 + info.size() + bits.size()));
  Append32(file, 0);
  Append32(file, uint32_t(14 + info.size()));
  return file + info + bits;
}

// Both bytes must already lie inside the string, since indexing does not extend it.
void PutU16(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = char(value & 0xFF);
  bytes[offset + 1] = char(value >> 8);
}

void PutU32(std::string& bytes, size_t offset, uint32_t value) {
  PutU16(bytes, offset, uint16_t(value & 0xFFFF));
  PutU16(bytes, offset + 2, uint16_t(value >> 16));
}
