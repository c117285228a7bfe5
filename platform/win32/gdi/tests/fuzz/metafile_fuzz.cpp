// Fuzz target: metafile bits as stored in documents, played onto a memory DC.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bits(data, data + size);
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateBitmap(64, 64, 1, 32, nullptr));
    return d;
  }();
  HMETAFILE mf = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
  if (mf == nullptr) return 0;
  const int saved = SaveDC(dc);
  PlayMetaFile(dc, mf);
  RestoreDC(dc, saved);
  DeleteMetaFile(mf);
  return 0;
}
