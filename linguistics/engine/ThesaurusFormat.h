// Shared pieces of the thesaurus file's own part (reader: thesaurus.cpp,
// writer: write_thesaurus.cpp).
//
// The part starts at the first block after the word blocks and is read as a
// bit stream (most significant bit first; multi-byte numbers low byte first):
//   compact list: w0..w7 (w1 letters, w2/w3 entries per group, w4 group
//                 offsets, w5 entries, w6 packed bytes), the letter table, the
//                 group offsets (bytes into the packed data) and the packed
//                 irregular forms: per entry, in nibbles, the letters kept from
//                 the previous form of its group and the letters added (each a
//                 nibble sum: 15 adds 15 and continues, letters index the
//                 letter table), then the number of related forms and per form
//                 its inflection code (two nibbles), its length and letters.
//   header length (34), h0..h15, tables T1 (group starts, low 16 bits, in
//   bits from the meaning data) and T2 (groups where the starts pass another
//   65536 bits), then with flag 0x02 the code lengths (left-justified 16-bit
//   limits, stored as high bytes; the last gets 256 added) and the symbols.
//   The meaning data starts at the next byte. Each meaning group (256 word
//   ids) starts with a 256-bit map of the ids that have meanings.
#pragma once

#include <cstdint>

namespace lingeng {
namespace ths {

constexpr int kHeaderLength = 34;
constexpr int kMeaningHeaderBits = 8;
constexpr int kMaxSymbolBits = 8;
constexpr int kMaxWordsPerMeaning = 64;
constexpr int kOutputBytes = 8192;

}  // namespace ths
}  // namespace lingeng
