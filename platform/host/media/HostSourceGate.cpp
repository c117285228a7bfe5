// The gate for a source being set (HostSourceGate.h): a GLib emission hook
// on the back end's "pad-added" signal, which runs in the raising thread
// before the signal's handlers. Uses GLib's type system only, so it needs
// none of the back end's own headers.
#include "platform/host/media/HostSourceGate.h"
#include "platform/test_doors.h"

#include <glib-object.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex g_sourceGateMutex;
std::condition_variable g_sourceGateChanged;
int g_sourceGateClosers = 0;       // gates closed now
std::thread::id g_sourceGateOwner;  // the thread that closed them
int g_sourceGateWaiting = 0;       // signals held
#ifdef KESTRANE_TEST_SEAMS
int g_sourceGateCloses = 0;  // gates closed so far
#endif

gboolean HoldWhileASourceIsSet(GSignalInvocationHint*, guint, const GValue*, gpointer) {
  std::unique_lock<std::mutex> hold(g_sourceGateMutex);
  if (g_sourceGateClosers > 0 && std::this_thread::get_id() != g_sourceGateOwner) {
    ++g_sourceGateWaiting;
    g_sourceGateChanged.notify_all();
    g_sourceGateChanged.wait(hold, [] { return g_sourceGateClosers == 0; });
    --g_sourceGateWaiting;
    g_sourceGateChanged.notify_all();
  }
  return TRUE;  // stays hooked
}

}  // namespace

bool HostSourceGateInstall() {
  static bool installed = false;
  if (installed) return true;
  const GType element = g_type_from_name("GstElement");
  if (element == 0) return false;
  // The signal exists once the class does; the back end has made elements
  // by now, so this only takes a reference that is never given back.
  g_type_class_ref(element);
  const guint padAdded = g_signal_lookup("pad-added", element);
  if (padAdded == 0) return false;
  g_signal_add_emission_hook(padAdded, 0, HoldWhileASourceIsSet, nullptr, nullptr);
  installed = true;
  return true;
}

void HostSourceGate::Close() {
  if (m_closed) return;
  std::lock_guard<std::mutex> hold(g_sourceGateMutex);
  ++g_sourceGateClosers;
#ifdef KESTRANE_TEST_SEAMS
  ++g_sourceGateCloses;
#endif
  g_sourceGateOwner = std::this_thread::get_id();
  m_closed = true;
}

void HostSourceGate::Open() {
  if (!m_closed) return;
  {
    std::lock_guard<std::mutex> hold(g_sourceGateMutex);
    --g_sourceGateClosers;
    m_closed = false;
  }
  g_sourceGateChanged.notify_all();
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR bool HostSourceGateAwaitWaitingForTests(int count, bool (*stop)(void* context), void* context) {
  std::unique_lock<std::mutex> hold(g_sourceGateMutex);
  g_sourceGateChanged.wait(hold, [&] { return g_sourceGateWaiting >= count || stop(context); });
  return g_sourceGateWaiting >= count;
}

KESTRANE_TEST_DOOR void HostSourceGateWakeForTests() {
  { std::lock_guard<std::mutex> hold(g_sourceGateMutex); }
  g_sourceGateChanged.notify_all();
}

KESTRANE_TEST_DOOR int HostSourceGateClosesForTests() {
  std::lock_guard<std::mutex> hold(g_sourceGateMutex);
  return g_sourceGateCloses;
}
#endif
