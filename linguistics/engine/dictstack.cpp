// The stack of open dictionaries, the in-memory word lists of a spelling
// session, and the language's environment file (kept, not otherwise read).
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

// Only the first g_stackCount slots are in use. The stack stores pointers and does not free the
// dictionaries behind them.
StackEntry g_stack[STACK_SLOTS];
int g_stackCount = 0;

int PushDictionary(void* dictionary, int kind, int flags, int id) {
  if (g_currentLanguage < 1 || g_currentLanguage > ENGINE_LANGUAGE_COUNT) {
    RaiseEngineError(ENGERR_LANGUAGE, 'H');
    return 0;
  }
  // Counts as success although nothing is stacked, so a result of 1 does not prove that the
  // dictionary is on the stack.
  if (flags == 0) return 1;
  if (g_stackCount >= STACK_SLOTS) {
    RaiseEngineError(ENGERR_FULL, 'H');
    return 0;
  }
  StackEntry& e = g_stack[g_stackCount++];
  e.dictionary = dictionary;
  e.kind = kind;
  // Only the low four bits are kept: 0x13 is stored as 3.
  e.flags = flags & 0x0f;
  e.language = g_currentLanguage;
  e.id = id;
  return 1;
}

// Takes out the first slot that holds this pointer and closes the gap, so the others keep their
// order. An unknown pointer is ignored, and the dictionary itself is not freed.
void RemoveDictionary(void* dictionary) {
  for (int i = 0; i < g_stackCount; ++i) {
    if (g_stack[i].dictionary != dictionary) continue;
    for (int j = i + 1; j < g_stackCount; ++j) g_stack[j - 1] = g_stack[j];
    g_stack[--g_stackCount] = StackEntry();
    return;
  }
}

// ---- in-memory word lists ------------------------------------------------------------
// Entries lie in byte order of their words: category byte, word, zero byte.

namespace {
// Binary search over the entries; returns the offset of the matching entry
// or, with *found false, the insertion offset.
int SearchList(const EngineDictionary* list, const char* word, bool* found) {
  const uint8_t* d = list->data;
  int lo = 0, hi = list->used;   // byte range [lo, hi) holds whole entries
  *found = false;
  while (lo < hi) {
    // The middle byte may fall anywhere in an entry, so the search steps back to its start and
    // forward to its zero. With "at" and "to" stored in 8 bytes, a search for "be" tests "to" at
    // 4, then "at" at 0, and returns 4 as the place to insert.
    int mid = lo + (hi - lo) / 2;
    int start = mid;
    while (start > lo && d[start - 1] != 0) --start;   // back to the entry's category byte
    int end = start + 1;
    while (end < list->used && d[end] != 0) ++end;
    int cmp = std::strcmp(word, reinterpret_cast<const char*>(d + start + 1));
    if (cmp == 0) {
      *found = true;
      return start;
    }
    // Both bounds move to the edge of an entry, never into one, which the step back to the
    // category byte relies on.
    if (cmp < 0) hi = start;
    else lo = end + 1;
  }
  return lo;
}
}  // namespace

EngineDictionary* PushWordList(int id, int flags, int capacity) {
  auto* list = static_cast<EngineDictionary*>(EngineAlloc(sizeof(EngineDictionary)));
  if (!list) {
    RaiseEngineError(-1, 'I');
    return nullptr;
  }
  // The memory comes from EngineAlloc, so the object is constructed in place and must be released
  // with EngineFree, not delete.
  new (list) EngineDictionary();
  list->data = static_cast<uint8_t*>(EngineAlloc(size_t(capacity), true));
  if (!list->data) {
    RaiseEngineError(-1, 'I');
    EngineFree(list);
    return nullptr;
  }
  list->kind = KIND_LIST;
  list->capacity = capacity;
  list->language = g_currentLanguage;
  list->id = id;
  // On failure nothing refers to the list yet, so both blocks are freed here. With flags 0 the
  // caller gets a usable list that is not on the stack.
  if (!PushDictionary(list, KIND_LIST, flags, id)) {
    EngineFree(list->data);
    EngineFree(list);
    return nullptr;
  }
  return list;
}

void FreeWordList(EngineDictionary* list) {
  if (!list) return;
  // Taken off the stack before it is freed, so that no slot is left pointing to released memory.
  RemoveDictionary(list);
  EngineFree(list->data);
  EngineFree(list);
}

