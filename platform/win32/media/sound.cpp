// sndPlaySound: one sound at a time for the whole program. The sound's
// length comes from its wave header, so whether it still plays is known by
// the kernel clock (SND_SYNC waits that long, SND_NOSTOP checks it); the
// host's sound channel makes it heard.
#include <string>

#include "platform/host/media/HostMedia.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/media/internal.h"
#include "platform/win32/media/wave_file.h"
#include "platform/test_doors.h"

namespace media {

namespace {

struct Playing {
  bool active = false;
  bool loop = false;
  std::string name;
  unsigned long long start = 0;
  DWORD durationMs = 0;
  long recordIndex = -1;  // the recorder's entry of this sound
};

Playing& Current() {
  static Playing* p = new Playing;
  return *p;
}

bool StillPlaying(const Playing& p) {
  if (!p.active) return false;
  if (p.loop) return true;
  return KernelNowMs() - p.start < p.durationMs;
}

void MarkRecord(long index, bool cut) {
#ifndef KESTRANE_TEST_SEAMS
  (void)index;
  (void)cut;
#else
  if (!Recording() || index < 0 || static_cast<size_t>(index) >= Recorder().sounds.size()) return;
  SoundRecord& r = Recorder().sounds[static_cast<size_t>(index)];
  if (cut) r.cut = true;
  else r.finished = true;
#endif
}

// Ends the sound that plays (cut) or that has ended by itself (finished).
void StopCurrent() {
  Playing& p = Current();
  if (!p.active) return;
  const bool cut = StillPlaying(p);
  MarkRecord(p.recordIndex, cut);
  if (cut) HostSoundStop();
  p = Playing{};
}

}  // namespace

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR std::string CurrentSoundName() {
  Playing& p = Current();
  if (p.active && !StillPlaying(p)) StopCurrent();
  return Current().active ? Current().name : std::string();
}

KESTRANE_TEST_DOOR void StopSoundForTests() { StopCurrent(); }
#endif

}  // namespace media

using namespace media;

BOOL sndPlaySoundA(LPCSTR soundName, UINT flags) {
  long index = -1;
#ifdef KESTRANE_TEST_SEAMS
  if (Recording()) {
    Recorder().sounds.push_back(SoundRecord{soundName ? soundName : "", flags});
    index = static_cast<long>(Recorder().sounds.size()) - 1;
  }
  auto result = [&](BOOL ok) {
    if (index >= 0) Recorder().sounds[static_cast<size_t>(index)].result = ok;
    return ok;
  };
#else
  auto result = [](BOOL ok) { return ok; };
#endif
  if (flags & SND_NOSTOP) {
    Playing& p = Current();
    if (p.active && StillPlaying(p)) return result(FALSE);
  }
  StopCurrent();
  if (soundName == nullptr || soundName[0] == '\0') return result(TRUE);
  // Sounds from memory and the system's named sounds are not part of this layer.
  if (flags & SND_MEMORY) return result(FALSE);
  char host[4096];
  const DWORD n = KernelWindowsPathToHost(soundName, host, sizeof host);
  WaveInfo info;
  if (n == 0 || n >= sizeof host || !ReadWaveFile(host, &info)) return result(FALSE);  // no default sound

  Playing& p = Current();
  p.active = true;
  p.loop = (flags & SND_LOOP) && (flags & SND_ASYNC);  // looping needs an asynchronous sound
  p.name = soundName;
  p.start = KernelNowMs();
  p.durationMs = info.durationMs;
  p.recordIndex = index;
#ifdef KESTRANE_TEST_SEAMS
  if (index >= 0) {
    SoundRecord& r = Recorder().sounds[static_cast<size_t>(index)];
    r.played = true;
    r.startTick = static_cast<DWORD>(p.start);
    r.durationMs = info.durationMs;
  }
#endif
  if (HostSoundOutput()) HostSoundPlay(host, p.loop);
  if (!(flags & SND_ASYNC)) {
    Sleep(info.durationMs);
    StopCurrent();
  }
  return result(TRUE);
}
