// Byte order, flag-byte reversal, counted strings and buffering of the disk
// stream, checked against the bytes that reach the file.
#include <cstring>
#include "objectstore/tests/TestSupport.h"

namespace {
struct StreamFile : KitTest {
  // Writes through a shadow (as a commit does) and returns the file's bytes.
  template <class F>
  std::vector<BYTE> Write(F body) {
    CDbDiskFileStream s;
    s.SetPathName("C:\\T.DB");
    s.Create();
    s.BeginShadow();
    body(s);
    s.Flush(1);
    s.EndShadow();
    return fs.GetFile("C:\\T.DB");
  }
};
}  // namespace

TEST_F(StreamFile, IntegersAreBigEndianAndFlagBytesBitReversed) {
  auto bytes = Write([](CDbDiskFileStream& s) {
    s.WriteLong(0x01020304);
    s.WriteShort(0x0A0B);
    BYTE flags[2] = {0x01, 0x00};
    s.WriteFlagBytes(flags, 2);
    BYTE flags2[2] = {0x00, 0x03};
    s.WriteFlagBytes(flags2, 2);
    s.WriteBool(1);
    s.WriteDouble(1.0);
  });
  EXPECT_EQ(bytes, Bytes({1, 2, 3, 4, 0x0A, 0x0B, 0x80, 0x00, 0x00, 0xC0, 0xFF, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(StreamFile, ValuesReadBackAsWritten) {
  Write([](CDbDiskFileStream& s) {
    s.WriteLong(-5);
    s.WriteShort(-2);
    s.WriteFloat(2.5f);
    s.WriteDouble(-3.25);
    BYTE f[2] = {0x41, 0x82};
    s.WriteFlagBytes(f, 2);
  });
  CDbDiskFileStream s;
  s.SetPathName("C:\\T.DB");
  s.Open(0x80000000u);
  EXPECT_EQ(s.ReadLong(), -5);
  EXPECT_EQ(s.ReadShort(), -2);
  EXPECT_EQ(s.ReadFloat(), 2.5f);
  EXPECT_EQ(s.ReadDouble(), -3.25);
  BYTE f[2];
  s.ReadFlagBytes(f, 2);
  EXPECT_EQ(f[0], 0x41);
  EXPECT_EQ(f[1], 0x82);
}

TEST_F(StreamFile, CountedStringLongerThanBufferIsCutOnlyInTheCopy) {
  std::string text(300, 'x');
  text[0] = 'a';
  auto bytes = Write([&](CDbDiskFileStream& s) {
    s.WritePString(text.c_str(), 256);
    s.WriteLong(0x11223344);
  });
  ASSERT_EQ(bytes.size(), 260u);
  EXPECT_EQ(bytes[0], 255);  // unsigned length byte: texts of 128-255 travel whole
  CDbDiskFileStream s;
  s.SetPathName("C:\\T.DB");
  s.Open(0x80000000u);
  char small[10];
  s.ReadPString(small, 256 > 10 ? 10 : 10);
  EXPECT_STREQ(small, "axxxxxxxx");
  // A reader with the writer's field reads the whole field and stays in step.
  s.SetMark(0);
  char big[256];
  s.ReadPString(big, 256);
  EXPECT_EQ(strlen(big), 255u);
  EXPECT_EQ(s.ReadLong(), 0x11223344);
}

TEST_F(StreamFile, WriteBufferGathersSmallWritesAndFullBlocksBypassIt) {
  // Counted where the buffer hands bytes on: a commit keeps them in the
  // stream's chunks and writes the copy out whole at its end.
  struct CountingStream : CDbDiskFileStream {
    long rawWrites = 0;
    void RawWriteAt(DWORD pos, const void* data, DWORD n) override {
      ++rawWrites;
      CDbDiskFileStream::RawWriteAt(pos, data, n);
    }
  } s;
  s.SetPathName("C:\\T.DB");
  s.Create();
  s.BeginShadow();
  long stepsBefore = fs.m_nSteps;
  s.WriteChar('a');
  EXPECT_EQ(s.rawWrites, 0);  // still in the buffer
  std::vector<char> block(1023, 'b');
  s.WriteChunk(block.data(), 1023);
  EXPECT_EQ(s.rawWrites, 1);  // the 1 byte went out first
  std::vector<char> big(1024, 'c');
  s.WriteChunk(big.data(), 1024);
  EXPECT_EQ(s.rawWrites, 3);  // 1023 buffered bytes out, then 1024 raw
  EXPECT_EQ(fs.m_nSteps, stepsBefore);  // nothing reached the file yet
  s.Flush(1);
  EXPECT_EQ(fs.m_nSteps, stepsBefore + 2);  // the copy in one write, then its flush
  s.EndShadow();
  auto bytes = fs.GetFile("C:\\T.DB");
  ASSERT_EQ(bytes.size(), 2048u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[1], 'b');
  EXPECT_EQ(bytes[1024], 'c');
}

TEST_F(StreamFile, OpeningAMissingFileRaisesTheSystemCode) {
  CDbDiskFileStream s;
  s.SetPathName("C:\\MISSING.DB");
  try {
    s.Open(0x80000000u);
    FAIL();
  } catch (const CDbException& e) {
    EXPECT_EQ(e.m_kind, CDbException::file);
    EXPECT_EQ(e.m_lOsError, 2);
  }
}

TEST_F(StreamFile, PathsOverTheLimitAreRefusedNotCut) {
  CDbDiskFileStream s;
  std::string longPath = "C:\\" + std::string(300, 'a');
  EXPECT_FALSE(s.SetPathName(longPath.c_str()));
  EXPECT_TRUE(s.SetPathName("C:\\OK.DB"));
}

// A field that a chunk already read holds whole is taken straight from it;
// one across two chunks, or read before its chunk, takes the general read.
// Both give the same bytes (a counted string's whole buffer, the padding
// after its characters included), and a field running past the end of the
// file is refused either way.
TEST_F(StreamFile, FieldsReadTheSameFromAHeldChunkAndAcrossTwoChunks) {
  constexpr DWORD kChunk = 65536;  // the stream's chunk size
  std::vector<BYTE> raw(kChunk + 1024);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = BYTE(i * 7 + 3);  // padding that is not zero
  const DWORD length = DWORD(raw.size());
  const DWORD strings[] = {8, 600, kChunk - 100, kChunk - 1, kChunk + 300, length - 256};
  for (DWORD p : strings) raw[p] = BYTE(p % 5 == 0 ? 255 : 3 + p % 40);  // 255: the longest text
  Write([&](CDbDiskFileStream& s) { s.WriteChunk(raw.data(), length); });
  auto expectedText = [&](DWORD p) {
    std::vector<BYTE> e(raw.begin() + p, raw.begin() + p + 256);
    int k = std::min<int>(e[0], 255);
    e.erase(e.begin());
    e.insert(e.begin() + k, 0);
    return e;
  };
  auto bigEndian = [&](DWORD p) { return LONG(DWORD(raw[p]) << 24 | DWORD(raw[p + 1]) << 16 | DWORD(raw[p + 2]) << 8 | raw[p + 3]); };
  for (DWORD p : strings) {
    SCOPED_TRACE(p);
    CDbDiskFileStream s;
    s.SetPathName("C:\\T.DB");
    s.Open(0x80000000u);
    for (int pass = 0; pass < 2; ++pass) {  // the chunk not read yet, then held
      std::vector<BYTE> got(256, 0xAA);
      s.SetMark(p);
      s.ReadPString(reinterpret_cast<char*>(got.data()), 256);
      EXPECT_EQ(got, expectedText(p));
      EXPECT_EQ(s.GetMark(), p + 256);
    }
  }
  const DWORD longs[] = {4, kChunk - 2, kChunk - 4, kChunk, length - 4};
  for (DWORD p : longs) {
    SCOPED_TRACE(p);
    CDbDiskFileStream s;
    s.SetPathName("C:\\T.DB");
    s.Open(0x80000000u);
    for (int pass = 0; pass < 2; ++pass) {
      s.SetMark(p);
      EXPECT_EQ(s.ReadLong(), bigEndian(p));
      s.SetMark(p);
      EXPECT_EQ(s.ReadShort(), SHORT(raw[p] << 8 | raw[p + 1]));
    }
  }
  CDbDiskFileStream s;
  s.SetPathName("C:\\T.DB");
  s.Open(0x80000000u);
  for (int pass = 0; pass < 2; ++pass) {  // the last chunk not read yet, then held
    s.SetMark(length - 2);
    EXPECT_THROW(s.ReadLong(), CDbException);
    s.SetMark(length - 100);
    char text[256];
    EXPECT_THROW(s.ReadPString(text, 256), CDbException);
    s.SetMark(length - 8);
    s.ReadLong();  // the last chunk is held from here on
  }
}
