// The actions the response benchmark times, in the order a run does them,
// shared by the program's side (ResponseChild.cpp) and the table
// (BenchResponse.cpp).
#pragma once

namespace bench {

struct ResponseAction {
  const char* name;
  bool dialog;  // opens a modal dialog, which is closed (untimed) afterwards
};

inline constexpr ResponseAction kResponseActions[] = {
    {"log-in", false},
    {"open-the-desk", false},
    {"open-the-assignment-picker", false},
    {"open-the-first-assignment", false},
    {"move-to-the-next-stage", false},
    {"open-try-it-out", false},
    {"next-try-it-out-step", false},
    {"open-the-word-processor-on-the-draft", false},
    {"open-paragraph-format", true},
    {"open-find", true},
    {"bring-an-open-stage-forward", false},
    {"open-the-media-center", false},
    {"open-messages", false},
};

// Environment of a child run: the parent's steady clock at the spawn (the
// child's figure for the time from exec to main), and for a run on the X
// screen the descriptor the parent's commands come on.
inline constexpr const char* kChildVariable = "KESTRANE_RESPONSE_CHILD";
inline constexpr const char* kScreenVariable = "KESTRANE_RESPONSE_SCREEN";

// Goals: each action's median and 95th percentile, and the start-up.
inline constexpr double kGoalMedianMs = 100, kGoalP95Ms = 200, kGoalStartMs = 250;

}  // namespace bench
