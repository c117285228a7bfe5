// Phonetic coding of words: letter pairs (letter, sound mark) made by the
// language's rule trie, the sound-class bucket, the coded word form stored
// in block files, the sound skeleton, and the similarity scores that rank
// spelling suggestions.
//
// Rule trie: a double array over characters offset by 88 ("Y" starts a word,
// "Z" ends it). check[t] holds the parent state plus one, 0 marks a free
// slot; result 127 means no rule ends in that state.
// Skeleton: the letters of the pairs that carry a mark (silent letters and
// repeats carry none), each followed by its mark when that is 16 or 25, or
// by a code for the change of sound class when its class (17 to 24) differs
// from the previous one; its counts are the number of sound marks (16 to
// 25) and of those class changes.
#include <algorithm>
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

namespace {
// Frames let a rule match only at the start or end of a word. They take part in trie matching but
// never become pairs themselves when a letter is copied from framed.
const uint8_t kStart = 'Y', kEnd = 'Z';
bool IsFrame(uint8_t c) { return c == kStart || c == kEnd; }

// A full list is left as it was and reported as false; the callers then return -1 for the whole
// word instead of keeping a shortened coding.
bool AddPair(Pairs* out, uint8_t letter, uint8_t mark) {
  if (out->n >= MAX_PAIRS) return false;
  out->p[out->n][0] = letter;
  out->p[out->n][1] = mark;
  ++out->n;
  return true;
}

// Longest rule starting at framed[i]: its length and result, or length 0.
int LongestRule(const uint8_t* framed, int n, int i, int* result) {
  const LanguageEnvironment& env = g_env;
  int size = int(env.trieBase.size());
  int state = 0, best = 0;
  for (int j = i; j < n && size > 0; ++j) {
    int code = uint8_t(framed[j] - TRIE_CHAR_OFFSET);
    if (code == 0 || env.trieBase[size_t(state)] == 0) break;
    int t = env.trieBase[size_t(state)] + code;
    // A slot belongs to this state only if check names it as the parent. Children of the root,
    // state 0, hold 1, so the free mark 0 never matches.
    if (t >= size || env.trieCheck[size_t(t)] != state + 1) break;
    state = t;
    if (env.trieResult[size_t(state)] != NO_RULE) {
      // Keeps the last accepting state and walks on: if a longer match breaks off, the shorter
      // rule still stands.
      best = j - i + 1;
      *result = env.trieResult[size_t(state)];
    }
  }
  return best;
}
}  // namespace

// Codes the part before '\b' from left to right and keeps the part after it unchanged in exact.
// Returns the number of pairs, or -1 when the word or its pairs exceed MAX_PAIRS; out may then
// hold a partial result.
int PhoneticPairs(const char* normalized, Pairs* out) {
  out->n = 0;
  out->hasExact = false;
  out->exact.clear();
  const char* bs = std::strchr(normalized, '\b');
  int letters = bs ? int(bs - normalized) : int(std::strlen(normalized));
  if (bs) {
    out->hasExact = true;
    out->exact = bs + 1;
  }
  if (letters + 2 > MAX_PAIRS) return -1;
  uint8_t framed[MAX_PAIRS + 2];
  int n = 0;
  framed[n++] = kStart;
  for (int i = 0; i < letters; ++i) {
    uint8_t c = uint8_t(normalized[i]);
    if (!IsLanguageLetter(c)) c = IsLanguageLetter(g_lowerCase[c]) ? g_lowerCase[c] : g_stripAccent[c];
    framed[n++] = c;
  }
  framed[n++] = kEnd;
  for (int i = 0; i < n;) {
    int result = NO_RULE;
    int length = LongestRule(framed, n, i, &result);
    // Results 0 to 9 become marks 16 to 25 on the first letter, so result 3 gives mark 19. In a
    // two-letter match the second letter becomes REPEAT_LETTER, which LettersFromPairs turns back
    // into a copy of the letter before it.
    if (length > 0 && result < 10) {
      if (!IsFrame(framed[i]) && !AddPair(out, framed[i], uint8_t(result + 16))) return -1;
      if (length == 2 && framed[i + 1] != kEnd && !AddPair(out, REPEAT_LETTER, MARK_NONE)) return -1;
      i += length;
      continue;
    }
    if (length > 0) {
      // Larger results index the replacements, and the match length picks the part of the table:
      // result 12 means entry 2 for a two-letter match, but ruleOffset + 2 for other lengths. An
      // index past the end falls through to the unruled letter below.
      size_t index = size_t(result - 10 + (length != 2 ? g_env.ruleOffset : 0));
      if (index < g_env.replacements.size()) {
        const std::string& s = g_env.replacements[index];
        // A first byte below 'A' means a list of marks, one per matched letter, with the letters
        // kept. Otherwise the string holds (letter, mark) pairs that replace the match; an empty
        // string consumes the letters and adds nothing.
        if (!s.empty() && uint8_t(s[0]) < 'A') {
          for (int k = 0; k < length; ++k) {
            uint8_t mark = k < int(s.size()) ? uint8_t(s[size_t(k)]) : uint8_t(MARK_NONE);
            if (!IsFrame(framed[i + k]) && !AddPair(out, framed[i + k], mark)) return -1;
          }
        } else {
          for (size_t k = 0; k + 1 < s.size(); k += 2)
            if (!AddPair(out, uint8_t(s[k]), uint8_t(s[k + 1]))) return -1;
        }
        i += length;
        continue;
      }
    }
    if (!IsFrame(framed[i]) && !AddPair(out, framed[i], MARK_NONE)) return -1;
    ++i;
  }
  return out->n;
}

