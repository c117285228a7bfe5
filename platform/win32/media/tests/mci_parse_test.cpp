// The command-string parser: what the program's own strings mean, and the
// errors bad strings get.
#include <gtest/gtest.h>

#include "platform/win32/media/mci_parse.h"
#include "platform/win32/user/window.h"

namespace {

TEST(MciParse, ReadsTheMovieOpenStringWithQuotedPathAndNumbers) {
  mci::Request r;
  // After C++ escaping the parser sees single backslashes. The quotes keep "My Video" in one word,
  // and the device comes back without them.
  ASSERT_EQ(0u, mci::Parse("open \"D:\\My Video\\1FB-HK.MOV\" alias hook parent 4097 style child type QTWVideo", &r));
  EXPECT_EQ(mci::Verb::Open, r.verb);
  EXPECT_EQ("D:\\My Video\\1FB-HK.MOV", r.device);
  EXPECT_EQ("hook", r.alias);
  EXPECT_TRUE(r.hasParent);
  EXPECT_EQ(4097u, r.parent);
  EXPECT_EQ(static_cast<DWORD>(WS_CHILD), r.style);
  EXPECT_EQ("QTWVideo", r.type);
}

TEST(MciParse, ReadsEachCommandTheProgramSends) {
  // Each row has its own check, a lambda without captures so that it converts to the plain
  // function pointer. All rows name the device "hook", which lets the loop test that once for the
  // whole table.
  struct Case {
    const char* text;
    void (*check)(const mci::Request&);
  } cases[] = {
      {"cue hook output to start", [](const mci::Request& r) { EXPECT_EQ(mci::Verb::Cue, r.verb); }},
      {"STATUS hook WINDOW handle",
       [](const mci::Request& r) { EXPECT_EQ(mci::StatusItem::WindowHandle, r.status); }},
      {"status hook length", [](const mci::Request& r) { EXPECT_EQ(mci::StatusItem::Length, r.status); }},
      {"realize hook background", [](const mci::Request& r) { EXPECT_TRUE(r.background); }},
      {"set hook use movie controller on", [](const mci::Request& r) { EXPECT_EQ(1, r.controller); }},
      {"set hook growbox off", [](const mci::Request& r) { EXPECT_EQ(0, r.growbox); }},
      {"window hook state show",
       [](const mci::Request& r) {
         // SW_HIDE is 0, so showCommand alone could not tell a hide from no state given; hasState
         // settles it.
         EXPECT_TRUE(r.hasState);
         EXPECT_EQ(SW_SHOW, r.showCommand);
       }},
      {"play hook notify",
       [](const mci::Request& r) {
         EXPECT_TRUE(r.notify);
         // Without "from" a play goes on from where the movie stands, so the missing word must
         // stay distinct from "from 0" in the next row.
         EXPECT_FALSE(r.hasFrom);
       }},
      {"play hook from 0 notify",
       [](const mci::Request& r) {
         EXPECT_TRUE(r.hasFrom);
         EXPECT_EQ(0u, r.from);
       }},
      {"seek hook to end", [](const mci::Request& r) { EXPECT_TRUE(r.toEnd); }},
      {"put hook window at -5 6 160 120",
       [](const mci::Request& r) {
         // The four numbers keep their written order, -5 at index 0 and 120 at index 3. A negative
         // coordinate is accepted here, while "parent -1" is refused below.
         EXPECT_EQ(mci::WhereItem::Window, r.putWhat);
         EXPECT_EQ(-5, r.rect[0]);
         EXPECT_EQ(120, r.rect[3]);
       }},
      {"where hook destination", [](const mci::Request& r) { EXPECT_EQ(mci::WhereItem::Destination, r.where); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    mci::Request r;
    // Asserted, so a failed parse ends the test before the row's check reads a request that was
    // not filled in.
    ASSERT_EQ(0u, mci::Parse(c.text, &r));
    EXPECT_EQ("hook", r.device);
    c.check(r);
  }
}

TEST(MciParse, RefusesBadStringsWithTheRightError) {
  // The number 4294967296 is 2 to the power 32, one more than a DWORD holds, so it must fail and
  // not wrap to 0. The "time format frames" row expects 0: it is accepted, unlike its neighbours.
  const struct {
    const char* text;
    MCIERROR error;
  } cases[] = {
      {"", MCIERR_MISSING_COMMAND_STRING},
      {"   ", MCIERR_MISSING_COMMAND_STRING},
      {"dance hook", MCIERR_UNRECOGNIZED_COMMAND},
      {"play", MCIERR_MISSING_DEVICE_NAME},
      {"open \"C:\\a b.mov alias x", MCIERR_NO_CLOSING_QUOTE},
      {"play hook from", MCIERR_MISSING_PARAMETER},
      {"play hook from 12x", MCIERR_BAD_INTEGER},
      {"play hook from 4294967296", MCIERR_BAD_INTEGER},
      {"play hook from 1 from 2", MCIERR_DUPLICATE_FLAGS},
      {"play hook sideways", MCIERR_UNRECOGNIZED_KEYWORD},
      {"status hook", MCIERR_MISSING_PARAMETER},
      {"status hook window size", MCIERR_BAD_CONSTANT},
      {"set hook use movie controller maybe", MCIERR_BAD_CONSTANT},
      {"set hook time format frames", 0},
      {"open x.mov parent -1", MCIERR_BAD_INTEGER},
      {"seek hook", MCIERR_MISSING_PARAMETER},
      {"put hook window at 1 2 3", MCIERR_MISSING_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    mci::Request r;
    // Expected, not asserted, so one wrong error number does not hide the rows after it; the trace
    // names the string.
    EXPECT_EQ(c.error, mci::Parse(c.text, &r));
  }
}

TEST(MciParse, DoubledQuoteInsideQuotesStandsForOneQuote) {
  std::vector<std::string> words;
  // The parser sees three quotes at the end: the first two make one literal quote and the third
  // closes the word. The words are window, m, text and the quoted text, hence four.
  ASSERT_EQ(0u, mci::Tokenize("window m text \"say \"\"hi\"\"\"", &words));
  ASSERT_EQ(4u, words.size());
  EXPECT_EQ("say \"hi\"", words[3]);
}

}  // namespace
