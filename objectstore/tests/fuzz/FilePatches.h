// The input form shared by the fuzz targets over whole database files
// (object store, bibliography file, bibliography document). An input whose
// first byte is 0 is the file as it stands (the rest of the input); any other
// input is a list of 3-byte patches (offset high, offset low, value to XOR)
// applied to the target's valid sample file, which reaches deep into the
// structure quickly. A trailing part of fewer than 3 bytes is ignored.
//
// How the 16-bit offset finds its byte is the target's own, and its kept
// corpus depends on it:
// - DB_PATCH_OFFSET_WRAPS: offset modulo the file's length (the store and the
//   bibliography document; their kept inputs name bytes such as the class
//   list's at 256);
// - DB_PATCH_OFFSET_SCALES: offset * length / 65536, spread over the whole
//   file (the bibliography file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum DbPatchOffset { DB_PATCH_OFFSET_WRAPS, DB_PATCH_OFFSET_SCALES };

inline std::vector<uint8_t> DbFileFromFuzzInput(const uint8_t* data, size_t size, const std::vector<uint8_t>& sample,
                                                DbPatchOffset offsets) {
  if (size && data[0] == 0) return std::vector<uint8_t>(data + 1, data + size);
  std::vector<uint8_t> file = sample;
  for (size_t i = 0; i + 3 <= size && !file.empty(); i += 3) {
    const size_t offset = size_t(data[i]) << 8 | data[i + 1];
    const size_t at = offsets == DB_PATCH_OFFSET_SCALES ? offset * file.size() / 65536 : offset % file.size();
    file[at] ^= data[i + 2];
  }
  return file;
}
