// The mark of a door: a definition made only for the tests (a hook, a
// recorder, a reset, a counter, a made fault, the state behind them).
//
// A door is compiled only where KESTRANE_TEST_SEAMS is set (builds with the
// tests or the benchmarks) and its definition carries one of these marks,
// which puts it in a section of its own:
//
//   #ifdef KESTRANE_TEST_SEAMS
//   KESTRANE_TEST_DOOR void KernelUseManualClock(ULONGLONG startMs) { ... }
//   KESTRANE_TEST_DOOR_DATA std::atomic<bool> g_manual{false};
//   #endif
//
// scripts/check-test-doors fails on a program that has either section (it
// was built with the seams, or a marked definition stands outside its
// guard), and its --seams form fails on a build where a definition the seams
// add, with external linkage, lacks the mark. A file's own helpers and state
// under the guard (static, or in an unnamed namespace) may carry it too.
//
// Code and variables go in separate sections (one section cannot hold both);
// a const or thread_local variable takes no mark (its section would clash).
// The sections' names start with a dot, so the address sanitizer still
// guards the variables in them.
#pragma once

#define KESTRANE_TEST_DOOR __attribute__((section(".kestrane_test_doors")))
#define KESTRANE_TEST_DOOR_DATA __attribute__((section(".kestrane_test_door_data")))