// Drops a class mark (17 to 24) equal to the last one kept, while 16 and 25 are kept each time:
// 17, 17, 16, 16, 17 becomes 17, 16, 16, 17.
std::string SoundClassSequence(const Pairs& pairs) {
  std::string sequence;
  for (int i = 0; i < pairs.n; ++i) {
    uint8_t mark = pairs.p[i][1];
    if (mark < 16 || mark > 25) continue;
    if (mark >= 17 && mark <= 24 && !sequence.empty() && uint8_t(sequence.back()) == mark) continue;
    sequence.push_back(char(mark));
  }
  return sequence;
}

// The bucket is the last class that does not sort after the sequence, so soundClasses must be
// sorted. A sequence between classes 1 and 2 goes to bucket 1; one before the first class goes to
// bucket 0.
int BucketOf(const Pairs& pairs) {
  std::string sequence = SoundClassSequence(pairs);
  const std::vector<std::string>& classes = g_env.soundClasses;
  auto it = std::upper_bound(classes.begin(), classes.end(), sequence);
  return it == classes.begin() ? 0 : int(it - classes.begin()) - 1;
}

// Writes the bucket as two digits in base bucketDivisor, then one code per pair, then any exact
// text. With a divisor of 10, bucket 37 would give the digits 3 and 7. Returns the length, or -1
// if the result does not fit.
int EncodePairs(const Pairs& pairs, int bucket, bool noBucket, uint8_t* out, int capacity) {
  const LanguageEnvironment& env = g_env;
  if (env.alphabetSize == 0 || capacity < 2) return -1;
  int n = 0;
  out[n++] = uint8_t(env.bucketBase + (noBucket ? 0 : bucket / env.bucketDivisor));
  out[n++] = uint8_t(env.bucketBase + (noBucket ? 0 : bucket % env.bucketDivisor));
  for (int i = 0; i < pairs.n; ++i) {
    if (n >= capacity) return -1;
    uint8_t letter = pairs.p[i][0], mark = pairs.p[i][1];
    // The mark bound keeps the lookup inside its row. A pair without a positive code is stored as
    // unknownPair, so its letter cannot be recovered by PairsFromCodes.
    int code = mark < 32 ? env.pairCode[letter][mark] : -1;
    out[n++] = uint8_t(code > 0 ? code : env.unknownPair);
  }
  if (pairs.hasExact) {
    if (n + 1 + int(pairs.exact.size()) > capacity) return -1;
    out[n++] = RAW_CODE;
    for (char ch : pairs.exact) {
      uint8_t c = uint8_t(ch);
      if (c == 0 || c == CATEGORY_ESCAPE) return -1;
      out[n++] = c;
    }
  }
  return n;
}

int EncodeWordKey(const char* normalized, bool noBucket, uint8_t* out, int capacity) {
  Pairs pairs;
  if (PhoneticPairs(normalized, &pairs) < 0) return -1;
  return EncodePairs(pairs, noBucket ? 0 : BucketOf(pairs), noBucket, out, capacity);
}

// Reverses EncodePairs, skipping the two bucket bytes. Everything after RAW_CODE is exact text up
// to n, so that byte must be tested before the alphabet bound.
int PairsFromCodes(const uint8_t* codes, int n, bool, Pairs* out) {
  out->n = 0;
  out->hasExact = false;
  out->exact.clear();
  const LanguageEnvironment& env = g_env;
  for (int i = 2; i < n; ++i) {
    if (codes[i] == RAW_CODE) {
      out->hasExact = true;
      out->exact.assign(reinterpret_cast<const char*>(codes + i + 1), size_t(n - i - 1));
      return out->n;
    }
    if (codes[i] >= env.alphabetSize) return -1;
    if (!AddPair(out, env.pairTable[2 * codes[i]], env.pairTable[2 * codes[i] + 1])) return -1;
  }
  return out->n;
}

// Rebuilds the normalised form, including '\b' and the exact text, that PhoneticPairs takes as
// input. A repeat with no letter before it adds nothing.
std::string LettersFromPairs(const Pairs& pairs) {
  std::string letters;
  for (int i = 0; i < pairs.n; ++i) {
    uint8_t letter = pairs.p[i][0];
    if (letter == DROPPED_LETTER) continue;
    if (letter == REPEAT_LETTER) {
      if (!letters.empty()) letters.push_back(letters.back());
      continue;
    }
    letters.push_back(char(letter));
  }
  if (pairs.hasExact) {
    letters.push_back('\b');
    letters += pairs.exact;
  }
  return letters;
}

