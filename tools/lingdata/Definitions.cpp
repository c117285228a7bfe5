// USA90.DCT from WordNet: one group per lemma (its senses in WordNet's
// order, nouns, verbs, adjectives, adverbs), the gloss's definition part as
// the text, irregular forms from the .exc files, regular forms spelled out
// here. Groups are cut to what the dictionary window can show at once.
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

bool IsPlainVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Vowel groups of a word ("y" counts as a vowel between consonants, "qu" as
// a consonant; a final silent "e" is no group): one group, one syllable.
int VowelGroups(const std::string& w) {
  int groups = 0;
  bool inGroup = false;
  const size_t end = w.size() > 1 && w.back() == 'e' ? w.size() - 1 : w.size();
  for (size_t i = 0; i < end; ++i) {
    const bool v = (IsPlainVowel(w[i]) && !(w[i] == 'u' && i > 0 && w[i - 1] == 'q')) || (w[i] == 'y' && i > 0);
    if (v && !inGroup) ++groups;
    inGroup = v;
  }
  return groups;
}

// The regular forms of a noun (its plural) or a verb (past tense, past
// participle and present participle), spelled out in full. The reader could
// make forms from the head itself, but its rule joins the ending with a
// syllable mark after a bare cut ("kite" gives "kit+ing", "agree" gives
// "agre+ing", "play" gives "plaied"): the words are written here instead,
// by the same English rules the spelling list follows. Empty when no form
// can be given with confidence: a noun ending in a single "s" is most often
// a plural already ("physics").
std::string RegularFormsOfHead(const std::string& head, int kind) {
  const std::string w = Lower(head);
  if (w.size() < 2) return std::string();
  const char last = w.back(), before = w[w.size() - 2];
  const std::string stem = head.substr(0, head.size() - 1);
  if (kind == 0) {
    const bool sibilant = last == 'x' || last == 'z' || (last == 'h' && (before == 'c' || before == 's')) ||
                          (last == 's' && (before == 's' || before == 'u' || before == 'i'));
    if (last == 's' && !sibilant) return std::string();
    if (sibilant) return head + "es";
    if (last == 'y' && !IsPlainVowel(before)) return stem + "ies";
    return head + "s";
  }
  std::string past, participle;
  if (last == 'e') {
    past = head + "d";
    if (before == 'e' || before == 'o' || before == 'y') participle = head + "ing";      // agreeing, hoeing, dyeing
    else if (before == 'i') participle = head.substr(0, head.size() - 2) + "ying";       // tying
    else participle = stem + "ing";                                                        // kiting
  } else if (last == 'y' && !IsPlainVowel(before)) {
    past = stem + "ied";
    participle = head + "ing";
  } else if (w.size() >= 3 && !IsPlainVowel(last) && last != 'w' && last != 'x' && last != 'y' && last != 'c' &&
             IsPlainVowel(before) && !IsPlainVowel(w[w.size() - 3]) &&
             !(before == 'u' && w[w.size() - 3] == 'q') && VowelGroups(w) == 1) {
    past = head + last + "ed";   // one syllable, one vowel before one consonant: stopped
    participle = head + last + "ing";
  } else {
    past = head + "ed";
    participle = head + "ing";
  }
  return past + ", " + past + ", " + participle;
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
    for (auto& e : group.entries) {
      e.head = head;
      if (e.formsKind >= 0) {
        e.forms = RegularFormsOfHead(head, e.formsKind);
        e.formsKind = -1;
      }
    }
    keys.push_back(writers::DefinitionKey(head));
    groups.push_back(group);
  }
  return writers::WriteDefinitionFile(out + "/USA90.DCT", groups, keys, {}, error);
}

}  // namespace lingdata
