// Fuzzes the reply document reader (.DXT) with whole files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lessons/PromptfvDoc.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/MemFile.h"

// Loads one document from an in-memory copy of the input; a thrown CException ends the run
// normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CPromptfvDoc doc;
  try {
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
    // Reached only when Serialize returns, so a document left half-read by a throw is not checked.
    if (doc.m_nQuestionCount < 0 || doc.m_nCurrentQuestion != 0) __builtin_trap();
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
