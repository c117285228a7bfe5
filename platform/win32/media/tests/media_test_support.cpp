// Shared support of the media tests. The movie decoder's threads are still
// alive when the process ends, and the leak checker crashes while stopping
// them; leak checking is off for this test program (the address checks stay).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}
