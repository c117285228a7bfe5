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

namespace {
// A record as the streams see it: GetFileLength gives `length` (what the
// read buffer takes), and its reading reaches `reach` bytes past its mark
// (further than its length, or not as far): flag bytes, a long, a short, a
// counted string and the rest as raw bytes. Every value read, the whole
// counted-string buffer and the mark after each step are noted.
struct ProbeRecord : CDbPersist {
  static constexpr DWORD kFields = 2 + 4 + 2 + 32;
  DWORD length = 14;
  DWORD reach = kFields;
  std::vector<int64_t> seen;
  DWORD GetFileLength() override { return length; }
  void ReadObject(CDbDataStream* s, DbTag tag) override {
    seen.clear();
    s->ReadObject(this, tag);
    BYTE f[2];
    s->ReadFlagBytes(f, 2, tag);
    seen.push_back(f[0] | f[1] << 8);
    seen.push_back(s->ReadLong(tag));
    seen.push_back(s->ReadShort(tag));
    char text[32];
    s->ReadPString(text, 32, tag);
    for (char c : text) seen.push_back(BYTE(c));
    seen.push_back(s->GetMark());
    std::vector<BYTE> rest(reach - kFields);
    if (!rest.empty()) s->ReadChunk(rest.data(), DWORD(rest.size()), tag);
    for (BYTE b : rest) seen.push_back(b);
    seen.push_back(s->GetMark());
  }
};

// What a probe must see at `pos` in a file of `file`'s bytes; empty when
// the read must be refused (the read buffer's bytes or the fields run past
// the end).
std::vector<int64_t> Expected(const std::vector<BYTE>& file, DWORD pos, const ProbeRecord& r) {
  if (uint64_t(pos) + std::max(std::min<DWORD>(r.length, 1024), r.reach) > file.size()) return {};
  auto rev = [](BYTE b) {
    BYTE o = 0;
    for (int i = 0; i < 8; ++i)
      if (b & (1 << i)) o |= BYTE(0x80 >> i);
    return o;
  };
  const BYTE* p = file.data() + pos;
  std::vector<int64_t> e;
  e.push_back(rev(p[0]) | rev(p[1]) << 8);
  e.push_back(LONG(DWORD(p[2]) << 24 | DWORD(p[3]) << 16 | DWORD(p[4]) << 8 | p[5]));
  e.push_back(SHORT(p[6] << 8 | p[7]));
  std::vector<BYTE> text(p + 8, p + 40);
  int k = std::min<int>(text[0], 31);
  text.erase(text.begin());
  text.insert(text.begin() + k, 0);
  for (BYTE c : text) e.push_back(c);
  e.push_back(pos + 40);
  for (DWORD i = ProbeRecord::kFields; i < r.reach; ++i) e.push_back(p[i]);
  e.push_back(pos + r.reach);
  return e;
}

// Reads the probe at `pos`; empty when the stream refuses it.
std::vector<int64_t> ReadProbe(CDbDiskFileStream& s, ProbeRecord& r, DWORD pos) {
  r.m_dwMark = pos;
  try {
    r.ReadObject(&s, 0);
  } catch (const CDbException& e) {
    EXPECT_EQ(e.m_kind, CDbException::file);
    return {};
  }
  return r.seen;
}

struct CacheLimit {
  DWORD old;
  explicit CacheLimit(DWORD limit) : old(DbSetMaxCachedLength(limit)) {}
  ~CacheLimit() { DbSetMaxCachedLength(old); }
};
}  // namespace

