// The program's resources: a registry of the compiled tables, and the
// Win32 calls that find and read resources in them. Handles: an HRSRC is
// 0x40000000 | table slot << 16 | entry index + 1, and the HGLOBAL of
// LoadResource the same value with 0x20000000 added; both lie above the
// kernel's other handle tables (below 2^30), so neither can be mistaken for
// a file or memory handle, and an unregistered table's handles go stale.
#include "platform/win32/kernel/resources.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/system.h"

namespace {

constexpr uintptr_t kResInfoTag = 0x40000000u;
constexpr uintptr_t kResDataTag = 0x60000000u;
constexpr uintptr_t kTagMask = 0xF0000000u;
constexpr size_t kMaxTables = 0x0FFF;
constexpr UINT kMaxEntries = 0xFFFE;

std::mutex& Mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// Registered tables by slot; an unregistered table leaves a null slot so
// that slots (and the handles naming them) are never reused.
std::vector<const KernelResourceTable*>& RegisteredTables() {
  static auto* t = new std::vector<const KernelResourceTable*>;
  return *t;
}

// A type or name asked for: a number, or a name.
struct ResourceKey {
  bool isNumber = true;
  WORD number = 0;
  const char* name = nullptr;
};

bool ParseKey(LPCSTR p, ResourceKey* key) {
  if (IS_INTRESOURCE(p)) {
    key->isNumber = true;
    key->number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p));
    return true;
  }
  if (p[0] == '#') {
    // "#123" names resource 123.
    unsigned long v = 0;
    const char* s = p + 1;
    if (!*s) return false;
    for (; *s; ++s) {
      if (*s < '0' || *s > '9') return false;
      v = v * 10 + static_cast<unsigned long>(*s - '0');
      if (v > 0xFFFF) return false;
    }
    key->isNumber = true;
    key->number = static_cast<WORD>(v);
    return true;
  }
  key->isNumber = false;
  key->name = p;
  return true;
}

bool Matches(const ResourceKey& key, WORD number, const char* name) {
  if (key.isNumber) return name == nullptr && number == key.number;
  return name != nullptr && Win1252CompareNoCase(name, key.name) == 0;
}

// Resource strings are UTF-16; the program's text is Windows-1252. A
// character without a Windows-1252 byte becomes '?'.
unsigned char UnicodeToWin1252(WORD c) {
  static const WORD kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] == c) return static_cast<unsigned char>(0x80 + k);
  return '?';
}

bool ModuleIsProgram(HMODULE h) { return h == nullptr || h == KernelProgramInstance(); }

// The entry a handle names, or null (stale, foreign or of the wrong kind).
const KernelResourceEntry* EntryOf(const void* h, uintptr_t tag) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if ((v & kTagMask) != tag) return nullptr;
  size_t slot = (v >> 16) & 0x0FFF;
  UINT index = static_cast<UINT>(v & 0xFFFF);
  std::lock_guard<std::mutex> lock(Mutex());
  auto& tables = RegisteredTables();
  if (slot >= tables.size() || !tables[slot] || index == 0 || index > tables[slot]->nEntries) return nullptr;
  return &tables[slot]->pEntries[index - 1];
}

HRSRC Find(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, bool anyLanguage, WORD wLanguage) {
  if (!ModuleIsProgram(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ResourceKey type, name;
  if (!lpType || !lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!ParseKey(lpType, &type)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!ParseKey(lpName, &name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  bool typeSeen = false, nameSeen = false;
  std::lock_guard<std::mutex> lock(Mutex());
  auto& tables = RegisteredTables();
  for (size_t slot = 0; slot < tables.size(); ++slot) {
    const KernelResourceTable* t = tables[slot];
    if (!t) continue;
    for (UINT k = 0; k < t->nEntries; ++k) {
      const KernelResourceEntry& e = t->pEntries[k];
      if (!Matches(type, e.wType, e.pszType)) continue;
      typeSeen = true;
      if (!Matches(name, e.wName, e.pszName)) continue;
      nameSeen = true;
      if (!anyLanguage && e.wLanguage != wLanguage) continue;
      return reinterpret_cast<HRSRC>(kResInfoTag | (slot << 16) | (k + 1));
    }
  }
  SetLastError(!typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
               : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                           : ERROR_RESOURCE_LANG_NOT_FOUND);
  return nullptr;
}

}  // namespace

HINSTANCE KernelProgramInstance(void) { return GetModuleHandleA(nullptr); }

BOOL KernelRegisterResourceTable(const KernelResourceTable* pTable) {
  if (!pTable || (pTable->nEntries && !pTable->pEntries) || pTable->nEntries > kMaxEntries) return FALSE;
  for (UINT k = 0; k < pTable->nEntries; ++k) {
    const KernelResourceEntry& e = pTable->pEntries[k];
    if (e.cbData && !e.pData) return FALSE;
  }
  std::lock_guard<std::mutex> lock(Mutex());
  auto& tables = RegisteredTables();
  for (const KernelResourceTable* t : tables)
    if (t == pTable) return TRUE;
  if (tables.size() >= kMaxTables) return FALSE;
  tables.push_back(pTable);
  return TRUE;
}

BOOL KernelUnregisterResourceTable(const KernelResourceTable* pTable) {
  std::lock_guard<std::mutex> lock(Mutex());
  for (const KernelResourceTable*& t : RegisteredTables()) {
    if (t && t == pTable) {
      t = nullptr;
      return TRUE;
    }
  }
  return FALSE;
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  return Find(hModule, lpType, lpName, true, 0);
}

HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  return Find(hModule, lpType, lpName, wLanguage == 0, wLanguage);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (!ModuleIsProgram(hModule) || !EntryOf(hResInfo, kResInfoTag)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uintptr_t v = reinterpret_cast<uintptr_t>(hResInfo);
  return reinterpret_cast<HGLOBAL>((v & ~kTagMask) | kResDataTag);
}

LPVOID LockResource(HGLOBAL hResData) {
  const KernelResourceEntry* e = EntryOf(hResData, kResDataTag);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<BYTE*>(e->pData);
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const KernelResourceEntry* e = ModuleIsProgram(hModule) ? EntryOf(hResInfo, kResInfoTag) : nullptr;
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return e->cbData;
}

BOOL FreeResource(HGLOBAL hResData) { return FALSE; }

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
  if (!lpBuffer || nBufferMax < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpBuffer[0] = 0;
  if (uID > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Strings live in blocks of 16: block (id / 16) + 1, slot id % 16; each
  // slot is a count of UTF-16 units followed by the units.
  HRSRC res = FindResourceA(hInstance, MAKEINTRESOURCE((uID >> 4) + 1), RT_STRING);
  if (!res) return 0;
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, res)));
  DWORD size = SizeofResource(hInstance, res);
  if (!p) return 0;
  DWORD pos = 0;
  auto word = [&](DWORD at) { return static_cast<WORD>(p[at] | (p[at + 1] << 8)); };
  for (UINT slot = 0;; ++slot) {
    if (pos + 2 > size) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return 0;
    }
    DWORD len = word(pos);
    pos += 2;
    if (len > (size - pos) / 2) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return 0;
    }
    if (slot == (uID & 15)) {
      if (len == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
      }
      int n = 0;
      for (DWORD k = 0; k < len && n < nBufferMax - 1; ++k) {
        WORD c = word(pos + 2 * k);
        lpBuffer[n++] = static_cast<char>(UnicodeToWin1252(c));
      }
      lpBuffer[n] = 0;
      return n;
    }
    pos += 2 * len;
  }
}
