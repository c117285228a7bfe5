// Path mapping on a case-sensitive host tree with names that differ only in
// case: exact matches first, then the first match in byte order; device
// names refused; ".." never leaves the drive's folder; the drive table read
// from DRIVES.INI.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

class PathMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("Docs/Report.TXT", "upper");
    tree_.Write("Docs/report.txt", "lower");
    tree_.Write("DATA/Sub/File.dat", "data");
    tree_.Write("data/other.dat", "other");
    tree_.Write("Only/Once.txt", "once");
    ASSERT_EQ(symlink(tree_.Path("Docs/gone").c_str(), tree_.Path("Docs/Dangling").c_str()), 0);
    ASSERT_TRUE(KernelSetDrive('Q', tree_.host().c_str(), DRIVE_FIXED, "TESTVOL"));
  }

  // The host path relative to the tree, or "!<error>" on failure.
  std::string Map(const char* windows) {
    char buf[1024];
    SetLastError(0);
    DWORD n = KernelWindowsPathToHost(windows, buf, sizeof(buf));
    if (n == 0) return "!" + std::to_string(GetLastError());
    std::string host(buf, n);
    if (host.compare(0, tree_.host().size(), tree_.host()) != 0) return "outside:" + host;
    return host.substr(tree_.host().size());
  }

  TempTree tree_;
};

TEST_F(PathMapping, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    const char* windows;
    const char* host;
  } cases[] = {
      {"Q:\\Docs\\Report.TXT", "/Docs/Report.TXT"},     // exact match wins
      {"Q:\\docs\\report.txt", "/Docs/report.txt"},     // exact last component
      {"Q:\\DOCS\\REPORT.TXT", "/Docs/Report.TXT"},     // first in byte order
      {"q:/Data/sub/FILE.DAT", "/DATA/Sub/File.dat"},   // "DATA" sorts before "data"
      {"Q:\\data\\OTHER.DAT", "/data/other.dat"},       // exact folder, then any case
      {"Q:\\only\\once.TXT", "/Only/Once.txt"},
      {"Q:\\Docs\\NewFile.Txt", "/Docs/NewFile.Txt"},   // new names keep their case
      {"Q:\\docs\\NewFile.Txt", "/Docs/NewFile.Txt"},   // a new name in a folder spelt otherwise
      {"Q:\\DOCS\\report.TXT", "/Docs/Report.TXT"},     // folder and name both spelt otherwise
      {"Q:\\Docs\\Dangling\\X.txt", "/Docs/Dangling/X.txt"},  // a link to nothing as a folder
      {"Q:\\Only\\Once.txt\\X.txt", "/Only/Once.txt/X.txt"},  // a file as a folder
      {"Q:\\NoSuch\\Deeper\\X.txt", "/NoSuch/Deeper/X.txt"},
      {"Q:\\Docs\\.\\Report.TXT", "/Docs/Report.TXT"},
      {"Q:\\Docs\\Report.TXT. ", "/Docs/Report.TXT"},   // trailing dots and blanks dropped
      {"Q:\\", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Map(c.windows), c.host) << c.windows;
}

// A name missing as spelt is looked for in a listing of its folder; a
// folder of many entries takes several reads of the listing, and a match in
// any of them counts (the first in byte order wins, an exact one above all).
TEST_F(PathMapping, FindsANameAnywhereInALongFolderListing) {
  const std::string pad(120, 'p');
  for (int i = 0; i < 300; ++i) tree_.Write("Many/" + std::to_string(1000 + i) + pad + ".txt", "");
  tree_.Write("Many/ZETA.txt", "upper");
  tree_.Write("Many/Zeta.TXT", "mixed");
  tree_.Write("Many/zz" + pad + ".dat", "");
  tree_.Write("Many/Exact.dat", "");
  const std::string last = "zz" + pad;  // among 300 long names: several reads
  const std::pair<std::string, std::string> cases[] = {
      {"Q:\\Many\\zeta.txt", "/Many/ZETA.txt"},
      {"Q:\\many\\ZETA.TXT", "/Many/ZETA.txt"},
      {"Q:\\Many\\Zeta.TXT", "/Many/Zeta.TXT"},
      {"Q:\\Many\\ZZ" + pad + ".DAT", "/Many/" + last + ".dat"},
      {"Q:\\Many\\exact.DAT", "/Many/Exact.dat"},
      {"Q:\\Many\\zeta.txt.new", "/Many/zeta.txt.new"},
  };
  for (const auto& [windows, host] : cases) EXPECT_EQ(Map(windows.c_str()), host) << windows;
}

