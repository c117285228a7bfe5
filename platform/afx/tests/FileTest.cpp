// CFile and CStdioFile over the kernel's files: open failures, share modes
// and byte-range locks as the program sees them through CFile, reading and
// writing, names, and the text mode of CStdioFile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/afx/core/afx.h"
#include "platform/testing/Files.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// A scratch host folder mapped as drive T: for the length of a test.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char szTemplate[] = "/tmp/afxfileXXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_host = szTemplate;
    ASSERT_TRUE(KernelSetDrive('T', m_host.c_str(), DRIVE_FIXED, "SCRATCH"));
  }
  // The drive is unmapped before its folder is deleted. Files that a test body opened as locals
  // are closed by then, since their destructors run before TearDown.
  void TearDown() override {
    KernelClearDrive('T');
    std::filesystem::remove_all(m_host);
  }
  // Reads through the host's file system and not through CFile, so it shows what really reached
  // the disk. A test closes its CFile first when it checks written content.
  std::string HostBytes(const std::string& rel) const {
    return kestrane_testing::ReadFile(m_host + "/" + rel);
  }
  void WriteHost(const std::string& rel, const std::string& bytes) const {
    std::ofstream out(m_host + "/" + rel, std::ios::binary);
    out << bytes;
  }

  std::string m_host;
};

