// Test support (not Win32): records what the program asks of the media layer
// (every MCI command string with its answer, every MM_MCINOTIFY posted and
// every sndPlaySound call with what became of the sound), and lets tests keep
// the host silent. Compiled into test and benchmark builds only.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/media/media.h"

struct MciRecord {
  std::string command;
  MCIERROR error = 0;
  std::string answer;
};

struct MciNotifyRecord {
  HWND window = nullptr;
  UINT code = 0;
  MCIDEVICEID device = 0;
};

struct SoundRecord {
  std::string name;      // as passed ("" for NULL)
  UINT flags = 0;
  BOOL result = FALSE;
  bool played = false;   // a sound started
  bool cut = false;      // stopped before its end (by another sound or a stop)
  bool finished = false; // played to its end
  DWORD startTick = 0;
  DWORD durationMs = 0;
};

struct MediaRecording {
  std::vector<MciRecord> commands;
  std::vector<MciNotifyRecord> notifications;
  std::vector<SoundRecord> sounds;
};

// Everything below exists in test and benchmark builds only
// (KESTRANE_TEST_SEAMS): the program itself records nothing.
// Starts recording (clearing what was recorded) or stops it.
void MediaRecorderEnable(bool on);
const MediaRecording& MediaRecorderGet();
void MediaRecorderClear();
// Host output of sounds and movie audio; on by default. Tests turn it off so
// that no audio device is needed; decoding and the clock run as before.
void MediaSetHostSoundOutput(bool on);
// The sound that is playing now by the kernel clock ("" when none).
std::string MediaCurrentSound();
// The plays, pauses and moves the movie devices asked of the host's players
// since the last call: what a command costs is mostly these.
struct MediaMoviePlayerCalls {
  int plays = 0, pauses = 0, moves = 0;
};
MediaMoviePlayerCalls MediaTakeMoviePlayerCalls();
// The frames the host's decoder handed over to the movies since the last
// call (the latest 256, oldest first): each frame's movie time, when it came
// to the program's thread and when it was kept for drawing (steady-clock
// nanoseconds; 0: not kept, e.g. a frame from before a seek).
struct MediaMovieFrameHandover {
  long long startUs = -1;
  long long handedOverNs = 0, keptNs = 0;
};
std::vector<MediaMovieFrameHandover> MediaTakeMovieFrameHandovers();
// Closes every MCI device and stops the sound (between tests). Test builds
// only (KESTRANE_TEST_SEAMS): the program itself carries no such seam.
void MediaResetForTests();
