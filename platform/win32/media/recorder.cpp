// The media recorder for tests (recorder.h). Test and benchmark builds only
// (KESTRANE_TEST_SEAMS); without it the program records nothing and sounds
// always go to the host (internal.h).
#include "platform/win32/media/recorder.h"

#include "platform/host/media/HostMedia.h"
#include "platform/win32/media/internal.h"
#include "platform/test_doors.h"

#ifdef KESTRANE_TEST_SEAMS

namespace media {

// Defined in sound.cpp under the same KESTRANE_TEST_SEAMS guard and declared by hand here, so a
// changed signature there must be repeated here.
std::string CurrentSoundName();
void StopSoundForTests();

namespace {

struct State {
  bool on = false;
  bool hostSound = true;
  MediaRecording recording;
};

State& S() {
  // Allocated on first use and never deleted, so no destructor at program exit can pull the state
  // from under a late caller.
  static State* s = new State;
  return *s;
}

}  // namespace

KESTRANE_TEST_DOOR bool Recording() { return S().on; }
KESTRANE_TEST_DOOR MediaRecording& Recorder() { return S().recording; }
KESTRANE_TEST_DOOR bool HostSoundOutput() { return S().hostSound; }

KESTRANE_TEST_DOOR void RecordNotify(HWND w, UINT code, MCIDEVICEID id) {
  if (S().on) S().recording.notifications.push_back(MciNotifyRecord{w, code, id});
}

}  // namespace media

// Switching off empties the recording just as switching on does, so a test must read its results
// first. The host sound setting is left as it was.
KESTRANE_TEST_DOOR void MediaRecorderEnable(bool on) {
  media::S().on = on;
  media::S().recording = MediaRecording{};
}

KESTRANE_TEST_DOOR const MediaRecording& MediaRecorderGet() { return media::S().recording; }
KESTRANE_TEST_DOOR void MediaRecorderClear() { media::S().recording = MediaRecording{}; }
KESTRANE_TEST_DOOR void MediaSetHostSoundOutput(bool on) { media::S().hostSound = on; }
KESTRANE_TEST_DOOR std::string MediaCurrentSound() { return media::CurrentSoundName(); }

KESTRANE_TEST_DOOR MediaMoviePlayerCalls MediaTakeMoviePlayerCalls() {
  const HostMoviePlayerCalls c = HostMovieTakePlayerCalls();
  // Filled by position: the order must stay plays, pauses, moves, since swapped ints would still
  // compile.
  return MediaMoviePlayerCalls{c.plays, c.pauses, c.moves};
}

KESTRANE_TEST_DOOR std::vector<MediaMovieFrameHandover> MediaTakeMovieFrameHandovers() {
  std::vector<MediaMovieFrameHandover> out;
  for (const HostMovieFrameHandover& h : HostMovieTakeFrameHandovers())
    out.push_back(MediaMovieFrameHandover{h.startUs, h.handedOverNs, h.keptNs});
  return out;
}

// While recording is on, stopping the sound still marks its entry as cut or finished, so call this
// before MediaRecorderEnable(false).
KESTRANE_TEST_DOOR void MediaResetForTests() {
  media::ResetDevices();
  media::StopSoundForTests();
}

#endif  // KESTRANE_TEST_SEAMS
