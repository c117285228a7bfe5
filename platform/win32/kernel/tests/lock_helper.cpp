// A second process for the multi-process kernel tests. It opens a file (a
// host path, seen as drive Z:), optionally locks a range, prints one line
// saying what happened and then waits until its standard input closes or it
// is killed.
//
//   kernel_lock_helper open <path> <access> <share>
//   kernel_lock_helper lock <path> <offset> <length>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const char* path = argv[2];
  DWORD a = static_cast<DWORD>(strtoul(argv[3], nullptr, 0));
  DWORD b = static_cast<DWORD>(strtoul(argv[4], nullptr, 0));
  HANDLE h;
  if (strcmp(argv[1], "open") == 0) {
    h = CreateFileA(path, a, b, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) printf("error %u\n", GetLastError());
    else printf("opened\n");
  } else {
    h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    0, nullptr);
    if (h == INVALID_HANDLE_VALUE) printf("error %u\n", GetLastError());
    else if (LockFile(h, a, 0, b, 0)) printf("locked\n");
    else printf("refused %u\n", GetLastError());
  }
  fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
