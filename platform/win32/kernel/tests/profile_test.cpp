// Profile files: look-ups, defaults, buffer sizes and enumeration as Win32
// documents them, tolerant reading, and writes that keep the rest of the file
// and always use CR LF.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

class Profiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KernelSetDrive('P', tree_.host().c_str(), DRIVE_FIXED, nullptr)); }
  TempTree tree_;
};

const char kSample[] =
    "; settings\r\n"
    "stray=before any section\r\n"
    "[Path]\r\n"
    "CD=D:\\\r\n"
    "  NET  =  Z:\\srv\\class  \r\n"
    "Empty=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "NoEquals\r\n"
    "[Numbers]\n"      // LF alone
    "Num=42\n"
    "Neg=-3\r"         // CR alone
    "Lead=  12abc\n"
    "Text=abc\n"
    "Blank=\n"
    "[Other]\r\n"
    "Key=first\r\n"
    "key=second\r\n"
    "[PATH]\r\n"
    "CD=shadowed\r\n"
    "\x1A[After]\r\n"
    "Hidden=1\r\n";

TEST_F(Profiles, StringLookups) {
  tree_.Write("vrank.ini", std::string(kSample, sizeof(kSample) - 1));
  struct Case {
    const char* app;
    const char* key;
    const char* def;
    DWORD size;
    const char* expect;
    DWORD result;
  } cases[] = {
      {"PATH", "cd", "def", 64, "D:\\", 3},                   // case-insensitive; first section wins
      {"path", "NET", "def", 64, "Z:\\srv\\class", 12},       // blanks around key and value go
      {"Path", "Empty", "def", 64, "", 0},                    // present but empty: not the default
      {"Path", "Quoted", "", 64, "  spaced  ", 10},           // one pair of quotes goes
      {"Path", "Single", "", 64, "x", 1},
      {"Path", "NoEquals", "def", 64, "def", 3},              // not a key
      {"Path", "Missing", "def  ", 64, "def", 3},             // default loses trailing blanks
      {"Path", "Missing", nullptr, 64, "", 0},
      {"Nowhere", "CD", "dflt", 64, "dflt", 4},
      {"Path", "stray", "d", 64, "d", 1},                     // lines before any section
      {"Other", "KEY", "", 64, "first", 5},                   // first of two keys
      {"After", "Hidden", "no", 64, "no", 2},                 // Ctrl-Z ends the text
      {"Path", "NET", "", 5, "Z:\\s", 4},                     // cut to nSize - 1
      {"Path", "CD", "", 1, "", 0},
      {"Path", "Missing", "longdefault", 4, "lon", 3},
  };
  for (const Case& c : cases) {
    char buf[64];
    memset(buf, '#', sizeof(buf));
    DWORD r = GetPrivateProfileStringA(c.app, c.key, c.def, buf, c.size, "P:\\VRANK.INI");
    EXPECT_EQ(r, c.result) << c.app << "/" << c.key;
    EXPECT_STREQ(buf, c.expect) << c.app << "/" << c.key;
  }
}

