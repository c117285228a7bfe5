// A clock that stands still while this thread waits for a processor: the
// wall clock less the time the kernel counts the thread as ready to run
// but not running (its run-queue wait, /proc/thread-self/schedstat). On a
// machine loaded past its cores a timing of a few milliseconds otherwise
// holds a scheduler slice or more, now on one side of a benchmark, now on
// the other; differences of this clock are the work's own processor time
// and its waits for the disk. On an idle machine it runs with the wall
// clock; where the kernel keeps no such figure it is the wall clock.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace bench {

// Milliseconds this thread has stood ready to run while others had every
// processor (0 where the kernel does not say).
inline double RunQueueWaitMs() {
  // One descriptor per thread: /proc/thread-self names the thread opening it.
  thread_local const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  char buf[128];
  const ssize_t got = fd < 0 ? -1 : pread(fd, buf, sizeof buf - 1, 0);
  if (got <= 0) return 0;
  buf[got] = 0;
  unsigned long long ran = 0, waited = 0;
  if (std::sscanf(buf, "%llu %llu", &ran, &waited) != 2) return 0;
  return double(waited) / 1e6;
}

// The clock itself, in milliseconds.
inline double WorkClockMs() {
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return wall - RunQueueWaitMs();
}

// The work clock's milliseconds for `work`.
template <class Work>
double WorkMillisecondsOf(Work&& work) {
  const double t0 = WorkClockMs();
  work();
  return WorkClockMs() - t0;
}

}  // namespace bench
