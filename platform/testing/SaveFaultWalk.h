// The walk of a save through every failing file call, shared by the tests
// of each save that must keep its files whole: the save is run once without
// a fault to count its file calls and learn the new bytes, then once for
// every k with the k-th call failing, then once for every k with every call
// from the k-th on failing (a disk gone part-way) followed by the same save
// without a fault. Each time every file is its old or its new self, a save
// that kept an old file is told, and no temporary file is left behind; the
// runs are printed one line each and summed up, for the record of a build.
// Header only, so a test program that has no windows uses it too.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/kernel/faults.h"

namespace kestrane_testing {

// What one run of a save left behind.
struct SaveFaultOutcome {
  long calls = 0;                  // file calls made, the failing one included
  std::vector<std::string> files;  // each file's bytes after the save
  bool told = false;               // the user (or whoever watches) was told
  bool strays = false;             // a temporary file was left beside them
  std::optional<bool> saved;       // what the save answered, for one that answers
  // With laterToo: the same save made again without a fault. nextFiles
  // unset: the next save's files are not compared (a save that changes
  // what it finds writes something else the second time).
  std::optional<std::vector<std::string>> nextFiles;
  bool nextTold = false;
  bool nextStrays = false;
  bool nextFailed = false;
};

// How a file stands after a run.
enum class SaveFaultFile { Old, New, Mixed };

// One save to walk.
struct SaveFaultWalk {
  std::string name;                 // begins every printed line
  std::vector<std::string> labels;  // one per file: "reply", "export"
  std::vector<std::string> oldFiles;
  // The save with the k-th file call failing (0: none), every later call
  // too with laterToo, in which case the outcome tells the next save too.
  std::function<SaveFaultOutcome(long k, bool laterToo)> run;
  long moreCallsThan = 3;  // a save with fewer calls is not the save meant
  // The summary of one file: "<n> kept the old <noun>, <n> wrote the new".
  std::string noun = "file";
  bool countTold = false;  // adds ", <n> told" to that summary
  // What a save leaves behind on failing: ", <strayLine> left" on a run's
  // line, "left <straySummary> <n> times" in the summary.
  std::string strayLine = "temporary file";
  std::string straySummary = "a temporary file";
  // The test's own checks of the run without a fault (what the new bytes say).
  std::function<void(const SaveFaultOutcome& clean)> checkClean;
  // Which runs of a disk gone part-way the next save must mend, writing the
  // new files untold; unset: every run.
  std::function<bool(const std::vector<SaveFaultFile>& files)> nextMustWriteNew;
};

// Counts and fails file calls around `save` (0: none; laterToo: every call
// from the k-th on), then reads what it left through the probe.
struct SaveFaultProbe {
  std::function<std::vector<std::string>()> readFiles;
  std::function<bool()> strays;
  std::function<std::size_t()> boxesShown;
};

inline SaveFaultOutcome RunSaveWithFileFault(long k, bool laterToo, const SaveFaultProbe& probe,
                                             const std::function<void()>& save) {
  SaveFaultOutcome out;
  const std::size_t before = probe.boxesShown();
  KernelFailFileCallForTests(k, 0, laterToo ? TRUE : FALSE);
  save();
  out.calls = KernelFileCallsForTests();
  KernelFailFileCallForTests(0, 0);
  out.told = probe.boxesShown() > before;
  out.files = probe.readFiles();
  out.strays = probe.strays();
  // Where no next save is made, the files stand as the failed one left them.
  if (laterToo) out.nextFiles = out.files;
  return out;
}

// The next save, without a fault, after a run with laterToo.
inline void RunNextSaveAfterFault(SaveFaultOutcome& out, const SaveFaultProbe& probe,
                                  const std::function<void()>& save) {
  const std::size_t before = probe.boxesShown();
  save();
  out.nextTold = probe.boxesShown() > before;
  out.nextFiles = probe.readFiles();
  out.nextStrays = probe.strays();
}

// Calls each(k) for k = 1..n under a trace that names the failing call.
inline void ForEachFailingFileCall(long n, bool laterToo, const std::function<void(long k)>& each) {
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n << (laterToo ? " and every later one" : ""));
    each(k);
  }
}

