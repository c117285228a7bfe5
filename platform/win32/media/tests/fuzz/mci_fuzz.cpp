// Fuzzes the MCI command-string parser: any bytes must parse or fail with an
// error number, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/media/mci_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  mci::Request r;
  const MCIERROR e = mci::Parse(text, &r);
  if (e == 0 && r.device.empty()) __builtin_trap();  // a parsed command always names its device
  return 0;
}
