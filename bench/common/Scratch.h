// A benchmark run's own scratch folder: made fresh under $TMPDIR (or /tmp)
// with a unique name, and removed with everything in it when the run ends,
// so two runs at once, of one benchmark or of several, never share a file.
// KESTRANE_BENCH_KEEP keeps the folder (its path is printed), as does
// Keep() for a benchmark that leaves lists there for its reader.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class ScratchFolder {
 public:
  // `name` names the benchmark: the folder is <tmp>/kestrane-<name>-XXXXXX.
  explicit ScratchFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kestrane-" + name + "-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) m_path = made;
    if (m_path.empty()) std::fprintf(stderr, "cannot make a scratch folder like %s\n", pattern.c_str());
  }
  ~ScratchFolder() {
    if (m_path.empty()) return;
    if (m_keep || std::getenv("KESTRANE_BENCH_KEEP") != nullptr) {
      std::printf("files kept in %s\n", m_path.c_str());
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !m_path.empty(); }
  void Keep() { m_keep = true; }
  const std::string& path() const { return m_path; }
  // A path inside the folder.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
  bool m_keep = false;
};

}  // namespace bench
