// Writers of the engine's data files. They sit beside the readers and use
// the engine's own coding (phonetic pairs, buckets, coded words), so that a
// file written here reads back exactly. The data generators under
// tools/lingdata and the engine's tests use them; the program never writes
// these files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lingeng {
namespace writers {

// ---- phonetic environment ("<code>phon.env") -----------------------------------------
struct PhoneticRule {
  std::string pattern;   // letters; "Y" stands for the word start, "Z" for its end
  std::string marks;     // one sound mark per pattern character (11 = none, 16..25 classes)
  bool doubled = false;  // two equal letters: first gets marks[0], the second becomes a repeat
};
struct PhoneticSpec {
  int language = 1;
  std::vector<PhoneticRule> rules;
  std::vector<std::pair<uint8_t, uint8_t>> pairs;   // (letter, mark) pairs the alphabet codes
  std::vector<std::string> soundClasses;            // bucket strings, sorted, first ""
  std::vector<uint8_t> letterFlags;                 // 256
  std::vector<uint8_t> longWeights, shortWeights;   // 256 each
};
bool WritePhoneticEnvironment(const std::string& path, const PhoneticSpec& spec, std::string* error);
// Makes the freshly described environment the current one without a file,
// so that generators can code words with it before writing anything.
bool UsePhoneticEnvironment(const PhoneticSpec& spec, std::string* error);

// ---- environment file ("<code>.env") ---------------------------------------------------
bool WriteEnvironmentFile(const std::string& path, int language, std::string* error);

// ---- word-list file ("<code><suffix>.clx") ----------------------------------------------
struct ListWord {
  std::string word;   // normalised, engine character set, 1..15 letters
  int category = 1;
};
// Fails (false) when the packed words would not fit the format's 64 KB.
bool WriteWordListFile(const std::string& path, int language, std::vector<ListWord> words, std::string* error);

// ---- block files (lexicon, thesaurus word blocks) ----------------------------------------
struct BlockWord {
  std::vector<uint8_t> codes;        // coded form (EncodeWordKey)
  std::vector<uint8_t> categories;   // sorted; {1} is stored without escapes
};
struct BlockLayout {
  std::vector<std::vector<uint8_t>> blocks;   // 1024 bytes each
  std::vector<std::vector<uint8_t>> keys;     // block keys with category escapes
  std::vector<long> wordIds;                  // per input word: block * 512 + index
  std::vector<std::pair<uint8_t, uint8_t>> codePairs;
};
// Words must be sorted by their codes and unique.
bool LayoutBlockFile(const std::vector<BlockWord>& words, BlockLayout* layout, std::string* error);
bool WriteBlockFile(const std::string& path, int language, int flags, const BlockLayout& layout,
                    const std::vector<uint8_t>& trailer, std::string* error);
// Codes a normalised word for a block file with the current environment.
bool CodeWord(const std::string& normalized, bool noBucket, std::vector<uint8_t>* codes);

// ---- definitions file -----------------------------------------------------------------
struct DefinitionEntry {
  std::string head;         // head text (engine character set)
  std::string forms;        // forms text, may be empty
  int partOfSpeech = 1;     // code of the part-of-speech label table
  int formsKind = -1;       // 0..3: forms made from the head (plural, verb, comparison); -1 none
  std::string definition;   // may be empty
  int definitionKind = 0;
};
struct DefinitionGroup {   // one sense: entries sharing a sense number
  std::vector<DefinitionEntry> entries;
};
struct DefinitionIndexKey {
  std::string key;              // as made by DefinitionKey()
  std::vector<int> positions;   // entry blocks; -1 for a combination of prefix and word
};
std::string DefinitionKey(const std::string& word);
bool WriteDefinitionFile(const std::string& path, const std::vector<DefinitionGroup>& groups,
                         const std::vector<std::string>& groupKeys,
                         const std::vector<DefinitionIndexKey>& extraKeys, std::string* error);

// ---- thesaurus file ------------------------------------------------------------------------
struct ThesaurusMeaning {
  int partOfSpeech = 0;                  // 0..13
  std::string definition;                // short definition, may be empty
  std::vector<std::string> lists[5];     // words (normalised head words of this file)
};
struct ThesaurusHead {
  std::string word;                      // normalised
  int category = 1;
  std::vector<ThesaurusMeaning> meanings;
  // Compact head-word list entries: (related form, inflection code) and part-of-speech code.
  std::vector<std::pair<std::string, int>> forms;
};
bool WriteThesaurusFile(const std::string& path, int language, const std::vector<ThesaurusHead>& heads,
                        std::string* error);

}  // namespace writers
}  // namespace lingeng
