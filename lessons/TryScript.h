// The Try It Out script of the eight assignments: for every step the view
// that shows it, its hint and help topic, the right answers, the pages, the
// caption and explanation string ids and the answer sounds.
//
// Pages are short names: "I1", "I2", "I3", "10", "20", "2X", "WN" stand for
// the lesson text folder + Try It Out stem + name + "." + extension; "WYL"
// for the folder + assignment prefix + "WYL." + extension. Sounds are two
// digits NN (the sound folder + stem + NN + ".WAV"); "" is the stem alone
// (assignment 3's replay sound, stem + ".WAV").
#pragma once

enum TryStepView { kTryVideo, kTryQuestion, kTryAudio };

struct TryStepScript {
  TryStepView view;
  int idHint;
  int idHelp;
  const char* pszKey;       // right answer numbers as digits ("257")
  const char* pszPage1;     // first page, or nullptr
  const char* pszPage2;     // second page, or nullptr
  int idCaptionBase;        // 0: no captions
  int idExplanationBase;    // 0: no explanations
  int nAnswers;             // answers with explanations and sounds
  const char* pszSounds[8]; // answer sounds 1..nAnswers
  bool bReplaySound;        // the step has a replay sound (stem + ".WAV")
};

// The number of steps of an assignment (1 to 8); 0 for any other number.
int TryStepCount(int nAssignment);
// The script of a step (1-based); null outside the script.
const TryStepScript* TryStep(int nAssignment, int nStep);