// A record whose bytes a held chunk holds is read straight from the chunk;
// others go through the read buffer, and a file too long to hold is read
// from the file itself. All three give the same values and marks, for
// records inside a chunk, in a chunk's last kilobyte (where the record's
// length decides), across the boundary of two chunks, ending at the file's
// end, running past it (refused), longer than the read buffer, and read
// further than their length.
TEST_F(StreamFile, RecordsReadTheSameFromAHeldChunkAsThroughTheReadBuffer) {
  constexpr DWORD kChunk = 65536;
  std::vector<BYTE> raw(2 * kChunk + 3000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = BYTE(i * 13 + 5);
  const DWORD length = DWORD(raw.size());
  const DWORD places[] = {8, 5000, kChunk - 1024, kChunk - 600, kChunk - 20, kChunk - 2, kChunk, 2 * kChunk - 1100,
                          length - 1024, length - 300, length - ProbeRecord::kFields, length - 30};
  for (DWORD p : places) raw[p + 8] = BYTE(p % 3 == 0 ? 200 : 5 + p % 20);  // counted strings, some too long
  Write([&](CDbDiskFileStream& s) { s.WriteChunk(raw.data(), length); });
  struct Shape {
    DWORD length, reach;
  };
  const Shape shapes[] = {{14, ProbeRecord::kFields}, {14, 300}, {600, ProbeRecord::kFields}, {2000, 1500}};
  for (const Shape& shape : shapes) {
    for (DWORD p : places) {
      SCOPED_TRACE(testing::Message() << "record of " << shape.length << " read to " << shape.reach << " at " << p);
      ProbeRecord r;
      r.length = shape.length;
      r.reach = shape.reach;
      const std::vector<int64_t> want = Expected(raw, p, r);
      {
        CacheLimit limit(1024);  // too long to hold: every read from the file
        CDbDiskFileStream s;
        s.SetPathName("C:\\T.DB");
        s.Open(0x80000000u);
        EXPECT_EQ(ReadProbe(s, r, p), want);
      }
      CDbDiskFileStream s;
      s.SetPathName("C:\\T.DB");
      s.Open(0x80000000u);
      EXPECT_EQ(ReadProbe(s, r, p), want);  // its chunk not held yet
      EXPECT_EQ(ReadProbe(s, r, p), want);  // held
      s.SetMark(length - 8);
      s.ReadLong();  // the last chunk held, its window the last found
      EXPECT_EQ(ReadProbe(s, r, p), want);
      {
        CacheLimit limit(1024);  // the limit lowered while the chunks are held
        EXPECT_EQ(ReadProbe(s, r, p), want);
      }
      EXPECT_EQ(ReadProbe(s, r, p), want);
    }
  }
}

// Reads in the middle of a commit see what the commit wrote, however the
// commit keeps it (chunks of a journal commit, a shadow file written
// through), also where the record was read straight from a held chunk just
// before; a commit's cut, end or abort is seen at once.
TEST_F(StreamFile, RecordsReadInsideACommitSeeItsWrites) {
  constexpr DWORD kChunk = 65536;
  std::vector<BYTE> raw(kChunk + 2048);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = BYTE(i * 11 + 1);
  const DWORD places[] = {1000, kChunk - 20, kChunk + 100, DWORD(raw.size()) - ProbeRecord::kFields};
  for (DWORD p : places) raw[p + 8] = 6;
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held file" : "file too long to hold");
    Write([&](CDbDiskFileStream& s) { s.WriteChunk(raw.data(), DWORD(raw.size())); });
    std::vector<BYTE> now = raw;
    std::unique_ptr<CacheLimit> limit;
    if (!held) limit = std::make_unique<CacheLimit>(1024);
    CDbDiskFileStream s;
    s.SetPathName("C:\\T.DB");
    s.Open(0xC0000000u);
    ProbeRecord r;
    // The last place first: each step comes right after a read of the last
    // chunk, whose bytes the steps change.
    auto checkAll = [&](const char* step) {
      SCOPED_TRACE(step);
      for (int i = int(std::size(places)) - 1; i >= 0; --i) {
        SCOPED_TRACE(places[i]);
        EXPECT_EQ(ReadProbe(s, r, places[i]), Expected(now, places[i], r));
      }
      for (DWORD p : places) {
        SCOPED_TRACE(p);
        EXPECT_EQ(ReadProbe(s, r, p), Expected(now, p, r));
      }
    };
    checkAll("before the commit");
    s.BeginShadow();
    EXPECT_EQ(s.InJournal() != 0, held);
    checkAll("commit begun");
    for (DWORD p : places) {
      // Over the long and the short, left in the write buffer until the
      // next read moves the mark.
      s.SetMark(p + 2);
      s.WriteLong(LONG(0x0A0B0C00u + p));
      s.WriteShort(SHORT(p));
      for (int i = 0; i < 4; ++i) now[p + 2 + size_t(i)] = BYTE((0x0A0B0C00u + p) >> (24 - 8 * i));
      now[p + 6] = BYTE(p >> 8);
      now[p + 7] = BYTE(p);
      EXPECT_EQ(ReadProbe(s, r, p), Expected(now, p, r));
    }
    checkAll("written");
    const DWORD cut = places[2] + 20;
    s.SetLength(cut, 1);
    now.resize(cut);
    checkAll("cut inside the commit");
    s.SetLength(cut + 4000, 1);
    now.resize(cut + 4000, 0);
    checkAll("grown again (zeros)");
    s.AbortShadow();
    now = raw;
    checkAll("aborted");
    s.BeginShadow();
    s.SetMark(places[0] + 2);
    s.WriteLong(0x01020304);
    for (int i = 0; i < 4; ++i) now[places[0] + 2 + size_t(i)] = BYTE(i + 1);
    checkAll("written again");
    s.Flush(1);
    s.EndShadow();
    checkAll("committed");
    s.Close();
    EXPECT_EQ(fs.GetFile("C:\\T.DB"), now);
  }
}

