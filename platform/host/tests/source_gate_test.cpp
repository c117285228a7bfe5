// The gate a player's source is set behind: a "pad-added" signal another
// thread raises while it is closed waits, before any handler, until it
// opens; the closing thread's own signals and an open gate hold nothing.
#include <glib-object.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/host/media/HostMedia.h"
#include "platform/host/media/HostSourceGate.h"

namespace {

struct GateElement {
  GObject* element = nullptr;
  std::atomic<int> handled{0};
  GateElement() {
    element = G_OBJECT(g_object_new(g_type_from_name("GstBin"), nullptr));
    g_object_ref_sink(element);
    g_signal_connect(element, "pad-added", G_CALLBACK(+[](GObject*, GObject*, gpointer self) {
                       ++static_cast<GateElement*>(self)->handled;
                     }),
                     this);
  }
  ~GateElement() { g_object_unref(element); }
  void RaisePadAdded() { g_signal_emit_by_name(element, "pad-added", nullptr); }
};

struct RaisedOnAnotherThread {
  std::atomic<bool> done{false};
};

class SourceGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostMediaPrepare();  // the back end's types exist from here
    ASSERT_TRUE(HostSourceGateInstall());
  }
};

TEST_F(SourceGateTest, AnotherThreadsPadWaitsUntilTheGateOpens) {
  GateElement e;
  RaisedOnAnotherThread raised;
  HostSourceGate gate;
  gate.Close();
  std::thread other([&] {
    e.RaisePadAdded();
    raised.done = true;
    HostSourceGateWakeForTests();
  });
  // Either the signal waits at the gate, or it went through (the fault).
  const bool held = HostSourceGateAwaitWaitingForTests(
      1, [](void* r) { return static_cast<RaisedOnAnotherThread*>(r)->done.load(); }, &raised);
  EXPECT_TRUE(held);
  EXPECT_EQ(e.handled.load(), 0);  // no handler ran while it was closed
  gate.Open();
  other.join();
  EXPECT_EQ(e.handled.load(), 1);
}

TEST_F(SourceGateTest, TheClosingThreadAndAnOpenGateHoldNothing) {
  GateElement e;
  {
    HostSourceGate gate;
    gate.Close();
    e.RaisePadAdded();  // the closing thread's own
    EXPECT_EQ(e.handled.load(), 1);
  }  // opened as it goes
  std::thread other([&] { e.RaisePadAdded(); });
  other.join();
  EXPECT_EQ(e.handled.load(), 2);
}

}  // namespace
