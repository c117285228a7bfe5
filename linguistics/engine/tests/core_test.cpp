// Engine core: the error ring, paths, the character set and languages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

TEST(EngineCore, ResultOfALaterSuccessIsZeroWhileTheRingKeepsTheFailure) {
  InitLinguisticEngine();
  EXPECT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", "/nonexistent/"), ENGERR_OPEN);
  int found = 7;
  EXPECT_EQ(VerifySpelling("word", 4, &found), ENGERR_NOT_OPEN);
  EXPECT_EQ(found, 7);
  ClearEngineError();
  EXPECT_EQ(GetEngineError(0), ',');
  EXPECT_EQ(GetEngineError(1), ENGERR_NOT_OPEN);
}

TEST(EngineCore, RingKeepsThirtyTwoEntriesAndWraps) {
  InitLinguisticEngine();
  for (int i = 0; i < 33; ++i) RaiseEngineError(60 + i, 'O');
  EXPECT_EQ(GetEngineError(0), 92);
  EXPECT_EQ(GetEngineError(31), 61);   // the first one was overwritten
  EXPECT_EQ(GetEngineError(32), 92);
}

TEST(EngineCore, PathsAreJoinedUpToTheLimit) {
  InitLinguisticEngine();
  char path[300];
  EXPECT_EQ(BuildEnginePath(path, "D:\\PROOF\\", "eng", "phon.env", nullptr), 1);
  EXPECT_STREQ(path, "D:\\PROOF\\engphon.env");
  std::string folder(250, 'x');
  EXPECT_EQ(BuildEnginePath(path, folder.c_str(), "0123456789", nullptr, nullptr), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_TOO_LONG);
}

TEST(EngineCore, CharacterSetRoundTripsEveryByte) {
  InitLinguisticEngine();
  for (int c = 1; c < 256; ++c) {
    char in[2] = {char(c), 0}, engine[2], back[2];
    MapToEngineCharset(engine, in, 1);
    std::memcpy(back, engine, 2);
    MapToAnsiCharset(back);
    EXPECT_EQ(uint8_t(back[0]), c);
  }
  char e[4];
  MapToEngineCharset(e, "\xe9\xc4", 2);
  EXPECT_EQ(uint8_t(e[0]), 130);
  EXPECT_EQ(uint8_t(e[1]), 142);
  EXPECT_EQ(lingeng::g_stripAccent[130], 'e');
  EXPECT_EQ(lingeng::g_stripAccent[142], 'A');
  EXPECT_EQ(lingeng::g_lowerCase[142], 132);
}

TEST(EngineCore, LanguagesOutsideTheTableOrWithoutRulesDoNotOpen) {
  std::string folder = fixture::MakeDataFolder("core");
  InitLinguisticEngine();
  ClearEngineError();
  EXPECT_EQ(OpenLanguage(18, folder.c_str()), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_RANGE);
  EXPECT_EQ(OpenLanguage(1, folder.c_str()), 1);
  EXPECT_EQ(OpenLanguage(1, folder.c_str()), 1);   // a second user shares the loaded record
  EXPECT_EQ(CloseLanguage(1), 1);
  EXPECT_EQ(CloseLanguage(1), 1);
  ClearEngineError();
  EXPECT_EQ(CloseLanguage(1), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_NOT_OPEN);
  // Language 5 has no file here; it must be left closed either way.
  EXPECT_EQ(OpenLanguage(5, folder.c_str()), 0);
  EXPECT_EQ(MakeLanguageCurrent(5), 0);
}

TEST(EngineCore, CaseClassTable) {
  struct Case {
    int input, entry;
    bool accepted;
  } cases[] = {{1, 1, true},  {1, 2, false}, {2, 1, true},  {2, 2, true},  {2, 3, false}, {3, 11, true},
               {3, 16, false}, {5, 1, true}, {5, 6, false}, {7, 11, true}, {9, 10, false}, {11, 9, true},
               {16, 16, true}, {16, 1, false}, {20, 16, true}, {4, 1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsCaseClassCompatible(c.input, c.entry) != 0, c.accepted) << c.input << " " << c.entry;
}
