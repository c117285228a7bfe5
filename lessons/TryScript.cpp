// The Try It Out script table (see TryScript.h).
#include "lessons/TryScript.h"
#include "resources/resource.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace {

// Holds the whole Try It Out course as constant data and answers two questions about it: how many
// steps an assignment has, and what a given step contains. Callers count assignments and steps
// from 1, while the table counts from 0, and the two lookup functions do the conversion and the
// range checks. Adding or removing a step in a list changes the count by itself, since the count
// is the list's size. The short name N stands for a null page and is undefined again after the
// table, so it cannot leak into later code.
#define N nullptr
// One list per assignment, with the fields in the order TryStepScript declares them. Every list
// ends with an audio step on the pages "WYL" and "WN". The answer count must match the sounds
// given, because the unlisted places are null pointers. Answers may share a sound: in story step 1
// the key is "4", so answers 1 to 3 play "12" and answer 4 plays "11". The report's question steps
// share one run of strings, two per step, which is why their bases rise by 2.
const std::vector<TryStepScript> kScript[8] = {
    // 1: firsthand biography
    {{kTryVideo, IDS_TRY_HINTS_FIRST_BIOGRAPHY, IDH_TRY_FIRST_BIOGRAPHY, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, IDS_TRY_HINTS_FIRST_BIOGRAPHY + 1, IDH_TRY_FIRST_BIOGRAPHY + 10, "257", "I2", N,
      IDS_TRY_CAPTIONS_FIRST_BIOGRAPHY, IDS_TRY_EXPLANATIONS_FIRST_BIOGRAPHY, 8,
      {"23", "24", "27", "28", "21", "22", "25", "26"}, false},
     {kTryAudio, IDS_TRY_HINTS_FIRST_BIOGRAPHY + 2, IDH_TRY_FIRST_BIOGRAPHY + 20, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 2: observation
    {{kTryQuestion, IDS_TRY_HINTS_OBSERVATION, IDH_TRY_OBSERVATION, "245", "I1", N, IDS_TRY_CAPTIONS_OBSERVATION,
      IDS_TRY_EXPLANATIONS_OBSERVATION, 5, {"11", "12", "13", "14", "15"}, false},
     {kTryAudio, IDS_TRY_HINTS_OBSERVATION + 1, IDH_TRY_OBSERVATION + 10, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 3: autobiographical incident
    {{kTryQuestion, IDS_TRY_HINTS_AUTOBIOGRAPHY, IDH_TRY_AUTOBIOGRAPHY, "24", "I1", N, IDS_TRY_CAPTIONS_AUTOBIOGRAPHY,
      IDS_TRY_EXPLANATIONS_AUTOBIOGRAPHY, 4, {"21", "22", "23", "24"}, true},
     {kTryAudio, IDS_TRY_HINTS_AUTOBIOGRAPHY + 1, IDH_TRY_AUTOBIOGRAPHY + 10, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 4: story (passage answers)
    {{kTryQuestion, IDS_TRY_HINTS_STORY, IDH_TRY_STORY, "4", "I1", "10", 0, IDS_TRY_EXPLANATIONS_STORY, 4,
      {"12", "12", "12", "11"}, false},
     {kTryQuestion, IDS_TRY_HINTS_STORY + 1, IDH_TRY_STORY + 10, "2", "I2", "20", 0, IDS_TRY_EXPLANATIONS_STORY2, 4,
      {"22", "21", "22", "22"}, false},
     {kTryAudio, IDS_TRY_HINTS_STORY + 2, IDH_TRY_STORY + 30, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 5: cause and effect
    {{kTryVideo, IDS_TRY_HINTS_CAUSE_EFFECT, IDH_TRY_CAUSE_EFFECT, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, IDS_TRY_HINTS_CAUSE_EFFECT + 1, IDH_TRY_CAUSE_EFFECT + 10, "34", "I2", N,
      IDS_TRY_CAPTIONS_CAUSE_EFFECT, IDS_TRY_EXPLANATIONS_CAUSE_EFFECT, 4, {"21", "22", "23", "24"}, false},
     {kTryQuestion, IDS_TRY_HINTS_CAUSE_EFFECT + 2, IDH_TRY_CAUSE_EFFECT + 20, "23", "I3", N,
      IDS_TRY_CAPTIONS_CAUSE_EFFECT2, IDS_TRY_EXPLANATIONS_CAUSE_EFFECT2, 4, {"31", "32", "33", "34"}, false},
     {kTryAudio, IDS_TRY_HINTS_CAUSE_EFFECT + 3, IDH_TRY_CAUSE_EFFECT + 30, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 6: report
    {{kTryQuestion, IDS_TRY_HINTS_REPORT, IDH_TRY_REPORT, "1", "I1", N, IDS_TRY_CAPTIONS_REPORT,
      IDS_TRY_EXPLANATIONS_REPORT, 2, {"11", "12"}, false},
     {kTryQuestion, IDS_TRY_HINTS_REPORT + 1, IDH_TRY_REPORT + 10, "2", "I2", N, IDS_TRY_CAPTIONS_REPORT + 2,
      IDS_TRY_EXPLANATIONS_REPORT + 2, 2, {"21", "22"}, false},
     {kTryQuestion, IDS_TRY_HINTS_REPORT + 2, IDH_TRY_REPORT + 20, "1", "I2", N, IDS_TRY_CAPTIONS_REPORT + 4,
      IDS_TRY_EXPLANATIONS_REPORT + 4, 2, {"31", "32"}, false},
     {kTryQuestion, IDS_TRY_HINTS_REPORT + 3, IDH_TRY_REPORT + 30, "1", "I2", N, IDS_TRY_CAPTIONS_REPORT + 6,
      IDS_TRY_EXPLANATIONS_REPORT + 6, 2, {"41", "42"}, false},
     {kTryQuestion, IDS_TRY_HINTS_REPORT + 4, IDH_TRY_REPORT + 40, "2", "I2", N, IDS_TRY_CAPTIONS_REPORT + 8,
      IDS_TRY_EXPLANATIONS_REPORT + 8, 2, {"51", "52"}, false},
     {kTryQuestion, IDS_TRY_HINTS_REPORT + 5, IDH_TRY_REPORT + 50, "1", "I2", N, IDS_TRY_CAPTIONS_REPORT + 10,
      IDS_TRY_EXPLANATIONS_REPORT + 10, 2, {"61", "62"}, false},
     {kTryAudio, IDS_TRY_HINTS_REPORT + 6, IDH_TRY_REPORT + 60, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 7: evaluation
    {{kTryVideo, IDS_TRY_HINTS_EVALUATION, IDH_TRY_EVALUATION, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, IDS_TRY_HINTS_EVALUATION + 1, IDH_TRY_EVALUATION + 10, "45", "I2", N, IDS_TRY_CAPTIONS_EVALUATION,
      IDS_TRY_EXPLANATIONS_EVALUATION, 5, {"21", "22", "23", "24", "25"}, false},
     {kTryAudio, IDS_TRY_HINTS_EVALUATION + 2, IDH_TRY_EVALUATION + 20, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 8: problem and solution (step 2 shows the notes typed during the movie)
    {{kTryVideo, IDS_TRY_HINTS_PROBLEM_SOLUTION, IDH_TRY_PROBLEM_SOLUTION, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, IDS_TRY_HINTS_PROBLEM_SOLUTION + 1, IDH_TRY_PROBLEM_SOLUTION + 10, "", "I2", "2X", 0, 0, 0, {},
      false},
     {kTryQuestion, IDS_TRY_HINTS_PROBLEM_SOLUTION + 2, IDH_TRY_PROBLEM_SOLUTION + 20, "23", "I3", N,
      IDS_TRY_CAPTIONS_PROBLEM_SOLUTION, IDS_TRY_EXPLANATIONS_PROBLEM_SOLUTION, 4, {"31", "32", "33", "34"}, false},
     {kTryAudio, IDS_TRY_HINTS_PROBLEM_SOLUTION + 3, IDH_TRY_PROBLEM_SOLUTION + 30, "", "WYL", "WN", 0, 0, 0, {},
      false}},
};
#undef N

}  // namespace

// The count comes from the list itself: assignment 6 gives 7 and assignment 2 gives 2. Answering 0
// for an unknown assignment makes CTryDoc::NextStep treat the script as finished.
int TryStepCount(int nAssignment) {
  if (nAssignment < 1 || nAssignment > 8) return 0;
  return static_cast<int>(kScript[nAssignment - 1].size());
}

// The assignment needs no test of its own: for a bad one the count is 0, so any step from 1 up is
// greater than the count and gives null before the table is indexed. Step 1 of assignment 1 reads
// kScript[0][0]. The pointer leads into the constant table, so it stays good while the program
// runs and must not be freed.
const TryStepScript* TryStep(int nAssignment, int nStep) {
  if (nStep < 1 || nStep > TryStepCount(nAssignment)) return nullptr;
  return &kScript[nAssignment - 1][static_cast<size_t>(nStep) - 1];
}