namespace save_fault_walk_detail {

inline std::vector<SaveFaultFile> SaveFaultStates(const SaveFaultWalk& walk, const SaveFaultOutcome& clean,
                                                  const SaveFaultOutcome& o) {
  std::vector<SaveFaultFile> states;
  for (std::size_t i = 0; i < walk.oldFiles.size(); ++i) {
    const std::string& now = i < o.files.size() ? o.files[i] : std::string();
    states.push_back(now == walk.oldFiles[i] ? SaveFaultFile::Old
                     : now == clean.files[i] ? SaveFaultFile::New
                                             : SaveFaultFile::Mixed);
  }
  return states;
}

inline const char* SaveFaultStateWord(SaveFaultFile state) {
  return state == SaveFaultFile::Old ? "old" : state == SaveFaultFile::New ? "new" : "MIXED";
}

// "old" for one file; "reply old, export new" for several.
inline std::string SaveFaultStatesText(const SaveFaultWalk& walk, const std::vector<SaveFaultFile>& states) {
  if (states.size() == 1) return SaveFaultStateWord(states[0]);
  std::string text;
  for (std::size_t i = 0; i < states.size(); ++i)
    text += (i ? ", " : "") + walk.labels[i] + " " + SaveFaultStateWord(states[i]);
  return text;
}

// The checks every run makes: each file old or new, a failure told.
inline void CheckSaveFaultRun(const SaveFaultWalk& walk, const SaveFaultOutcome& o,
                              const std::vector<SaveFaultFile>& states) {
  bool anyOld = false, allNew = true;
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_NE(states[i], SaveFaultFile::Mixed) << "the " << walk.labels[i] << " is neither the old nor the new one";
    anyOld = anyOld || states[i] == SaveFaultFile::Old;
    allNew = allNew && states[i] == SaveFaultFile::New;
  }
  if (anyOld) {
    EXPECT_TRUE(o.told) << "a save failed and the user was not told";
  }
  if (o.saved) {
    // A save that answers success wrote the new files; one that failed
    // kept the old and said so.
    EXPECT_EQ(*o.saved, allNew) << "the save's answer does not match what it left";
    if (!*o.saved) {
      EXPECT_TRUE(o.told) << "the save failed and nobody was told";
    }
  }
}

}  // namespace save_fault_walk_detail

// The whole walk, checked with the test's expectations and printed.
inline void WalkSaveFaults(const SaveFaultWalk& walk) {
  using namespace save_fault_walk_detail;
  SCOPED_TRACE(walk.name);
  const char* name = walk.name.c_str();
  const SaveFaultOutcome clean = walk.run(0, false);
  ASSERT_EQ(clean.files.size(), walk.oldFiles.size());
  ASSERT_EQ(walk.labels.size(), walk.oldFiles.size());
  for (std::size_t i = 0; i < clean.files.size(); ++i)
    ASSERT_NE(clean.files[i], walk.oldFiles[i]) << "the save without a fault must write the new " << walk.labels[i];
  if (clean.saved) {
    ASSERT_TRUE(*clean.saved);
  }
  EXPECT_FALSE(clean.told);
  EXPECT_FALSE(clean.strays);
  if (walk.checkClean) walk.checkClean(clean);
  if (testing::Test::HasFatalFailure()) return;
  const long n = clean.calls;
  ASSERT_GT(n, walk.moreCallsThan);

  std::vector<int> keptOld(walk.oldFiles.size(), 0);
  int wroteNew = 0, told = 0;
  ForEachFailingFileCall(n, false, [&](long k) {
    const SaveFaultOutcome o = walk.run(k, false);
    const std::vector<SaveFaultFile> states = SaveFaultStates(walk, clean, o);
    CheckSaveFaultRun(walk, o, states);
    EXPECT_FALSE(o.strays) << walk.straySummary << " was left";
    for (std::size_t i = 0; i < states.size(); ++i) keptOld[i] += states[i] == SaveFaultFile::Old;
    wroteNew += states.size() == 1 && states[0] == SaveFaultFile::New;
    told += o.told;
    std::printf("%s: call %ld/%ld: %s, %s\n", name, k, n, SaveFaultStatesText(walk, states).c_str(),
                o.told ? "told" : "not told");
  });
  if (keptOld.size() == 1) {
    std::printf("%s: %ld calls, %d kept the old %s, %d wrote the new%s\n", name, n, keptOld[0], walk.noun.c_str(),
                wroteNew, walk.countTold ? (", " + std::to_string(told) + " told").c_str() : "");
  } else {
    std::string counts;
    for (std::size_t i = 0; i < keptOld.size(); ++i)
      counts += (i ? ", " : "") + walk.labels[i] + " kept old " + std::to_string(keptOld[i]) + " times";
    std::printf("%s: %ld calls, %s\n", name, n, counts.c_str());
  }

  // A disk gone from the k-th call on: the clean-up fails too. The files
  // are still old or new, a failure is told, and what the failure left is
  // no obstacle to the next save, which writes the new files and leaves
  // nothing beside them.
  int left = 0;
  ForEachFailingFileCall(n, true, [&](long k) {
    const SaveFaultOutcome o = walk.run(k, true);
    const std::vector<SaveFaultFile> states = SaveFaultStates(walk, clean, o);
    CheckSaveFaultRun(walk, o, states);
    if (!walk.nextMustWriteNew || walk.nextMustWriteNew(states)) {
      if (o.nextFiles) {
        EXPECT_EQ(*o.nextFiles, clean.files) << "the next save did not write the new files";
      }
      EXPECT_FALSE(o.nextTold) << "the next save was told as failing";
    }
    EXPECT_FALSE(o.nextFailed) << "the next save tripped over what the failed one left";
    EXPECT_FALSE(o.nextStrays) << "the next save left " << walk.straySummary;
    left += o.strays;
    std::printf("%s: calls %ld.. failing: %s, %s%s\n", name, k, SaveFaultStatesText(walk, states).c_str(),
                o.told ? "told" : "not told", o.strays ? (", " + walk.strayLine + " left").c_str() : "");
  });
  std::printf("%s: a disk gone part-way left %s %d times of %ld\n", name, walk.straySummary.c_str(), left, n);
}

}  // namespace kestrane_testing
