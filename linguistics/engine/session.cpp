// Spelling sessions: the word normaliser and its case classes, the walk of
// the dictionary stack that decides whether a word is correct, the English
// apostrophe and hyphen rule, and the session's open, verify and close.
#include <cstring>
#include <string>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

int g_sessionLanguage = 0;
namespace {
EngineDictionary* g_vetoList = nullptr;
EngineDictionary* g_verifiedList = nullptr;
EngineDictionary* g_wordListFile = nullptr;
BlockFile* g_lexicon = nullptr;
bool g_sessionEnvironment = false;

// Case-class compatibility: the eleven input classes and, per class, a mask
// over positions in that list of the dictionary classes it accepts.
const int kClasses[11] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 16, 20};
int Position(int cls) {
  for (int i = 0; i < 11; ++i)
    if (kClasses[i] == cls) return i;
  return -1;
}
unsigned MaskOf(std::initializer_list<int> accepted) {
  unsigned mask = 0;
  for (int c : accepted) mask |= 1u << Position(c);
  return mask;
}
const unsigned* CompatibilityMasks() {
  static unsigned masks[11];
  static bool built = false;
  if (!built) {
    masks[0] = MaskOf({1});
    masks[1] = MaskOf({1, 2});
    masks[2] = MaskOf({1, 2, 3, 11});
    masks[3] = MaskOf({1, 5});
    masks[4] = MaskOf({1, 2, 5, 6});
    masks[5] = MaskOf({1, 2, 3, 5, 6, 7, 11});
    masks[6] = MaskOf({9});
    masks[7] = MaskOf({9, 10});
    masks[8] = MaskOf({9, 10, 11});
    masks[9] = MaskOf({16});
    masks[10] = MaskOf({16, 20});
    built = true;
  }
  return masks;
}
}  // namespace

bool CaseClassAccepts(int inputClass, int entryClass) {
  int in = Position(inputClass);
  if (in < 0) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'G');
    return false;
  }
  int entry = Position(entryClass);
  return entry >= 0 && (CompatibilityMasks()[in] & (1u << entry)) != 0;
}

// ---- normaliser ---------------------------------------------------------------------
int NormalizeWord(const char* word, char* output, int maximum) {
  if (!word || !output) {
    RaiseEngineError(ENGERR_ARGUMENT, 'F');
    return -1;
  }
  if (!*word) {
    // An empty word is not an error: the code is raised and cleared at once.
    RaiseEngineError(ENGERR_EMPTY, 'F');
    ClearEngineError();
    return -1;
  }
  if (maximum > MAX_NORMAL_CHARS) {
    RaiseEngineError(ENGERR_ARGUMENT, 'F');
    return -1;
  }
  int n = int(std::strlen(word));
  if (n >= maximum) {
    RaiseEngineError(ENGERR_TOO_LONG, 'F');
    return -1;
  }
  if (std::strchr(word, '\b')) {
    RaiseEngineError(ENGERR_FORBIDDEN, 'F');
    return -1;
  }
  bool exact = false, pattern = true, inner = false, allUpper = true;
  int letters = 0, capitals = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t c = uint8_t(word[i]);
    if (c == '.') {
      if (!(i & 1)) pattern = false;
      if (i < n - 1) inner = true;
      continue;
    }
    if (i & 1) pattern = false;
    if (!IsLanguageLetter(c)) {
      exact = true;
      continue;
    }
    if (!IsEngineLetter(c)) continue;   // a language letter without case (apostrophe)
    ++letters;
    if (IsEngineUpper(c)) ++capitals;
    else allUpper = false;
  }
  bool finalStop = word[n - 1] == '.';
  int cls = 0;
  if (!inner) cls = finalStop ? CASE_STOP : 0;
  else if (pattern && finalStop && !exact) cls = CASE_DOTTED;
  else cls = CASE_EXACT | (finalStop ? CASE_STOP : 0);
  if (exact) cls = CASE_EXACT | (finalStop ? CASE_STOP : 0);
  if (!(cls & CASE_EXACT)) {
    if (letters > 0 && allUpper) cls += CASE_UPPER;
    else if (IsEngineUpper(uint8_t(word[0])) && capitals == 1) cls += CASE_CAPITAL;
    else if (capitals > 0) cls = CASE_EXACT | (finalStop ? CASE_STOP : 0);
    else cls += CASE_LOWER;
  }
  int body = finalStop ? n - 1 : n;
  int o = 0;
  for (int i = 0; i < body; ++i) {
    uint8_t c = uint8_t(word[i]);
    if (c == '.' && !(cls & CASE_EXACT)) continue;
    output[o++] = char(g_lowerCase[c]);
  }
  if (cls & CASE_EXACT) {
    output[o++] = '\b';
    std::memcpy(output + o, word, size_t(body));
    o += body;
  }
  output[o] = 0;
  return cls;
}

