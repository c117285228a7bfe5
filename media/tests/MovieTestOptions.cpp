// The movie tests' program: the movie decoder's threads are still alive when
// the process ends, and the leak checker crashes while stopping them, so leak
// checking is off for this program only (the address checks stay).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}
