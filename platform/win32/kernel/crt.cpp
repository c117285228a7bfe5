// C-runtime replacements: the classic 15-bit random generator, an elapsed
// wall-clock replacement for clock(), and time formatting in the "C" locale.
#include "platform/win32/kernel/crt.h"

#include <atomic>
#include <clocale>
#include <locale.h>

namespace {

// The classic linear congruential generator of the C runtimes the program
// was written with: state * 214013 + 2531011, answer bits 16-30.
std::atomic<unsigned int> g_randState{1};

timespec ProcessStart() {
  static const timespec start = [] {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
  }();
  return start;
}

// Forces the start time to be taken at load, so kestrane_clock counts from
// (about) the start of the process.
const timespec g_startAtLoad = ProcessStart();

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

int kestrane_rand(void) {
  unsigned int state = g_randState.load(std::memory_order_relaxed);
  unsigned int next;
  do {
    next = state * 214013u + 2531011u;
  } while (!g_randState.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFFu);
}

void kestrane_srand(unsigned int seed) { g_randState.store(seed, std::memory_order_relaxed); }

long kestrane_clock(void) {
  (void)g_startAtLoad;
  timespec start = ProcessStart();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return kestrane_elapsed_ms(&start, &now);
}

// Whole milliseconds of the elapsed nanoseconds: dividing the nanosecond
// difference alone rounded a negative one toward zero, so two readings
// 30 ms apart could differ by 29.
long kestrane_elapsed_ms(const struct timespec* from, const struct timespec* to) {
  long long ns = (static_cast<long long>(to->tv_sec) - from->tv_sec) * 1000000000LL + (to->tv_nsec - from->tv_nsec);
  return static_cast<long>(ns / 1000000LL);
}

size_t kestrane_strftime(char* buffer, size_t size, const char* format, const struct tm* time) {
  if (!buffer || size == 0 || !format || !time) return 0;
  locale_t loc = CLocale();
  if (loc == static_cast<locale_t>(0)) return strftime(buffer, size, format, time);
  return strftime_l(buffer, size, format, time, loc);
}

struct tm* kestrane_localtime(const time_t* t, struct tm* out) {
  if (!t || !out) return nullptr;
  return localtime_r(t, out);
}

struct tm* kestrane_gmtime(const time_t* t, struct tm* out) {
  if (!t || !out) return nullptr;
  return gmtime_r(t, out);
}
