// USA90.DCT from WordNet: one group per lemma (its senses in WordNet's
// order, nouns, verbs, adjectives, adverbs), the gloss's definition part as
// the text, irregular forms from the .exc files, regular forms made by the
// reader. Groups are cut to what the dictionary window can show at once.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "tools/lingdata/Generate.h"

namespace lingdata {

using namespace lingeng;

namespace {
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = char(g_lowerCase[uint8_t(c)]);
  return out;
}
}  // namespace

bool GenerateDefinitions(const WordNet& wn, const std::string& out, std::string* error) {
  std::map<std::string, IndexLemma> lemmas;
  if (!ReadWordNetIndex(wn.folder, &lemmas)) {
    if (error) *error = "cannot read the WordNet index files";
    return false;
  }
  // Irregular forms by base and part of speech.
  std::map<std::string, std::vector<std::string>> irregular[4];
  for (int p = 0; p < 3; ++p)
    for (auto& e : wn.exceptions[p]) irregular[p][e.second].push_back(e.first);
  const char files[4] = {'n', 'v', 'a', 'r'};
  std::vector<writers::DefinitionGroup> groups;
  std::vector<std::string> keys;
  for (auto& entry : lemmas) {
    const IndexLemma& l = entry.second;
    std::string utf = l.lemma, lemma;
    if (!Utf8ToEngine(utf, &lemma)) continue;
    writers::DefinitionGroup group;
    size_t chars = 0;
    std::string head;
    for (int p = 0; p < 4; ++p) {
      for (long offset : l.offsets[p]) {
        const Synset* s = wn.Find(files[p], offset);
        if (!s) continue;
        if (head.empty())
          for (const std::string& w : s->words)
            if (Lower(w) == lemma) head = w;
        std::string definition = GlossDefinition(s->gloss);
        if (definition.empty()) continue;
        if (group.entries.size() >= 30 || chars + definition.size() > 1500) break;
        chars += definition.size() + 12;
        writers::DefinitionEntry e;
        e.partOfSpeech = p + 1;
        e.definition = definition;
        bool single = lemma.find(' ') == std::string::npos && lemma.find('-') == std::string::npos;
        auto it = irregular[p].find(lemma);
        if (p < 3 && it != irregular[p].end()) {
          for (const std::string& f : it->second) e.forms += (e.forms.empty() ? "" : ", ") + f;
        } else if (single && (p == 0 || p == 1)) {
          e.formsKind = p;
        }
        group.entries.push_back(e);
      }
    }
    if (group.entries.empty()) continue;
    if (head.empty()) head = lemma;
    for (auto& e : group.entries) e.head = head;
    keys.push_back(writers::DefinitionKey(head));
    groups.push_back(group);
  }
  return writers::WriteDefinitionFile(out + "/USA90.DCT", groups, keys, {}, error);
}

}  // namespace lingdata
