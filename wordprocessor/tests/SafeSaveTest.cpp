// Saving through a temporary file: whatever goes wrong (the writer fails
// half-way, the temporary name is taken, the target is read-only, its
// folder is gone), the old file stays byte for byte, no temporary file is
// left behind, and the caller learns which kind of failure it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/afx/AfxRes.h"
#include "platform/testing/Files.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/faults.h"
#include "wordprocessor/SafeSave.h"

namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wp-safesave-" + std::to_string(getpid()));
    fs::create_directories(dir);
    host = (dir / "REPLY.DXT").string();
    target = Windows(host);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(host, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static CString Windows(const std::string& hostPath) {
    char buffer[1024] = "";
    EXPECT_NE(KernelHostPathToWindows(hostPath.c_str(), buffer, sizeof buffer), 0u);
    return buffer;
  }
  static std::string Read(const std::string& hostPath) { return kestrane_testing::ReadFile(hostPath); }
  void WriteOld() { std::ofstream(host, std::ios::binary) << "old answers"; }
  // Files in the folder besides the target.
  int Strays() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename() != "REPLY.DXT") ++n;
    return n;
  }

  fs::path dir;
  std::string host;
  CString target;
};

TEST_F(SafeSaveTest, AWholeWriteReplacesTheFileAndLeavesNoTemporaryFile) {
  WriteOld();
  UINT prompt = 0;
  const BOOL saved = WriteReplacingFile(
      target, [](CArchive& ar) { ar.Write("new answers", 11); }, [&](CException*, UINT nPrompt) { prompt = nPrompt; });
  EXPECT_TRUE(saved);
  EXPECT_EQ(prompt, 0u);
  EXPECT_EQ(Read(host), "new answers");
  EXPECT_EQ(Strays(), 0);
}

// Each way a save can fail, with the prompt the caller is given.
TEST_F(SafeSaveTest, EveryFailureKeepsTheOldFileAndSaysWhichKind) {
  enum Setup { kWriterThrows, kDiskFullMidWrite, kTemporaryNameTaken, kReadOnlyTarget, kFolderGone };
  struct Case {
    const char* name;
    Setup setup;
    UINT prompt;
  };
  const Case cases[] = {
      {"the writer fails half-way", kWriterThrows, AFX_IDP_FAILED_TO_SAVE_DOC},
      {"the file refuses a write", kDiskFullMidWrite, AFX_IDP_FAILED_TO_SAVE_DOC},
      {"the temporary name is a folder", kTemporaryNameTaken, AFX_IDP_INVALID_FILENAME},
      {"the target is read-only", kReadOnlyTarget, AFX_IDP_INVALID_FILENAME},
      {"the folder is gone", kFolderGone, AFX_IDP_INVALID_FILENAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteOld();
    CString save = target;
    if (c.setup == kTemporaryNameTaken) fs::create_directory(dir / fs::path(std::string(SafeSaveTempPath(host.c_str()))).filename());
    if (c.setup == kReadOnlyTarget) fs::permissions(host, fs::perms::owner_read);
    if (c.setup == kFolderGone) save = Windows((dir / "GONE" / "REPLY.DXT").string());
    UINT prompt = 0;
    CString named;
    const BOOL saved = WriteReplacingFile(
        save,
        [&](CArchive& ar) {
          ar.Write("half of the new", 15);
          if (c.setup == kWriterThrows) AfxThrowArchiveException(CArchiveException::generic);
          if (c.setup == kDiskFullMidWrite) AfxThrowFileException(CFileException::diskFull, -1, SafeSaveTempPath(save));
        },
        [&](CException* e, UINT nPrompt) {
          prompt = nPrompt;
          if (auto* fe = dynamic_cast<CFileException*>(e)) named = fe->m_strFileName;
        });
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_EQ(Read(host), "old answers");
    if (c.setup != kWriterThrows) { EXPECT_STREQ(named, save) << "the error names the user's file"; }
    if (c.setup == kTemporaryNameTaken) fs::remove(dir / fs::path(std::string(SafeSaveTempPath(host.c_str()))).filename());
    if (c.setup == kReadOnlyTarget) fs::permissions(host, fs::perms::owner_all);
    EXPECT_EQ(Strays(), 0) << "no temporary file left behind";
  }
}

// When the temporary file cannot be made, the error carries the cause so
// the message can say it: a folder that takes no new file, a full disk, or
// another program in the way. The kernel makes the errors, whoever runs.
TEST_F(SafeSaveTest, ATemporaryFileThatCannotBeMadeTellsWhy) {
  struct Case {
    DWORD error;
    int cause;
    LONG osError;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, CFileException::accessDenied, ERROR_WRITE_PROTECT},
      {ERROR_DISK_FULL, CFileException::diskFull, ERROR_DISK_FULL},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation, ERROR_SHARING_VIOLATION},
  };
  WriteOld();
  const CString folder = Windows(dir.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    KernelFailFileCreationForTests(folder, c.error);
    int cause = -1;
    LONG osError = 0;
    CString named;
    try {
      WriteFileSafely(target, [](CFile& file) { file.Write("new", 3); });
    } catch (CFileException* e) {
      cause = e->m_cause;
      osError = e->m_lOsError;
      named = e->m_strFileName;
      e->Delete();
    }
    KernelFailFileCreationForTests(nullptr, 0);
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(osError, c.osError);
    EXPECT_STREQ(named, target);
    EXPECT_EQ(Read(host), "old answers");
    EXPECT_EQ(Strays(), 0);
  }
}

TEST_F(SafeSaveTest, TheRawRoutineThrowsAndTheOldFileStays) {
  WriteOld();
  bool thrown = false;
  try {
    WriteFileSafely(target, [](CFile& file) {
      file.Write("partial", 7);
      AfxThrowFileException(CFileException::diskFull, -1, nullptr);
    });
  } catch (CFileException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(Read(host), "old answers");
  EXPECT_EQ(Strays(), 0);
}

// A temporary file left by a station killed during a save goes at the next
// save of the file when its process is gone and it has been left alone for
// half a day; one of a live process, one written lately (another machine's
// save may carry a process number that is gone here), one dated ahead, and
// names that only look alike, stay.
TEST_F(SafeSaveTest, TemporaryFilesOfGoneProcessesGoAtTheNextSave) {
  WriteOld();
  pid_t children[3];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
  }
  const pid_t child = children[0];
  const std::string gone = "REPLY.DXT.~" + std::to_string(child);
  const std::string recent = "REPLY.DXT.~" + std::to_string(children[1]);
  const std::string ahead = "REPLY.DXT.~" + std::to_string(children[2]);
  const std::string kept[] = {"REPLY.DXT.~" + std::to_string(getppid()), "REPLY.DXT.~12ab", "REPLY.DXT.~",
                              "OTHER.DXT.~" + std::to_string(child), recent, ahead};
  using namespace std::chrono_literals;
  const auto now = fs::file_time_type::clock::now();
  std::ofstream(dir / gone) << "left";
  for (const std::string& name : kept) std::ofstream(dir / name) << "left";
  for (const std::string& name : kept) fs::last_write_time(dir / name, now - 13h);
  fs::last_write_time(dir / gone, now - 13h);
  fs::last_write_time(dir / recent, now - 11h);
  fs::last_write_time(dir / ahead, now + 2h);
  EXPECT_TRUE(WriteReplacingFile(target, [](CArchive& ar) { ar.Write("new", 3); }, [](CException*, UINT) {}));
  EXPECT_FALSE(fs::exists(dir / gone));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_EQ(Read(host), "new");
}

}  // namespace
