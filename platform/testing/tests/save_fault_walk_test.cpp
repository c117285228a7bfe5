// The save-fault walk (SaveFaultWalk.h) on saves made up in memory: a save
// that keeps its file whole passes; each way a save can go wrong (a file
// half written, a failure not told, a temporary file left, an answer of
// success over the old file, a next save that does not mend the file) is
// reported by the walk, so the tests built on it fail on a broken save.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/SaveFaultWalk.h"

using kestrane_testing::SaveFaultOutcome;

namespace {

enum class WalkFakeFault { None, HalfWritten, NotTold, StrayLeft, AnswersSuccess, NextNotMended };

// A save of four file calls that writes "new" over "old", going wrong as
// `fault` says when its second call fails.
SaveFaultOutcome RunWalkFakeSave(WalkFakeFault fault, long k, bool laterToo) {
  SaveFaultOutcome out;
  out.calls = k == 0 ? 4 : k;
  // Calls 1 and 2 write the temporary file, 3 renames it, 4 flushes the
  // folder: a failure before the rename keeps the old file and is told.
  const bool keptOld = k >= 1 && k <= 3;
  out.files = {keptOld ? "old" : "new"};
  out.told = keptOld;
  out.saved = !keptOld;
  if (laterToo) {
    out.nextFiles = std::vector<std::string>{"new"};
    out.strays = keptOld;  // the clean-up failed too
  }
  if (k != 2) return out;
  switch (fault) {
    case WalkFakeFault::None: break;
    case WalkFakeFault::HalfWritten: out.files = {"ne"}; break;
    case WalkFakeFault::NotTold: out.told = false; break;
    case WalkFakeFault::StrayLeft: out.strays = true; break;
    case WalkFakeFault::AnswersSuccess: out.saved = true; break;
    case WalkFakeFault::NextNotMended:
      if (laterToo) out.nextFiles = std::vector<std::string>{"old"};
      break;
  }
  return out;
}

// The messages of the failures the walk reported.
std::vector<std::string> WalkFakeFailures(WalkFakeFault fault) {
  kestrane_testing::SaveFaultWalk walk;
  walk.name = "made-up save";
  walk.labels = {"file"};
  walk.oldFiles = {"old"};
  walk.run = [fault](long k, bool laterToo) { return RunWalkFakeSave(fault, k, laterToo); };
  walk.moreCallsThan = 2;
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    kestrane_testing::WalkSaveFaults(walk);
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

TEST(SaveFaultWalk, ReportsEachWayASaveGoesWrongAndNothingForAWholeSave) {
  EXPECT_TRUE(WalkFakeFailures(WalkFakeFault::None).empty());
  const struct {
    WalkFakeFault fault;
    const char* message;
  } cases[] = {
      {WalkFakeFault::HalfWritten, "the file is neither the old nor the new one"},
      {WalkFakeFault::NotTold, "the user was not told"},
      {WalkFakeFault::StrayLeft, "a temporary file was left"},
      {WalkFakeFault::AnswersSuccess, "the save's answer does not match what it left"},
      {WalkFakeFault::NextNotMended, "the next save did not write the new files"},
  };
  for (const auto& c : cases) {
    // Collected before the trace, which would stand in every message.
    const std::vector<std::string> failures = WalkFakeFailures(c.fault);
    SCOPED_TRACE(c.message);
    ASSERT_FALSE(failures.empty()) << "the walk let the broken save pass";
    bool found = false;
    for (const std::string& failure : failures) found = found || failure.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << failures.front();
  }
}

}  // namespace
