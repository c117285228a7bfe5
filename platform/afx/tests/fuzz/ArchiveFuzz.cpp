// Fuzz target: arbitrary bytes read as an archive of strings, counts,
// numbers, collections and tagged objects. Every failure must be a
// framework exception; nothing may be read out of bounds or leaked.
//
// Objects are read with a requested class (CShape), so only shapes are ever
// created; they keep themselves in a registry, which frees them at the end
// whatever links a damaged archive made between them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/afx/core/afx.h"
#include "platform/afx/tests/TestClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CStringArray strings;
  CStringList list;
  CMapStringToString map;
  CDWordArray dwords;
  try {
    CArchive ar(&file, CArchive::load, 128);
    // The first byte chooses the order of the reads, so the fuzzer can
    // reach each reader at any position.
    BYTE bySelector = 0;
    ar >> bySelector;
    for (int nStep = 0; nStep < 64; ++nStep) {
      switch ((bySelector + nStep) % 8) {
        case 0: {
          CString str;
          ar >> str;
          break;
        }
        case 1:
          ar.ReadCount();
          break;
        case 2:
          ar.ReadObject(RUNTIME_CLASS(CShape));
          break;
        case 3:
          strings.Serialize(ar);
          break;
        case 4: {
          const DWORD nCount = ar.ReadCount();
          for (DWORD i = 0; i < nCount; ++i) {
            CShape* pShape = nullptr;
            ar >> pShape;
          }
          break;
        }
        case 5:
          map.Serialize(ar);
          break;
        case 6:
          list.Serialize(ar);
          dwords.Serialize(ar);
          break;
        case 7: {
          CCircle* pCircle = nullptr;
          double d = 0;
          CTime t;
          ar >> pCircle >> d >> t;
          break;
        }
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
  CShape::DeleteAll();
  return 0;
}
