// Leak checking of the text control tests: a print job leaves the printing
// back end's dynamically loaded thread storage in a state the leak checker's
// thread-storage walk crashes on at exit. Thread storage is not taken as a
// root of reachable memory here; every other root is, so memory reachable
// only from thread storage would be reported, never hidden. System
// libraries keep such memory for their own threads: their blocks are left
// out as the project's suppression list leaves them out (also when the test
// program runs without it, as when its tests are listed).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6\nleak:libgst\nleak:libglib\n";
}
