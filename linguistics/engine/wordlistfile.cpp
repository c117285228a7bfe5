// Word-list files (".clx"): the session's list of common words, read whole.
// Words of one length form groups; letters are nibble codes into the file's
// alphabet (a nibble of 15 adds 15 and continues); each word after the first
// of a group replaces its last k letters. Every count, offset and code read
// from the file is checked before it is used.
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

namespace {
// Positions count nibbles, with the high half of a byte read first. At the end Next answers -1 and
// leaves pos alone, so a truncated group reaches the callers as a negative value.
struct NibbleReader {
  const uint8_t* data;
  long pos, end;   // in nibbles
  int Next() {
    if (pos >= end) return -1;
    uint8_t b = data[pos >> 1];
    int v = (pos & 1) ? (b & 15) : (b >> 4);
    ++pos;
    return v;
  }
  long Left() const { return end - pos; }
};

// Sums nibbles until one is below 15: 15 then 3 is index 18, and index 15 itself takes 15 then 0.
// Answers -1 at the end of the group or past the alphabet. An alphabet byte of 0 comes back as 0,
// which DecodeGroup rejects too.
int ReadLetter(NibbleReader& r, const EngineDictionary* list) {
  int index = 0;
  for (;;) {
    int nib = r.Next();
    if (nib < 0) return -1;
    index += nib;
    if (nib < 15) break;
  }
  return index < list->alphabetSize ? list->alphabet[index] : -1;
}

// The table holds groupCount + 1 offsets, so g may equal groupCount: that entry is the end of the
// last group.
unsigned GroupOffset(const EngineDictionary* list, int g) { return Le16(list->groupOffsets + 2 * g); }
unsigned LengthIndex(const EngineDictionary* list, int n) { return Le16(list->lengthIndex + 2 * n); }

// Decodes the words of one group; stops when the visitor answers non-zero.
int DecodeGroup(const EngineDictionary* list, int group, int length, WordVisitor visitor, void* context) {
  if (group < 0 || group >= list->groupCount || length < 1 || length > CLX_MAX_LETTERS) return -1;
  // Offsets are in bytes, hence the doubling; a group ends where the next one begins.
  NibbleReader r{list->packed, long(GroupOffset(list, group)) * 2, long(GroupOffset(list, group + 1)) * 2};
  char word[CLX_MAX_LETTERS + 1];
  for (int i = 0; i < length; ++i) {
    int c = ReadLetter(r, list);
    if (c <= 0) return -1;
    word[i] = char(c);
  }
  word[length] = 0;
  for (;;) {
    // Groups end on whole bytes, so a single leftover nibble is padding. The last word then has
    // the default category 1.
    if (r.Left() <= 1) return visitor(word, 1, context);
    int k = r.Next();
    int category = 1, replace = k;
    // A non-zero k is the replace count itself. Zero announces two more nibbles: 0, 2, 3 gives
    // this word categories[2] and makes the next word replace its last 3 letters.
    if (k == 0) {
      int index = r.Next();
      replace = r.Next();
      if (index < 0 || replace < 0 || index >= list->categorySize) return -1;
      category = list->categories[index];
    }
    int stop = visitor(word, category, context);
    if (stop) return stop;
    // A category record carries its replace nibble even on the last word, so the end is tested
    // before that count is checked.
    if (k == 0 && r.Left() <= 1) return 0;
    if (replace < 1 || replace > length) return -1;
    for (int i = length - replace; i < length; ++i) {
      int c = ReadLetter(r, list);
      if (c <= 0) return -1;
      word[i] = char(c);
    }
  }
}

struct FindContext {
  const char* word;
  int category;
  bool passed;
};
// Relies on the words of a group rising in strcmp order: the first greater word ends the scan.
int FindVisitor(const char* word, int category, void* context) {
  auto* f = static_cast<FindContext*>(context);
  int cmp = std::strcmp(word, f->word);
  if (cmp == 0) {
    f->category = category;
    return 1;
  }
  if (cmp > 0) {
    f->passed = true;
    return 1;
  }
  return 0;
}
// Copies the word because it lives in DecodeGroup's own buffer. The context must have room for
// CLX_MAX_LETTERS + 1 bytes.
int FirstWordVisitor(const char* word, int, void* context) {
  std::strcpy(static_cast<char*>(context), word);
  return 1;
}
}  // namespace

