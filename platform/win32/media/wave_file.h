// Reading the header of a RIFF wave file: its format and how long it plays.
// Sound files come from the course CD and are untrusted: every chunk size is
// checked against the bytes present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

struct WaveInfo {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint32_t dataBytes = 0;  // sound bytes present (a size beyond the file is cut to it)
  uint32_t durationMs = 0;
};

// False when the bytes are not a wave file with a format and a data chunk.
bool ParseWaveHeader(const uint8_t* bytes, size_t size, WaveInfo* out);
// Reads at most the first megabyte of a host file, or the data chunk's
// declared size, whichever tells the length. False when unreadable.
bool ReadWaveFile(const std::string& hostPath, WaveInfo* out);

}  // namespace media
