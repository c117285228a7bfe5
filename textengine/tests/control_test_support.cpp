// Leak checking of the text control tests: a print job leaves the printing
// back end's dynamically loaded thread storage in a state the leak checker's
// thread-storage walk crashes on at exit. Thread storage is not taken as a
// root of reachable memory here; every other root is, so memory reachable
// only from thread storage would be reported, never hidden.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() { return "use_tls=0"; }
