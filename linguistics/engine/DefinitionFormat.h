// Shared constants of the definitions file: the index alphabet, fragment
// tables, part-of-speech labels and the canonical word code. Reader
// (definitions.cpp) and writer (write_definitions.cpp) both use them.
//
// Index layout (a nibble stream, most significant nibble of a byte first):
//   node      := flags [positions] [children]
//   flags     := nibble: 8 = positions follow, 4 = children follow
//   positions := count (nibble sum: 15 adds 15 and continues), then per
//                position a flags nibble (8 = combination of prefix and word,
//                low 3 bits = bits 12..14 of the block) and three nibbles
//                (bits 0..11 of the block)
//   children  := per child: letter (0..6 the alphabet index; 7 then a nibble
//                sum added to 7), a width nibble (1, 3 or 6 nibbles of
//                distance; 8 added on the last child), and the distance from
//                this node's flags nibble to the child's, in that many nibbles
// Word codes: a canonical code of at most 15 bits. limit[L-1] bounds the
// codes of length L; word numbers follow code order. A word string that
// starts with byte 31 is glued to the word before it (byte 31 dropped);
// other words are joined with one space.
// Entry stream: groups of entries as the reader documents; each group lies
// within the entry block of the 1 KB region it starts in.
#pragma once

#include <cstdint>

namespace lingeng {
namespace dct {

constexpr const char kIndexAlphabet[] =
    "senitlardogycumhbp fvkwz.-xqAS'CDjTIOM>PBERGWNLVHFKJYU^~XZ<&Q:/@4#";
constexpr int kMaxCodeBits = 15;
constexpr uint8_t kGlue = 31;
constexpr int kEntryBlockSize = 4096;
constexpr int kRegionSize = 1024;

constexpr const char* kPrefixes[20] = {"anti", "bi", "co", "counter", "extra", "hyper", "in",
                                       "inter", "mini", "multi", "non", "over", "post", "pre",
                                       "re", "self", "sub", "super", "un", "vice"};
constexpr const char* kFormEndings[32] = {
    "ed", "en", "es", "st", "%ed", "%es", "ged", "ing", "ped", "%ies", "%ing", "%ted", "%bing", "%ging", "%i%er",
    "%ming", "%ning", "%ping", "%ring", "y%ing", "%ing down", "%ing in", "%ing off", "%ing out", "%ing over",
    "%ing up", "ed out", "ed up", "s down", "s off", "s out", "s up"};
constexpr const char* kHeadEndings[32] = {
    "%ness", "%ly", "%er", "%tion", "%able", "%ing%ly", "%i%ness", "%less", "%ment", "%cal%ly", "il%i%ty",
    "%i%ty", "%tor", "%tive", "%abil%i%ty", "%less%ness", "i%ness", "%i%ly", "%ful%ness", "%less%ly",
    "%ta%tion", "%ful%ly", "%al", "i%ca%tion", "%like", "%ti%cal%ly", "%ing", "%i%cal%ly", "%ful",
    "%iza%tion", "%log%i%cal", "%ist"};

inline const char* PartOfSpeechLabel(int code) {
  switch (code) {
    case 1: return "noun";
    case 2: return "verb";
    case 3: return "adjective";
    case 4: return "adverb";
    case 5: return "conjunction";
    case 6: return "interjection";
    case 7: return "preposition";
    case 8: return "pronoun";
    case 9: return "indefinite article";
    case 10: return "definite article";
    case 11: return "verbal auxiliary";
    case 12: return "combining form";
    case 13: return "prefix";
    case 17: return "noun suffix";
    case 18: return "verb suffix";
    case 19: return "adjective suffix";
    case 20: return "adverb suffix";
    case 66: return "noun singular or plural";
    case 67: return "noun plural";
    case 68: return "pronoun plural";
    case 69: return "noun plural suffix";
    case 103: return "abbreviation";
    case 128: return "variant of";
    default: return "";
  }
}

constexpr int kShortPartOfSpeech[8] = {1, 2, 14, 3, 103, 67, 7, 8};

}  // namespace dct
}  // namespace lingeng
