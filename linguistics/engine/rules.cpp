// English word rules of the thesaurus: the suffix table, the analysis of an
// inflected or derived word into its base words, the inflection of synonyms
// like the looked-up word, and the head text of a meaning. Every candidate
// base or form must be a head word of the open thesaurus.
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

// Each row holds the suffix, the rule for BaseByRule, the mask of parts of speech the base must
// have, and the inflection code. Order matters: "ness" and "ments" must stand before "s", since
// the analysis stops at the first suffix text that fits, and AnalyseEnglishWord uses rows 21 and
// 22 by number.
const SuffixEntry kEnglishSuffixes[23] = {
    {"ness", 2, 0x3, 19},  {"ment", 4, 0xc00, 15}, {"able", 5, 0xc00, 9}, {"ible", 5, 0xc00, 9},
    {"ments", 4, 0xc00, 15}, {"s", 0, 0xc20, 7},   {"s", 0, 0x20, 7},     {"s", 0, 0x80, 27},
    {"s", 0, 0xc00, 21},   {"a", 7, 0x20, 7},      {"men", 6, 0x20, 7},   {"i", 8, 0x20, 7},
    {"x", 9, 0x20, 7},     {"ly", 1, 0x3, 17},     {"ing", 3, 0xc00, 23}, {"ed", 3, 0x400, 1},
    {"ed", 3, 0x800, 25},  {"ed", 3, 0x400, 3},    {"ed", 3, 0x400, 5},   {"er", 3, 0x1, 11},
    {"est", 3, 0x1, 13},   {"are", 10, 0x400, 29}, {"am", 10, 0x400, 31}};

