// File mappings: a read-only view shows the file's bytes and the writes
// made through its handle, outlives the handles, refuses what it does not
// support, and survives a file cut under it by a program outside the kernel
// (zeros and a note instead of a bus error), while a bus error anywhere else
// still ends the program.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

// A byte that differs from its neighbours and is never zero.
BYTE MappingPatternByte(size_t i) { return BYTE(1 + (i * 7 + i / 4096) % 251); }

std::string MappingPattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(MappingPatternByte(i));
  return s;
}

class Mapping : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KernelSetDrive('M', tree_.host().c_str(), DRIVE_FIXED, nullptr)); }
  void TearDown() override { KernelClearDrive('M'); }
  HANDLE OpenFile(const char* name, DWORD access, DWORD share) {
    return CreateFileA((std::string("M:\\") + name).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  TempTree tree_;
};

TEST_F(Mapping, ViewShowsTheFileAndItsHandlesWritesAndOutlivesTheHandles) {
  const size_t n = 200000;
  tree_.Write("a.db", MappingPattern(n));
  HANDLE f = OpenFile("a.db", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  const BYTE* whole = static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  const BYTE* part = static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 65536, 1000));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole), n), MappingPattern(n));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(part), 1000), MappingPattern(n).substr(65536, 1000));
  // A write through the file's handle shows in both views at once.
  OVERLAPPED at{};
  at.Offset = 65540;
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(f, "WXYZ", 4, &done, &at));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole) + 65540, 4), "WXYZ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(part) + 4, 4), "WXYZ");
  // The views stay when both handles are closed.
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_FALSE(CloseHandle(m));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(f));
  EXPECT_EQ(whole[n - 1], MappingPatternByte(n - 1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole) + 65540, 4), "WXYZ");
  EXPECT_FALSE(KernelViewWasCut(whole));
  EXPECT_TRUE(UnmapViewOfFile(whole));
  EXPECT_TRUE(UnmapViewOfFile(part));
  EXPECT_FALSE(UnmapViewOfFile(whole));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
}

TEST_F(Mapping, RefusesWhatItDoesNotMake) {
  tree_.Write("a.db", MappingPattern(100000));
  tree_.Write("empty.db", "");
  HANDLE f = OpenFile("a.db", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE e = OpenFile("empty.db", GENERIC_READ, FILE_SHARE_READ);
  HANDLE w = CreateFileA("M:\\a.db", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  ASSERT_NE(e, INVALID_HANDLE_VALUE);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  struct MappingCase {
    const char* what;
    HANDLE file;
    DWORD protect;
    DWORD size;
    const char* name;
    DWORD error;
  } mappings[] = {
      {"writable", f, 0x04 /* PAGE_READWRITE */, 0, nullptr, ERROR_INVALID_PARAMETER},
      {"named", f, PAGE_READONLY, 0, "Shared", ERROR_INVALID_PARAMETER},
      {"empty file", e, PAGE_READONLY, 0, nullptr, ERROR_FILE_INVALID},
      {"beyond the file", f, PAGE_READONLY, 100001, nullptr, ERROR_NOT_ENOUGH_MEMORY},
      {"handle without reading", w, PAGE_READONLY, 0, nullptr, ERROR_ACCESS_DENIED},
      {"no file", reinterpret_cast<HANDLE>(uintptr_t(12345)), PAGE_READONLY, 0, nullptr, ERROR_INVALID_HANDLE},
  };
  for (const MappingCase& c : mappings) {
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(c.file, nullptr, c.protect, 0, c.size, c.name), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), DWORD(c.error)) << c.what;
  }
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  HANDLE gone = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_TRUE(CloseHandle(gone));
  struct ViewCase {
    const char* what;
    HANDLE mapping;
    DWORD access;
    DWORD offset;
    SIZE_T bytes;
    DWORD error;
  } views[] = {
      {"writable", m, 0x0002 /* FILE_MAP_WRITE */, 0, 0, ERROR_ACCESS_DENIED},
      {"off the granularity", m, FILE_MAP_READ, 4096, 0, ERROR_MAPPED_ALIGNMENT},
      {"beyond the mapping", m, FILE_MAP_READ, 65536, 40000, ERROR_ACCESS_DENIED},
      {"from its end", m, FILE_MAP_READ, 131072, 0, ERROR_ACCESS_DENIED},
      {"closed mapping", gone, FILE_MAP_READ, 0, 0, ERROR_INVALID_HANDLE},
  };
  for (const ViewCase& c : views) {
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(c.mapping, c.access, 0, c.offset, c.bytes), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), DWORD(c.error)) << c.what;
  }
  EXPECT_TRUE(CloseHandle(m));
  CloseHandle(f);
  CloseHandle(e);
  CloseHandle(w);
}

