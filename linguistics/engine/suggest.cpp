// Spelling suggestions: near misses from the word-list files, phonetic
// candidates from the input's bucket of the lexicons, a ranked table of
// sixteen candidates, and the final filter by letter overlap with the input.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

namespace {
// A record holds up to 34 characters; the extra byte in Candidate is for the terminating zero.
enum { TABLE_SIZE = 16, RECORD_CHARS = 34 };
struct Candidate {
  unsigned score;
  int category;
  char word[RECORD_CHARS + 1];
};
// Records stay where they were written, and ranks lists their indexes from best to worst. Ranking
// a candidate moves only integers, so the pointers in g_result can aim straight at the record
// texts.
struct SuggestionTable {
  Candidate records[TABLE_SIZE];
  int used = 0;
  int ranks[TABLE_SIZE];
  int count = 0;   // ranks in use
  // A phonetic candidate must score above this. It rises when a candidate lands on the last rank.
  unsigned entryThreshold = 0;
  // Floor for the running match in the phonetic search; it stays fixed for the whole run.
  unsigned phoneticThreshold = 0;
  const uint8_t* weights = nullptr;
};
SuggestionTable g_table;
// Points into the records of g_table, with one slot more for the closing null, so a returned list
// holds only until the next run.
char* g_result[TABLE_SIZE + 1];

// Letters that differ only by accent match but are counted, so that the score can charge for them.
// Case is not folded here.
bool SameLetter(uint8_t a, uint8_t b, int* accents) {
  if (a == b) return true;
  if (g_stripAccent[a] == g_stripAccent[b]) {
    ++*accents;
    return true;
  }
  return false;
}

}  // namespace

// Score of a candidate as a near miss of the input, or 0.
unsigned NearMissScore(const char* input, int n, const char* cand, int m) {
  int accents = 0;
  if (m == n) {
    int i = 0;
    while (i < n && SameLetter(uint8_t(input[i]), uint8_t(cand[i]), &accents)) ++i;
    // With the letters all matched, only accents can cost anything: one accent difference gives
    // 0xFFFF - 2 = 0xFFFD.
    if (i == n) return 0xFFFF - 2u * unsigned(accents);
    unsigned base;
    // The next letters are only looked at here: an accent-only difference
    // there is counted once, by the walk below.
    int peeked = 0;
    // Here i is the first mismatch. If the letter after it differs too, only a swap can still
    // explain the pair; otherwise it is treated as one wrong letter.
    if (i + 1 < n && !SameLetter(uint8_t(input[i + 1]), uint8_t(cand[i + 1]), &peeked)) {
      // Two letters swapped, each equal to the other's partner apart from accents.
      if (!SameLetter(uint8_t(input[i]), uint8_t(cand[i + 1]), &accents) ||
          !SameLetter(uint8_t(input[i + 1]), uint8_t(cand[i]), &accents))
        return 0;
      // "freind" against "friend" differs at i = 2 and 3, passes both crosswise tests and goes on
      // at i = 4, scoring 0xFFF6.
      base = 0xFFF6;
      i += 2;
    } else {
      // A wrong first letter ranks above one further on: "kat" for "cat" gives 0xFFC8, "cot" for
      // "cat" gives 0xFFB8.
      base = uint8_t(input[0]) != uint8_t(cand[0]) ? 0xFFC8 : 0xFFB8;
      i += 1;
    }
    for (; i < n; ++i)
      if (!SameLetter(uint8_t(input[i]), uint8_t(cand[i]), &accents)) return 0;
    return base - 2u * unsigned(accents);
  }
  if (m == n - 1) {   // the input has one extra letter
    int i = 0, j = 0;
    bool skipped = false;
    // "helllo" against "hello" matches four letters, skips the third l and then matches the o. If
    // the candidate runs out first, j < m fails and the last input letter becomes the skipped one.
    while (i < n) {
      if (j < m && SameLetter(uint8_t(input[i]), uint8_t(cand[j]), &accents)) {
        ++i;
        ++j;
      } else if (!skipped) {
        skipped = true;
        ++i;
      } else {
        return 0;
      }
    }
    return 0xFFDD - 2u * unsigned(accents);
  }
  if (m == n + 1) {   // the input lacks a letter
    int i = 0, j = 0;
    bool skipped = false;
    while (j < m) {
      if (i < n && SameLetter(uint8_t(input[i]), uint8_t(cand[j]), &accents)) {
        ++i;
        ++j;
      } else if (!skipped) {
        skipped = true;
        // A letter missing before the end costs as much as an accent: "hous" for "house" scores
        // 0xFFCD, "hose" for "house" 0xFFCB.
        if (j != m - 1) ++accents;
        ++j;
      } else {
        return 0;
      }
    }
    return 0xFFCD - 2u * unsigned(accents);
  }
  return 0;
}

