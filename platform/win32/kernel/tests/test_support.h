// Small fixtures shared by the kernel tests: a scratch folder on the host
// that is removed afterwards, and helpers to read and write its files.
#pragma once

#include <string>

namespace kerneltest {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& host() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  // Creates the file (and its folders) with the given bytes.
  void Write(const std::string& rel, const std::string& bytes) const;
  void MakeDir(const std::string& rel) const;
  std::string Read(const std::string& rel) const;
  bool Exists(const std::string& rel) const;

 private:
  std::string root_;
};

}  // namespace kerneltest
