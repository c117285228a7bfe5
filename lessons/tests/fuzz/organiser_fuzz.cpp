// Fuzzes the organizer file reader (.ORG) with whole files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lessons/Organiser.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/MemFile.h"

// Loads the input through an in-memory archive and accepts a thrown CException as a normal
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  int nRead = 0;
  try {
    CArchive ar(&file, CArchive::load);
    ReadOrganizerTexts(ar, 7, [&](int i, const CString& s) {
      // Indexes must arrive as 0, 1, 2 without gap or repeat; nRead holds the next one expected.
      if (i != nRead++ || s.GetLength() < 0) __builtin_trap();
    });
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
