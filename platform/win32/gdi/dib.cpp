// DIB headers, decoding and encoding, and the calls built on them: bitmaps,
// DIB sections, GetDIBits/SetDIBits, SetDIBitsToDevice and StretchDIBits.
#include "platform/win32/gdi/dib.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/raster.h"

namespace gdi {

namespace {

// Largest width or height accepted for a picture. Because sizes above it are refused first, pixel
// coordinates and products such as y * width fit their types later on.
constexpr int kMaxSide = 32767;
// 16 M pixels (64 MB as 32-bit): far beyond any picture the program shows,
// and small enough that a tiny damaged file cannot claim gigabytes.
constexpr uint64_t kMaxPixels = uint64_t(1) << 24;

// Copies the bytes out instead of casting the pointer, because fields in a packed DIB need not be
// aligned for T. There is no bounds check here: the caller must already know that off + sizeof(T)
// lies inside the data.
template <class T>
T readAt(const uint8_t* p, size_t off) {
  T v;
  std::memcpy(&v, p + off, sizeof(T));
  return v;
}

// Expands a masked channel to 8 bits.
struct Channel {
  // For 0x7C00 the constructor finds shift 10 and bits 5. A zero mask leaves bits at 0, which
  // makes get and put return 0, so images without masks can still build their channels.
  DWORD mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(DWORD m) : mask(m) {
    // The loop below stops at the lowest set bit, so a zero mask would never end it.
    if (m == 0) return;
    while (!((m >> shift) & 1)) ++shift;
    DWORD v = m >> shift;
    // Counts the lowest unbroken run of ones; set bits above a gap in the mask are not counted.
    while (v & 1) {
      ++bits;
      v >>= 1;
    }
    // A ten-bit mask 0x3FF00000 starts as shift 20, bits 10 and ends as shift 22, bits 8. The two
    // lowest bits are then dropped by get and left zero by put.
    if (bits > 8) {  // keep the top 8 bits
      shift += bits - 8;
      bits = 8;
    }
  }
  uint32_t get(DWORD pixel) const {
    if (bits == 0) return 0;
    const uint32_t max = (1u << bits) - 1;
    const uint32_t v = (pixel >> shift) & max;
    // Scales 0..max to 0..255, rounding to nearest, so full intensity maps to 255. With 5 bits, 16
    // becomes (16 * 255 + 15) / 31 = 132.
    return (v * 255 + max / 2) / max;
  }
  DWORD put(uint32_t v8) const {
    if (bits == 0) return 0;
    const uint32_t max = (1u << bits) - 1;
    // Reverses get with rounding: 132 in 5 bits gives (132 * 31 + 127) / 255 = 16, the value it
    // came from.
    return ((v8 * max + 127) / 255) << shift;
  }
};

}  // namespace

// Finds the entry with the smallest squared RGB distance, ignoring the top byte. On a tie the
// lower index wins, and an empty table gives 0.
int nearestIndex(const std::vector<uint32_t>& colors, uint32_t pixel) {
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is taken
  // whatever its colour.
  int bestDist = 1 << 30;
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  for (size_t i = 0; i < colors.size(); ++i) {
    const int dr = r - int((colors[i] >> 16) & 0xFF), dg = g - int((colors[i] >> 8) & 0xFF),
              db = b - int(colors[i] & 0xFF);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Turns a header into the DibInfo that the decoder, the encoder and the public calls work from,
// and refuses sizes and formats they do not handle. Pass kUnknownSize when the API supplies no
// length. On false, d may be partly filled and must not be used.
bool parseDib(const void* info, size_t available, UINT usage, const Dc* dc, DibInfo& d) {
  d = DibInfo{};
  if (info == nullptr || available < 4) return false;
  const uint8_t* p = static_cast<const uint8_t*>(info);
  const DWORD size = readAt<DWORD>(p, 0);
  // The accepted header sizes are 12 bytes or more, so this one test covers the fixed header
  // fields read below.
  if (size > available) return false;
  // Held in 64 bits so that negating the most negative LONG height cannot overflow before the
  // range check.
  int64_t width, height;
  int planes, bpp;
  bool core = false;
  // The old core header stores its sizes as unsigned words, so such a DIB cannot be top-down.
  if (size == sizeof(BITMAPCOREHEADER)) {
    core = true;
    width = readAt<WORD>(p, 4);
    height = readAt<WORD>(p, 6);
    planes = readAt<WORD>(p, 8);
    bpp = readAt<WORD>(p, 10);
  } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
    width = readAt<LONG>(p, 4);
    height = readAt<LONG>(p, 8);
    planes = readAt<WORD>(p, 12);
    bpp = readAt<WORD>(p, 14);
    d.compression = readAt<DWORD>(p, 16);
  } else {
    return false;
  }
  d.headerSize = size;
  if (planes != 1) return false;
  // A negative height marks rows stored from the top down. The sign moves into topDown, and the
  // rest of the code works with a positive height.
  if (height < 0) {
    d.topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  // Both sides can pass the test above and still be too much together: 32767 x 32767 is about a
  // thousand million pixels.
  if (uint64_t(width) * uint64_t(height) > kMaxPixels) return false;
  d.width = static_cast<int>(width);
  d.height = static_cast<int>(height);
  d.bpp = bpp;
  switch (bpp) {
    case 1: case 4: case 8: case 24: break;
    // Core headers have no compression or mask fields, and 16 and 32 bits are refused for them.
    case 16: case 32: if (core) return false; break;
    default: return false;
  }
  switch (d.compression) {
    case BI_RGB: break;
    case BI_BITFIELDS: if (bpp != 16 && bpp != 32) return false; break;
    // Run-length data must match its pixel depth and be bottom-up, since decodeRle counts its rows
    // from the bottom.
    case BI_RLE8: if (bpp != 8 || d.topDown) return false; break;
    case BI_RLE4: if (bpp != 4 || d.topDown) return false; break;
    default: return false;
  }
  // Rows are padded to whole 32-bit units. Ten pixels at 24 bits are 240 bits, and (240 + 31) / 32
  // * 4 gives 32 bytes instead of 30.
  d.stride = ((size_t(d.width) * size_t(bpp) + 31) / 32) * 4;
  if (d.compression == BI_RLE8 || d.compression == BI_RLE4) {
    // The length of compressed data cannot be worked out from the picture's size, so the header
    // must state it, and zero is refused. For the other formats the header's figure is ignored and
    // the size is computed.
    d.imageSize = readAt<DWORD>(p, 20);
    if (d.imageSize == 0) return false;
  } else {
    d.imageSize = d.stride * size_t(d.height);
  }
  size_t offset = size;
  if (d.compression == BI_BITFIELDS) {
    if (size >= 52) {  // the masks are part of the larger headers
      for (int i = 0; i < 3; ++i) d.masks[i] = readAt<DWORD>(p, 40 + 4 * i);
    } else {
      // With a 40-byte header the three masks follow it, which moves the colour table and the
      // pixels 12 bytes on, to offset 52.
      if (available < offset + 12) return false;
      for (int i = 0; i < 3; ++i) d.masks[i] = readAt<DWORD>(p, offset + 4 * i);
      offset += 12;
    }
  } else if (bpp == 16) {
    // Without explicit masks, 16-bit pixels hold five bits per channel, with red highest.
    d.masks[0] = 0x7C00;
    d.masks[1] = 0x03E0;
    d.masks[2] = 0x001F;
  } else if (bpp == 32) {
    d.masks[0] = 0x00FF0000;
    d.masks[1] = 0x0000FF00;
    d.masks[2] = 0x000000FF;
  }
  // Colour table: biClrUsed entries, or the full table for 8 bits or fewer.
  size_t entries = 0;
  if (core) {
    entries = bpp <= 8 ? (size_t(1) << bpp) : 0;
  } else {
    const DWORD used = readAt<DWORD>(p, 32);
    if (bpp <= 8) {
      // More entries than the depth can index means a damaged header. Zero stands for the full
      // table, for example 16 entries at 4 bits.
      if (used > (1u << bpp)) return false;
      entries = used ? used : (size_t(1) << bpp);
    } else {
      // The entries are not read, but they take up room before the pixels and so must count in
      // infoSize. The limit keeps a damaged count from moving the pixel offset far away.
      if (used > 4096) return false;  // an optional table for palette devices; skipped
      entries = used;
    }
  }
  // Palette tables hold 16-bit indexes, core tables three-byte colours and the others four-byte
  // RGBQUADs.
  d.entrySize = usage == DIB_PAL_COLORS ? 2 : core ? 3 : 4;
  d.tableOffset = offset;
  d.tableEntries = entries;
  // Where the pixels begin in a packed DIB. A 40-byte header with 256 four-byte entries gives 40 +
  // 1024 = 1064.
  d.infoSize = offset + entries * d.entrySize;
  if (d.infoSize > available) return false;
  if (bpp <= 8) {
    // Sized for the full depth even when the file has fewer entries, so a pixel index beyond the
    // stored table decodes as opaque black.
    d.colors.resize(size_t(1) << bpp, 0xFF000000u);
    for (size_t i = 0; i < entries && i < d.colors.size(); ++i) {
      const uint8_t* e = p + offset + i * d.entrySize;
      if (usage == DIB_PAL_COLORS) {
        const WORD index = readAt<WORD>(e, 0);
        COLORREF c = 0;
        // Without a DC or a palette, or with an index past the palette's end, the entry stays
        // black and parsing goes on.
        if (dc && dc->s.palette && index < dc->s.palette->entries.size()) {
          const PALETTEENTRY& pe = dc->s.palette->entries[index];
          c = RGB(pe.peRed, pe.peGreen, pe.peBlue);
        }
        d.colors[i] = pixelOf(c);
      } else {
        // Both table forms start with blue, green, red, so the same three reads serve them; the
        // fourth byte of an RGBQUAD is ignored.
        d.colors[i] = 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
      }
    }
  }
  return true;
}

namespace {

// RLE bitmaps decode to colour indexes over the whole image (bottom-up).
bool decodeRle(const DibInfo& d, const uint8_t* src, size_t size, std::vector<uint8_t>& idx) {
  // Pixels that the stream jumps over, by a delta or an early end of line, keep index 0 and so
  // take the first table colour.
  idx.assign(size_t(d.width) * d.height, 0);
  const bool four = d.compression == BI_RLE4;
  size_t i = 0;
  int x = 0, y = 0;  // y counts rows from the bottom
  // Pixels outside the picture are dropped, but x still advances, so a run too long for its row is
  // cut at the right edge and does not wrap.
  auto put = [&](int value) {
    if (x < d.width && y < d.height) idx[size_t(y) * d.width + x] = static_cast<uint8_t>(value);
    ++x;
  };
  // Codes come in byte pairs. Data that stops without an end-of-bitmap code is accepted, and what
  // was decoded so far is kept.
  while (i + 1 < size) {
    const int count = src[i], value = src[i + 1];
    i += 2;
    if (count > 0) {
      // In RLE4 the value byte holds two colours that alternate, high nibble first: count 5 with
      // value 0x12 writes 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k % 2) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      // The two offset bytes must be present. They move right and up from the current position
      // without drawing.
      if (i + 1 >= size) return false;
      x += src[i];
      y += src[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a word
      // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes, and the step at the end of this branch moves
      // on by 4 to stay on a word boundary.
      const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
      // Only the pixel bytes must be there. A missing pad byte after the last run is tolerated,
      // because the loop condition then ends decoding.
      if (i + bytes > size) return false;
      for (int k = 0; k < value; ++k) {
        const int b = four ? src[i + k / 2] : src[i + k];
        put(four ? ((k % 2) ? b & 0x0F : b >> 4) : b);
      }
      i += (bytes + 1) & ~size_t(1);
    }
    // Above the top row nothing more can be stored, and y does not go down again, so the rest of
    // the data can be skipped.
    if (y >= d.height) return true;
  }
  return true;
}

}  // namespace

// Produces opaque 0xFFRRGGBB pixels for the whole picture, top row first and d.width apart, even
// if just a band of scans is supplied. Rows outside the band come out white. On failure the whole
// buffer is white and the result is false.
bool decodeDib(const DibInfo& d, const void* bitsPtr, size_t bitsSize, UINT startScan, UINT scanCount,
               std::vector<uint32_t>& out) {
  // Only the rows no scan line reaches are whitened (with memset): the others
  // are all written below, and a caller that reuses `out` pays for no fill.
  out.resize(size_t(d.width) * d.height);
  auto whiten = [&](int fromRow, int toRow) {
    if (toRow > fromRow)
      std::memset(out.data() + size_t(fromRow) * d.width, 0xFF, size_t(toRow - fromRow) * d.width * sizeof(uint32_t));
  };
  if (bitsPtr == nullptr) {
    whiten(0, d.height);
    return false;
  }
  const uint8_t* bits = static_cast<const uint8_t*>(bitsPtr);
  auto colorAt = [&](size_t i) { return i < d.colors.size() ? d.colors[i] : 0xFF000000u; };
  if (d.compression == BI_RLE8 || d.compression == BI_RLE4) {
    // Compressed rows have no fixed position, so the stream is decoded from its start and
    // startScan and scanCount are ignored.
    whiten(0, d.height);
    if (d.imageSize > bitsSize) return false;
    std::vector<uint8_t> idx;
    if (!decodeRle(d, bits, d.imageSize, idx)) return false;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        out[size_t(d.height - 1 - y) * d.width + x] = colorAt(idx[size_t(y) * d.width + x]);
    return true;
  }
  // A band starting past the last row holds nothing, which is an error unless no scans were asked
  // for.
  if (startScan >= UINT(d.height)) {
    whiten(0, d.height);
    return scanCount == 0;
  }
  // Clamped by subtraction, so a huge scanCount, such as the 0x7FFFFFFF from StretchDIBits, cannot
  // overflow a sum.
  const UINT scans = std::min<UINT>(scanCount, UINT(d.height) - startScan);
  if (bitsSize != kUnknownSize && uint64_t(scans) * d.stride > bitsSize) {
    whiten(0, d.height);
    return false;
  }
  // The scans decoded are rows [top, top + scans) in top-down order.
  const int top = d.topDown ? int(startScan) : d.height - int(startScan + scans);
  // The switch below writes nothing for another depth. In that case the band's rows are whitened
  // too, so no old contents of a reused buffer remain.
  const bool known = d.bpp == 1 || d.bpp == 4 || d.bpp == 8 || d.bpp == 16 || d.bpp == 24 || d.bpp == 32;
  whiten(0, known ? top : d.height);
  whiten(top + int(scans), d.height);
  const Channel r(d.masks[0]), g(d.masks[1]), b(d.masks[2]);
  for (UINT s = 0; s < scans; ++s) {
    // The caller's bits begin with the band's first scan, not the picture's, so the source row is
    // counted with s and the target row with scan.
    const uint8_t* row = bits + size_t(s) * d.stride;
    const UINT scan = startScan + s;  // in the DIB's own order
    const int y = d.topDown ? int(scan) : d.height - 1 - int(scan);
    uint32_t* dst = &out[size_t(y) * d.width];
    for (int x = 0; x < d.width; ++x) {
      switch (d.bpp) {
        // The leftmost pixel is in the highest bit: x = 0 reads bit 7 and x = 7 reads bit 0.
        case 1: dst[x] = colorAt((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: dst[x] = colorAt((x % 2) ? row[x / 2] & 0x0F : row[x / 2] >> 4); break;
        case 8: dst[x] = colorAt(row[x]); break;
        case 16: {
          const DWORD v = readAt<WORD>(row, size_t(x) * 2);
          dst[x] = 0xFF000000u | (r.get(v) << 16) | (g.get(v) << 8) | b.get(v);
          break;
        }
        case 24: dst[x] = 0xFF000000u | (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3]; break;
        case 32: {
          const DWORD v = readAt<DWORD>(row, size_t(x) * 4);
          dst[x] = 0xFF000000u | (r.get(v) << 16) | (g.get(v) << 8) | b.get(v);
          break;
        }
        default: break;
      }
    }
  }
  return true;
}

// The reverse of decodeDib: takes top-down 32-bit pixels, with pixelStride counted in pixels, and
// writes the band in the DIB's own format and row order. The band starts at bits, which must have
// room for the clamped scan count times d.stride.
void encodeDib(const DibInfo& d, const uint32_t* pixels, int pixelStride, UINT startScan, UINT scanCount,
               uint8_t* bits) {
  if (startScan >= UINT(d.height)) return;
  const UINT scans = std::min<UINT>(scanCount, UINT(d.height) - startScan);
  const Channel r(d.masks[0]), g(d.masks[1]), b(d.masks[2]);
  // Colour-table lookups repeat a lot: remember each colour's answer.
  std::unordered_map<uint32_t, int> known;
  uint32_t lastPixel = 0;
  int lastIndex = -1;
  auto index = [&](uint32_t px) {
    // The top byte is forced on so that pixels with the same colour but different top bytes share
    // one cache entry.
    px |= 0xFF000000u;
    // Neighbouring pixels are often equal, so the last answer is tried before the map. A lastIndex
    // of -1 means there is no answer yet.
    if (lastIndex >= 0 && px == lastPixel) return lastIndex;
    lastPixel = px;
    auto it = known.find(px);
    if (it == known.end()) it = known.emplace(px, nearestIndex(d.colors, px)).first;
    lastIndex = it->second;
    return lastIndex;
  };
  for (UINT s = 0; s < scans; ++s) {
    uint8_t* row = bits + size_t(s) * d.stride;
    // The 1-bit and 4-bit cases OR their pixels into the row, so it must start at zero. This also
    // gives the padding bytes a fixed value.
    std::memset(row, 0, d.stride);
    const UINT scan = startScan + s;
    const int y = d.topDown ? int(scan) : d.height - 1 - int(scan);
    const uint32_t* src = pixels + size_t(y) * pixelStride;
    for (int x = 0; x < d.width; ++x) {
      const uint32_t px = src[x];
      const uint32_t R = (px >> 16) & 0xFF, G = (px >> 8) & 0xFF, B = px & 0xFF;
      switch (d.bpp) {
        case 1: row[x / 8] |= uint8_t(index(px) << (7 - x % 8)); break;
        // Even pixels go to the high nibble, so indexes 3 and 10 share the byte 0x3A.
        case 4: row[x / 2] |= uint8_t((x % 2) ? index(px) : index(px) << 4); break;
        case 8: row[x] = uint8_t(index(px)); break;
        case 16: {
          const WORD v = static_cast<WORD>(r.put(R) | g.put(G) | b.put(B));
          std::memcpy(row + size_t(x) * 2, &v, 2);
          break;
        }
        case 24:
          row[x * 3] = uint8_t(B);
          row[x * 3 + 1] = uint8_t(G);
          row[x * 3 + 2] = uint8_t(R);
          break;
        case 32: {
          const DWORD v = r.put(R) | g.put(G) | b.put(B);
          std::memcpy(row + size_t(x) * 4, &v, 4);
          break;
        }
        default: break;
      }
    }
  }
}

// A DIB section has two copies of its picture: dibBits, which the program can write directly, and
// the surface. This decodes the first over the second, so it runs before the surface is read or
// partly changed. Surface changes not yet passed to pushToDib are overwritten.
void Bitmap::pullFromDib() {
  if (!isDibSection || surface == nullptr || dibBits == nullptr) return;
  DibInfo d;
  if (!parseDib(dibHeader.data(), dibHeader.size(), DIB_RGB_COLORS, nullptr, d)) return;
  std::vector<uint32_t> pixels;
  decodeDib(d, dibBits, dibSize, 0, UINT(d.height), pixels);
  uint32_t* dst = HostSurfaceBits(surface);
  const int stride = HostSurfaceStride(surface);
  // Copied row by row, because the surface's stride may differ from the picture's width.
  for (int y = 0; y < height; ++y)
    std::copy(pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width,
              dst + ptrdiff_t(y) * stride);
}

// Carries surface changes back into the memory the program sees. At 8 bits or fewer each pixel
// becomes the nearest entry of the section's table, so colours missing from it are changed for
// good.
void Bitmap::pushToDib() {
  if (!isDibSection || surface == nullptr || dibBits == nullptr) return;
  DibInfo d;
  if (!parseDib(dibHeader.data(), dibHeader.size(), DIB_RGB_COLORS, nullptr, d)) return;
  encodeDib(d, HostSurfaceConstBits(surface), HostSurfaceStride(surface), 0, UINT(d.height), dibBits);
}

namespace {

// A default colour table for converting device bitmaps to DIBs of 8 bits or fewer.
std::vector<uint32_t> defaultTable(int bpp) {
  std::vector<uint32_t> t;
  // Index 0 is black and index 1 white.
  if (bpp == 1) return {0xFF000000u, 0xFFFFFFFFu};
  static const uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                    0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (uint32_t c : kVga) t.push_back(0xFF000000u | c);
  if (bpp == 4) return t;
  // 8 bits: the 16 above, a 6x6x6 cube, then greys.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) t.push_back(0xFF000000u | uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
  // 16 + 216 entries leave 24 places, filled with greys from 8 to 238 in steps of 10.
  for (int i = 0; t.size() < 256; ++i) {
    const uint32_t v = uint32_t(8 + i * 10) & 0xFF;
    t.push_back(0xFF000000u | v << 16 | v << 8 | v);
  }
  return t;
}

// Refuses empty or oversized pictures with null. The bpp and mono arguments are only recorded: the
// surface is created the same way for each depth. The caller still has to register the result with
// addObject to get a handle.
std::shared_ptr<Bitmap> newBitmap(int w, int h, int bpp, bool mono) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxPixels) return nullptr;
  auto b = std::make_shared<Bitmap>();
  b->width = w;
  b->height = h;
  b->bitsPixel = bpp;
  b->mono = mono;
  b->surface = HostSurfaceCreate(w, h);
  if (!b->surface) return nullptr;
  // New device bitmaps start black.
  uint32_t* bits = HostSurfaceBits(b->surface);
  const int stride = HostSurfaceStride(b->surface);
  // Filled over w pixels per row, stepping by the stride, so the surface's padding is not touched.
  for (int y = 0; y < h; ++y) std::fill(bits + ptrdiff_t(y) * stride, bits + ptrdiff_t(y) * stride + w, 0xFF000000u);
  return b;
}

// Draws a decoded DIB block onto a DC.
int drawDib(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
            const BITMAPINFO* info, UINT usage, DWORD rop, UINT startScan, UINT scanLines, bool stretch) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || info == nullptr) return 0;
  DibInfo d;
  // The DC is passed so that a DIB_PAL_COLORS table can be looked up in its selected palette.
  if (!parseDib(info, kUnknownSize, usage, dc.get(), d)) return 0;
  if (dc->kind == DcKind::Metafile) {
    // Recorded as a stretched DIB holding the whole image (bands are not recorded).
    if (bits == nullptr || (!stretch && (startScan != 0 || scanLines < UINT(d.height)))) return 0;
    const uint8_t* head = reinterpret_cast<const uint8_t*>(info);
    const uint8_t* body = static_cast<const uint8_t*>(bits);
    // Parameters go in the order the metafile record expects, last argument first, with the 32-bit
    // raster operation split into low and high words.
    std::vector<WORD> w{WORD(rop & 0xFFFF), WORD(rop >> 16), WORD(usage), WORD(hs), WORD(ws), WORD(ys), WORD(xs),
                        WORD(hd),           WORD(wd),        WORD(yd),    WORD(xd)};
    // The record holds a packed DIB: headers, masks and colour table first, then the pixels
    // straight after them, wherever the caller kept the two parts.
    std::vector<uint8_t> packed(head, head + d.infoSize);
    packed.insert(packed.end(), body, body + d.imageSize);
    // Records are counted in 16-bit words, so an odd byte length gets one pad byte before the
    // bytes are paired, low byte first.
    if (packed.size() % 2) packed.push_back(0);
    for (size_t i = 0; i < packed.size(); i += 2) w.push_back(WORD(packed[i] | packed[i + 1] << 8));
    metaRecordWords(*dc, META_STRETCHDIB, w);
    return d.height;
  }
  // The decoded picture's buffer is kept between draws: pictures are drawn
  // over and over (backgrounds tiled at every paint), and a fresh buffer of a
  // full-screen picture each time costs more than the decoding. Another
  // thread drawing meanwhile, or a picture too big to keep, decodes into a
  // buffer of its own.
  static std::atomic<bool> reusedBusy{false};
  static std::vector<uint32_t>* const reused = new std::vector<uint32_t>;  // kept for the program's life
  // The size is tested first, so a picture over 4194304 pixels does not take the flag. The
  // exchange returns the old value, so just one thread at a time sees false and gets the shared
  // buffer.
  const bool reuse = uint64_t(d.width) * d.height <= (uint64_t(1) << 22) && !reusedBusy.exchange(true);
  // Gives the shared buffer back on each way out of the function, including the early returns. It
  // must live until transfer has finished reading the pixels.
  struct Release {
    bool held;
    ~Release() {
      if (held) reusedBusy = false;
    }
  } release{reuse};
  std::vector<uint32_t> own;
  std::vector<uint32_t>& pixels = reuse ? *reused : own;
  if (!decodeDib(d, bits, kUnknownSize, startScan, scanLines, pixels)) return 0;
  Source src;
  src.bits = pixels.data();
  src.stride = d.width;
  src.width = d.width;
  src.height = d.height;
  // Bands of scan lines hold only their own rows.
  if (!stretch && d.compression != BI_RLE8 && d.compression != BI_RLE4) {
    // Clamped as in decodeDib, so that the band described here matches the rows that were decoded.
    const UINT first = std::min<UINT>(startScan, UINT(d.height));
    const UINT count = std::min<UINT>(scanLines, UINT(d.height) - first);
    const int top = d.topDown ? int(first) : d.height - int(first + count);
    // The pointer moves to the band's first row while top records where that row lies in the full
    // picture, because the source coordinates below still count from the full picture's top.
    src.bits = pixels.data() + size_t(top) * d.width;
    src.top = top;
    src.height = int(count);
  }
  // A bottom-up DIB's source origin is its lower-left corner.
  const int srcTop = d.topDown ? ys : d.height - (ys + hs);
  Target t;
  if (!beginDrawVector(*dc, t)) return stretch ? d.height : int(scanLines);
  const int dx0 = lpToDpX(dc->s, xd), dy0 = lpToDpY(dc->s, yd);
  int dw = wd, dh = hd;
  if (stretch) {
    // A stretched size is in logical units. Converting both edges and subtracting lets
    // neighbouring blocks meet exactly after rounding. The unstretched call gives its size in
    // device pixels, so it is left as it is.
    dw = lpToDpX(dc->s, xd + wd) - dx0;
    dh = lpToDpY(dc->s, yd + hd) - dy0;
  }
  transfer(t, *dc, dx0, dy0, dw, dh, &src, xs, srcTop, ws, hs, rop);
  endDraw(t);
  return stretch ? d.height : int(std::min<UINT>(scanLines, UINT(d.height)));
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
      bitsPerPixel != 32)
    return nullptr;
  // Only a depth of 1 makes a monochrome bitmap; the other accepted depths are recorded as 32
  // bits.
  auto b = newBitmap(width, height, int(bitsPerPixel == 1 ? 1 : 32), bitsPerPixel == 1);
  if (!b) return nullptr;
  HBITMAP h = static_cast<HBITMAP>(addObject(b));
  if (bits) SetBitmapBits(h, DWORD(((int64_t(width) * bitsPerPixel + 15) / 16) * 2 * height), bits);
  return h;
}

// Passes the fields on to CreateBitmap; bmWidthBytes plays no part, so the row length follows from
// width and depth.
HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (bm == nullptr) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return nullptr;
  // Compatible with a memory DC means with the bitmap it holds (monochrome at first).
  const bool mono = dc->kind == DcKind::Memory && dc->s.bitmap && dc->s.bitmap->mono;
  // If either side is zero the result is a 1 x 1 bitmap instead of a failure. Negative sides are
  // still refused by newBitmap.
  if (width == 0 || height == 0) {
    width = 1;
    height = 1;
  }
  auto b = newBitmap(width, height, mono ? 1 : 32, mono);
  return b ? static_cast<HBITMAP>(addObject(b)) : nullptr;
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height) { return CreateCompatibleBitmap(hdc, width, height); }

// Fills the buffer byte by byte, so a size that ends in the middle of a row is honoured exactly. A
// null buffer asks for the full size in bytes.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID out) {
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b || size < 0) return 0;
  if (b->isDibSection) b->pullFromDib();
  const int bpp = b->mono ? 1 : 32;
  // Rows here are padded to 16 bits, unlike the 32 bits of a DIB: 17 monochrome pixels take 4
  // bytes and 10 take 2.
  const size_t rowBytes = size_t(((int64_t(b->width) * bpp + 15) / 16) * 2);
  const size_t total = rowBytes * size_t(b->height);
  if (out == nullptr) return LONG(total);
  const size_t n = std::min(total, size_t(size));
  uint8_t* dst = static_cast<uint8_t*>(out);
  std::memset(dst, 0, n);
  const uint32_t* bits = HostSurfaceConstBits(b->surface);
  const int stride = HostSurfaceStride(b->surface);
  for (size_t off = 0; off < n; ++off) {
    const size_t y = off / rowBytes, xb = off % rowBytes;
    const uint32_t* row = bits + y * size_t(stride);
    if (bpp == 1) {
      uint8_t v = 0;
      for (int k = 0; k < 8; ++k) {
        const size_t x = xb * 8 + size_t(k);
        // In a monochrome bitmap any pixel that is not black counts as a set bit; bits past the
        // right edge stay 0.
        if (x < size_t(b->width) && (row[x] & 0xFFFFFF)) v |= uint8_t(0x80 >> k);
      }
      dst[off] = v;
    } else if (xb / 4 < size_t(b->width)) {
      const uint32_t px = row[xb / 4];
      dst[off] = uint8_t(xb % 4 == 3 ? 0 : (px >> (8 * (xb % 4))) & 0xFF);  // B, G, R, 0
    }
  }
  return LONG(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* in) {
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b || in == nullptr) return 0;
  const int bpp = b->mono ? 1 : 32;
  const size_t rowBytes = size_t(((int64_t(b->width) * bpp + 15) / 16) * 2);
  // Only whole rows are taken, starting at the top. Leftover bytes that do not fill a row are
  // ignored, and the result counts just the bytes used.
  const size_t rows = std::min<size_t>(size_t(b->height), size / rowBytes);
  const uint8_t* src = static_cast<const uint8_t*>(in);
  uint32_t* bits = HostSurfaceBits(b->surface);
  const int stride = HostSurfaceStride(b->surface);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* row = src + y * rowBytes;
    for (int x = 0; x < b->width; ++x) {
      uint32_t px;
      if (bpp == 1) px = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
      else px = 0xFF000000u | uint32_t(row[x * 4 + 2]) << 16 | uint32_t(row[x * 4 + 1]) << 8 | row[x * 4];
      bits[y * size_t(stride) + size_t(x)] = px;
    }
  }
  // The loop changed the surface alone, so a section's own memory has to be written again to
  // match.
  if (b->isDibSection) b->pushToDib();
  return LONG(rows * rowBytes);
}