// While the mapper's handle shares no writing, no handle of the kernel (of
// this process or another) can open the file to shorten it; a program
// outside the kernel can, and the view then reads zeros where the bytes
// went, notes the cut, and never faults.
TEST_F(Mapping, FileCutUnderTheViewReadsZerosInsteadOfFaulting) {
  const size_t n = 5 * 65536 + 1000;
  tree_.Write("a.db", MappingPattern(n));
  tree_.Write("b.db", MappingPattern(n));
  HANDLE f = OpenFile("a.db", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE);
  HANDLE g = OpenFile("b.db", GENERIC_READ, FILE_SHARE_DELETE);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  ASSERT_NE(g, INVALID_HANDLE_VALUE);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  HANDLE k = CreateFileMappingA(g, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const BYTE* view = static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  const BYTE* other = static_cast<const BYTE*>(MapViewOfFile(k, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(other, nullptr);
  for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(TRUNCATE_EXISTING), DWORD(CREATE_ALWAYS)}) {
    HANDLE h = CreateFileA("M:\\a.db", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << disposition;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << disposition;
  }
  EXPECT_EQ(view[n - 1], MappingPatternByte(n - 1));
  // A program outside the kernel cuts the file to 70,000 bytes.
  ASSERT_EQ(truncate(tree_.Path("a.db").c_str(), 70000), 0);
  const size_t probes[] = {n - 1, 3 * 65536 + 5, 81920, 73000};
  for (size_t at : probes) EXPECT_EQ(view[at], 0) << at;
  EXPECT_TRUE(KernelViewWasCut(view));
  // What the file still holds reads as before; the page holding its new end
  // reads zeros past it, as the host shows it.
  EXPECT_EQ(view[69999], MappingPatternByte(69999));
  EXPECT_EQ(view[70000], 0);
  EXPECT_EQ(view[0], MappingPatternByte(0));
  // The other file's view is untouched.
  EXPECT_FALSE(KernelViewWasCut(other));
  EXPECT_EQ(other[n - 1], MappingPatternByte(n - 1));
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(UnmapViewOfFile(other));
  CloseHandle(m);
  CloseHandle(k);
  CloseHandle(f);
  CloseHandle(g);
}

// The guard takes only faults inside its views: a bus error elsewhere (a
// mapping the kernel did not make, of a file cut under it) still ends the
// program as it would without the guard.
TEST_F(Mapping, BusErrorOutsideTheViewsStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  tree_.Write("a.db", MappingPattern(200000));
  tree_.Write("b.db", MappingPattern(200000));
  // The guard is installed by a first view.
  HANDLE f = OpenFile("a.db", GENERIC_READ, FILE_SHARE_READ);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  const std::string host = tree_.Path("b.db");
  EXPECT_DEATH(
      {
        int fd = open(host.c_str(), O_RDONLY);
        auto* p = static_cast<volatile const BYTE*>(mmap(nullptr, 200000, PROT_READ, MAP_SHARED, fd, 0));
        if (truncate(host.c_str(), 0) == 0) (void)p[150000];
        _exit(0);  // only reached without the fault
      },
      "");
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(m);
  CloseHandle(f);
}

}  // namespace
