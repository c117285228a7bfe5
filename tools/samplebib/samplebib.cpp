// kestrane_samplebib PATH: writes the demo's sample bibliography (a few
// sources of several kinds) to PATH, a host path.
#include <cstdio>

#include "bibliography/records/SortIndex.h"
#include "bibliography/windows/SampleBibliography.h"
#include "objectstore/DbKit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrane_samplebib PATH\n");
    return 2;
  }
  DbKitStartup(0);
  RegisterBibliographyClasses();
  const bool ok = WriteSampleBibliography(argv[1]);
  DbKitShutdown();
  if (!ok) {
    std::fprintf(stderr, "kestrane_samplebib: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
