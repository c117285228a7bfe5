// Readers of the free data the generators start from: the wamerican word
// list and WordNet 3.0 (synsets with their words, pointers and glosses, and
// the irregular forms of the .exc files). Text is converted from UTF-8 to
// the Windows character set and then to the engine's own.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lingdata {

struct Pointer {
  std::string symbol;
  long target = 0;
  char pos = 'n';
  int source = 0, dest = 0;   // word numbers for lexical pointers (0: the whole synset)
};
struct Synset {
  long offset = 0;
  char pos = 'n';             // n v a s r
  std::vector<std::string> words;   // engine charset, spaces for underscores
  std::vector<Pointer> pointers;
  std::string gloss;          // engine charset
};
struct WordNet {
  std::string folder;
  std::vector<Synset> synsets;
  std::map<std::pair<char, long>, size_t> byOffset;   // (pos letter of the file, offset)
  std::vector<std::pair<std::string, std::string>> exceptions[4];   // n v a r: (form, base)
  const Synset* Find(char pos, long offset) const;
};

// UTF-8 to the engine character set; false when a character has no code.
bool Utf8ToEngine(const std::string& in, std::string* out);
bool ReadWordList(const std::string& path, std::vector<std::string>* words);
bool ReadWordNet(const std::string& folder, WordNet* wn);
// Lemmas of the index files with their synsets in WordNet's sense order.
struct IndexLemma {
  std::string lemma;
  std::vector<long> offsets[4];   // n v a r
};
bool ReadWordNetIndex(const std::string& folder, std::map<std::string, IndexLemma>* lemmas);
// Splits a gloss into the definition (before the first quoted example).
std::string GlossDefinition(const std::string& gloss);
// Words of a running text (letters, apostrophes, inner hyphens and full stops).
std::vector<std::string> TextWords(const std::string& text);

}  // namespace lingdata