namespace {
const char* const kPartNames[14] = {"adj", "adj", "adv", "conj", "interj", "noun", "noun",
                                    "noun", "prep", "pron", "verb", "verb", "verb", ""};
const char* InflectionLabel(int code) {
  switch (code) {
    case 1: return "past/past participle";
    case 3: return "past";
    case 5: return "past participle";
    case 7: return "plural";
    case 9: return "adjective";
    case 10: return "verb";
    case 11: return "comparative";
    case 13: return "superlative";
    case 15: return "noun";
    case 16: return "verb";
    case 17: return "adverb";
    case 18: return "adjective";
    case 19: return "noun";
    case 20: return "adjective";
    case 21: return "present 3rd person sing.";
    case 23: return "present participle";
    case 25: return "past/past participle";
    case 27: return "plural";
    case 29: return "plural or second person singular";
    case 31: return "first person singular";
    default: return "";
  }
}

bool EndsWith(const std::string& w, const char* s) {
  size_t n = std::strlen(s);
  return w.size() >= n && w.compare(w.size() - n, n, s) == 0;
}
// strchr also finds the terminating null, hence the extra test of c.
bool IsVowel(char c) { return std::strchr("aeiou", c) != nullptr && c; }
// Cutting more than the word holds gives an empty string, which FirstHeadWord skips.
std::string Cut(const std::string& w, size_t n) { return w.substr(0, w.size() >= n ? w.size() - n : 0); }

// Tries the candidates in order; the first head word wins.
bool FirstHeadWord(std::initializer_list<std::string> candidates, std::string* out) {
  // Order is preference, and empty strings let callers switch off a candidate that does not apply.
  for (const std::string& c : candidates)
    if (!c.empty() && IsThesaurusHeadWord(c)) {
      *out = c;
      return true;
    }
  return false;
}

// Removes the suffix and undoes the spelling change it caused, trying likely bases in order. A
// word that is nothing but the suffix has no base.
bool BaseByRule(const std::string& word, const SuffixEntry& e, std::string* base) {
  std::string stem = Cut(word, std::strlen(e.suffix));
  if (stem.empty()) return false;
  char last = stem.back();
  switch (e.rule) {
    case 0: {
      // A word in "ss", such as "glass", is not taken as an inflected form.
      if (last == 's' && !EndsWith(stem, "ie")) {
        if (EndsWith(word, "ss")) return false;
      }
      if (last != 'e') return FirstHeadWord({stem}, base);
      // For "-es" the letter before the e decides whether the e belongs to the base: "boxes" gives
      // "box", "cities" gives "city".
      std::string noE = Cut(stem, 1);
      char before = noE.empty() ? 0 : noE.back();
      switch (before) {
        // "matrices" reaches "matrix" by the second candidate, "indices" reaches "index" by the
        // third.
        case 'c': return FirstHeadWord({stem, Cut(noE, 1) + "x", Cut(stem, 3) + "ex"}, base);
        // "churches" gives "church", but "clothes" may only give "clothe".
        case 'h': return EndsWith(stem, "the") ? FirstHeadWord({stem}, base) : FirstHeadWord({noE, stem}, base);
        case 'i': return FirstHeadWord({Cut(noE, 1) + "y", stem}, base);
        case 's':
          if (EndsWith(stem, "sse")) return FirstHeadWord({noE, Cut(stem, 2)}, base);
          // "analyses" tries "analyse" before "analysis".
          return FirstHeadWord({stem, Cut(stem, 1) + "is"}, base);
        case 'x': return FirstHeadWord({noE}, base);
        // "leaves" tries "leave", then "leaf"; "knives" needs the last form, "knife".
        case 'v': return FirstHeadWord({stem, Cut(noE, 1) + "f", Cut(noE, 1) + "fe"}, base);
        case 'o': return FirstHeadWord({noE, stem}, base);
        case 'z': return EndsWith(noE, "zz") ? FirstHeadWord({Cut(noE, 1), noE}, base) : FirstHeadWord({noE, stem}, base);
        default: return FirstHeadWord({noE, stem}, base);
      }
    }
    // Restores what "-ly" swallowed: "probably" gives "probable", "happily" "happy", "basically"
    // "basic" if "basical" is not listed, and "fully" "full".
    case 1:
      if (last == 'b') return FirstHeadWord({stem + "le"}, base);
      if (last == 'i') return FirstHeadWord({Cut(stem, 1) + "y", stem}, base);
      if (EndsWith(stem, "cal")) return FirstHeadWord({stem, Cut(stem, 2)}, base);
      if (last == 'l') return FirstHeadWord({stem + "l", stem}, base);
      return FirstHeadWord({stem}, base);
    case 2:
      if (last == 'i') return FirstHeadWord({Cut(stem, 1) + "y", stem}, base);
      return FirstHeadWord({stem}, base);
    case 3: {
      if (e.code == 11 || e.code == 13) {
        // Both degrees must be head words.
        std::string other = stem + (e.code == 11 ? "est" : "er");
        // For "bigger" this asks for "biggest". It keeps a noun like "teacher" from passing as a
        // comparative unless "teachest" is listed.
        if (!IsThesaurusHeadWord(other)) return false;
      }
      size_t n = stem.size();
      // "running" gives "run". Doubled l and s are left alone because they often belong to the
      // base, as in "fall" and "pass".
      bool doubled = n >= 2 && stem[n - 1] == stem[n - 2] && !IsVowel(last) && last != 'l' && last != 's';
      if (doubled && FirstHeadWord({Cut(stem, 1)}, base)) return true;
      if (last == 'i' && FirstHeadWord({Cut(stem, 1) + "y"}, base)) return true;
      // "picnicking" gives "picnic"; for "kicking" the cut form "kic" is not listed and the search
      // goes on to "kick".
      if (EndsWith(stem, "ck") && FirstHeadWord({Cut(stem, 1)}, base)) return true;
      // "dying" leaves the stem "dy", which becomes "die".
      if (EndsWith(word, "ying") && FirstHeadWord({Cut(stem, 1) + "ie"}, base)) return true;
      // After u, v or g the form with e goes first, as in "argue" and "leave"; for other letters
      // the bare stem does.
      if (last == 'u' || last == 'v' || last == 'g') return FirstHeadWord({stem + "e", stem}, base);
      return FirstHeadWord({stem, stem + "e"}, base);
    }
    case 4: return FirstHeadWord({stem, stem + "e"}, base);
    case 5: {
      size_t n = stem.size();
      if (n >= 2 && stem[n - 1] == stem[n - 2])
        return FirstHeadWord({stem, Cut(stem, 1), last == 's' ? Cut(stem, 1) + "t" : std::string()}, base);
      // A three-letter stem prefers the e: "likable" gives "like".
      if (n == 3) return FirstHeadWord({stem + "e", stem}, base);
      // "appreciable" gives "appreciate"; "reliable" finds no "reliate" and gives "rely".
      if (last == 'i') return FirstHeadWord({Cut(stem, 1) + "ate", Cut(stem, 1) + "y"}, base);
      // "defensible" gives "defend".
      if (EndsWith(stem, "ns")) return FirstHeadWord({Cut(stem, 1) + "d", stem + "e"}, base);
      // "separable" gives "separate" before the bare stem is tried.
      if (std::strchr("cglnr", last)) return FirstHeadWord({stem + "ate", stem, stem + "e"}, base);
      return FirstHeadWord({stem + "e", stem}, base);
    }
    case 6: return FirstHeadWord({stem + "man"}, base);
    case 7: return FirstHeadWord({stem + "um"}, base);
    case 8: return FirstHeadWord({stem + "us"}, base);
    // Only stems in u qualify, so "bureaux" gives "bureau" while "box" is refused.
    case 9: return EndsWith(stem, "u") && FirstHeadWord({stem}, base);
    case 10: return FirstHeadWord({"be"}, base);
    default: return false;
  }
}
}  // namespace

