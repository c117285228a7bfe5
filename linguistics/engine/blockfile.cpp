// Block files: the lexicon and the thesaurus's word blocks. The header lies
// at byte 256, then the drop table, the code-pair table and the string pool
// (prefix strings and one key per block); 1 KB data blocks follow at the
// next block boundary. Words are stored in coded form (bucket, letter-pair
// codes, raw exact form), front-coded against the previous word, with
// category escapes; a 7-byte skip table splits each block into sections
// whose first word is stored whole. Decoding checks every code and length.
#include <algorithm>
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

// Orders codes as unsigned bytes, and a sequence that is the beginning of a longer one comes
// first: {5, 6} sorts before {5, 6, 1}. Block search and the early end of a scan both depend on
// this order.
int CompareCodes(const uint8_t* a, int na, const uint8_t* b, int nb) {
  int n = std::min(na, nb);
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

namespace {
// A key's letters end at its terminating zero or at the first category escape, so the categories
// take no part in comparisons.
int KeyLength(const uint8_t* key) {
  int n = 0;
  while (key[n] && key[n] != CATEGORY_ESCAPE) ++n;
  return n;
}

// Rebuilds a block's first word from its key. The copy is unchecked here because OpenBlockFile has
// refused keys longer than MAX_CODED_CHARS. Categories beyond MAX_CATEGORIES are read past and
// dropped, and a key without categories gets category 1.
void KeyWord(const uint8_t* key, CodedWord* w) {
  int n = KeyLength(key);
  std::memcpy(w->codes, key, size_t(n));
  w->length = n;
  w->categoryCount = 0;
  const uint8_t* p = key + n;
  while (p[0] == CATEGORY_ESCAPE && p[1]) {
    if (w->categoryCount < MAX_CATEGORIES) w->categories[w->categoryCount++] = p[1];
    p += 2;
  }
  if (w->categoryCount == 0) w->categories[w->categoryCount++] = 1;
}

bool Append(CodedWord* w, uint8_t code) {
  if (w->length >= MAX_CODED_CHARS) return false;
  w->codes[w->length++] = code;
  return true;
}

// Decodes the word starting at *pos (a start code). 1 decoded, 0 end of the
// block, -1 damaged data.
int DecodeWordAt(const BlockFile* bf, const uint8_t* data, int* pos, CodedWord* w) {
  // On entry w must hold the previous word, or have length 0 at the start of a section, because
  // the start code says how many of its trailing codes to drop. *pos moves only on success, while
  // w may already be changed when the data proves damaged.
  const int A = g_env.alphabetSize;
  const int P = bf->prefixCount;
  int p = *pos;
  if (p >= BLOCK_SIZE || data[p] == 0) return 0;
  int b = data[p];
  int drop = 0;
  const uint8_t* prefix = nullptr;
  if (b < A) return -1;
  // Start codes follow the alphabet. With A = 40, byte 43 drops 3 codes, and byte 55 followed by
  // 45 drops 15 + 45 - 40 = 20. From 56 on, each code names a prefix, which brings its own drop
  // count and the codes to append.
  if (b < A + 15) {
    drop = b - A;
    ++p;
  } else if (b == A + 15) {
    if (p + 1 >= BLOCK_SIZE || data[p + 1] < A) return -1;
    drop = 15 + data[p + 1] - A;
    p += 2;
  } else if (b < A + 16 + P) {
    drop = bf->dropTable[b - A - 16];
    prefix = bf->prefixes[size_t(b - A - 16)];
    ++p;
  } else {
    return -1;
  }
  // A drop larger than the previous word clears it instead of making the length negative.
  w->length = std::max(0, w->length - drop);
  for (; prefix && *prefix; ++prefix)
    if (!Append(w, *prefix)) return -1;
  w->categoryCount = 0;
  // The part kept from the previous word, or the prefix, may already contain RAW_CODE; the bytes
  // that follow are then literal from the start.
  bool raw = std::memchr(w->codes, RAW_CODE, size_t(w->length)) != nullptr;
  const int pairStart = A + 16 + P;
  while (p < BLOCK_SIZE) {
    int c = data[p];
    if (c == 0 || c == CATEGORY_ESCAPE) break;
    // After RAW_CODE, bytes from A upwards are literal characters and no longer pair or start
    // codes. A raw word therefore ends only at a zero, a category escape or the end of the block.
    if (!raw && c >= A) {
      // A start code here belongs to the next word, so it is left unread for the next call.
      if (c < pairStart) break;
      int q = c - pairStart;
      if (q >= bf->pairCount) return -1;
      if (!Append(w, bf->pairs[2 * q]) || !Append(w, bf->pairs[2 * q + 1])) return -1;
      ++p;
      continue;
    }
    if (!Append(w, uint8_t(c))) return -1;
    if (c == RAW_CODE) raw = true;
    ++p;
  }
  while (p + 1 < BLOCK_SIZE && data[p] == CATEGORY_ESCAPE) {
    if (data[p + 1] == 0) return -1;
    if (w->categoryCount < MAX_CATEGORIES) w->categories[w->categoryCount++] = data[p + 1];
    p += 2;
  }
  // Words stored without a category escape have category 1, the same default KeyWord uses.
  if (w->categoryCount == 0) w->categories[w->categoryCount++] = 1;
  if (w->length == 0) return -1;
  *pos = p;
  return 1;
}

// The starts of the first count strings of a pool.
bool SplitStrings(const uint8_t* pool, long size, long count, std::vector<const uint8_t*>* out) {
  // The pointers lead into the pool itself, so the pool must live as long as the list.
  return SplitStringPool(pool, size, count, [out](const uint8_t* s, size_t) { out->push_back(s); });
}
}  // namespace

// blockOffset counts blocks, not bytes. The current language must already match the file, since
// the alphabet size that all codes build on comes from g_env.
BlockFile* OpenBlockFile(const char* path, long blockOffset) {
  FILE* file = EngineOpenFile(path, 0);
  if (!file) {
    RaiseEngineError(-1, 'J');
    return nullptr;
  }
  long base = blockOffset * BLOCK_SIZE;
  uint8_t head[16];
  if (EngineSeekFile(base + 256, file) != 0 || ReadExact(head, 16, file) != 0) {
    EngineCloseFile(file);
    RaiseEngineError(ENGERR_HEADER, 'J');
    return nullptr;
  }
  auto* bf = new BlockFile();
  bf->file = file;
  bf->language = int(Le16(head));
  bf->format = int(Le16(head + 2));
  bf->flags = int(Le16(head + 4));
  bf->sectionBias = int(Le16(head + 6));
  bf->prefixCount = int(Le16(head + 8));
  bf->pairCount = int(Le16(head + 10));
  bf->blockCount = int(Le16(head + 12));
  bf->poolSize = int(Le16(head + 14));
  // From here on the BlockFile owns the open file and the tables, so each failure releases
  // everything through this one exit. Code -1 reports the last system error.
  auto fail = [&](int code) {
    EngineFree(bf->dropTable);
    EngineFree(bf->pairs);
    EngineFree(bf->pool);
    EngineCloseFile(bf->file);
    delete bf;
    RaiseEngineError(code, 'J');
    return nullptr;
  };
  if (bf->language != g_currentLanguage) return fail(ENGERR_LANGUAGE);
  if (bf->format != 0x600) return fail(ENGERR_FORMAT);
  const int A = g_env.alphabetSize;
  // The codes must fit below the escape: letters, start codes, prefixes, pairs.
  if (A < RAW_CODE + 2 || A + 16 + bf->prefixCount + bf->pairCount > CATEGORY_ESCAPE || bf->blockCount < 1 ||
      bf->sectionBias > 255)
    return fail(ENGERR_FORMAT);
  if (ReadCountedBlock(&bf->dropTable, bf->prefixCount, file) != 0 ||
      ReadCountedBlock(&bf->pairs, 2L * bf->pairCount, file) != 0 ||
      ReadCountedBlock(&bf->pool, bf->poolSize, file) != 0)
    return fail(-1);
  // A pair may stand only for two letter codes. A zero or a code from A upwards would put
  // terminators or control codes inside decoded words.
  for (int q = 0; q < 2 * bf->pairCount; ++q)
    if (bf->pairs[q] == 0 || bf->pairs[q] >= A) return fail(ENGERR_FORMAT);
  if (!SplitStrings(bf->pool, bf->poolSize, bf->prefixCount, &bf->prefixes)) return fail(ENGERR_FORMAT);
  std::vector<const uint8_t*> all;
  // The pool is split a second time from its start, now counting prefixes and keys together; the
  // entries after the prefixes are the block keys, one for each block.
  if (!SplitStrings(bf->pool, bf->poolSize, long(bf->prefixCount) + bf->blockCount, &all))
    return fail(ENGERR_FORMAT);
  bf->keys.assign(all.begin() + bf->prefixCount, all.end());
  // This limit is what lets KeyWord copy a key without checking its length. An empty key is
  // refused as well.
  for (const uint8_t* key : bf->keys) {
    int n = KeyLength(key);
    if (n == 0 || n > MAX_CODED_CHARS) return fail(ENGERR_FORMAT);
  }
  for (const uint8_t* prefix : bf->prefixes)
    if (std::strlen(reinterpret_cast<const char*>(prefix)) > MAX_CODED_CHARS / 2) return fail(ENGERR_FORMAT);
  // The tables start at byte 272, so the sum is the position of their last byte, and the data
  // starts in the block after it. With base 0, 10 prefixes, 20 pairs and a pool of 700 bytes the
  // sum is 1021, giving block 1; a pool of 703 bytes gives 1024 and block 2.
  bf->firstBlock = (base + bf->prefixCount + 2L * bf->pairCount + bf->poolSize + 271) / BLOCK_SIZE + 1;
  long size = EngineFileSize(file);
  if (size < 0) return fail(-1);
  bf->fileBlocks = (size + BLOCK_SIZE - 1) / BLOCK_SIZE;
  if (bf->firstBlock + bf->blockCount > bf->fileBlocks) return fail(ENGERR_HEADER);
  return bf;
}

// The cached blocks go first, while the file is still open, because the cache identifies its nodes
// by the FILE pointer.
void CloseBlockFile(BlockFile* bf) {
  if (!bf) return;
  DropCachedBlocks(bf->file);
  EngineCloseFile(bf->file);
  EngineFree(bf->dropTable);
  EngineFree(bf->pairs);
  EngineFree(bf->pool);
  delete bf;
}

BlockFile* PushBlockFile(int id, int flags, const char* path) {
  BlockFile* bf = OpenBlockFile(path, 0);
  if (!bf) return nullptr;
  // If the dictionary cannot be entered, the file is closed here and the caller has nothing to
  // release.
  if (!PushDictionary(bf, KIND_BLOCKFILE, flags, id)) {
    CloseBlockFile(bf);
    return nullptr;
  }
  return bf;
}

// ---- cursors ----------------------------------------------------------------------
int BlockCursorStart(BlockCursor* c, BlockFile* bf, int block, int priority) {
  // The block's first word exists only as its key, so the cursor starts with that word decoded at
  // index 0 and with pos just behind the skip table, where the second word begins. On failure the
  // cursor stays invalid.
  c->bf = bf;
  c->valid = false;
  if (block < 0 || block >= bf->blockCount) return -1;
  // 0x20 is the cache's read flag; without it a missing block would come back filled with zeros.
  c->data = GetCachedBlock(bf->firstBlock + block, bf->file, 0x20 | priority);
  if (!c->data) return -1;
  c->block = block;
  c->pos = BLOCK_SKIP_BYTES;
  c->index = 0;
  KeyWord(bf->keys[size_t(block)], &c->word);
  c->valid = true;
  return 1;
}

int BlockCursorNext(BlockCursor* c, int priority) {
  if (!c->valid) return -1;
  // The block may have left the cache meanwhile; fetch it again.
  c->data = GetCachedBlock(c->bf->firstBlock + c->block, c->bf->file, 0x20 | priority);
  if (!c->data) return -1;
  // Returns 0 at the end of the block and does not go on to the next one; NextLexiconWord does
  // that. Damaged data makes the cursor invalid, so later calls return -1.
  int r = DecodeWordAt(c->bf, c->data, &c->pos, &c->word);
  if (r == 1) ++c->index;
  if (r < 0) {
    RaiseEngineError(ENGERR_STATE, 'J');
    c->valid = false;
  }
  return r;
}

// Finds the last block whose key is not greater than the word; the keys must be ascending. With
// keys {5}, {9} and {14}, the word {10} gives block 1. A word before the first key gives block 0,
// where the scan then fails to find it.
int FindBlockForKey(BlockFile* bf, const uint8_t* codes, int n) {
  int lo = 0, hi = bf->blockCount - 1, found = 0;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const uint8_t* key = bf->keys[size_t(mid)];
    if (CompareCodes(key, KeyLength(key), codes, n) <= 0) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

// Finds a coded word through the block keys and the block's sections.
// 1 found, 0 not found, -1 error. wordId (when asked) counts words from the
// block start, so the thesaurus decodes without skipping sections.
int LookUpCodedWord(BlockFile* bf, const uint8_t* codes, int n, CodedWord* result, int* wordId) {
  int block = FindBlockForKey(bf, codes, n);
  const uint8_t* key = bf->keys[size_t(block)];
  // A word equal to the key is answered without reading the block.
  if (CompareCodes(key, KeyLength(key), codes, n) == 0) {
    KeyWord(key, result);
    if (wordId) *wordId = block * 512;
    return 1;
  }
  BlockCursor c;
  // Lookups that want a word id load with priority 3, so in the first search pass they leave alone
  // the blocks that plain lookups loaded with priority 2.
  int priority = wordId ? 3 : 2;
  if (BlockCursorStart(&c, bf, block, priority) < 0) return -1;
  if (!wordId) {
    // Skip whole sections whose first word is still smaller.
    int sectionStart = BLOCK_SKIP_BYTES;
    for (int i = 0; i < BLOCK_SKIP_BYTES; ++i) {
      // Each skip byte holds a section's length less the file's bias. With bias 100, a byte of 46
      // means 146 bytes, so the next section starts at 7 + 146 = 153.
      int length = c.data[i] + bf->sectionBias;
      int next = sectionStart + length;
      if (length <= 0 || next >= BLOCK_SIZE || c.data[next] == 0) break;
      CodedWord first;
      // A section's first word depends on no earlier word, so decoding starts from an empty one.
      first.length = 0;
      int pos = next;
      if (DecodeWordAt(bf, c.data, &pos, &first) != 1) break;
      if (CompareCodes(first.codes, first.length, codes, n) >= 0) break;
      // The cursor resumes behind the section's first word and must hold that word, since the next
      // one is coded against it. The index is not kept up here, which is why lookups for a word id
      // skip no sections.
      c.word = first;
      c.pos = pos;
      sectionStart = next;
    }
    if (CompareCodes(c.word.codes, c.word.length, codes, n) == 0) {
      *result = c.word;
      return 1;
    }
  }
  for (;;) {
    int r = BlockCursorNext(&c, priority);
    // The end of the block also means not found, because the next block's key is already greater
    // than the word.
    if (r <= 0) return r;
    int cmp = CompareCodes(c.word.codes, c.word.length, codes, n);
    if (cmp == 0) {
      *result = c.word;
      // Ids give each block 512 places: word 5 of block 3 is 1541, and CursorAtWordId divides it
      // back into 3 and 5.
      if (wordId) *wordId = block * 512 + c.index;
      return 1;
    }
    if (cmp > 0) return 0;
  }
}

int LookUpLexiconWord(BlockFile* bf, const char* normalized, CodedWord* result) {
  if (std::strlen(normalized) >= MAX_LOOKUP_CHARS + 1 + MAX_VERIFY_CHARS) {
    RaiseEngineError(ENGERR_TOO_LONG, 'J');
    return 0;
  }
  // Decoding uses the current language's alphabet size, so a file of another language would be
  // misread.
  if (bf->language != g_currentLanguage) {
    RaiseEngineError(ENGERR_LANGUAGE, 'J');
    return 0;
  }
  uint8_t codes[MAX_CODED_CHARS + 2];
  int n = EncodeWordKey(normalized, (bf->flags & BLOCKFILE_NO_BUCKETS) != 0, codes, MAX_CODED_CHARS);
  if (n <= 0) return 0;
  // A read or data error also comes back as 0 here; the error ring tells it apart from a word that
  // is not found.
  return LookUpCodedWord(bf, codes, n, result, nullptr) == 1;
}

// Stops at the first word not smaller than the prefix, which need not begin with it; the caller
// has to compare. The search may run on into the next block.
int SeekLexiconWord(BlockCursor* c, BlockFile* bf, const uint8_t* prefix, int n) {
  int block = FindBlockForKey(bf, prefix, n);
  if (BlockCursorStart(c, bf, block, 2) < 0) return -1;
  while (CompareCodes(c->word.codes, c->word.length, prefix, n) < 0) {
    if (NextLexiconWord(c) <= 0) return 0;
  }
  return 1;
}

int NextLexiconWord(BlockCursor* c) {
  int r = BlockCursorNext(c, 2);
  if (r != 0) return r;
  if (c->block + 1 >= c->bf->blockCount) {
    c->valid = false;
    return 0;
  }
  // The next block's key is itself the next word, so starting the cursor there is already the step
  // forward.
  return BlockCursorStart(c, c->bf, c->block + 1, 2);
}

int CursorAtWordId(BlockCursor* c, BlockFile* bf, long wordId, int priority) {
  long block = wordId / 512;
  int index = int(wordId % 512);
  if (block < 0 || block >= bf->blockCount) return -1;
  if (BlockCursorStart(c, bf, int(block), priority) < 0) return -1;
  // Words are coded against their predecessors, so the cursor has to decode its way from the
  // block's start. An id beyond the block's last word gives -1.
  while (c->index < index) {
    if (BlockCursorNext(c, priority) != 1) return -1;
  }
  return 1;
}

}  // namespace lingeng
