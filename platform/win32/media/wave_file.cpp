// Wave file headers (wave_file.h).
#include "platform/win32/media/wave_file.h"

#include <cstdio>
#include <vector>

namespace media {

namespace {

// Building the value byte by byte works at odd addresses and on hosts of either byte order.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Headers and leading chunks of real files fit well within this.
constexpr size_t kHeaderBytes = 1 << 20;

}  // namespace

// Walks the chunks from offset 12 until the data chunk, which must come after the format. After a
// false return, out may be partly filled.
bool ParseWaveHeader(const uint8_t* bytes, size_t size, WaveInfo* out) {
  *out = WaveInfo{};
  if (bytes == nullptr || size < 12) return false;
  if (Le32(bytes) != 0x46464952u /* RIFF */ || Le32(bytes + 8) != 0x45564157u /* WAVE */) return false;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint32_t id = Le32(bytes + pos);
    const uint32_t length = Le32(bytes + pos + 4);
    const size_t body = pos + 8;
    const size_t present = size - body;
    if (id == 0x20746D66u /* "fmt " */) {
      // Both the claimed length and the bytes really present must cover the 16 read below; a
      // longer format chunk is fine, its rest being skipped.
      if (length < 16 || present < 16) return false;
      out->formatTag = Le16(bytes + body);
      out->channels = Le16(bytes + body + 2);
      out->samplesPerSec = Le32(bytes + body + 4);
      out->avgBytesPerSec = Le32(bytes + body + 8);
      out->blockAlign = Le16(bytes + body + 12);
      out->bitsPerSample = Le16(bytes + body + 14);
      haveFormat = true;
    } else if (id == 0x61746164u /* "data" */) {
      if (!haveFormat || out->avgBytesPerSec == 0) return false;
      out->dataBytes = length;
      // The product needs 64 bits: above 4294967 bytes of data, length * 1000 no longer fits in
      // 32. The length is not checked against size, since the caller may pass only the start of a
      // file.
      out->durationMs = static_cast<uint32_t>(uint64_t(length) * 1000u / out->avgBytesPerSec);
      return true;
    }
    // Chunks are padded to an even length.
    const uint64_t next = uint64_t(body) + length + (length & 1u);
    // A chunk of length 5 takes 6 bytes. The sum is 64-bit so a huge length cannot wrap, and next
    // is at least pos + 8, so the loop ends.
    if (next > size) return false;
    pos = static_cast<size_t>(next);
  }
  return false;
}

bool ReadWaveFile(const std::string& hostPath, WaveInfo* out) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes(kHeaderBytes);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  // The buffer may hold only the start of a long file, so the full size comes from seeking to the
  // end.
  std::fseek(f, 0, SEEK_END);
  const long fileSize = std::ftell(f);
  std::fclose(f);
  if (!ParseWaveHeader(bytes.data(), got, out)) return false;
  // A data chunk that claims more than the file holds plays what is there.
  if (fileSize > 0 && out->avgBytesPerSec != 0) {
    const uint64_t available = static_cast<uint64_t>(fileSize);
    if (out->dataBytes > available) {
      out->dataBytes = static_cast<uint32_t>(available);
      out->durationMs = static_cast<uint32_t>(uint64_t(out->dataBytes) * 1000u / out->avgBytesPerSec);
    }
  }
  return true;
}

}  // namespace media
