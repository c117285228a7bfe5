// Fuzzes the help file reader: any bytes are read or refused; a file that is
// read refers only to topics it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  help::HelpFile f;
  std::string error;
  if (!help::ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size), &f, &error)) return 0;
  if (!f.find(f.contents)) __builtin_trap();
  for (const auto& c : f.contexts)
    if (!f.byContext(c.first)) __builtin_trap();
  return 0;
}
