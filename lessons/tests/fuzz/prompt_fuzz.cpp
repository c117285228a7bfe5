// Fuzzes the prompt question reader with whole files from the course CD.
#include <cstddef>
#include <cstdint>

#include "lessons/PromptFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PromptQuestions q = ParsePromptQuestions(reinterpret_cast<const char*>(data), size);
  if (q.questions.size() != q.explanations.size()) __builtin_trap();
  return 0;
}