TEST_F(FileTest, OpenFailuresFillTheExceptionAndTheConstructorThrowsIt) {
  struct Case {
    const char* path;
    UINT nFlags;
    int cause;
  };
  // modeCreate creates a file but not the folder above it, so the second row fails with badPath
  // despite that flag.
  const Case cases[] = {
      {"T:\\MISSING.DAT", CFile::modeRead, CFileException::fileNotFound},
      {"T:\\NOFOLDER\\X.DAT", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFile file;
    CFileException e;
    // Open reports failure by its result and fills the exception object passed to it. The
    // constructor has no result to give and throws a heap-allocated exception instead, which the
    // handler below must Delete. Both ways have to agree on the cause.
    EXPECT_FALSE(file.Open(c.path, c.nFlags, &e));
    EXPECT_EQ(e.m_cause, c.cause);
    EXPECT_NE(e.m_lOsError, 0);
    EXPECT_STREQ(e.m_strFileName, c.path);
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    int nCause = -1;
    try {
      CFile thrown(c.path, c.nFlags);
    } catch (CFileException* pe) {
      nCause = pe->m_cause;
      pe->Delete();
    }
    EXPECT_EQ(nCause, c.cause);
  }
}

TEST_F(FileTest, ShareModesDecideWhetherASecondOpenSucceeds) {
  WriteHost("SHARED.DAT", "data");
  struct Case {
    UINT nFirst;
    UINT nSecond;
    bool bSecondOpens;
  };
  // An open succeeds when each side's access is permitted by the other side's share mode, so both
  // directions count. Two writers that both deny reading get along because neither reads.
  // shareCompat refuses the second open just as shareExclusive does.
  const Case cases[] = {
      {CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
      {CFile::modeWrite | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone, false},
      {CFile::modeWrite | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyRead, true},
      // The second asks to deny writing, but the first already writes.
      {CFile::modeWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.nFirst << " then " << c.nSecond);
    // Both files are locals of the loop body and are closed at the end of each pass, so one row's
    // share mode does not reach into the next.
    CFile first;
    ASSERT_TRUE(first.Open("T:\\SHARED.DAT", c.nFirst));
    CFile second;
    CFileException e;
    // The lower-case path must find the same file, so sharing is decided by the file and not by
    // the spelling of its name.
    EXPECT_EQ(second.Open("T:\\shared.dat", c.nSecond, &e) != FALSE, c.bSecondOpens);
    if (!c.bSecondOpens) { EXPECT_EQ(e.m_cause, CFileException::sharingViolation); }
  }
  // Closing the exclusive holder lets others in.
  CFile exclusive("T:\\SHARED.DAT", CFile::modeRead | CFile::shareExclusive);
  // An explicit Close, since the object itself lives on to the end of the test and would otherwise
  // keep the file locked out.
  exclusive.Close();
  CFile after;
  EXPECT_TRUE(after.Open("T:\\SHARED.DAT", CFile::modeRead | CFile::shareDenyNone));
}

TEST_F(FileTest, ALockedByteRefusesASecondHandleUntilTheFirstIsClosed) {
  // A lock file as the class network uses it: created empty, shared, byte 0.
  const UINT nFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone;
  CFile holder("T:\\ALLUSERS.LOK", nFlags);
  // This second open needs shareDenyNone on both handles, and modeNoTruncate keeps it from
  // emptying a file that is already there.
  CFile other("T:\\ALLUSERS.LOK", nFlags);
  EXPECT_EQ(holder.GetLength(), 0u);
  holder.LockRange(0, 1);  // beyond the end of an empty file

  int nCause = -1;
  try {
    // A refused lock is reported by an exception, as LockRange has no result to test. The calls
    // further down that are expected to succeed stand without a handler, so a refusal there fails
    // the test.
    other.LockRange(0, 1);
  } catch (CFileException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(nCause, CFileException::lockViolation);
  other.LockRange(1, 1);  // another byte is free
  other.UnlockRange(1, 1);

  // The range is released with the same offset and length it was locked with, and then the other
  // handle can have it.
  holder.UnlockRange(0, 1);
  other.LockRange(0, 1);
  other.UnlockRange(0, 1);
  holder.LockRange(0, 1);
  holder.Close();  // closing releases the lock
  other.LockRange(0, 1);
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
  CFile file("T:\\DATA.BIN", CFile::modeCreate | CFile::modeReadWrite);
  file.Write("0123456789", 10);
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_EQ(file.GetLength(), 10u);
  // Four bytes back from a length of 10 gives position 6.
  EXPECT_EQ(file.Seek(-4, CFile::end), 6);
  char sz[16] = {};
  // A short read is not an error: 16 bytes are asked for and 4 come back. The zeroed buffer
  // supplies the terminator for the string comparison.
  EXPECT_EQ(file.Read(sz, sizeof sz), 4u);
  EXPECT_STREQ(sz, "6789");
  EXPECT_EQ(file.Read(sz, sizeof sz), 0u) << "at the end Read answers 0";
  // Cuts the file down to "012"; the bytes after that are gone from the disk as well, as the
  // host's view confirms below.
  file.SetLength(3);
  EXPECT_EQ(file.SeekToEnd(), 3u);
  file.SeekToBegin();
  EXPECT_EQ(file.Read(sz, sizeof sz), 3u);

  int nCause = -1;
  try {
    file.Seek(-1, CFile::begin);
  } catch (CFileException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  EXPECT_NE(nCause, -1) << "a seek before the start fails";
  // Without a share flag the open is exclusive, so the file must be closed before DATA.BIN can be
  // opened again.
  file.Close();
  EXPECT_EQ(HostBytes("DATA.BIN"), "012");

  // modeNoTruncate keeps the content; modeCreate alone empties the file.
  CFile keep("T:\\DATA.BIN", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
  EXPECT_EQ(keep.GetLength(), 3u);
  keep.Close();
  CFile empty("T:\\DATA.BIN", CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(empty.GetLength(), 0u);

  // Open-or-create for reading, as the shared tables are read: an absent
  // file comes into being empty.
  CStdioFile table("T:\\ALLCLASS.DAT",
                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead | CFile::shareDenyNone | CFile::typeText);
  CString strLine;
  // The file was created a moment ago with length 0, so the first read already meets the end and
  // answers FALSE without throwing.
  EXPECT_FALSE(table.ReadString(strLine));
  EXPECT_EQ(HostBytes("ALLCLASS.DAT"), "");
}

TEST(MemFileTest, GrowsOnWriteAndHandsItsBufferOver) {
  // The growth step is 16 bytes, so writing 1000 bytes makes the buffer grow many times and has to
  // keep its content each time.
  CMemFile file(16);
  for (int i = 0; i < 100; ++i) file.Write("abcdefghij", 10);
  EXPECT_EQ(file.GetLength(), 1000u);
  // Seeking past the end is allowed and does not change the length; the write at 1010 does, to
  // 1011.
  file.Seek(1010, CFile::begin);
  file.Write("z", 1);  // the gap reads as zeros
  EXPECT_EQ(file.GetLength(), 1011u);
  // Taken before Detach, which leaves the file empty with length 0.
  const DWORD dwLength = file.GetLength();
  BYTE* p = file.Detach();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[999], 'j');
  EXPECT_EQ(p[1005], 0);
  EXPECT_EQ(p[dwLength - 1], 'z');
  EXPECT_EQ(file.GetLength(), 0u);
  // After Detach the buffer belongs to the caller. It comes from the C heap, so free releases it,
  // not delete.
  std::free(p);

  // A buffer attached without growth is the whole file and cannot grow.
  BYTE fixed[4] = {1, 2, 3, 4};
  // The file now works directly on the caller's array, so the write below changes fixed itself,
  // from 1, 2 to 'x', 'y'.
  file.Attach(fixed, sizeof fixed);
  EXPECT_EQ(file.GetLength(), 4u);
  file.Write("xy", 2);
  EXPECT_EQ(fixed[1], 'y');
  bool bThrown = false;
  try {
    file.Seek(3, CFile::begin);
    // Two bytes at position 3 would need a length of 5, and a buffer attached without a growth
    // step stays at 4.
    file.Write("xy", 2);
  } catch (CMemoryException* e) {
    bThrown = true;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
  // Detach hands back the caller's own array. It lives on the stack and must not be freed.
  EXPECT_EQ(file.Detach(), fixed);
}

TEST_F(FileTest, AHandleOfTheOldStyleCallsCanBeWrappedWithoutBeingClosed) {
  WriteHost("OLD.TXT", "hello");
  const HFILE h = _lopen("T:\\OLD.TXT", OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  {
    // A CFile built from an existing handle borrows it: its destructor leaves the handle open, and
    // whoever opened it still has to close it.
    CFile wrapped(h);
    EXPECT_EQ(static_cast<HFILE>(wrapped), h);
    char sz[8] = {};
    EXPECT_EQ(wrapped.Read(sz, 5), 5u);
    EXPECT_STREQ(sz, "hello");
  }
  // Seeks to offset 1 from the start and expects that position back; a closed handle would give an
  // error instead.
  EXPECT_EQ(_llseek(h, 1, 0), 1) << "the handle is still open";
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FileTest, NamesStatusRenameAndRemove) {
  WriteHost("1DEVELOP.DXT", "abc");
  CFile file("T:\\1develop.dxt", CFile::modeRead);
  // The path keeps the spelling passed to the open, although the folder holds the name in
  // capitals. The title is the file name without its extension.
  EXPECT_STREQ(file.GetFilePath(), "T:\\1develop.dxt");
  EXPECT_STREQ(file.GetFileName(), "1develop.dxt");
  EXPECT_STREQ(file.GetFileTitle(), "1develop");
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 3);
  file.Close();

  // The static form asks by path and needs no open file. A missing file makes it answer FALSE,
  // unlike Remove below, which throws.
  ASSERT_TRUE(CFile::GetStatus("T:\\1DEVELOP.DXT", status));
  EXPECT_EQ(status.m_size, 3);
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  EXPECT_GT(status.m_mtime.GetTime(), 0);
  EXPECT_FALSE(CFile::GetStatus("T:\\NOTHERE.DXT", status));

  CFile::Rename("T:\\1DEVELOP.DXT", "T:\\1PEER1.DXT");
  EXPECT_EQ(HostBytes("1PEER1.DXT"), "abc");
  CFile::Remove("T:\\1PEER1.DXT");
  int nCause = -1;
  try {
    CFile::Remove("T:\\1PEER1.DXT");
  } catch (CFileException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(nCause, CFileException::fileNotFound);
}

TEST_F(FileTest, TextModeWritesCrLfAndReadsLfOrCrLfUpToCtrlZ) {
  {
    CStdioFile out("T:\\OUT.TXT", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    // Each newline becomes CR LF on disk, while the last string, which has no newline, gets none
    // added.
    out.WriteString("Topic:\nNo Topic Chosen\n");
    out.WriteString("last");
  }  // the destructor writes what is buffered
  EXPECT_EQ(HostBytes("OUT.TXT"), "Topic:\r\nNo Topic Chosen\r\nlast");

  // The literal is split after \x1A because the "a" of "after" is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  WriteHost("IN.TXT", std::string("one\r\ntwo\nthree\rx\r\n\x1A" "after", 25));
  CStdioFile in;
  CFileException e;
  ASSERT_TRUE(in.Open("T:\\IN.TXT", CFile::modeRead | CFile::typeText, &e)) << e.m_cause << " " << e.m_lOsError;
  CString strLine;
  ASSERT_TRUE(in.ReadString(strLine));
  EXPECT_STREQ(strLine, "one");
  // "one" and its CR LF take five bytes in the file, although the program sees the pair as a
  // single line end.
  EXPECT_EQ(in.GetPosition(), 5u) << "positions count bytes in the file";
  ASSERT_TRUE(in.ReadString(strLine));
  EXPECT_STREQ(strLine, "two");
  char sz[32];
  // The buffer form keeps the newline at the end of the line, while the CString form above drops
  // it.
  ASSERT_NE(in.ReadString(sz, sizeof sz), nullptr);
  EXPECT_STREQ(sz, "three\rx\n") << "a lone CR is kept";
  EXPECT_FALSE(in.ReadString(strLine)) << "Ctrl-Z ends the text";
  EXPECT_EQ(in.ReadString(sz, sizeof sz), nullptr);

  in.Close();  // opened without a share mode: exclusive

  CStdioFile binary("T:\\IN.TXT", CFile::modeRead | CFile::typeBinary);
  // Binary mode still ends the line at LF and drops it, but the CR before it is now ordinary data.
  ASSERT_TRUE(binary.ReadString(strLine));
  EXPECT_STREQ(strLine, "one\r");
}

TEST_F(FileTest, ArchivesGoThroughRealFiles) {
  {
    CFile file("T:\\ARCHIVE.DXT", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store);
    ar << CString("label") << static_cast<WORD>(3);
    CStringArray replies;
    // Long enough to need the word form of the string length, which starts at 255.
    replies.Add(CString('r', 300));
    replies.Serialize(ar);
  }  // archive closes first, then the file
  const std::string bytes = HostBytes("ARCHIVE.DXT");
  // The label takes 1 + 5 bytes, the word 2, the array count 2, the length prefix 3 and the text
  // 300, 313 in all.
  ASSERT_EQ(bytes.size(), 6u + 2 + 2 + 3 + 300);
  // Offset 8 lies just after the label and the word: count 1, then 0xFF and 300 as 2C 01. The
  // length 5 is given because the expected bytes contain a zero, which would otherwise end the
  // literal early.
  EXPECT_EQ(bytes.substr(8, 5), std::string("\x01\x00\xFF\x2C\x01", 5));

  CFile file("T:\\ARCHIVE.DXT", CFile::modeRead | CFile::shareDenyWrite);
  CArchive ar(&file, CArchive::load);
  CString strLabel;
  WORD w = 0;
  CStringArray replies;
  ar >> strLabel >> w;
  replies.Serialize(ar);
  EXPECT_STREQ(strLabel, "label");
  EXPECT_EQ(w, 3);
  ASSERT_EQ(replies.GetSize(), 1);
  EXPECT_EQ(replies[0].GetLength(), 300);
}
}  // namespace