TEST_F(Profiles, IntegerLookups) {
  tree_.Write("vrank.ini", std::string(kSample, sizeof(kSample) - 1));
  struct Case {
    const char* key;
    INT def;
    UINT expect;
  } cases[] = {
      {"Num", 7, 42},
      {"Neg", 7, static_cast<UINT>(-3)},
      {"Lead", 7, 12},
      {"Text", 7, 0},   // present but not a number
      {"Blank", 7, 0},  // present but empty
      {"Missing", 7, 7},
      {"Missing", -1, static_cast<UINT>(-1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA("numbers", c.key, c.def, "P:\\vrank.ini"), c.expect) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("Numbers", "Num", 9, "P:\\missing.ini"), 9u);
}

TEST_F(Profiles, EnumerationWithNullSectionOrKey) {
  tree_.Write("e.ini", "[One]\r\nA=1\r\nBb=2\r\n[Two]\r\n[Three]\r\nC=3\r\n");
  char buf[64];
  DWORD r = GetPrivateProfileStringA(nullptr, nullptr, "x", buf, sizeof(buf), "P:\\e.ini");
  EXPECT_EQ(r, 14u);
  EXPECT_EQ(std::string(buf, r + 1), std::string("One\0Two\0Three\0", 14 + 1));
  r = GetPrivateProfileStringA("one", nullptr, "x", buf, sizeof(buf), "P:\\e.ini");
  EXPECT_EQ(std::string(buf, r + 1), std::string("A\0Bb\0\0", 6));
  // Too small: the last string is cut and two zeros end the buffer.
  memset(buf, '#', sizeof(buf));
  r = GetPrivateProfileStringA(nullptr, nullptr, "x", buf, 7, "P:\\e.ini");
  EXPECT_EQ(r, 5u);
  EXPECT_EQ(std::string(buf, 7), std::string("One\0T\0\0", 7));
  // A section with no keys, and a missing section: an empty list.
  r = GetPrivateProfileStringA("Two", nullptr, "x", buf, sizeof(buf), "P:\\e.ini");
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(buf[0], 0);
  char sect[64];
  r = GetPrivateProfileSectionA("One", sect, sizeof(sect), "P:\\e.ini");
  EXPECT_EQ(std::string(sect, r + 1), std::string("A=1\0Bb=2\0\0", 10));
}

TEST_F(Profiles, MissingFileGivesTheDefaultAndErrorTwo) {
  char buf[16];
  SetLastError(0);
  EXPECT_EQ(GetPrivateProfileStringA("A", "B", "dflt", buf, sizeof(buf), "P:\\none.ini"), 4u);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrivateProfileStringA("A", "B", "dflt", buf, sizeof(buf), "P:\\CON"), 4u);
}

TEST_F(Profiles, WritesKeepTheRestOfTheFileInCrLf) {
  tree_.Write("w.ini", "; keep me\n[Path]\nCD=old\n\n[Other]\nX=1\n");
  const char* file = "P:\\w.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("path", "cd", "new", file));
  ASSERT_TRUE(WritePrivateProfileStringA("PATH", "NET", "Z:\\net", file));
  ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "Key", "v", file));
  EXPECT_EQ(tree_.Read("w.ini"),
            "; keep me\r\n[Path]\r\nCD=new\r\nNET=Z:\\net\r\n\r\n[Other]\r\nX=1\r\n\r\n[Fresh]\r\nKey=v\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Path", "CD", nullptr, file));      // delete a key
  ASSERT_TRUE(WritePrivateProfileStringA("other", nullptr, nullptr, file));  // delete a section
  ASSERT_TRUE(WritePrivateProfileStringA("Gone", "Key", nullptr, file));     // nothing to delete
  EXPECT_EQ(tree_.Read("w.ini"), "; keep me\r\n[Path]\r\nNET=Z:\\net\r\n\r\n[Fresh]\r\nKey=v\r\n");
  // A value cannot add lines of its own.
  ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "Key", "a\r\n[Evil]\r\nk=v", file));
  char buf[32];
  GetPrivateProfileStringA("Fresh", "Key", "", buf, sizeof(buf), file);
  EXPECT_STREQ(buf, "a");
  EXPECT_EQ(GetPrivateProfileStringA("Evil", "k", "none", buf, sizeof(buf), file), 4u);
  EXPECT_FALSE(WritePrivateProfileStringA("Fresh", "a=b", "v", file));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file));

  // A new file is created.
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", "Value", "P:\\new.ini"));
  EXPECT_EQ(tree_.Read("new.ini"), "[Sec]\r\nKey=Value\r\n");
  EXPECT_FALSE(WritePrivateProfileStringA("Sec", "Key", "Value", "P:\\NoFolder\\new.ini"));
}

TEST_F(Profiles, UserProfileFile) {
  std::string win = tree_.Path("win.ini");
  KernelSetUserProfilePath(win.c_str());
  char buf[16];
  EXPECT_EQ(GetProfileIntA("Windows", "DoubleClickSpeed", 452), 452u);
  ASSERT_TRUE(WriteProfileStringA("Windows", "DoubleClickSpeed", "300"));
  EXPECT_EQ(GetProfileIntA("windows", "doubleclickspeed", 452), 300u);
  EXPECT_EQ(GetProfileStringA("Windows", "DoubleClickSpeed", "", buf, sizeof(buf)), 3u);
  EXPECT_EQ(tree_.Read("win.ini"), "[Windows]\r\nDoubleClickSpeed=300\r\n");
  KernelSetUserProfilePath(nullptr);
}

}  // namespace
