// Fuzz target: the profile-file reader over arbitrary bytes, with look-ups
// and enumerations into buffers of the sizes where truncation changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/kernel/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  KernelParseProfileText(text, size);
  // Names to look up come from the input itself, so matches happen.
  std::string first(text, size < 8 ? size : 8);
  first = first.substr(0, first.find('\0'));
  char buf[32];
  // Documented results: the count fits the buffer and a zero ends the text.
  // A list ends in two zeros: the last string's and the list's (the count
  // includes the first), or, when cut, the cut string's and one more (the
  // count then is nSize - 2).
  auto checkValue = [&](DWORD r, DWORD n) {
    if (n == 0) return;
    if (r >= n || buf[r] != 0) abort();
  };
  auto checkList = [&](DWORD r, DWORD n) {
    checkValue(r, n);
    if (n < 2) return;
    bool whole = r == 0 ? buf[1] == 0 : buf[r - 1] == 0;
    bool cut = r == n - 2 && buf[n - 1] == 0;
    if (!whole && !cut) abort();
  };
  for (DWORD n : {0u, 1u, 2u, 3u, 7u, 32u}) {
    checkList(KernelGetProfileStringFromText(text, size, nullptr, nullptr, "d", buf, n), n);
    checkList(KernelGetProfileStringFromText(text, size, first.c_str(), nullptr, "d", buf, n), n);
    checkValue(KernelGetProfileStringFromText(text, size, first.c_str(), first.c_str(), "default  ", buf, n), n);
    checkValue(KernelGetProfileStringFromText(text, size, "Path", "CD", nullptr, buf, n), n);
  }
  return 0;
}
