// The writer's handbook of the program folder (HELP\HANDBOOK.HLP): a help
// file the viewer accepts, with a topic at each of the sixteen context
// numbers the proofreading guidelines of every assignment use, and every
// rule of every proofreading guidelines file on the course CD pointing at
// one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lessons/GuidelinesFile.h"
#include "platform/testing/Files.h"
#include "platform/win32/help/help_file.h"

namespace {

std::string Slurp(const std::filesystem::path& path) { return kestrane_testing::ReadFile(path); }

help::HelpFile Handbook() {
  help::HelpFile file;
  std::string error;
  EXPECT_TRUE(help::ParseHelpFile(Slurp(std::string(KESTRANE_SOURCE_CONTENT) + "/program/HELP/HANDBOOK.HLP"), &file, &error))
      << error;
  return file;
}

TEST(Handbook, HasATopicAtEveryRuleContext) {
  const help::HelpFile file = Handbook();
  EXPECT_NE(file.find(file.contents), nullptr);
  for (uint32_t context = 100; context <= 250; context += 10) {
    const help::Topic* pTopic = file.byContext(context);
    ASSERT_NE(pTopic, nullptr) << context;
    EXPECT_NE(pTopic->id, file.contents) << context;
  }
}

TEST(Handbook, EveryProofreadingRuleOfTheCourseOpensATopic) {
  const help::HelpFile file = Handbook();
  const std::filesystem::path prompts =
      std::filesystem::path(KESTRANE_SOURCE_CONTENT) / "cd/KESTRANE/RESOURCE/LESSONS/PROMPTS";
  int nRules = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(prompts)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 6 || name.substr(name.size() - 6) != "FL.PRM") continue;
    const std::string text = Slurp(entry.path());
    const GuidelineList list = ParseGuidelines(text.data(), text.size());
    for (size_t i = 0; i < list.explanations.size(); ++i) {
      const UINT context = GuidelineHelpContext(list.explanations[i]);
      EXPECT_NE(file.byContext(context), nullptr) << name << " rule " << i + 1 << " names context " << context;
      ++nRules;
    }
  }
  EXPECT_GT(nRules, 0);
}

}  // namespace
