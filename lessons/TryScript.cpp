// The Try It Out script table (see TryScript.h).
#include "lessons/TryScript.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace {

#define N nullptr
const std::vector<TryStepScript> kScript[8] = {
    // 1: firsthand biography
    {{kTryVideo, 8710, 11150, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, 8711, 11160, "257", "I2", N, 8020, 8028, 8, {"23", "24", "27", "28", "21", "22", "25", "26"}, false},
     {kTryAudio, 8712, 11170, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 2: observation
    {{kTryQuestion, 8720, 12150, "245", "I1", N, 8050, 8055, 5, {"11", "12", "13", "14", "15"}, false},
     {kTryAudio, 8721, 12160, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 3: autobiographical incident
    {{kTryQuestion, 8730, 13150, "24", "I1", N, 8090, 8094, 4, {"21", "22", "23", "24"}, true},
     {kTryAudio, 8731, 13160, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 4: story (passage answers)
    {{kTryQuestion, 8740, 14150, "4", "I1", "10", 0, 8125, 4, {"12", "12", "12", "11"}, false},
     {kTryQuestion, 8741, 14160, "2", "I2", "20", 0, 8144, 4, {"22", "21", "22", "22"}, false},
     {kTryAudio, 8742, 14180, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 5: cause and effect
    {{kTryVideo, 8700, 15150, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, 8701, 15160, "34", "I2", N, 8000, 8004, 4, {"21", "22", "23", "24"}, false},
     {kTryQuestion, 8702, 15170, "23", "I3", N, 8008, 8012, 4, {"31", "32", "33", "34"}, false},
     {kTryAudio, 8703, 15180, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 6: report
    {{kTryQuestion, 8750, 16150, "1", "I1", N, 8180, 8192, 2, {"11", "12"}, false},
     {kTryQuestion, 8751, 16160, "2", "I2", N, 8182, 8194, 2, {"21", "22"}, false},
     {kTryQuestion, 8752, 16170, "1", "I2", N, 8184, 8196, 2, {"31", "32"}, false},
     {kTryQuestion, 8753, 16180, "1", "I2", N, 8186, 8198, 2, {"41", "42"}, false},
     {kTryQuestion, 8754, 16190, "2", "I2", N, 8188, 8200, 2, {"51", "52"}, false},
     {kTryQuestion, 8755, 16200, "1", "I2", N, 8190, 8202, 2, {"61", "62"}, false},
     {kTryAudio, 8756, 16210, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 7: evaluation
    {{kTryVideo, 8760, 17150, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, 8761, 17160, "45", "I2", N, 8210, 8221, 5, {"21", "22", "23", "24", "25"}, false},
     {kTryAudio, 8762, 17170, "", "WYL", "WN", 0, 0, 0, {}, false}},
    // 8: problem and solution (step 2 shows the notes typed during the movie)
    {{kTryVideo, 8770, 18150, "", "I1", N, 0, 0, 0, {}, false},
     {kTryQuestion, 8771, 18160, "", "I2", "2X", 0, 0, 0, {}, false},
     {kTryQuestion, 8772, 18170, "23", "I3", N, 8260, 8264, 4, {"31", "32", "33", "34"}, false},
     {kTryAudio, 8773, 18180, "", "WYL", "WN", 0, 0, 0, {}, false}},
};
#undef N

}  // namespace

int TryStepCount(int nAssignment) {
  if (nAssignment < 1 || nAssignment > 8) return 0;
  return static_cast<int>(kScript[nAssignment - 1].size());
}

const TryStepScript* TryStep(int nAssignment, int nStep) {
  if (nStep < 1 || nStep > TryStepCount(nAssignment)) return nullptr;
  return &kScript[nAssignment - 1][static_cast<size_t>(nStep) - 1];
}
