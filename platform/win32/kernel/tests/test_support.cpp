// Scratch folders for the kernel tests.
#include "test_support.h"

#include "platform/testing/Files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kerneltest {

namespace {
// nftw stops its walk at the first nonzero result, so an entry that remove cannot delete leaves
// the rest of the tree in place.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  chmod(path, 0700);
  return remove(path);
}
}  // namespace

TempTree::TempTree() {
  const char* base = getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kernel-test-XXXXXX";
  // mkdtemp fills in the X's inside tmpl itself, so the name must be copied to root_ afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
}

// FTW_DEPTH visits a folder after its contents, since remove takes only empty folders; FTW_PHYS
// keeps the walk from following links out of the tree.
TempTree::~TempTree() { nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

void TempTree::MakeDir(const std::string& rel) const {
  std::string path = root_;
  size_t i = 0;
  while (i <= rel.size()) {
    size_t j = rel.find('/', i);
    if (j == std::string::npos) j = rel.size();
    path += "/" + rel.substr(i, j - i);
    // For "a/b" this makes root_/a, then root_/a/b; the result is ignored because a folder may
    // already exist.
    mkdir(path.c_str(), 0755);
    i = j + 1;
  }
}

void TempTree::Write(const std::string& rel, const std::string& bytes) const {
  size_t cut = rel.rfind('/');
  if (cut != std::string::npos) MakeDir(rel.substr(0, cut));
  std::ofstream out(Path(rel), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempTree::Read(const std::string& rel) const {
  return kestrane_testing::ReadFile(Path(rel));
}

bool TempTree::Exists(const std::string& rel) const {
  struct stat st;
  return lstat(Path(rel).c_str(), &st) == 0;
}

}  // namespace kerneltest