namespace {
struct NearMissContext {
  const char* input;
  int n;
};
// Near misses go into the table without the entry threshold test that phonetic candidates must
// pass.
int NearMissVisitor(const char* word, int category, void* context) {
  auto* c = static_cast<NearMissContext*>(context);
  unsigned score = NearMissScore(c->input, c->n, word, int(std::strlen(word)));
  if (score) InsertSuggestion(word, score, category);
  return 0;
}

// Folds case and accents and stops at '\b', so that overlap is measured on the bare letters alone.
std::string KeyOf(const char* word) {
  std::string key;
  for (const char* p = word; *p && *p != '\b'; ++p) key.push_back(char(g_stripAccent[g_lowerCase[uint8_t(*p)]]));
  return key;
}

// Walks the lexicon words that share the input's first two codes and drops them by length, running
// match and skeleton before the weighted score decides. Needs ResetSuggestionTable to have set the
// thresholds and weights.
void PhoneticCandidates(const char* letters) {
  Pairs input;
  if (PhoneticPairs(letters, &input) < 0) return;
  int bucket = BucketOf(input);
  uint8_t inputCodes[MAX_CODED_CHARS + 2];
  int inputLength = EncodePairs(input, bucket, false, inputCodes, MAX_CODED_CHARS);
  // The first two codes are the search prefix below, so a shorter coding cannot be looked up.
  if (inputLength < 2) return;
  uint8_t inputSkeleton[SKELETON_CAPACITY];
  int inputMarks, inputChanges;
  int inputSkeletonLength = SoundSkeleton(input, inputSkeleton, SKELETON_CAPACITY, &inputMarks, &inputChanges);
  for (int i = 0; i < g_stackCount; ++i) {
    StackEntry& e = g_stack[i];
    if (e.kind != KIND_BLOCKFILE || !(e.flags & FLAG_SUGGEST) || e.language != g_currentLanguage) continue;
    auto* bf = static_cast<BlockFile*>(e.dictionary);
    if (bf->flags & BLOCKFILE_NO_BUCKETS) continue;
    BlockCursor cursor;
    if (SeekLexiconWord(&cursor, bf, inputCodes, 2) <= 0) continue;
    int guard = 0;
    do {
      const CodedWord& w = cursor.word;
      // The walk starts at the first word with this prefix and relies on such words being stored
      // together, so the first other prefix ends it.
      if (w.length < 2 || w.codes[0] != inputCodes[0] || w.codes[1] != inputCodes[1]) break;
      if (++guard > 200000) break;
      int pairLength = w.length - 2;
      // In a do-while loop, continue jumps to the condition, so the next word is still fetched.
      if (std::abs(pairLength - (inputLength - 2)) > 6) continue;
      if (RunningMatchScore(inputCodes + 2, inputLength - 2, w.codes + 2, pairLength) < g_table.phoneticThreshold)
        continue;
      Pairs cand;
      if (PairsFromCodes(w.codes, w.length, false, &cand) < 0) continue;
      uint8_t skeleton[SKELETON_CAPACITY];
      int marks, changes;
      int skeletonLength = SoundSkeleton(cand, skeleton, SKELETON_CAPACITY, &marks, &changes);
      if (std::abs(marks - inputMarks) > 2 || std::abs(changes - inputChanges) > 1 ||
          std::abs(skeletonLength - inputSkeletonLength) > 6)
        continue;
      unsigned score = WeightedMatchScore(inputSkeleton, inputSkeletonLength, skeleton, skeletonLength, g_table.weights);
      if (score <= g_table.entryThreshold) continue;
      // The loop tests the threshold again for each category because an insertion on the last rank
      // raises it to this very score, which then shuts out the remaining categories.
      std::string word = LettersFromPairs(cand);
      // Once per category, whether or not the input's class accepts it: the
      // class only decides the output form.
      for (int k = 0; k < w.categoryCount && score > g_table.entryThreshold; ++k)
        InsertSuggestion(word.c_str(), score, w.categories[k]);
    } while (NextLexiconWord(&cursor) == 1);
  }
}
}  // namespace

