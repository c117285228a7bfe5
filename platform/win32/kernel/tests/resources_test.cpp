// Tests of the resource calls over a small hand-built table: finding by
// number, by name without regard to case and by "#n", the documented
// failures, stale handles after a table is removed, and LoadString's
// truncation, Windows-1252 conversion and empty slots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/kernel/resources.h"
#include "platform/win32/kernel/system.h"

namespace {

// A string block in the resource layout: 16 slots of count + UTF-16 units.
std::vector<BYTE> StringBlock(const std::vector<std::u16string>& slots) {
  std::vector<BYTE> b;
  for (int k = 0; k < 16; ++k) {
    std::u16string s = k < static_cast<int>(slots.size()) ? slots[k] : u"";
    b.push_back(static_cast<BYTE>(s.size()));
    b.push_back(static_cast<BYTE>(s.size() >> 8));
    for (char16_t c : s) {
      b.push_back(static_cast<BYTE>(c));
      b.push_back(static_cast<BYTE>(c >> 8));
    }
  }
  return b;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Strings 16 ("Hello"), 17 (empty), 18 ("caf\u00e9 \u2014 \u4e00") in block 2.
    strings_ = StringBlock({u"Hello", u"", u"caf\u00e9 \u2014 \u4e00"});
    truncated_ = {5, 0, 'A', 0};  // slot 0 claims 5 units but holds 1
    entries_ = {
        {5, nullptr, 100, nullptr, 0x0409, dialog_, sizeof dialog_},
        {0, "CUSTOM", 0, "MAINMENU", 0x0409, menu_, sizeof menu_},
        {4, nullptr, 7, nullptr, 0x0407, menu_, 2},
        {6, nullptr, 2, nullptr, 0x0409, strings_.data(), static_cast<DWORD>(strings_.size())},
        {6, nullptr, 3, nullptr, 0x0409, truncated_.data(), static_cast<DWORD>(truncated_.size())},
    };
    table_ = {entries_.data(), static_cast<UINT>(entries_.size())};
    ASSERT_TRUE(KernelRegisterResourceTable(&table_));
  }
  void TearDown() override { KernelUnregisterResourceTable(&table_); }

  alignas(4) BYTE dialog_[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  alignas(4) BYTE menu_[4] = {9, 9, 9, 9};
  std::vector<BYTE> strings_, truncated_;
  std::vector<KernelResourceEntry> entries_;
  KernelResourceTable table_{};
};

TEST_F(ResourcesTest, FindsByNumberNameAndHashNumberAndReadsTheBytes) {
  HMODULE self = GetModuleHandleA(nullptr);
  struct Case {
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
    const BYTE* data;
    DWORD size;
  } cases[] = {
      {nullptr, MAKEINTRESOURCE(100), RT_DIALOG, dialog_, 8},
      {self, "#100", "#5", dialog_, 8},
      {self, "mainMenu", "custom", menu_, 4},
      {nullptr, "MAINMENU", "CUSTOM", menu_, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? "number" : c.name);
    HRSRC r = FindResourceA(c.module, c.name, c.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(c.module, r), c.size);
    HGLOBAL g = LoadResource(c.module, r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(LockResource(g), c.data);
    EXPECT_FALSE(FreeResource(g));
  }
}

TEST_F(ResourcesTest, MissingResourcesFailWithTheDocumentedErrors) {
  struct Case {
    LPCSTR name;
    LPCSTR type;
    DWORD error;
  } cases[] = {
      {MAKEINTRESOURCE(101), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCE(100), RT_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"MAINMEN", "CUSTOM", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"#100x", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"#70000", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Another module, and a language that is not there.
  EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(0x1234), MAKEINTRESOURCE(100), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(7), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
  EXPECT_NE(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(7), 0x0407), nullptr);
  EXPECT_NE(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(7), 0), nullptr);
}

TEST_F(ResourcesTest, ForeignAndStaleHandlesAreRefused) {
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCE(100), RT_DIALOG);
  ASSERT_NE(r, nullptr);
  HGLOBAL g = LoadResource(nullptr, r);
  // An HRSRC is not a data handle and the other way round.
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(r)), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(g)), 0u);
  EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(static_cast<uintptr_t>(12345))), nullptr);
  KernelUnregisterResourceTable(&table_);
  EXPECT_EQ(LockResource(g), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 0u);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(100), RT_DIALOG), nullptr);
  ASSERT_TRUE(KernelRegisterResourceTable(&table_));
}

TEST(ResourcesRegistration, MalformedTablesAreRefused) {
  KernelResourceEntry noData = {5, nullptr, 1, nullptr, 0, nullptr, 4};
  KernelResourceTable cases[] = {{nullptr, 1}, {&noData, 1}};
  for (const KernelResourceTable& t : cases) EXPECT_FALSE(KernelRegisterResourceTable(&t));
  EXPECT_FALSE(KernelRegisterResourceTable(nullptr));
  EXPECT_FALSE(KernelUnregisterResourceTable(&cases[0]));
}

TEST_F(ResourcesTest, LoadStringCopiesTruncatesAndConverts) {
  char buf[64];
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(LoadStringA(nullptr, 16, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  // Truncated to nBufferMax - 1 characters and a zero.
  EXPECT_EQ(LoadStringA(nullptr, 16, buf, 3), 2);
  EXPECT_STREQ(buf, "He");
  EXPECT_EQ(LoadStringA(nullptr, 16, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  // Windows-1252 bytes; a character outside it becomes '?'.
  EXPECT_EQ(LoadStringA(nullptr, 18, buf, sizeof buf), 8);
  EXPECT_STREQ(buf, "caf\xe9 \x97 ?");
  // Empty slot, missing block, an id past 16 bits, and a damaged block.
  struct Missing {
    UINT id;
  } missing[] = {{17}, {19}, {200}, {0x10010}, {32}};
  for (const Missing& m : missing) {
    strcpy(buf, "old");
    EXPECT_EQ(LoadStringA(nullptr, m.id, buf, sizeof buf), 0) << m.id;
    EXPECT_STREQ(buf, "") << m.id;
  }
  EXPECT_EQ(LoadStringA(nullptr, 16, nullptr, 10), 0);
  EXPECT_EQ(LoadStringA(nullptr, 16, buf, 0), 0);
}

}  // namespace