// Several rows share code 7; the first, row 5, is returned, whose mask is the widest of them. An
// unknown code gives -1, which AnalyseEnglishWord ignores.
int SuffixEntryOfCode(int code) {
  for (int i = 0; i < 23; ++i)
    if (kEnglishSuffixes[i].code == code) return i;
  return -1;
}

// Fills bases with at most four pairs of base word and table row and returns their number. Phrases
// and empty words have none.
int AnalyseEnglishWord(const std::string& word, std::vector<BaseWord>* bases) {
  bases->clear();
  if (word.empty() || word.find(' ') != std::string::npos) return 0;
  auto add = [&](const std::string& base, int entry) {
    if (entry < 0 || bases->size() >= 4 || base == word) return;
    // The base must have a part of speech the row allows. One base may appear under several rows,
    // as "walk" can for the four "ed" rows.
    if (!(MeaningPartsOfSpeech(base) & kEnglishSuffixes[entry].mask)) return;
    for (const BaseWord& b : *bases)
      if (b.word == base && b.entry == entry) return;
    bases->push_back({base, entry});
  };
  std::vector<std::pair<std::string, int>> forms;
  // Irregular forms take precedence; the suffix rules are used only if none of them survives the
  // checks in add.
  if (FindIrregularForms(word, &forms)) {
    for (auto& f : forms) add(f.first, SuffixEntryOfCode(f.second));
    if (!bases->empty()) return int(bases->size());
  }
  // These need their own step because the loop below skips a suffix as long as the word itself.
  if (word == "are") add("be", 21);
  if (word == "am") add("be", 22);
  for (int i = 0; i < 23 && bases->empty(); ++i) {
    const SuffixEntry& e = kEnglishSuffixes[i];
    if (!EndsWith(word, e.suffix) || std::strlen(e.suffix) >= word.size()) continue;
    // Every entry with this suffix gets a chance; the first suffix that fits decides.
    for (int j = i; j < 23; ++j) {
      if (std::strcmp(kEnglishSuffixes[j].suffix, e.suffix) != 0) continue;
      std::string base;
      if (BaseByRule(word, kEnglishSuffixes[j], &base)) add(base, j);
    }
    break;
  }
  return int(bases->size());
}

