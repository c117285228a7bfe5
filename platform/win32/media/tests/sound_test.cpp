// sndPlaySound: one sound at a time, a new one cutting the old, and missing
// files or null names stopping the sound without a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/win32/media/recorder.h"
#include "platform/win32/media/wave_file.h"
#include "platform/win32/user/simulate.h"
#include "platform/win32/windows.h"

namespace {

// Writes an 8 kHz, 8-bit mono wave file of `ms` milliseconds.
void WriteWave(const std::string& path, unsigned ms) {
  // One byte per sample at 8000 samples a second makes 8 bytes per millisecond, so 2000 ms gives
  // 16000 bytes.
  const uint32_t data = 8 * ms;
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // chunk's header make 36, plus the samples.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  tag("data");
  u32(data);
  // Unsigned 8-bit samples rest at 0x80, so the file holds silence.
  b.insert(b.end(), data, 0x80);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// Gives each test a crash sound of 2000 ms and a thunder sound of 1500 ms, with the recorder on.
// The times checked below follow from these lengths, so changing one in SetUp means changing those
// numbers too.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_sound_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    crash_ = (dir_ / "CRASH.WAV").string();
    thunder_ = (dir_ / "THUNDER.WAV").string();
    WriteWave(crash_, 2000);
    WriteWave(thunder_, 1500);
    MediaSetHostSoundOutput(false);
    MediaRecorderEnable(true);
  }
  void TearDown() override {
    MediaResetForTests();
    MediaRecorderEnable(false);
    std::filesystem::remove_all(dir_);
  }
  kestrane_testing::AppFixture app_;
  std::filesystem::path dir_;
  std::string crash_, thunder_;
};

TEST_F(SoundTest, AsyncSoundIsCutOffByTheNextAndTheNextPlaysToItsEnd) {
  ASSERT_TRUE(sndPlaySound(crash_.c_str(), SND_ASYNC));
  EXPECT_EQ(crash_, MediaCurrentSound());
  app_.Advance(500);
  sndPlaySound(nullptr, SND_ASYNC);  // what the panes send first
  ASSERT_TRUE(sndPlaySound(thunder_.c_str(), SND_ASYNC));
  EXPECT_EQ(thunder_, MediaCurrentSound());
  // Thunder's 1500 ms count from its own start, not the crash's: it is still current after 1499 ms
  // and gone one millisecond later.
  app_.Advance(1499);
  EXPECT_EQ(thunder_, MediaCurrentSound());
  app_.Advance(1);
  EXPECT_EQ("", MediaCurrentSound());

  // The stop with a null name leaves a record too, so the crash is entry 0, the stop entry 1 and
  // thunder entry 2.
  const auto& s = MediaRecorderGet().sounds;
  ASSERT_EQ(3u, s.size());
  EXPECT_TRUE(s[0].played);
  EXPECT_TRUE(s[0].cut);
  EXPECT_FALSE(s[0].finished);
  EXPECT_FALSE(s[1].played);  // the stop plays nothing
  EXPECT_TRUE(s[2].played);
  EXPECT_FALSE(s[2].cut);
  EXPECT_EQ(1500u, s[2].durationMs);
}

TEST_F(SoundTest, NewSoundCutsTheOldWithoutAStopInBetween) {
  sndPlaySound(crash_.c_str(), SND_ASYNC);
  sndPlaySound(thunder_.c_str(), SND_ASYNC);
  const auto& s = MediaRecorderGet().sounds;
  ASSERT_EQ(2u, s.size());
  EXPECT_TRUE(s[0].cut);
  EXPECT_EQ(thunder_, MediaCurrentSound());
}

