// Fuzzes the prompt question reader with whole files from the course CD, in
// both of its uses: the prompt questions and the revising and proofreading
// guidelines (with their handbook context numbers).
#include <cstddef>
#include <cstdint>

#include "lessons/GuidelinesFile.h"
#include "lessons/PromptFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  PromptQuestions q = ParsePromptQuestions(text, size);
  if (q.questions.size() != q.explanations.size()) __builtin_trap();
  GuidelineList g = ParseGuidelines(text, size);
  if (g.guidelines.size() != q.questions.size()) __builtin_trap();
  if (g.explanations.size() != g.guidelines.size() && g.explanations.size() + 1 != g.guidelines.size()) __builtin_trap();
  for (const CString& e : g.explanations) (void)GuidelineHelpContext(e);
  return 0;
}