// Returns the size pair stored by SetBitmapDimensionEx, which is separate from the width and
// height in pixels.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b || size == nullptr) return FALSE;
  *size = b->dimension;
  return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int w, int h, LPSIZE old) {
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b) return FALSE;
  // The old pair must be handed out before it is replaced.
  if (old) *old = b->dimension;
  b->dimension = {w, h};
  return TRUE;
}

// The header gives the bitmap's size, while info describes the format of bits, and the two may
// differ. Without CBM_INIT, or with bits or info missing, the bitmap is returned black.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (header == nullptr) return nullptr;
  int w, h;
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    const BITMAPCOREHEADER* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
    w = core->bcWidth;
    h = core->bcHeight;
  } else if (header->biSize >= sizeof(BITMAPINFOHEADER)) {
    w = header->biWidth;
    // The sign states only the row order, so a top-down header gives a bitmap of the same size.
    h = std::abs(header->biHeight);
  } else {
    return nullptr;
  }
  // Always a colour bitmap: the program makes these from screen DCs, and a
  // monochrome result from a fresh memory DC would only lose its colours.
  auto b = newBitmap(w, h, 32, false);
  if (!b) return nullptr;
  HBITMAP hb = static_cast<HBITMAP>(addObject(b));
  if ((init & CBM_INIT) && bits && info) {
    // SetDIBits works on a handle, so the bitmap is registered first and has to be deleted again
    // if the pixels cannot be read.
    if (SetDIBits(hdc, hb, 0, UINT(h), bits, info, usage) == 0) {
      DeleteObject(hb);
      return nullptr;
    }
  }
  return hb;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bitsOut, HANDLE section, DWORD) {
  // Cleared first, so the pointer is null after each failure below.
  if (bitsOut) *bitsOut = nullptr;
  if (section != nullptr) return nullptr;  // file mappings are not supported
  std::shared_ptr<Dc> dc = hdc ? findDc(hdc) : nullptr;
  DibInfo d;
  if (!parseDib(info, kUnknownSize, usage, dc.get(), d)) return nullptr;
  // The program writes the pixels in place, which needs rows at fixed positions; run-length data
  // has none.
  if (d.compression != BI_RGB && d.compression != BI_BITFIELDS) return nullptr;
  // The DIB's true depth is recorded here, because GetDIBits compares it with the requested one
  // before using the section's own table.
  auto b = newBitmap(d.width, d.height, d.bpp, false);
  if (!b) return nullptr;
  b->isDibSection = true;
  // Keep a normalised header (40 bytes, masks, RGB colour table) for GetObject and GetDIBits.
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof(BITMAPINFOHEADER);
  bih.biWidth = d.width;
  // The sign is put back so that parsing the stored header gives the same row order again.
  bih.biHeight = d.topDown ? -d.height : d.height;
  bih.biPlanes = 1;
  bih.biBitCount = WORD(d.bpp);
  bih.biCompression = d.compression;
  bih.biSizeImage = DWORD(d.imageSize);
  // Must equal the number of table entries appended below, since later calls find the table by
  // parsing this header again.
  bih.biClrUsed = d.bpp <= 8 ? DWORD(d.tableEntries) : 0;
  b->dibHeader.resize(sizeof(bih));
  std::memcpy(b->dibHeader.data(), &bih, sizeof(bih));
  // parseDib expects the masks directly behind a 40-byte header, so they go in before any colour
  // table.
  if (d.compression == BI_BITFIELDS) {
    const uint8_t* m = reinterpret_cast<const uint8_t*>(d.masks);
    b->dibHeader.insert(b->dibHeader.end(), m, m + 12);
  }
  // Palette indexes were already resolved to colours, so the stored table is plain RGB and later
  // calls can parse it without a DC.
  for (size_t i = 0; i < d.tableEntries && i < d.colors.size(); ++i) {
    const uint32_t c = d.colors[i];
    const RGBQUAD q{BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0};
    const uint8_t* qp = reinterpret_cast<const uint8_t*>(&q);
    b->dibHeader.insert(b->dibHeader.end(), qp, qp + 4);
  }
  b->dibSize = d.imageSize;
  b->dibBits = static_cast<uint8_t*>(std::calloc(1, d.imageSize));
  if (b->dibBits == nullptr) return nullptr;
  // The new memory is all zeros, but in an indexed section zero means the first table colour,
  // which need not be black. Decoding it once makes the surface agree.
  b->pullFromDib();
  if (bitsOut) *bitsOut = b->dibBits;
  return static_cast<HBITMAP>(addObject(b));
}

