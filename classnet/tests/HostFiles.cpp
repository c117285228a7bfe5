// Host files for tests: see HostFiles.h.
#include "classnet/tests/HostFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/Files.h"

std::string ReadHostFile(const std::string& path) { return kestrane_testing::ReadFile(path); }

void WriteHostFile(const std::string& path, const std::string& data) {
  // Truncation matters when a test rewrites a file with fewer bytes: no tail of the old contents
  // stays behind.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool HostExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

int HostMode(const std::string& path) {
  struct stat st;
  // The mask drops the file type bits, so a regular file's 0100660 comes back as 0660.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

int CountSubfolders(const std::string& path) {
  int n = 0;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(path, ec))
    if (entry.is_directory())
      ++n;
  return ec ? -1 : n;
}