// Returns 0 when the word was added or its category replaced, and -1 otherwise. A list with
// language 0 accepts words under any current language.
int AddWordToList(const char* word, int category, EngineDictionary* list) {
  if (!list || !word) return -1;
  if (list->language != 0 && list->language != g_currentLanguage) {
    RaiseEngineError(ENGERR_LANGUAGE, 'I');
    return -1;
  }
  // Category 0 is stored as 128, since a zero byte would look like the end of an entry to
  // SearchList.
  uint8_t stored = uint8_t(category == 0 ? 128 : category);
  bool found;
  int at = SearchList(list, word, &found);
  if (found) {
    list->data[at] = stored;
    return 0;
  }
  int n = int(std::strlen(word));
  // The category byte and the closing zero add two bytes: "at" takes 4. The check below asks for
  // two spare bytes beyond that.
  int entry = n + 2;
  if (list->used + entry + 2 > list->capacity) {
    RaiseEngineError(ENGERR_FULL, 'I');
    return -1;
  }
  // Opens a gap at the sorted position. The two ranges overlap, which memmove allows and memcpy
  // does not.
  std::memmove(list->data + at + entry, list->data + at, size_t(list->used - at));
  list->data[at] = stored;
  std::memcpy(list->data + at + 1, word, size_t(n));
  list->data[at + 1 + n] = 0;
  list->used += entry;
  return 0;
}

int FindWordInList(const char* word, EngineDictionary* list) {
  if (!list || !word) return -1;
  if (list->language != 0 && list->language != g_currentLanguage) {
    RaiseEngineError(ENGERR_LANGUAGE, 'I');
    return -1;
  }
  bool found;
  int at = SearchList(list, word, &found);
  if (!found) return -1;
  // Undoes the substitution made when storing, so 0 means found without a category, and only -1
  // means not found.
  return list->data[at] == 128 ? 0 : list->data[at];
}

// ---- environment file -----------------------------------------------------------------
namespace {
struct EnvironmentRecord {
  int refs = 0;
  std::vector<std::string> lists[6];
  uint8_t trailer[2] = {0, 0};
};
// Indexed by language number from 1; slot 0 stays unused.
EnvironmentRecord* g_environments[ENGINE_LANGUAGE_COUNT + 1];
}  // namespace

int LoadEnvironmentFile(const char* path, int language) {
  if (language < 1 || language > ENGINE_LANGUAGE_COUNT) {
    RaiseEngineError(ENGERR_RANGE, 'L');
    return 0;
  }
  // A language already loaded only gains a reference, and path is not looked at. Each successful
  // load needs its own FreeEnvironmentFile.
  if (g_environments[language]) {
    g_environments[language]->refs++;
    return 1;
  }
  FILE* file = EngineOpenFile(path, 0);
  if (!file) {
    RaiseEngineError(-1, 'L');
    return 0;
  }
  uint8_t head[28];
  if (ReadExact(head, 28, file) != 0) {
    EngineCloseFile(file);
    RaiseEngineError(-1, 'L');
    return 0;
  }
  if (int error = FileHeadError(head, 5, "DT", language)) {
    EngineCloseFile(file);
    RaiseEngineError(error, 'L');
    return 0;
  }
  // Six pool sizes from the head plus the two trailer bytes. The sizes are 16-bit, so the total
  // cannot exceed 393212 bytes.
  long total = 2;
  for (int i = 0; i < 6; ++i) total += long(Le16(head + 6 + 4 * i));
  uint8_t* pool = nullptr;
  if (ReadCountedBlock(&pool, total, file) != 0) {
    EngineCloseFile(file);
    RaiseEngineError(-1, 'L');
    return 0;
  }
  EngineCloseFile(file);
  auto* record = new EnvironmentRecord();
  long pos = 0;
  for (int i = 0; i < 6; ++i) {
    // Each list has a count and a pool size side by side in the head; the sixth pair lies at bytes
    // 24 to 27, the last of the 28.
    long count = long(Le16(head + 4 + 4 * i));
    long end = pos + long(Le16(head + 6 + 4 * i));
    std::vector<std::string>& list = record->lists[i];
    if (!SplitStringPool(pool + pos, end - pos, count, [&list](const uint8_t* s, size_t n) {
          list.emplace_back(reinterpret_cast<const char*>(s), n);
        })) {
      delete record;
      EngineFree(pool);
      RaiseEngineError(ENGERR_FORMAT, 'L');
      return 0;
    }
    pos = end;
  }
  record->trailer[0] = pool[total - 2];
  record->trailer[1] = pool[total - 1];
  EngineFree(pool);
  record->refs = 1;
  // Registered only after all six lists were split, so a damaged file never leaves a partial
  // record behind.
  g_environments[language] = record;
  return 1;
}

void FreeEnvironmentFile(int language) {
  if (language < 1 || language > ENGINE_LANGUAGE_COUNT || !g_environments[language]) return;
  // The record goes with its last reference; until then the other users keep it.
  if (--g_environments[language]->refs > 0) return;
  delete g_environments[language];
  g_environments[language] = nullptr;
}

}  // namespace lingeng