// Finds the rank by score, then reuses the record of a lower-ranked copy, takes a free record, or
// replaces the last rank, in that order of preference.
void InsertSuggestion(const char* word, unsigned score, int category) {
  SuggestionTable& t = g_table;
  if (std::strlen(word) > RECORD_CHARS) return;
  int at = -1;
  for (int r = 0; r < TABLE_SIZE; ++r) {
    if (r >= t.count) {
      at = r;
      break;
    }
    Candidate& c = t.records[t.ranks[r]];
    if (c.category == category && std::strcmp(c.word, word) == 0) return;
    // Strictly lower, so a newcomer with an equal score goes behind those already there.
    if (c.score < score) {
      at = r;
      break;
    }
  }
  if (at < 0) return;
  // The same word and category may still stand below the new rank; its record is then reused, so
  // the pair is not listed twice.
  int old = -1;
  for (int r = at + 1; r < t.count; ++r) {
    Candidate& c = t.records[t.ranks[r]];
    if (c.category == category && std::strcmp(c.word, word) == 0) old = r;
  }
  int record;
  if (old >= 0) {
    record = t.ranks[old];
  } else if (t.used < TABLE_SIZE) {
    record = t.used++;
    // used and count grow together here, so the new last rank is the free slot that the shift
    // below fills.
    old = t.count++;
  } else {
    old = TABLE_SIZE - 1;
    record = t.ranks[old];
  }
  // The record at rank old is already saved, so its slot may be overwritten. With ranks 0, 1, 2
  // and new record 3 at rank 1, the result is 0, 3, 1, 2.
  for (int r = old; r > at; --r) t.ranks[r] = t.ranks[r - 1];
  t.ranks[at] = record;
  Candidate& c = t.records[record];
  c.score = score;
  c.category = category;
  std::strcpy(c.word, word);
  // Rank 15 is reached only with fifteen candidates ahead, so the table is full and later phonetic
  // scores must beat this one.
  if (at == TABLE_SIZE - 1) t.entryThreshold = score;
}

void ResetSuggestionTable(int n) {
  SuggestionTable& t = g_table;
  t.used = 0;
  t.count = 0;
  g_result[0] = nullptr;
  t.entryThreshold = t.phoneticThreshold = n <= 5 ? 0x8000 : 0xA400;
  t.weights = (n < 6 ? g_env.shortWeights : g_env.longWeights).data();
}

// Ranks 0 and 1 keep their near-miss scores. The rest drop to 0xD9FE at rank 2 down to 0xD9F1 at
// rank 15, which keeps their order but lets strong phonetic candidates pass them.
void RescoreFromRankTwo() {
  SuggestionTable& t = g_table;
  for (int r = 2; r < t.count; ++r) t.records[t.ranks[r]].score = 0xDA00u - unsigned(r);
}

std::vector<RankedSuggestion> SuggestionTableByRank() {
  std::vector<RankedSuggestion> out;
  for (int r = 0; r < g_table.count; ++r) {
    const Candidate& c = g_table.records[g_table.ranks[r]];
    out.push_back({c.score, c.category, c.word});
  }
  return out;
}

unsigned SuggestionEntryThreshold() { return g_table.entryThreshold; }

char** SuggestionResult() { return g_result; }