// Copies entries from the section selected in the DC, up to the end of the stored table, and
// returns how many. A start past the end gives 0.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !dc->s.bitmap || !dc->s.bitmap->isDibSection || colors == nullptr) return 0;
  DibInfo d;
  if (!parseDib(dc->s.bitmap->dibHeader.data(), dc->s.bitmap->dibHeader.size(), DIB_RGB_COLORS, nullptr, d)) return 0;
  UINT n = 0;
  for (UINT i = start; i < d.tableEntries && i < d.colors.size() && n < count; ++i, ++n)
    colors[n] = {BYTE(d.colors[i] & 0xFF), BYTE((d.colors[i] >> 8) & 0xFF), BYTE((d.colors[i] >> 16) & 0xFF), 0};
  return n;
}

// Overwrites entries inside the stored header, which keeps its length, and stops at the table's
// end. The pixel indexes stay as they are.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !dc->s.bitmap || !dc->s.bitmap->isDibSection || colors == nullptr) return 0;
  Bitmap& b = *dc->s.bitmap;
  DibInfo d;
  if (!parseDib(b.dibHeader.data(), b.dibHeader.size(), DIB_RGB_COLORS, nullptr, d)) return 0;
  UINT n = 0;
  for (UINT i = start; i < d.tableEntries && n < count; ++i, ++n)
    std::memcpy(b.dibHeader.data() + d.tableOffset + size_t(i) * 4, &colors[n], 4);
  // The surface holds finished colours, not indexes, so it must be decoded again to show the new
  // table.
  b.pullFromDib();
  return n;
}