int RestoreWordCase(const char* normalized, int cls, char* output, int capacity) {
  std::string out;
  if (cls & CASE_EXACT) {
    const char* bs = std::strchr(normalized, '\b');
    out = bs ? bs + 1 : normalized;
    if (cls & CASE_STOP) out.push_back('.');
  } else {
    if ((cls & CASE_STOP) && (cls & CASE_DOTTED)) {
      RaiseEngineError(ENGERR_STATE, 'F');
      return -1;
    }
    int caseBits = cls & 3;
    for (size_t i = 0; normalized[i]; ++i) {
      uint8_t c = uint8_t(normalized[i]);
      if (caseBits == CASE_UPPER || (caseBits == CASE_CAPITAL && i == 0)) c = g_upperCase[c];
      out.push_back(char(c));
      if (cls & CASE_DOTTED) out.push_back('.');
    }
    if (cls & CASE_STOP) out.push_back('.');
  }
  // A form that would not fit is dropped, never cut into a different word.
  if (int(out.size()) >= capacity) return -1;
  std::memcpy(output, out.c_str(), out.size() + 1);
  return int(out.size());
}

// ---- the walk -----------------------------------------------------------------------------
int WalkDictionaryStack(const char* normalized, int inputClass, int mask, int* matchedId, bool* anyMatch) {
  int letters = int(std::strcspn(normalized, "\b"));
  for (int i = 0; i < g_stackCount; ++i) {
    StackEntry& e = g_stack[i];
    if ((e.language != 0 && e.language != g_currentLanguage) || !(e.flags & FLAG_VERIFY) || !(e.kind & mask))
      continue;
    uint8_t candidates[MAX_CATEGORIES];
    int count = 0;
    if (e.kind == KIND_LIST) {
      int cat = FindWordInList(normalized, static_cast<EngineDictionary*>(e.dictionary));
      if (cat == 0 && (e.flags & FLAG_VETO)) return -1;
      if (cat > 0) candidates[count++] = uint8_t(cat);
    } else if (e.kind == KIND_LISTFILE) {
      if ((inputClass & CASE_EXACT) || letters > CLX_MAX_LETTERS) continue;
      int cat = FindInWordListFile(normalized, static_cast<EngineDictionary*>(e.dictionary));
      if (cat > 0) candidates[count++] = uint8_t(cat);
    } else if (e.kind == KIND_BLOCKFILE) {
      CodedWord found;
      if (LookUpLexiconWord(static_cast<BlockFile*>(e.dictionary), normalized, &found))
        for (int k = 0; k < found.categoryCount; ++k)
          if (found.categories[k] < 128) candidates[count++] = found.categories[k];
    }
    if (count == 0) continue;
    *matchedId = e.id;
    // A word remembered in an in-memory list with another case class (a
    // possessive first seen capitalised) must not keep the rules from
    // judging the word's own form.
    if (e.kind != KIND_LIST) *anyMatch = true;
    for (int k = 0; k < count; ++k) {
      if (CaseClassAccepts(inputClass, candidates[k])) return candidates[k] | (e.kind << 8);
      if (e.flags & FLAG_VETO) return -1;
    }
  }
  return 0;
}

namespace {

// A piece of a word verified on its own (walk only, no further rules).
bool VerifyPiece(const std::string& piece, int* acceptedId) {
  char normalized[2 * MAX_NORMAL_CHARS + 2];
  int cls = NormalizeWord(piece.c_str(), normalized, MAX_VERIFY_CHARS);
  if (cls < 0) return false;
  int matched = 0;
  bool any = false;
  int r = WalkDictionaryStack(normalized, cls, 47, &matched, &any);
  if (r > 0 && acceptedId) *acceptedId = matched;
  return r > 0;
}
}  // namespace

// English: hyphenated words are verified part by part; "'s" and a final
// apostrophe after "s" are possessives of the part before them.
int EnglishApostropheRule(const char* word, int) {
  std::string w = word;
  if (!w.empty() && w.back() == '.') w.pop_back();
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dash = w.find('-', start);
    parts.push_back(w.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  for (const std::string& part : parts) {
    if (part.empty()) return 0;
    size_t apostrophe = part.rfind('\'');
    std::string tail = apostrophe == std::string::npos ? std::string() : part.substr(apostrophe + 1);
    bool possessive = apostrophe != std::string::npos && apostrophe > 0 &&
                      (tail.empty() || tail == "s" || tail == "S");
    if (!possessive) {
      if (!VerifyPiece(part, nullptr)) return 0;
      continue;
    }
    std::string base = part.substr(0, apostrophe);
    if (!VerifyPiece(base, nullptr)) return 0;
    if (tail.empty() && base.back() != 's' && base.back() != 'S') return 0;
  }
  return parts.size() >= 2 ? 0x4000 : 0x2000;
}

LanguageRules g_rules;
void InstallLanguageRules(int language) {
  g_rules = LanguageRules();
  if (language >= 1 && language <= 4) g_rules.apostropheRule = EnglishApostropheRule;
}

int VerifyWord(const char* word, int* acceptedId) {
  char normalized[2 * MAX_NORMAL_CHARS + 2];
  int cls = NormalizeWord(word, normalized, MAX_VERIFY_CHARS);
  if (cls < 0) return 0;
  int matched = 0;
  bool any = false;
  int r = WalkDictionaryStack(normalized, cls, 47, &matched, &any);
  if (r > 0) {
    *acceptedId = matched;
    return r;
  }
  if (r < 0) return 0;
  if (!any && !(cls & CASE_DOTTED) && (std::strchr(word, '\'') || std::strchr(word, '-')) &&
      g_rules.apostropheRule) {
    int flags = g_rules.apostropheRule(word, cls);
    if (flags) {
      *acceptedId = 4;
      return flags | cls | 0x400;
    }
  }
  return 0;
}

void CloseSessionInternal() {
  if (g_lexicon) {
    RemoveDictionary(g_lexicon);
    CloseBlockFile(g_lexicon);
    g_lexicon = nullptr;
  }
  if (g_wordListFile) FreeWordListFile(g_wordListFile);
  g_wordListFile = nullptr;
  if (g_verifiedList) FreeWordList(g_verifiedList);
  g_verifiedList = nullptr;
  if (g_vetoList) FreeWordList(g_vetoList);
  g_vetoList = nullptr;
  if (g_sessionEnvironment) FreeEnvironmentFile(g_sessionLanguage);
  g_sessionEnvironment = false;
  if (g_sessionLanguage) CloseLanguage(g_sessionLanguage);
  g_sessionLanguage = 0;
}

}  // namespace lingeng