// Every failure closes the file, frees what was allocated here, raises an error and answers null.
// On success the caller owns both the list and its data block.
EngineDictionary* OpenWordListFile(const char* path, int language) {
  FILE* file = EngineOpenFile(path, 0);
  if (!file) {
    RaiseEngineError(-1, 'E');
    return nullptr;
  }
  uint8_t head[14];
  if (ReadExact(head, 14, file) != 0) {
    EngineCloseFile(file);
    RaiseEngineError(-1, 'E');
    return nullptr;
  }
  int error = 0;
  if (head[0] != 0) error = ENGERR_FORMAT;
  else if (head[1] < 1 || head[1] > ENGINE_LANGUAGE_COUNT) error = ENGERR_HEADER;
  else if (head[1] != language) error = ENGERR_LANGUAGE;
  if (error) {
    EngineCloseFile(file);
    RaiseEngineError(error, 'E');
    return nullptr;
  }
  auto* list = static_cast<EngineDictionary*>(EngineAlloc(sizeof(EngineDictionary)));
  if (!list) {
    EngineCloseFile(file);
    RaiseEngineError(-1, 'E');
    return nullptr;
  }
  new (list) EngineDictionary();
  list->kind = KIND_LISTFILE;
  list->language = language;
  list->reserved = Le16(head + 2);
  list->lengthSlots = int(Le16(head + 4));
  list->categorySize = int(Le16(head + 6));
  list->alphabetSize = int(Le16(head + 8));
  list->groupCount = int(Le16(head + 10));
  list->packedSize = int(Le16(head + 12));
  // Each count comes from 16 bits, so the sum stays below half a million and cannot overflow.
  long total = long(list->alphabetSize) + list->packedSize + 2L * (list->groupCount + 1) +
               2L * list->lengthSlots + list->categorySize;
  uint8_t* data = nullptr;
  if (ReadCountedBlock(&data, total, file) != 0) {
    EngineCloseFile(file);
    EngineFree(list);
    RaiseEngineError(-1, 'E');
    return nullptr;
  }
  EngineCloseFile(file);
  // The sections lie back to back in one block and these pointers point into it, so only data is
  // ever freed.
  list->data = data;
  list->alphabet = data;
  list->packed = data + list->alphabetSize;
  list->groupOffsets = list->packed + list->packedSize;
  list->lengthIndex = list->groupOffsets + 2 * (list->groupCount + 1);
  list->categories = list->lengthIndex + 2 * list->lengthSlots;
  // Offsets must rise within the packed data, length slots within the groups.
  bool sane = list->lengthSlots >= 2 && list->lengthSlots <= CLX_MAX_LETTERS + 2;
  // Runs up to and including groupCount, the end offset. DecodeGroup can then take two
  // neighbouring offsets as a range without leaving the packed data.
  for (int g = 0; sane && g <= list->groupCount; ++g)
    if (GroupOffset(list, g) > unsigned(list->packedSize) || (g && GroupOffset(list, g) < GroupOffset(list, g - 1)))
      sane = false;
  for (int n = 0; sane && n < list->lengthSlots; ++n)
    if (LengthIndex(list, n) > unsigned(list->groupCount) || (n && LengthIndex(list, n) < LengthIndex(list, n - 1)))
      sane = false;
  if (!sane) {
    EngineFree(data);
    EngineFree(list);
    RaiseEngineError(ENGERR_FORMAT, 'E');
    return nullptr;
  }
  return list;
}

EngineDictionary* PushWordListFile(int id, int flags, const char* path, int language) {
  EngineDictionary* list = OpenWordListFile(path, language);
  if (!list) return nullptr;
  list->id = id;
  if (!PushDictionary(list, KIND_LISTFILE, flags, id)) {
    EngineFree(list->data);
    EngineFree(list);
    return nullptr;
  }
  return list;
}

// A word-list file keeps its words in one block like an in-memory list.
void FreeWordListFile(EngineDictionary* list) { FreeWordList(list); }

int WordListGroupRange(EngineDictionary* list, int length, int* first, int* last) {
  *first = *last = 0;
  // Slot n holds the first group of length n and slot n + 1 its end, so 5 slots serve lengths 1 to
  // 3.
  if (!list || length < 1 || length + 1 >= list->lengthSlots) return 0;
  *first = int(LengthIndex(list, length));
  *last = int(LengthIndex(list, length + 1));
  return *last > *first;
}

// The length must be the one whose range holds the group, since DecodeGroup can check only its
// bounds. Answers 0 at the end, the visitor's non-zero answer, or -1 for malformed data.
int EnumerateWordListGroup(EngineDictionary* list, int group, int length, WordVisitor visitor, void* context) {
  return DecodeGroup(list, group, length, visitor, context);
}

// Answers the word's category, or 0 when it is absent, empty, too long or its group cannot be
// decoded.
int FindInWordListFile(const char* word, EngineDictionary* list) {
  int n = int(std::strlen(word));
  if (n > CLX_MAX_LETTERS) {
    RaiseEngineError(ENGERR_TOO_LONG, 'E');
    return 0;
  }
  int first, last;
  if (!WordListGroupRange(list, n, &first, &last)) return 0;
  // The last group whose first word is not greater than the word.
  int lo = first, hi = last - 1, chosen = first;
  char head[CLX_MAX_LETTERS + 1];
  // With groups starting at cat, dog and pig, the word eel first tries dog and keeps it, then
  // rejects pig, so the dog group is scanned. A word before cat leaves the first group chosen,
  // where the scan stops at once.
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    head[0] = 0;
    if (DecodeGroup(list, mid, n, FirstWordVisitor, head) < 0) return 0;
    if (std::strcmp(head, word) <= 0) {
      chosen = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  FindContext f{word, 0, false};
  DecodeGroup(list, chosen, n, FindVisitor, &f);
  return f.category;
}

}  // namespace lingeng
