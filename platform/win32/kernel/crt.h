// Replacements for the C-runtime calls whose behaviour the program depends on
// and the host C library does differently. Code of the program calls these
// names explicitly (no macros rename the C library's own):
//   kestrane_rand/kestrane_srand  the classic generator, range 0..32767
//                                 (the host's rand has RAND_MAX 2^31-1);
//   kestrane_clock                elapsed wall-clock milliseconds since the
//                                 process started (the host's clock() is
//                                 processor time in microseconds); it is
//                                 never the test clock of clock.h, so busy
//                                 waits on it always end;
//   kestrane_strftime             formatting in the "C" locale whatever the
//                                 process locale.
#pragma once

#include <cstddef>
#include <ctime>

#define KESTRANE_RAND_MAX 32767
#define KESTRANE_CLOCKS_PER_SEC 1000

int kestrane_rand(void);
void kestrane_srand(unsigned int seed);
long kestrane_clock(void);
// The whole milliseconds from one reading of a monotonic clock to a later one.
long kestrane_elapsed_ms(const struct timespec* from, const struct timespec* to);
size_t kestrane_strftime(char* buffer, size_t size, const char* format, const struct tm* time);
// Thread-safe localtime/gmtime into caller storage; null on failure.
struct tm* kestrane_localtime(const time_t* t, struct tm* out);
struct tm* kestrane_gmtime(const time_t* t, struct tm* out);