using namespace lingeng;

int IsCaseClassCompatible(int inputClass, int entryClass) { return CaseClassAccepts(inputClass, entryClass); }

int OpenSpellingSession(int language, const char* lexiconName, const char* suffix, const char* folder) {
  ClearEngineError();
  if (g_sessionLanguage) {
    RaiseEngineError(ENGERR_FULL, 'O');
    return EngineResult();
  }
  if (!lexiconName || !suffix || !folder) {
    RaiseEngineError(ENGERR_ARGUMENT, 'O');
    return EngineResult();
  }
  if (!OpenLanguage(language, folder)) return EngineResult() ? EngineResult() : ENGERR_NOT_OPEN;
  g_sessionLanguage = language;
  char path[MAX_PATH_CHARS];
  if (!BuildEnginePath(path, folder, GetLanguageCode(language), ".env", nullptr) ||
      !LoadEnvironmentFile(path, language)) {
    CloseSessionInternal();
    return EngineResult();
  }
  g_sessionEnvironment = true;
  bool ok = (g_vetoList = PushWordList(1, FLAG_VERIFY | FLAG_VETO, SESSION_LIST_BYTES)) != nullptr &&
            (g_verifiedList = PushWordList(2, FLAG_VERIFY, SESSION_LIST_BYTES)) != nullptr &&
            BuildEnginePath(path, folder, GetLanguageCode(language), suffix, ".clx") &&
            (g_wordListFile = PushWordListFile(3, FLAG_SUGGEST | FLAG_VERIFY, path, language)) != nullptr &&
            BuildEnginePath(path, folder, lexiconName, nullptr, nullptr) &&
            (g_lexicon = PushBlockFile(4, FLAG_SUGGEST | FLAG_VERIFY, path)) != nullptr;
  // The thesaurus's word blocks have the lexicon's layout: only their flag
  // tells them apart. Taken for the lexicon, every word would be looked up
  // among thesaurus head words.
  if (ok && (g_lexicon->flags & BLOCKFILE_THESAURUS)) {
    RaiseEngineError(ENGERR_HEADER, 'J');
    ok = false;
  }
  if (!ok) {
    int code = EngineResult();
    CloseSessionInternal();
    // The failure stays the newest entry so the caller learns why.
    if (code && GetEngineError(0) != code) RaiseEngineError(code, 'O');
    return code ? code : ENGERR_NOT_OPEN;
  }
  return EngineResult();
}

int CloseSpellingSession() {
  ClearEngineError();
  CloseSessionInternal();
  return EngineResult();
}

int VerifySpelling(const char* word, int length, int* found) {
  ClearEngineError();
  char text[MAX_VERIFY_CHARS + 1];
  // 32 characters or more: 105 and found left as it was; the spelling
  // windows take that as an unknown word without suggestions.
  if (BeginWordCall(g_sessionLanguage, word, found, length, text) != WORD_CALL_OK) return EngineResult();
  int accepted = 0;
  int result = VerifyWord(text, &accepted);
  if (!result) {
    *found = 0;
    return EngineResult();
  }
  *found = accepted;
  char normalized[2 * MAX_NORMAL_CHARS + 2];
  int cls = NormalizeWord(text, normalized, MAX_VERIFY_CHARS);
  int category = (result & 0x7000) ? cls : (result & 0xff);
  if (cls > 0 && category != 128 && accepted != 1 && accepted != 2 && accepted != 3 && g_verifiedList) {
    // A full list only means the word is not remembered; it was judged all the same.
    if (AddWordToList(normalized, category, g_verifiedList) < 0) ClearEngineError();
  }
  return EngineResult();
}