// Works in three ways: a zero biBitCount asks for the bitmap's format, null bits completes the
// header and colour table, and otherwise the scans are written too.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!dc || !b || info == nullptr) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) && h.biSize != sizeof(BITMAPCOREHEADER)) return 0;
  if (h.biSize == sizeof(BITMAPCOREHEADER)) return 0;  // core headers are read, not written
  if (h.biBitCount == 0) {
    // Describe the bitmap's format.
    if (b->isDibSection) {
      std::memcpy(&h, b->dibHeader.data(), sizeof(BITMAPINFOHEADER));
    } else {
      h.biWidth = b->width;
      h.biHeight = b->height;
      h.biPlanes = 1;
      h.biBitCount = WORD(b->mono ? 1 : 32);
      h.biCompression = BI_RGB;
      h.biSizeImage = DWORD(((size_t(b->width) * h.biBitCount + 31) / 32) * 4 * size_t(b->height));
      h.biClrUsed = 0;
    }
    return 1;
  }
  // The requested row order is kept while the size is replaced by the bitmap's own, so the
  // caller's buffer has to suit the bitmap's width.
  const bool userWantsTopDown = h.biHeight < 0;
  h.biWidth = b->width;
  h.biHeight = userWantsTopDown ? -b->height : b->height;
  h.biPlanes = 1;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  if (h.biCompression == BI_BITFIELDS && h.biBitCount != 16 && h.biBitCount != 32) return 0;
  // The colour table for 8 bits or fewer: the DIB section's own, else a default one.
  if (h.biBitCount <= 8) {
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8) return 0;
    std::vector<uint32_t> table;
    // At equal depth the section's own table is used, so its colours find exact matches when
    // encoded.
    if (b->isDibSection && b->bitsPixel == h.biBitCount) {
      DibInfo own;
      if (parseDib(b->dibHeader.data(), b->dibHeader.size(), DIB_RGB_COLORS, nullptr, own)) table = own.colors;
    }
    if (table.empty()) table = defaultTable(h.biBitCount);
    // Zero means a full table, and table has one entry for each index of the depth, so bmiColors
    // needs room for 2, 16 or 256 entries.
    h.biClrUsed = 0;
    if (usage == DIB_RGB_COLORS)
      for (size_t i = 0; i < table.size(); ++i)
        info->bmiColors[i] = {BYTE(table[i] & 0xFF), BYTE((table[i] >> 8) & 0xFF), BYTE((table[i] >> 16) & 0xFF), 0};
  }
  DibInfo d;
  // Parses the header just completed, so the encoder uses the same table the caller receives.
  if (!parseDib(info, kUnknownSize, DIB_RGB_COLORS, nullptr, d)) return 0;
  h.biSizeImage = DWORD(d.imageSize);
  if (bits == nullptr) return 1;
  if (b->isDibSection) b->pullFromDib();
  encodeDib(d, HostSurfaceConstBits(b->surface), HostSurfaceStride(b->surface), startScan, scanLines,
            static_cast<uint8_t*>(bits));
  // A band is cut at the last row, and one that starts beyond it gives 0.
  return int(std::min<UINT>(scanLines, startScan < UINT(d.height) ? UINT(d.height) - startScan : 0));
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  std::shared_ptr<Dc> dc = hdc ? findDc(hdc) : nullptr;
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b || info == nullptr || bits == nullptr) return 0;
  DibInfo d;
  if (!parseDib(info, kUnknownSize, usage, dc.get(), d)) return 0;
  std::vector<uint32_t> pixels;
  if (!decodeDib(d, bits, kUnknownSize, startScan, scanLines, pixels)) return 0;
  const bool rle = d.compression == BI_RLE8 || d.compression == BI_RLE4;
  // Compressed data is decoded as a whole picture, so each of its rows is copied whatever band was
  // asked for.
  const UINT first = rle ? 0 : std::min<UINT>(startScan, UINT(d.height));
  const UINT count = rle ? UINT(d.height) : std::min<UINT>(scanLines, UINT(d.height) - first);
  // The push at the end rewrites the whole section from the surface. Without this pull, pixels the
  // program wrote directly outside the copied rows would be lost.
  if (b->isDibSection) b->pullFromDib();
  uint32_t* dst = HostSurfaceBits(b->surface);
  const int stride = HostSurfaceStride(b->surface);
  // Only the rows the caller supplied are copied, since decodeDib left the others white.
  for (UINT s = first; s < first + count; ++s) {
    const int y = d.topDown ? int(s) : d.height - 1 - int(s);
    // The two pictures are lined up at their top-left corners; rows and columns that do not fit
    // are cut off but still counted in the result.
    if (y >= b->height) continue;
    for (int x = 0; x < std::min(d.width, b->width); ++x) {
      uint32_t px = pixels[size_t(y) * d.width + size_t(x)];
      if (b->mono) px = monoPixel(px);
      dst[size_t(y) * stride + size_t(x)] = px;
    }
  }
  if (b->isDibSection) b->pushToDib();
  return int(count);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  // Checked while still unsigned, because a large DWORD could turn negative in the casts to int.
  if (w > DWORD(kMaxSide) || h > DWORD(kMaxSide)) return 0;
  // Source and destination sizes are equal, so the picture is drawn unscaled.
  return drawDib(hdc, xDest, yDest, int(w), int(h), xSrc, ySrc, int(w), int(h), bits, info, usage, SRCCOPY,
                 startScan, scanLines, false);
}

int StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  // The scan count stands for all rows and is cut down to the picture's height during decoding.
  return drawDib(hdc, xd, yd, wd, hd, xs, ys, ws, hs, bits, info, usage, rop, 0, 0x7FFFFFFF, true);
}

// Checks that the headers, colour table and pixels fit within size bytes. Run-length data is
// measured by its stated length, and its codes are not read here.
BOOL GdiCheckPackedDib(const void* packed, size_t size) {
  DibInfo d;
  if (!parseDib(packed, size, DIB_RGB_COLORS, nullptr, d)) return FALSE;
  // The order matters: the subtraction cannot wrap once infoSize is known to be no larger than
  // size.
  return d.infoSize <= size && d.imageSize <= size - d.infoSize ? TRUE : FALSE;
}

// A valid result is at least the 12 bytes of the smallest header, so 0 can mean failure. A 40-byte
// header with 16 colours gives 40 + 64 = 104.
DWORD GdiPackedDibBitsOffset(const void* packed) {
  DibInfo d;
  if (!parseDib(packed, kUnknownSize, DIB_RGB_COLORS, nullptr, d)) return 0;
  return DWORD(d.infoSize);
}

// The pixels follow the headers and table directly, so infoSize locates them. They are decoded
// once here, and the brush keeps its own top-down copy as its pattern.
HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  DibInfo d;
  if (!parseDib(packed, kUnknownSize, usage, nullptr, d)) return nullptr;
  std::vector<uint32_t> pixels;
  if (!decodeDib(d, static_cast<const uint8_t*>(packed) + d.infoSize, kUnknownSize, 0, UINT(d.height), pixels))
    return nullptr;
  auto brush = std::make_shared<Brush>();
  // The caller's pointer is stored as a plain number in the LOGBRUSH, while the picture itself is
  // kept in pattern.
  brush->lb = {BS_DIBPATTERNPT, usage, reinterpret_cast<ULONG_PTR>(packed)};
  brush->patW = d.width;
  brush->patH = d.height;
  brush->pattern = std::move(pixels);
  return static_cast<HBRUSH>(addObject(brush));
}