// Uses up the table: scores become overlaps and record words become output forms. A null keep
// accepts every candidate.
int FinishSuggestions(const char* normalized, int cls, bool firstCapital, bool (*keep)(const char*, int)) {
  SuggestionTable& t = g_table;
  std::string inputKey = KeyOf(normalized);
  int n = int(std::strcspn(normalized, "\b"));
  // Each score becomes the overlap with the input; the largest is M.
  int best = 0;
  for (int r = 0; r < t.count; ++r) {
    Candidate& c = t.records[t.ranks[r]];
    c.score = unsigned(CommonSubsequenceLength(KeyOf(c.word).c_str(), inputKey.c_str()));
    best = std::max(best, int(c.score));
  }
  // Rank order by overlap; equal overlaps keep the order the table had.
  std::stable_sort(t.ranks, t.ranks + t.count,
                   [&](int a, int b) { return t.records[a].score > t.records[b].score; });
  int out = 0;
  for (int r = 0; r < t.count; ++r) {
    Candidate& c = t.records[t.ranks[r]];
    int overlap = int(c.score);
    // For eight letters and a best overlap of 7, the limits are 4 and 5, so 5 is needed. The zero
    // test matters for inputs of up to four letters, where n - 4 excludes nothing.
    if (overlap == 0 || overlap < n - 4 || overlap < best - 2) continue;
    if (keep && !keep(c.word, c.category)) continue;
    int outClass;
    if (IsCaseClassCompatible(cls, c.category)) outClass = n == 1 ? (cls & CASE_CAPITAL) : (cls & ~(CASE_STOP | CASE_DOTTED));
    else outClass = c.category;
    // A one-letter input without the capital bit leaves no class at all, so lower case stands in.
    if (outClass == 0) outClass = CASE_LOWER;
    if (firstCapital && outClass == CASE_LOWER) outClass = CASE_CAPITAL;
    // With dots on either side, the stored word alone decides on stops and dots; otherwise a stop
    // on either side is enough.
    if ((cls & CASE_DOTTED) || (c.category & CASE_DOTTED)) {
      outClass = (outClass & ~(CASE_STOP | CASE_DOTTED)) | (c.category & (CASE_STOP | CASE_DOTTED));
    } else if ((cls | c.category) & CASE_STOP) {
      outClass |= CASE_STOP;
    }
    if ((outClass & CASE_EXACT) && !std::strchr(c.word, '\b')) outClass = CASE_LOWER | (outClass & CASE_STOP);
    // An output form longer than a record (full stops after every letter)
    // is dropped rather than cut.
    char form[RECORD_CHARS + 1];
    if (RestoreWordCase(c.word, outClass, form, RECORD_CHARS + 1) < 0) {
      ClearEngineError();
      continue;
    }
    // Two records that come out in the same form (a word stored in two case
    // classes, both allowed) are listed once: a list showing one word twice
    // is plainly wrong.
    bool duplicate = false;
    for (int k = 0; k < out; ++k) duplicate = duplicate || std::strcmp(g_result[k], form) == 0;
    if (duplicate) continue;
    // The form fits because it was built in a buffer of the record's size, and this record's
    // stored word is not read again.
    std::strcpy(c.word, form);
    g_result[out++] = c.word;
  }
  g_result[out] = nullptr;
  return out;
}

int RunSuggestions(const char* word, char*** list, BlockFile*, bool (*keep)(const char*, int)) {
  // Emptied first, so that each early return below still hands back a valid, empty list.
  g_result[0] = nullptr;
  *list = g_result;
  g_table.used = g_table.count = 0;
  if (g_env.shortWeights.size() != 256 || g_env.longWeights.size() != 256) return 0;
  char normalized[2 * MAX_NORMAL_CHARS + 2];
  int cls = NormalizeWord(word, normalized, MAX_VERIFY_CHARS);
  if (cls < 0) return 0;
  std::string letters(normalized, std::strcspn(normalized, "\b"));
  int n = int(letters.size());
  bool firstCapital = IsEngineUpper(uint8_t(word[0]));
  ResetSuggestionTable(n);

  NearMissContext context{letters.c_str(), n};
  for (int i = 0; i < g_stackCount; ++i) {
    StackEntry& e = g_stack[i];
    if (e.kind != KIND_LISTFILE || !(e.flags & FLAG_SUGGEST) || e.language != g_currentLanguage) continue;
    auto* file = static_cast<EngineDictionary*>(e.dictionary);
    // NearMissScore gives 0 for larger length differences, so other groups need no visit.
    for (int length = n - 1; length <= n + 1; ++length) {
      if (length < 1 || length > CLX_MAX_LETTERS) continue;
      int first, last;
      if (!WordListGroupRange(file, length, &first, &last)) continue;
      for (int g = first; g < last; ++g) EnumerateWordListGroup(file, g, length, NearMissVisitor, &context);
    }
  }
  // Must come between the two searches: earlier there is nothing to rescore, later it would
  // overwrite phonetic scores.
  RescoreFromRankTwo();
  PhoneticCandidates(letters.c_str());
  return FinishSuggestions(normalized, cls, firstCapital, keep);
}

}  // namespace lingeng

using namespace lingeng;

int SuggestSpellings(const char* word, int length, char*** list) {
  ClearEngineError();
  char text[MAX_VERIFY_CHARS + 1];
  // 32 characters or more: 105, and the list is not set.
  if (BeginWordCall(g_sessionLanguage, word, list, length, text) != WORD_CALL_OK) return EngineResult();
  RunSuggestions(text, list, nullptr, nullptr);
  // Converts the record texts in place, once per run; the list entries point at separate records,
  // so none is mapped twice.
  for (char** p = *list; *p; ++p) MapToAnsiCharset(*p);
  // Look-ups that failed inside the run are not the caller's failure.
  ClearEngineError();
  return EngineResult();
}
