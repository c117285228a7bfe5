// The help file reader: a small file read in full, and damaged files refused
// with the line at fault.
#include <gtest/gtest.h>

#include "platform/win32/help/help_file.h"

namespace {

// Parses texts held in memory, with no file on disk. The first test reads this sample, which has
// CRLF line ends and the largest context number, and tries each lookup on the result; the second
// feeds in texts with one thing wrong each and looks for the expected reason in the error.
const char kSmall[] =
    "KESTRANE HELP 1\r\n"
    "title Kestrane Help\r\n"
    "# comment lines and blank lines are skipped\r\n"
    "\r\n"
    "contents main\r\n"
    "context 13700 revising\r\n"
    "context 4294967295 main\r\n"
    "keyword revising Revising a paper\r\n"
    "topic main Contents\r\n"
    "<h1>Contents</h1>\r\n"
    "endtopic\r\n"
    "topic revising Revising Guide\r\n"
    "<p>Read your draft aloud.</p>\r\n"
    "endtopic\r\n";

TEST(HelpFile, ReadsMapsAndTopics) {
  help::HelpFile f;
  std::string error;
  // Stops the test on failure, since the lookups below are dereferenced.
  ASSERT_TRUE(help::ParseHelpFile(kSmall, &f, &error)) << error;
  EXPECT_EQ("Kestrane Help", f.title);
  ASSERT_NE(nullptr, f.byContext(13700));
  EXPECT_EQ("Revising Guide", f.byContext(13700)->title);
  EXPECT_EQ("main", f.byContext(4294967295u)->id);
  EXPECT_EQ(nullptr, f.byContext(1));
  EXPECT_EQ("revising", f.byKeyword("REVISING A PAPER", false)->id);
  // "revis" begins "Revising a paper", so it is found only with partial set, as the next check
  // shows.
  EXPECT_EQ("revising", f.byKeyword("revis", true)->id);
  EXPECT_EQ(nullptr, f.byKeyword("revis", false));
  // The CRLF of the sample comes out as a plain newline.
  EXPECT_EQ("<p>Read your draft aloud.</p>\n", f.find("revising")->html);
}

TEST(HelpFile, RefusesDamagedFiles) {
  // Good on its own after the signature, so a case that includes it fails for the line put in
  // front or for the repeated topic.
  const std::string body = "topic main Main\nx\nendtopic\n";
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "not a help file"},
      {"KESTRANE HELP 2\n" + body, "not a help file"},
      {"KESTRANE HELP 1\n", "no topics"},
      {"KESTRANE HELP 1\ntopic main Main\nno end", "topic without endtopic"},
      {"KESTRANE HELP 1\n" + body + body, "topic defined twice"},
      {"KESTRANE HELP 1\ncontext 12 nowhere\n" + body, "names no topic"},
      {"KESTRANE HELP 1\ncontext 99999999999 main\n" + body, "bad context number"},
      {"KESTRANE HELP 1\ncontext -1 main\n" + body, "bad context number"},
      {"KESTRANE HELP 1\ncontents ../../etc\n" + body, "bad topic id"},
      {"KESTRANE HELP 1\ncontents other\n" + body, "contents topic missing"},
      {"KESTRANE HELP 1\nfrobnicate\n" + body, "unknown line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    help::HelpFile f;
    std::string error;
    EXPECT_FALSE(help::ParseHelpFile(c.text, &f, &error));
    // Searched for rather than compared, because the message starts with the line number and may
    // name the entry, as in "context 12 names no topic".
    EXPECT_NE(std::string::npos, error.find(c.why)) << error;
  }
}

}  // namespace
