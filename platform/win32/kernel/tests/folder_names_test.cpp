// The folder's names without their details (KernelListFolderNames): the
// same names as the full listing for every pattern, folders told from
// files, a link that leads nowhere left out as the full listing leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

namespace {

using NamedEntries = std::vector<std::pair<std::string, bool>>;  // (name, folder)

NamedEntries ListedNamesOnly(const char* pattern) {
  NamedEntries names;
  const BOOL ok = KernelListFolderNames(
      pattern,
      [](LPCSTR name, BOOL folder, void* context) {
        static_cast<NamedEntries*>(context)->emplace_back(name, folder != FALSE);
      },
      &names);
  if (!ok) names.emplace_back("(failed)", false);
  std::sort(names.begin(), names.end());
  return names;
}

NamedEntries ListedInFull(const char* pattern) {
  NamedEntries names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderNames, AreTheFullListingsNamesWithFoldersToldApart) {
  kerneltest::TempTree tree;
  ASSERT_TRUE(KernelSetDrive('N', tree.host().c_str(), DRIVE_FIXED, nullptr));
  for (const char* name : {"Alpha.THP", "beta.thp", "Gamma.dat", "note.thp.bak"}) tree.Write(name, "x");
  tree.MakeDir("Pictures.THP");
  tree.MakeDir("Sub");
  tree.Write("Sub/inner.thp", "x");
  // A link to a file and one to a folder count as what they lead to; one
  // that leads nowhere is no entry.
  ASSERT_EQ(symlink((tree.host() + "/Alpha.THP").c_str(), (tree.host() + "/linked.thp").c_str()), 0);
  ASSERT_EQ(symlink((tree.host() + "/Sub").c_str(), (tree.host() + "/folder.thp").c_str()), 0);
  ASSERT_EQ(symlink((tree.host() + "/gone").c_str(), (tree.host() + "/dangling.thp").c_str()), 0);
  const NamedEntries thp{{"Alpha.THP", false}, {"Pictures.THP", true}, {"beta.thp", false},
                         {"folder.thp", true}, {"linked.thp", false}};
  EXPECT_EQ(ListedNamesOnly("N:\\*.THP"), thp);
  for (const char* pattern : {"N:\\*.THP", "n:/*.thp", "N:\\?ETA.*", "N:\\*", "N:\\sub\\*", "N:\\*.doc"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(ListedNamesOnly(pattern), ListedInFull(pattern));
  }
  EXPECT_EQ(ListedNamesOnly("N:\\NoFolder\\*"), (NamedEntries{{"(failed)", false}}));
  KernelClearDrive('N');
}

}  // namespace