TEST_F(PathMapping, DotDotNeverLeavesTheDrivesFolder) {
  const char* cases[] = {
      "Q:\\..\\..\\etc\\passwd",
      "Q:\\Docs\\..\\..\\..\\etc\\passwd",
      "Q:/Docs/../../../../etc/passwd",
      "Q:\\Docs\\..\\..\\..\\Docs\\..\\..\\etc\\passwd",
  };
  for (const char* c : cases) EXPECT_EQ(Map(c), "/etc/passwd") << c;
  EXPECT_EQ(Map("Q:\\Docs\\..\\data\\other.dat"), "/data/other.dat");

  char full[MAX_PATH];
  EXPECT_GT(GetFullPathNameA("Q:\\Docs\\..\\..\\x.txt", sizeof(full), full, nullptr), 0u);
  EXPECT_STREQ(full, "Q:\\x.txt");
}

TEST_F(PathMapping, DeviceNamesNeverReachTheHost) {
  const char* devices[] = {"Q:\\CON", "Q:\\Docs\\nul.txt", "Q:\\com1", "Q:\\LPT3.log", "Q:\\Docs\\Aux",
                           "Q:\\prn.", "Q:\\CON\\x.txt", "nul"};
  for (const char* d : devices) {
    EXPECT_EQ(Map(d), "!" + std::to_string(ERROR_ACCESS_DENIED)) << d;
    EXPECT_EQ(GetFileAttributesA(d), INVALID_FILE_ATTRIBUTES) << d;
    EXPECT_EQ(CreateFileA(d, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE) << d;
    EXPECT_TRUE(KernelIsDeviceName(d)) << d;
  }
  // Names that only start like a device are ordinary.
  for (const char* ok : {"Q:\\CONSOLE.TXT", "Q:\\COM10", "Q:\\nul_file", "Q:\\LPT0"}) {
    EXPECT_EQ(Map(ok)[0], '/') << ok;
    EXPECT_FALSE(KernelIsDeviceName(ok)) << ok;
  }
  EXPECT_FALSE(tree_.Exists("CON"));
}

TEST_F(PathMapping, RefusesBadNamesAndUnknownDrives) {
  EXPECT_EQ(Map("Q:\\a<b.txt"), "!" + std::to_string(ERROR_INVALID_NAME));
  EXPECT_EQ(Map("Q:\\a|b"), "!" + std::to_string(ERROR_INVALID_NAME));
  EXPECT_EQ(Map("Q:\\Docs\\*.txt"), "!" + std::to_string(ERROR_INVALID_NAME));
  EXPECT_EQ(Map("\\\\server\\share\\x"), "!" + std::to_string(ERROR_BAD_NETPATH));
  ASSERT_TRUE(KernelClearDrive('R'));
  EXPECT_EQ(Map("R:\\x.txt"), "!" + std::to_string(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetDriveTypeA("R:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
  std::string longName(300, 'a');
  EXPECT_EQ(Map(("Q:\\" + longName).c_str()), "!" + std::to_string(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(PathMapping, AbsoluteHostPathsAreSeenThroughTheDriveTable) {
  char buf[MAX_PATH];
  std::string inside = tree_.Path("Docs/Report.TXT");
  ASSERT_GT(GetFullPathNameA(inside.c_str(), sizeof(buf), buf, nullptr), 0u);
  EXPECT_STREQ(buf, "Q:\\Docs\\Report.TXT");  // the drive whose folder holds it
  ASSERT_GT(GetFullPathNameA("/usr/lib", sizeof(buf), buf, nullptr), 0u);
  EXPECT_STREQ(buf, "Z:\\usr\\lib");  // otherwise Z:, the host root
  EXPECT_EQ(GetFileAttributesA(inside.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));

  ASSERT_GT(KernelHostPathToWindows(tree_.Path("data/x").c_str(), buf, sizeof(buf)), 0u);
  EXPECT_STREQ(buf, "Q:\\data\\x");
}

TEST_F(PathMapping, NewFilesAndFoldersKeepTheCaseGiven) {
  ASSERT_TRUE(CreateDirectoryA("Q:\\docs\\NewFolder", nullptr));
  EXPECT_TRUE(tree_.Exists("Docs/NewFolder"));
  HANDLE h = CreateFileA("Q:\\DOCS\\newfolder\\MiXeD.TxT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(tree_.Exists("Docs/NewFolder/MiXeD.TxT"));
  // Opening again under another case finds the same file instead of a new one.
  h = CreateFileA("Q:\\docs\\NEWFOLDER\\mixed.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_FALSE(CreateDirectoryA("Q:\\DOCS", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// FILE_FLAG_POSIX_SEMANTICS: the file's own name is taken exactly as spelt
// (a name differing only in case is another file); its folders are found
// without regard to case as always.
TEST_F(PathMapping, PosixSemanticsTakeTheNameExactlyAsSpelt) {
  struct Case {
    const char* path;
    DWORD disposition;
    bool opens;
    DWORD error;           // when it does not open
    const char* made;      // the host file it opened or made (relative)
  } cases[] = {
      {"Q:\\docs\\REPORT.txt", CREATE_NEW, true, 0, "Docs/REPORT.txt"},
      {"Q:\\DOCS\\Report.TXT", CREATE_NEW, false, ERROR_FILE_EXISTS, nullptr},
      {"Q:\\docs\\ONCE.TXT", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"Q:\\only\\Once.txt", OPEN_EXISTING, true, 0, "Only/Once.txt"},
      {"Q:\\only\\once.txt", OPEN_ALWAYS, true, 0, "Only/once.txt"},
      {"Q:\\NoSuch\\New.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"Q:\\New.txt", CREATE_ALWAYS, true, 0, "New.txt"},
      {"Q:\\data\\Fresh.txt", CREATE_ALWAYS, true, 0, "data/Fresh.txt"},
      {"Q:\\DATA\\SUB\\Fresh.txt", CREATE_ALWAYS, true, 0, "DATA/Sub/Fresh.txt"},
      {"Q:\\docs\\report.txt", CREATE_ALWAYS, true, 0, "Docs/report.txt"},
  };
  for (const Case& c : cases) {
    HANDLE h = CreateFileA(c.path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, FILE_FLAG_POSIX_SEMANTICS,
                           nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.path;
    if (h == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), c.error) << c.path;
      continue;
    }
    CloseHandle(h);
    EXPECT_TRUE(tree_.Exists(c.made)) << c.path;
  }
  EXPECT_EQ(tree_.Read("Docs/report.txt"), "");      // emptied: it was there as spelt
  EXPECT_EQ(tree_.Read("Docs/Report.TXT"), "upper");  // another file
  // Without the flag, every spelling is the one file.
  EXPECT_EQ(tree_.Read("Only/Once.txt"), "once");
  HANDLE h = CreateFileA("Q:\\only\\ONCE.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(PathMapping, RelativePathsFollowTheCurrentFolder) {
  ASSERT_TRUE(SetCurrentDirectoryA("Q:\\docs"));
  char buf[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof(buf), buf), 0u);
  EXPECT_STREQ(buf, "Q:\\docs");  // the case the program gave
  EXPECT_EQ(Map("report.txt"), "/Docs/report.txt");
  EXPECT_EQ(Map("..\\DATA\\sub"), "/DATA/Sub");
  EXPECT_EQ(Map("\\only"), "/Only");
  EXPECT_EQ(Map("Q:once"), "/Docs/once");
  EXPECT_FALSE(SetCurrentDirectoryA("Q:\\Docs\\Report.TXT"));
  EXPECT_FALSE(SetCurrentDirectoryA("Q:\\Missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(DriveTable, ReadFromDrivesIniInTheProgramFolder) {
  TempTree program, cd, net;
  cd.Write("KESTRANE/RESOURCE/x.txt", "x");
  program.Write("DRIVES.INI", "; drives of this station\r\n[Drives]\r\nD=" + cd.host() +
                                  ",cdrom,VRANK1_WIN\r\nN = " + net.host() + " , remote\r\nc=" +
                                  program.host() + "\r\nbad line\r\nXY=/nowhere\r\n");
  ASSERT_TRUE(KernelSetProgramFolder(program.host().c_str(), "KESTRANE.EXE"));

  EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_CDROM));
  EXPECT_EQ(GetDriveTypeA("n:\\"), static_cast<UINT>(DRIVE_REMOTE));
  EXPECT_EQ(GetDriveTypeA("C:\\"), static_cast<UINT>(DRIVE_FIXED));
  EXPECT_EQ(GetDriveTypeA("Z:\\"), static_cast<UINT>(DRIVE_FIXED));
  DWORD drives = GetLogicalDrives();
  EXPECT_EQ(drives, (1u << 2) | (1u << 3) | (1u << 13) | (1u << 25));

  char label[32], fs[16];
  DWORD serial = 0, maxLen = 0, flags = 0;
  ASSERT_TRUE(GetVolumeInformationA("D:\\", label, sizeof(label), &serial, &maxLen, &flags, fs, sizeof(fs)));
  EXPECT_STREQ(label, "VRANK1_WIN");
  EXPECT_EQ(GetFileAttributesA("D:\\kestrane\\resource\\X.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));

  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof(module));
  EXPECT_STREQ(module, "C:\\KESTRANE.EXE");
  EXPECT_EQ(n, strlen(module));
  char small[6];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
  EXPECT_STREQ(small, "C:\\KE");

  // A drive whose folder is missing reads as a drive with no disc.
  ASSERT_TRUE(KernelSetDrive('E', "/nonexistent-kernel-test-folder", DRIVE_CDROM, "VRANK1_WIN"));
  EXPECT_FALSE(GetVolumeInformationA("E:\\", label, sizeof(label), nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  // The root followed by "." tells a drive with a medium from one without.
  EXPECT_EQ(GetFileAttributesA("D:\\."), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("E:\\."), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
