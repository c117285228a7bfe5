// A gate the application's thread closes while it hands a player its source.
//
// Setting a source, the back end starts the new pipeline's own threads and,
// before it returns, seeks the pipeline to its start. Should one of those
// threads meanwhile have found the file's streams and connected the
// player's outputs (its "pad-added" handlers), the seek and that thread each
// wait for a lock the other holds, and the program stands still for good.
// The threads start within microseconds of the seek, so this needs the
// application's thread held up right there: seen under load.
//
// While the gate is closed, every "pad-added" signal of the back end's
// elements raised on another thread waits (before any handler runs) until
// it opens again. The seek then meets a pipeline with no outputs yet and
// returns at once; the waiting threads go on as soon as the source is set.
// The gate is closed only once the player has dropped its old pipeline
// (its status has become "loading"), so no thread of a pipeline the setting
// itself stops is ever held.
#pragma once

// Hooks the gate into the back end's signal; false while the back end's
// types do not exist yet (before its first player), when the gate does
// nothing. Done once; later calls answer the first success.
bool HostSourceGateInstall();

class HostSourceGate {
 public:
  HostSourceGate() = default;
  HostSourceGate(const HostSourceGate&) = delete;
  HostSourceGate& operator=(const HostSourceGate&) = delete;
  ~HostSourceGate() { Open(); }
  // Holds the signals other threads raise from now on. The calling thread's
  // own signals pass.
  void Close();
  // Lets the held ones go on. Closing and opening again are harmless.
  void Open();

 private:
  bool m_closed = false;
};

// Test support (test and benchmark builds only): waits until `count`
// signals wait at the gate, or until `stop` says to give up (asked again
// each time that count changes or HostSourceGateWakeForTests is called);
// answers whether they wait.
bool HostSourceGateAwaitWaitingForTests(int count, bool (*stop)(void* context), void* context);
void HostSourceGateWakeForTests();
// Test support: the gates closed since the process began.
int HostSourceGateClosesForTests();