TEST_F(SoundTest, MissingOrEmptyNameStopsTheSoundPlaysNothingAndShowsNoWindow) {
  const std::string missing = (dir_ / "NOSUCH.WAV").string();
  const std::string notWave = (dir_ / "TEXT.WAV").string();
  FILE* f = std::fopen(notWave.c_str(), "wb");
  std::fputs("not a wave file at all", f);
  std::fclose(f);
  const int windowsBefore = UserWindowCount();
  // A name that cannot be played yields FALSE, while null is a plain request to stop and yields
  // TRUE. The running sound ends in both cases.
  const struct {
    const char* name;
    BOOL result;
  } cases[] = {{missing.c_str(), FALSE}, {notWave.c_str(), FALSE}, {"", TRUE}, {nullptr, TRUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    ASSERT_TRUE(sndPlaySound(crash_.c_str(), SND_ASYNC));
    EXPECT_EQ(c.result, sndPlaySound(c.name, SND_ASYNC));
    EXPECT_EQ("", MediaCurrentSound());
    EXPECT_FALSE(MediaRecorderGet().sounds.back().played);
    // Each round adds two records, the crash and then the call under test, so the crash is the
    // last but one.
    EXPECT_TRUE(MediaRecorderGet().sounds[MediaRecorderGet().sounds.size() - 2].cut);
  }
  // Pending work runs before the count, so a message box opened late would still show up.
  app_.RunUntilIdle();
  EXPECT_EQ(windowsBefore, UserWindowCount());  // no message box
}

TEST_F(SoundTest, SyncSoundReturnsAfterItsLengthAndNoStopRefusesWhilePlaying) {
  const DWORD before = GetTickCount();
  ASSERT_TRUE(sndPlaySound(thunder_.c_str(), SND_SYNC));
  EXPECT_EQ(1500u, GetTickCount() - before);
  EXPECT_EQ("", MediaCurrentSound());
  ASSERT_TRUE(sndPlaySound(crash_.c_str(), SND_ASYNC));
  // With SND_NOSTOP the sound already playing wins: the call fails and the crash goes on, where
  // without the flag it would be cut.
  EXPECT_FALSE(sndPlaySound(thunder_.c_str(), SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(crash_, MediaCurrentSound());
}

TEST(WaveHeader, RefusesTruncatedAndOddFiles) {
  // The bytes 0x40, 0x1F are 8000, used for the sample rate, the bytes per second and the data
  // length, so the duration is 8000 * 1000 / 8000 = 1000 ms. The RIFF size may stay zero because
  // the parser does not read it.
  const uint8_t good[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                          1,   0,   1,   0,   0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                          'd', 'a', 't', 'a', 0x40, 0x1F, 0, 0};
  media::WaveInfo info;
  ASSERT_TRUE(media::ParseWaveHeader(good, sizeof good, &info));
  EXPECT_EQ(1000u, info.durationMs);
  // Each cut ends at another point: 0 and 11 are below the 12-byte minimum, 20 and 30 leave 0 and
  // 10 of the 16 format bytes, and 39 has the whole format but only 3 bytes of the data chunk's
  // 8-byte header.
  for (size_t cut : {size_t(0), size_t(11), size_t(20), size_t(30), size_t(39)}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(media::ParseWaveHeader(good, cut, &info));
  }
  uint8_t zeroRate[sizeof good];
  std::copy(good, good + sizeof good, zeroRate);
  // Offset 28 is the bytes per second field; its upper two bytes are zero already, so clearing two
  // is enough.
  zeroRate[28] = zeroRate[29] = 0;  // no bytes per second: no length can be known
  EXPECT_FALSE(media::ParseWaveHeader(zeroRate, sizeof zeroRate, &info));
}

}  // namespace

namespace {

TEST_F(SoundTest, WaveDeviceOpensByTypeIdWithoutAFileAndClosesById) {
  MCI_OPEN_PARMS open{};
  // With MCI_OPEN_TYPE_ID this field carries a number in place of a string pointer, hence the
  // cast.
  open.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(MCI_DEVTYPE_WAVEFORM_AUDIO));
  ASSERT_EQ(0u, mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&open)));
  const MCIDEVICEID id = open.wDeviceID;
  EXPECT_NE(0u, id);
  MCI_GENERIC_PARMS close{};
  EXPECT_EQ(0u, mciSendCommand(id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close)));
  EXPECT_EQ(static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID),
            mciSendCommand(id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close)));
  char text[256];
  EXPECT_TRUE(mciGetErrorString(MCIERR_INVALID_DEVICE_ID, text, sizeof text));
  EXPECT_FALSE(mciGetErrorString(12345, text, sizeof text));
  // A wave file through command strings: length from its header, the end notified.
  char answer[64];
  ASSERT_EQ(0u, mciSendString(("open " + crash_ + " type waveaudio alias crash").c_str(), answer, sizeof answer,
                              nullptr));
  ASSERT_EQ(0u, mciSendString("status crash length", answer, sizeof answer, nullptr));
  EXPECT_STREQ("2000", answer);
  // The answer "2000" needs 5 bytes with its terminator, so a buffer of 3 is refused.
  EXPECT_EQ(static_cast<MCIERROR>(MCIERR_PARAM_OVERFLOW), mciSendString("status crash length", answer, 3, nullptr));
}

}  // namespace

namespace {

TEST_F(SoundTest, WindowsPathsAreMappedThroughTheDriveTable) {
  ASSERT_TRUE(KernelSetDrive('M', dir_.string().c_str(), DRIVE_CDROM, "VRANK1_WIN"));
  EXPECT_TRUE(sndPlaySound("M:\\crash.wav", SND_ASYNC));  // the file is CRASH.WAV: case does not matter
  EXPECT_EQ("M:\\crash.wav", MediaCurrentSound());
  EXPECT_FALSE(sndPlaySound("M:\\..\\..\\etc\\passwd", SND_ASYNC));
  // The mapping points into dir_, which TearDown deletes, so it is dropped before the test ends.
  KernelClearDrive('M');
}

}  // namespace