// A block looked at in place (a blob's bytes) is answered from the chunk
// that holds it whole, the same bytes whether that chunk was found before
// or is found now; a block across two chunks, in a file too long to hold,
// or while written bytes wait in the write buffer is not held (the caller
// reads a copy); a block with a bad mark or running past the end is
// refused either way.
TEST_F(StreamFile, BlocksLookedAtInPlaceAnswerAsTheGeneralLook) {
  constexpr DWORD kChunk = 65536;
  std::vector<BYTE> raw(kChunk + 5000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = BYTE(i * 7 + 1);
  const DWORD length = DWORD(raw.size());
  Write([&](CDbDiskFileStream& s) { s.WriteChunk(raw.data(), length); });
  enum Answer { Held, NotHeld, Refused };
  struct Case {
    DWORD mark, n;
    Answer answer;
  };
  const Case cases[] = {
      {256, 40, Held},           {4096, 1, Held},
      {kChunk - 8, 8, Held},     {kChunk - 8, 9, NotHeld},  // across the chunks' boundary
      {kChunk, 100, Held},       {length - 8, 8, Held},     // ending at the file's end
      {length - 8, 9, Refused},  {length, 8, Refused},      // past it
      {0, 10, NotHeld},          {256, 0, NotHeld},         // no block
      {248, 8, Refused},         {260, 8, Refused},         // inside the header, off the grid
      {0xFFFFFFF8u, 16, Refused},
  };
  auto look = [&](CDbDiskFileStream& s, const Case& c) -> Answer {
    try {
      const BYTE* p = s.PeekBlockAtMark(c.mark, c.n);
      if (!p) return NotHeld;
      EXPECT_EQ(std::vector<BYTE>(p, p + c.n), std::vector<BYTE>(raw.begin() + c.mark, raw.begin() + c.mark + c.n));
      return Held;
    } catch (const CDbException& e) {
      EXPECT_EQ(e.m_lOsError, DB_FILE_ERR_DAMAGED);
      return Refused;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " bytes at " << c.mark);
    CDbDiskFileStream s;
    s.SetPathName("C:\\T.DB");
    s.Open(0xC0000000u);
    EXPECT_EQ(look(s, c), c.answer);  // its chunk not held yet
    EXPECT_EQ(look(s, c), c.answer);  // held, the window found
    for (DWORD elsewhere : {DWORD(512), kChunk + 512}) {
      s.PeekBlockAtMark(elsewhere, 8);  // the window on another chunk, or this one
      EXPECT_EQ(look(s, c), c.answer);
    }
    s.BeginShadow();
    EXPECT_EQ(look(s, c), c.answer);  // inside a commit, nothing written yet
    s.SetMark(1024);
    s.WriteLong(0);  // waiting in the write buffer: nothing is held
    EXPECT_EQ(look(s, c), c.answer == Held ? NotHeld : c.answer);
    s.AbortShadow();
    {
      CacheLimit limit(1024);  // too long to hold
      EXPECT_EQ(look(s, c), c.answer == Held ? NotHeld : c.answer);
    }
    EXPECT_EQ(look(s, c), c.answer);
  }
}
