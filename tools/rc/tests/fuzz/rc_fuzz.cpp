// Fuzz target: the resource compiler's preprocessor and parser over
// arbitrary scripts. Includes and resource files resolve to a small script
// and a small bitmap or to nothing, so those paths are reached too. Every
// success must also emit, and its dialogs, menus and string blocks must read
// back to their last byte with the tests' independent decoders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/rc/RcCompiler.h"
#include "tools/rc/tests/decode.h"

namespace {

// A compiled resource that does not read back whole is a layout fault.
void CheckLayout(const rc::Resource& r) {
  if (!r.type.isNumber) return;
  try {
    if (r.type.number == rc::kTypeDialog) rctest::DecodeDialog(r.data);
    if (r.type.number == rc::kTypeMenu && !(r.data.size() >= 2 && r.data[0] == 1)) rctest::DecodeMenu(r.data);
  } catch (const std::exception&) {
    abort();
  }
  if (r.type.number == rc::kTypeString) {
    size_t pos = 0;
    for (int k = 0; k < 16; ++k) {
      if (pos + 2 > r.data.size()) abort();
      pos += 2 + 2u * (r.data[pos] | (r.data[pos + 1] << 8));
    }
    if (pos != r.data.size()) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  rc::Options o;
  o.readFile = [](const std::string& path, std::string* contents) {
    if (path.find("inc.h") != std::string::npos) {
      *contents = "#define IDD 5\n#define STYLE_X (WS_CHILD | NOT WS_VISIBLE)\n";
      return true;
    }
    if (path.find(".bmp") != std::string::npos) {
      // File header, a 12-byte core header for a 1x1 24-bit picture, one pixel.
      static const unsigned char kBmp[] = {'B', 'M', 32, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0,
                                           0,   0,   1,  0, 1, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0};
      contents->assign(reinterpret_cast<const char*>(kBmp), sizeof kBmp);
      return true;
    }
    if (path.find(".ico") != std::string::npos) {
      // One 1x1 image of 4 bytes at offset 22.
      static const unsigned char kIco[] = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 24,
                                           0, 4, 0, 0, 0, 22, 0, 0, 0, 'a', 'b', 'c', 'd'};
      contents->assign(reinterpret_cast<const char*>(kIco), sizeof kIco);
      return true;
    }
    return false;
  };
  std::vector<rc::Resource> out;
  rc::Error error;
  if (rc::Compile("fuzz.rc", text, o, &out, &error)) {
    std::string cpp = rc::EmitCpp(out, "g_fuzz", "fuzz.rc");
    if (cpp.empty()) abort();
    for (const rc::Resource& r : out) CheckLayout(r);
  } else if (error.line < 0) {
    abort();
  }
  return 0;
}