// Turns a base word into the form named by a table row. Returns 1 on success, or 0 with the word
// unchanged.
int InflectEnglishWord(std::string* word, int entry) {
  if (entry < 0 || entry >= 23) return 0;
  int code = kEnglishSuffixes[entry].code;
  // These two codes succeed without changing the word.
  if (code == 29 || code == 31) return 1;
  std::string w = *word, out;
  // An irregular form is taken as found, without the head word test that pick applies.
  if (FindIrregularFormOf(w, code, &out)) {
    *word = out;
    return 1;
  }
  if (w.empty()) return 0;
  char last = w.back();
  size_t n = w.size();
  bool consonantY = last == 'y' && n >= 2 && !IsVowel(w[n - 2]);
  // Marks endings that may double their last letter, as in "stop". It only suggests a candidate:
  // for "open" the form "openned" is not listed, so "opened" is tried next.
  bool cvc = n >= 3 && std::strchr("bdfglmnprt", last) && IsVowel(w[n - 2]) && !IsVowel(w[n - 3]);
  std::string stemE = last == 'e' ? Cut(w, 1) : w;
  auto pick = [&](std::initializer_list<std::string> candidates) {
    for (const std::string& c : candidates)
      if (!c.empty() && IsThesaurusHeadWord(c)) {
        *word = c;
        return 1;
      }
    return 0;
  };
  switch (code) {
    case 7:
    case 21:
    case 27:
      // Sibilant endings take "es" first, then the learned plurals: "cactus" can give "cacti",
      // "analysis" "analyses" and "index" "indices".
      if (EndsWith(w, "s") || EndsWith(w, "x") || EndsWith(w, "z") || EndsWith(w, "ch") || EndsWith(w, "sh"))
        return pick({w + "es", EndsWith(w, "us") ? Cut(w, 2) + "i" : "", EndsWith(w, "is") ? Cut(w, 2) + "es" : "",
                     (EndsWith(w, "ex") || EndsWith(w, "ix")) ? Cut(w, 2) + "ices" : ""});
      if (consonantY) return pick({Cut(w, 1) + "ies"});
      // The plain "s" comes last so that listed forms such as "leaves" win over it.
      return pick({EndsWith(w, "f") ? Cut(w, 1) + "ves" : "", EndsWith(w, "fe") ? Cut(w, 2) + "ves" : "",
                   EndsWith(w, "o") ? w + "es" : "", EndsWith(w, "um") ? Cut(w, 2) + "a" : "",
                   EndsWith(w, "man") ? Cut(w, 3) + "men" : "", w + "s"});
    case 1:
    case 3:
    case 5:
    case 25:
      // Gives "tried", "stopped", "panicked" and "liked" in turn for the four kinds of ending.
      return pick({consonantY ? Cut(w, 1) + "ied" : "", cvc ? w + last + "ed" : "", last == 'c' ? w + "ked" : "",
                   last == 'e' ? w + "d" : w + "ed"});
    case 23:
      // "die" gives "dying" and "make" "making", but "see" keeps both letters in "seeing".
      return pick({EndsWith(w, "ie") ? Cut(w, 2) + "ying" : "", cvc ? w + last + "ing" : "",
                   last == 'c' ? w + "king" : "", (last == 'e' && !EndsWith(w, "ee")) ? stemE + "ing" : w + "ing"});
    case 11:
    case 13: {
      const char* s = code == 11 ? "er" : "est";
      const char* other = code == 11 ? "est" : "er";
      // The stem is "happi" for "happy", "bigg" for "big" and "larg" for "large". If either degree
      // is not listed, the result is a phrase with "more" or "most", which is not checked against
      // the head words.
      std::string base = consonantY ? Cut(w, 1) + "i" : cvc ? w + last : stemE;
      if (IsThesaurusHeadWord(base + s) && IsThesaurusHeadWord(base + other)) {
        *word = base + s;
        return 1;
      }
      *word = std::string(code == 11 ? "more " : "most ") + w;
      return 1;
    }
    case 17:
      // Each ending has a single candidate and no fallback: "possible" gives "possibly", "basic"
      // "basically", "happy" "happily".
      if (EndsWith(w, "ble")) return pick({Cut(w, 1) + "y"});
      if (EndsWith(w, "ic")) return pick({w + "ally"});
      if (consonantY) return pick({Cut(w, 1) + "ily"});
      return pick({w + "ly"});
    case 19: return pick({consonantY ? Cut(w, 1) + "iness" : w + "ness"});
    case 15: return pick({w + "ment"});
    case 9: return pick({stemE + "able", w + "able"});
    default: return 0;
  }
}

// Builds the head text with the description starting at column 14; a longer first part is not cut.
// Without a base or code it holds just the number, part name and definition.
std::string FormatEnglishLabel(int meaning, int pos, int code, const std::string& base, const std::string& word,
                               const std::string& definition) {
  std::string text = std::to_string(meaning) + ") ";
  auto pad = [&] {
    while (text.size() < 14) text.push_back(' ');
  };
  const char* name = pos >= 0 && pos < 14 ? kPartNames[pos] : "unknown part of speech ";
  if (base.empty() || code < 0) {
    text += name;
    pad();
    return text + definition;
  }
  bool adjective = pos == 0 || pos == 1, noun = pos >= 5 && pos <= 7, verb = pos >= 10 && pos <= 12;
  // True when the inflection changes the part of speech of the meaning. "kindly" from the
  // adjective "kind", code 17, then reads "adverb", padded, followed by " of kind, (adj) : " and
  // the definition.
  bool otherPart = (adjective && code != 11 && code != 13) || (noun && code != 7 && code != 27) ||
                   (verb && (code == 9 || code == 15));
  if (otherPart) {
    text += InflectionLabel(code);
    pad();
    return text + " of " + base + ", (" + name + ") : " + definition;
  }
  text += name;
  pad();
  // Row 5 accepts nouns and verbs under code 7, so a verb meaning needs its label replaced here.
  text += (code == 7 && verb) ? "present 3rd person sing." : InflectionLabel(code);
  // A plural spelled like its base, such as "sheep", omits the "of" part.
  if (!((code == 7 || code == 27) && word == base)) text += " of " + base;
  return text + ": " + definition;
}

}  // namespace lingeng
