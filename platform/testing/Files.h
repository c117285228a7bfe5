// Test support: a host file's bytes, read whole. Header only, so any test
// can use it without linking platform_testing.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kestrane_testing {

// The file's bytes as they are on disk; empty when it is missing or cannot
// be read (tests compare with what they expect, so a missing file shows as
// a difference rather than a crash).
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kestrane_testing
