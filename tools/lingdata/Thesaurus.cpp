// USA91.THS from WordNet: every single-word lemma is a head word with one
// meaning per synset (in WordNet's sense order): the part of speech, the
// gloss's first clause as its short definition, the synset's other words
// (and, for adjectives, those of similar adjectives) as synonyms and the
// antonyms of the word (for satellite adjectives, of their head). Inflected
// forms that the word list knows, and the irregular forms of the .exc
// files, are head words too, so that plural and past forms can be looked
// up and synonyms inflected; the irregular forms make the compact list.
#include <algorithm>
#include <map>
#include <cstring>
#include <set>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "tools/lingdata/Generate.h"

namespace lingdata {

using namespace lingeng;
using writers::ThesaurusHead;
using writers::ThesaurusMeaning;

namespace {
// Accepts 1 to 30 bytes, each an engine letter or an apostrophe. Lemmas, synonyms, antonyms and
// irregular forms all pass through here, so one other character is enough to keep an entry out of
// the thesaurus.
bool SingleWord(const std::string& w) {
  if (w.empty() || w.size() >= 31) return false;
  for (char ch : w) {
    uint8_t c = uint8_t(ch);
    if (!IsEngineLetter(c) && c != '\'') return false;
  }
  return true;
}

// An empty result means NormalizeWord gave a class of 0 or less; cls is set in both cases, so
// callers may test either.
std::string Normal(const std::string& w, int* cls) {
  char normalized[2 * MAX_NORMAL_CHARS + 2];
  *cls = NormalizeWord(w.c_str(), normalized, MAX_VERIFY_CHARS);
  return *cls > 0 ? std::string(normalized) : std::string();
}

std::string ShortDefinition(const std::string& gloss) {
  std::string d = GlossDefinition(gloss);
  size_t semi = d.find(';');
  if (semi != std::string::npos) d.erase(semi);
  if (d.size() > 60) {
    // Searching back from index 57 keeps at most 57 bytes, so with the three dots the result stays
    // within 60. Without a space in that range the text is cut in mid-word at 57.
    size_t space = d.rfind(' ', 57);
    d = d.substr(0, space == std::string::npos ? 57 : space) + "...";
  }
  return d;
}

// Satellite adjectives (s) get a code of their own, 1 beside 0 for a; every letter not tested for,
// r among them, falls through to 2.
int PartCode(char pos) { return pos == 'n' ? 5 : pos == 'v' ? 10 : pos == 'a' ? 0 : pos == 's' ? 1 : 2; }

// wordNumber counts from 1, as source and dest do. A pointer with source 0 belongs to the whole
// synset and so counts for each of its words; one with another source counts only for that word.
std::vector<std::string> Antonyms(const WordNet& wn, const Synset& s, int wordNumber) {
  std::vector<std::string> out;
  for (const Pointer& p : s.pointers) {
    if (p.symbol != "!" || (p.source != 0 && p.source != wordNumber)) continue;
    const Synset* t = wn.Find(p.pos, p.target);
    if (!t) continue;
    // A dest of 0, or one beyond the target's last word, takes all words of the target synset.
    if (p.dest > 0 && size_t(p.dest) <= t->words.size()) out.push_back(t->words[size_t(p.dest - 1)]);
    else out.insert(out.end(), t->words.begin(), t->words.end());
  }
  return out;
}
}  // namespace

// Needs wn.folder as well as the loaded synsets, because the index files that give the sense order
// are read from there. Returns false with error set if they can't be read; error may be null for
// that case.
bool GenerateThesaurus(const std::vector<std::string>& wordList, const WordNet& wn, const std::string& out,
                       std::string* error) {
  std::map<std::string, IndexLemma> lemmas;
  if (!ReadWordNetIndex(wn.folder, &lemmas)) {
    if (error) *error = "cannot read the WordNet index files";
    return false;
  }
  std::set<std::string> known(wordList.begin(), wordList.end());
  std::map<std::string, ThesaurusHead*> byWord;
  std::vector<ThesaurusHead> heads;
  // byWord keeps pointers into this vector, so it must not reallocate: they hold only while there
  // are no more than 400000 heads. Raise this number if the sources grow.
  heads.reserve(400000);
  // Finds or creates the head of a normalised word, so a repeated call is harmless. New heads must
  // go through here, or byWord would miss them and a word could get two.
  auto head = [&](const std::string& normalized, int cls) -> ThesaurusHead& {
    auto it = byWord.find(normalized);
    if (it != byWord.end()) {
      // A word used in lower case somewhere is shown in lower case.
      it->second->category = std::min(it->second->category, cls);
      return *it->second;
    }
    heads.push_back(ThesaurusHead());
    heads.back().word = normalized;
    heads.back().category = cls;
    byWord[normalized] = &heads.back();
    return heads.back();
  };
  // Same order as IndexLemma::offsets; the letter picks the data file for Find, while a synset
  // found under 'a' can still carry pos 's'.
  const char files[4] = {'n', 'v', 'a', 'r'};
  for (auto& entry : lemmas) {
    std::string lemma;
    if (!Utf8ToEngine(entry.first, &lemma) || !SingleWord(lemma)) continue;
    for (int p = 0; p < 4; ++p)
      for (long offset : entry.second.offsets[p]) {
        const Synset* s = wn.Find(files[p], offset);
        if (!s) continue;
        // The index gives only the lemma, so the synset's own spelling is found by comparing in
        // lower case. Its case decides the class, and its position, from 1, selects the lexical
        // pointers.
        int wordNumber = 0;
        std::string cased;
        for (size_t i = 0; i < s->words.size(); ++i) {
          std::string lower = s->words[i];
          for (char& c : lower) c = char(g_lowerCase[uint8_t(c)]);
          if (lower == lemma) {
            wordNumber = int(i) + 1;
            cased = s->words[i];
            break;
          }
        }
        if (!wordNumber) continue;
        int cls;
        std::string normalized = Normal(cased, &cls);
        if (normalized.empty() || (cls & CASE_EXACT)) continue;
        ThesaurusMeaning m;
        m.partOfSpeech = PartCode(s->pos);
        m.definition = ShortDefinition(s->gloss);
        // Leaves out multi-word entries, the head word itself and words already in the list, and
        // otherwise keeps the order of the source.
        auto addWords = [&](const std::vector<std::string>& words, std::vector<std::string>& list) {
          for (const std::string& w : words) {
            int c;
            std::string n = SingleWord(w) ? Normal(w, &c) : std::string();
            if (!n.empty() && n != normalized && std::find(list.begin(), list.end(), n) == list.end())
              list.push_back(n);
          }
        };
        addWords(s->words, m.lists[0]);
        std::vector<std::string> antonyms = Antonyms(wn, *s, wordNumber);
        if (s->pos == 'a' || s->pos == 's')
          for (const Pointer& ptr : s->pointers) {
            if (ptr.symbol != "&") continue;
            const Synset* similar = wn.Find(ptr.pos, ptr.target);
            if (!similar) continue;
            addWords(similar->words, m.lists[0]);
            // A satellite without antonyms of its own borrows those of a similar synset, asking
            // for each of its words in turn. Once one synset has supplied some, the test fails for
            // later pointers, so they add only synonyms.
            if (s->pos == 's' && antonyms.empty())
              for (size_t k = 0; k < similar->words.size(); ++k) {
                std::vector<std::string> a = Antonyms(wn, *similar, int(k) + 1);
                antonyms.insert(antonyms.end(), a.begin(), a.end());
              }
          }
        addWords(antonyms, m.lists[4]);
        head(normalized, cls).meanings.push_back(m);
      }
  }
  // Every word of a list must be a head word to have an id.
  std::vector<std::string> listed;
  // The words are copied out first because head() appends to heads, which must not happen while a
  // range loop runs over it.
  for (const ThesaurusHead& h : heads)
    for (const ThesaurusMeaning& m : h.meanings)
      for (int k = 0; k < 5; ++k) listed.insert(listed.end(), m.lists[k].begin(), m.lists[k].end());
  for (const std::string& w : listed) head(w, 1);
  // Inflected forms the word list knows, and the irregular forms.
  std::vector<std::pair<std::string, std::pair<std::string, int>>> irregular;
  const int codes[4] = {7, 1, 11, 11};
  for (int p = 0; p < 4; ++p)
    for (auto& e : wn.exceptions[p]) {
      std::string form, base;
      if (!Utf8ToEngine(e.first, &form) || !Utf8ToEngine(e.second, &base) || !SingleWord(form) || !SingleWord(base))
        continue;
      int code = codes[p];
      // The length test keeps the subtraction from wrapping below zero, since no ending passed in
      // is longer than three letters.
      auto ends = [&](const char* s) { return form.size() > 3 && form.compare(form.size() - std::strlen(s), std::strlen(s), s) == 0; };
      // For verbs the ending decides: "lying" gives 23, "goes" 21 and "went" 1. Below, "best"
      // gives 13 and "better" 11.
      if (p == 1) code = ends("ing") ? 23 : ends("s") ? 21 : 1;
      if (p >= 2) code = ends("est") ? 13 : 11;
      irregular.push_back({form, {base, code}});
    }
  for (auto& i : irregular) {
    ThesaurusHead& h = head(i.first, 1);
    h.forms.push_back(i.second);
  }
  std::vector<std::string> regular;
  for (const ThesaurusHead& h : heads) {
    // Heads without meanings, such as those added just for a list or an irregular form, get no
    // inflected forms.
    if (h.meanings.empty()) continue;
    const std::string& w = h.word;
    // Candidates are built freely and only those in the word list survive, so wrong spellings cost
    // nothing. "city" gives "cities", "make" gives "making" by dropping its "e", and "stop" gives
    // "stopped" by doubling its last letter.
    for (const char* suffix : {"s", "es", "ies", "ed", "d", "ied", "ing", "er", "est", "ly", "ness", "ment", "able"}) {
      std::string stem = w;
      std::string form;
      if (std::string(suffix) == "ies" || std::string(suffix) == "ied") {
        if (w.size() < 2 || w.back() != 'y') continue;
        form = w.substr(0, w.size() - 1) + suffix;
      } else {
        form = w + suffix;
      }
      if (known.count(form)) regular.push_back(form);
      if (w.size() > 2 && w.back() == 'e') {
        std::string f2 = w.substr(0, w.size() - 1) + suffix;
        if (known.count(f2)) regular.push_back(f2);
      }
      std::string doubled = w + w.back() + suffix;
      if (known.count(doubled)) regular.push_back(doubled);
    }
  }
  // Added after the loop for the same reason as the list words; a form found by several suffixes
  // still makes one head.
  for (const std::string& f : regular) head(f, 1);
  if (!writers::WriteThesaurusFile(out + "/USA91.THS", 1, heads, error)) return false;
  return true;
}

}  // namespace lingdata