// Numbers the 8 by 8 grid of class changes: from 18 to 20 is offset 8 + 3 = 11. Both arguments
// must lie in 17 to 24.
int SkeletonClassCode(int previousClass, int soundClass) {
  return SKELETON_CLASS_CODES + (previousClass - 17) * 8 + (soundClass - 17);
}

// When out is full further codes are dropped, but marks and changes still count the whole word.
int SoundSkeleton(const Pairs& pairs, uint8_t* out, int capacity, int* marks, int* changes) {
  int n = 0, previousClass = 0;
  *marks = 0;
  *changes = 0;
  auto put = [&](int code) {
    if (n < capacity) out[n++] = uint8_t(code);
  };
  for (int i = 0; i < pairs.n; ++i) {
    uint8_t letter = pairs.p[i][0], mark = pairs.p[i][1];
    if (mark == MARK_NONE) continue;
    if (letter != REPEAT_LETTER && letter != DROPPED_LETTER) put(letter);
    if (mark < 16 || mark > 25) continue;   // marked, but not a sound: the letter only
    ++*marks;
    // Marks 16 and 25 leave previousClass alone, so a class resumed after them is no change. Marks
    // 18, 16, 18, 20 give four marks and two changes; the first class is coded as a change from
    // itself, offset 9, and the last as offset 11.
    if (mark == 16 || mark == 25) {
      put(mark);
    } else if (mark != previousClass) {
      ++*changes;
      put(SkeletonClassCode(previousClass ? previousClass : mark, mark));
      previousClass = mark;
    }
  }
  return n;
}

// Sums, over growing prefixes, how many codes the two have in common, so early agreement counts
// more. Only the first 22 codes are compared, and 0xFFFF means these are identical. For "ab" and
// "ac" a is 2 and t is 6, giving 34 * 65536 / 36 = 61895.
unsigned RunningMatchScore(const uint8_t* x, int nx, const uint8_t* y, int ny) {
  const uint8_t *s = x, *l = y;
  int m = std::min(nx, 22), n = std::min(ny, 22);
  if (m > n) {
    std::swap(s, l);
    std::swap(m, n);
  }
  int counters[256] = {0};
  // The surplus tail of the longer sequence is made available beforehand, so the shorter one can
  // match it from the first step.
  for (int j = m; j < n; ++j) --counters[l[j]];
  long r = 0, a = 0;
  for (int i = 0; i < m; ++i) {
    if (++counters[s[i]] <= 0) ++r;
    if (--counters[l[i]] >= 0) ++r;
    a += r;
  }
  long t = long(m) * (m + 1) / 2 + long(n) * (n + 1) / 2;
  if (2 * a == t) return 0xFFFF;
  return unsigned(((2 * a + 30) * 65536) / (t + 30));
}

// Weighs the codes shared regardless of their position, first with the low three bits of each
// weight, then with the bits above them. A match adds its weight to b once but to total twice, so
// 2 * b == total is a full match.
unsigned WeightedMatchScore(const uint8_t* x, int nx, const uint8_t* y, int ny, const uint8_t* weights) {
  long b = 0, total = 0;
  int counters[256] = {0};
  int n = std::max(nx, ny);
  for (int i = 0; i < n; ++i) {
    if (i < nx) {
      int w = weights[x[i]] & 7;
      total += w;
      if (++counters[x[i]] <= 0) b += w;
    }
    if (i < ny) {
      int w = weights[y[i]] & 7;
      total += w;
      if (--counters[y[i]] >= 0) b += w;
    }
  }
  // Gives up when less than half of the weight matched in the first pass.
  if (4 * b < total) return 0;
  std::memset(counters, 0, sizeof counters);
  for (int k = 1; k <= n; ++k) {
    if (k <= nx) {
      int w = weights[x[nx - k]] >> 3;
      total += w;
      if (++counters[x[nx - k]] <= 0) b += w;
    }
    if (k <= ny) {
      int w = weights[y[ny - k]] >> 3;
      total += w;
      if (--counters[y[ny - k]] >= 0) b += w;
    }
  }
  if (total == 0) return 0;
  if (2 * b == total) return 0xFFFF;
  return unsigned((b * 131072) / total);
}

// tops[k] is the smallest index in y at which a common subsequence of length k + 1 can end, so its
// size is the answer. "abc" against "acb" goes through [0], [0,2] and [0,1], giving 2.
int CommonSubsequenceLength(const char* x, const char* y) {
  std::vector<int> tops;
  int ny = int(std::strlen(y));
  for (const char* p = x; *p; ++p) {
    // Runs downwards so that one letter of x cannot extend the sequence twice: "a" against "aa"
    // must give 1.
    for (int i = ny - 1; i >= 0; --i) {
      if (y[i] != *p) continue;
      auto it = std::lower_bound(tops.begin(), tops.end(), i);
      if (it == tops.end()) tops.push_back(i);
      else *it = i;
    }
  }
  return int(tops.size());
}

}  // namespace lingeng
