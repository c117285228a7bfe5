// The English data generators: spelling (lexicon, common words, phonetic and
// environment files), definitions and thesaurus.
#pragma once

#include <string>

#include "tools/lingdata/Sources.h"

namespace lingdata {

bool GenerateSpelling(const std::vector<std::string>& wordList, const WordNet& wn, const std::string& out,
                      std::string* error);
bool GenerateDefinitions(const WordNet& wn, const std::string& out, std::string* error);
bool GenerateThesaurus(const std::vector<std::string>& wordList, const WordNet& wn, const std::string& out,
                       std::string* error);

}  // namespace lingdata
