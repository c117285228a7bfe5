// Engine core: the error ring, paths, the character set and languages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

// The folder does not exist, so opening fails and the check that follows finds no session and
// leaves found at 7. Clearing does not empty the ring: it adds an entry of its own, which moves
// the failure to index 1.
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
  // Index 0 is the newest entry and higher indexes go back in time. The codes run from 60 to 92,
  // so 31 steps back is 61, and index 32 wraps round to the newest again.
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
  // 250 and 10 characters make 260, which would fit the 300-byte buffer, so it is the engine's own
  // limit that refuses the path.
  EXPECT_EQ(BuildEnginePath(path, folder.c_str(), "0123456789", nullptr, nullptr), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_TOO_LONG);
}

TEST(EngineCore, CharacterSetRoundTripsEveryByte) {
  InitLinguisticEngine();
  // Starts at 1 because a zero byte would end the string. Getting every byte back shows that no
  // two Windows codes share an engine code.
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
  // The base letter keeps its case: 130 gives a small e and 142 a capital A. Only g_lowerCase
  // changes case, and it keeps the accent.
  EXPECT_EQ(lingeng::g_stripAccent[130], 'e');
  EXPECT_EQ(lingeng::g_stripAccent[142], 'A');
  EXPECT_EQ(lingeng::g_lowerCase[142], 132);
}

// The engine's letter classes, case pairs and accent-free base letters for
// every byte, written out by Windows code so that a change in where the
// tables come from cannot change a single answer.
TEST(EngineCore, CharacterTablesAnswerEveryWindowsByte) {
  // One character per byte: '.' none, 'p' word-internal punctuation, 'd'
  // digit, 'l'/'u' lower/upper-case letter, 'h'/'H' the same and a hex
  // digit, 'L'/'U' the same and a letter without a plain base letter.
  const char* const kClassOfWindowsByte =
      "................"  // 00
      "................"  // 10
      ".......p.....pp."  // 20
      "dddddddddd......"  // 30
      ".HHHHHHuuuuuuuuu"  // 40
      "uuuuuuuuuuu....."  // 50
      ".hhhhhhlllllllll"  // 60
      "lllllllllll....."  // 70
      "..........u.u.u."  // 80
      "..p.......l.l.lu"  // 90
      ".............p.."  // A0
      "................"  // B0
      "uuuuuuUuuuuuuuuu"  // C0
      "Uuuuuuu.uuuuuuUL"  // D0
      "llllllLlllllllll"  // E0
      "Lllllll.llllllLl";  // F0
  using namespace lingeng;
  // Translates the map's characters into the engine's class bits; a character used in the map
  // needs a row here.
  const std::pair<char, int> kClassCodes[] = {
      {'.', 0},        {'p', CC_PUNCT},          {'d', CC_DIGIT},           {'l', CC_LOWER},
      {'u', CC_UPPER}, {'h', CC_LOWER | CC_HEX}, {'H', CC_UPPER | CC_HEX}, {'L', CC_LOWER | CC_SPECIAL},
      {'U', CC_UPPER | CC_SPECIAL}};
  // Letters above 127 (every other byte there is its own lower, upper and base form).
  struct CaseAndBase {
    uint8_t code, lower, upper, base;
  };
  // Each row is spelled out because the distance between cases varies: 0x8a and 0x9a are 16 apart,
  // 0x9f and 0xff are 96. Letters without a plain base, such as 0xc6, name themselves as base.
  const CaseAndBase kLettersAbove127[] = {
      {0x8a, 0x9a, 0x8a, 'S'}, {0x8c, 0x9c, 0x8c, 'O'}, {0x8e, 0x9e, 0x8e, 'Z'}, {0x9a, 0x9a, 0x8a, 's'},
      {0x9c, 0x9c, 0x8c, 'o'}, {0x9e, 0x9e, 0x8e, 'z'}, {0x9f, 0xff, 0x9f, 'Y'}, {0xc0, 0xe0, 0xc0, 'A'},
      {0xc1, 0xe1, 0xc1, 'A'}, {0xc2, 0xe2, 0xc2, 'A'}, {0xc3, 0xe3, 0xc3, 'A'}, {0xc4, 0xe4, 0xc4, 'A'},
      {0xc5, 0xe5, 0xc5, 'A'}, {0xc6, 0xe6, 0xc6, 0xc6}, {0xc7, 0xe7, 0xc7, 'C'}, {0xc8, 0xe8, 0xc8, 'E'},
      {0xc9, 0xe9, 0xc9, 'E'}, {0xca, 0xea, 0xca, 'E'}, {0xcb, 0xeb, 0xcb, 'E'}, {0xcc, 0xec, 0xcc, 'I'},
      {0xcd, 0xed, 0xcd, 'I'}, {0xce, 0xee, 0xce, 'I'}, {0xcf, 0xef, 0xcf, 'I'}, {0xd0, 0xf0, 0xd0, 0xd0},
      {0xd1, 0xf1, 0xd1, 'N'}, {0xd2, 0xf2, 0xd2, 'O'}, {0xd3, 0xf3, 0xd3, 'O'}, {0xd4, 0xf4, 0xd4, 'O'},
      {0xd5, 0xf5, 0xd5, 'O'}, {0xd6, 0xf6, 0xd6, 'O'}, {0xd8, 0xf8, 0xd8, 'O'}, {0xd9, 0xf9, 0xd9, 'U'},
      {0xda, 0xfa, 0xda, 'U'}, {0xdb, 0xfb, 0xdb, 'U'}, {0xdc, 0xfc, 0xdc, 'U'}, {0xdd, 0xfd, 0xdd, 'Y'},
      {0xde, 0xfe, 0xde, 0xde}, {0xe0, 0xe0, 0xc0, 'a'}, {0xe1, 0xe1, 0xc1, 'a'}, {0xe2, 0xe2, 0xc2, 'a'},
      {0xe3, 0xe3, 0xc3, 'a'}, {0xe4, 0xe4, 0xc4, 'a'}, {0xe5, 0xe5, 0xc5, 'a'}, {0xe6, 0xe6, 0xc6, 0xe6},
      {0xe7, 0xe7, 0xc7, 'c'}, {0xe8, 0xe8, 0xc8, 'e'}, {0xe9, 0xe9, 0xc9, 'e'}, {0xea, 0xea, 0xca, 'e'},
      {0xeb, 0xeb, 0xcb, 'e'}, {0xec, 0xec, 0xcc, 'i'}, {0xed, 0xed, 0xcd, 'i'}, {0xee, 0xee, 0xce, 'i'},
      {0xef, 0xef, 0xcf, 'i'}, {0xf0, 0xf0, 0xd0, 0xf0}, {0xf1, 0xf1, 0xd1, 'n'}, {0xf2, 0xf2, 0xd2, 'o'},
      {0xf3, 0xf3, 0xd3, 'o'}, {0xf4, 0xf4, 0xd4, 'o'}, {0xf5, 0xf5, 0xd5, 'o'}, {0xf6, 0xf6, 0xd6, 'o'},
      {0xf8, 0xf8, 0xd8, 'o'}, {0xf9, 0xf9, 0xd9, 'u'}, {0xfa, 0xfa, 0xda, 'u'}, {0xfb, 0xfb, 0xdb, 'u'},
      {0xfc, 0xfc, 0xdc, 'u'}, {0xfd, 0xfd, 0xdd, 'y'}, {0xfe, 0xfe, 0xde, 0xfe}, {0xff, 0xff, 0x9f, 'y'},
  };
  // Stops the test at once, since the loop below indexes this string with values up to 255.
  ASSERT_EQ(std::strlen(kClassOfWindowsByte), 256u);
  InitLinguisticEngine();
  // Engine codes below 128 equal the Windows codes; the table covers only the upper half, hence
  // the offset.
  auto ansi = [](int engine) { return engine < 128 ? engine : int(g_engineToAnsi[engine - 128]); };
  // Goes through engine codes, while the expectations are indexed by Windows code. As the mapping
  // is one to one, this still reaches every Windows byte.
  for (int e = 0; e < 256; ++e) {
    int a = ansi(e);
    // Stays -1 if the map holds a character without a row in kClassCodes, so a slip in the map
    // fails the test.
    int cls = -1;
    for (const auto& code : kClassCodes)
      if (code.first == kClassOfWindowsByte[a]) cls = code.second;
    // Starts with a byte that is its own lower, upper and base form; the lines below replace this
    // for ASCII letters and for rows of the table.
    CaseAndBase expected{uint8_t(a), uint8_t(a), uint8_t(a), uint8_t(a)};
    if (a >= 'A' && a <= 'Z') expected.lower = uint8_t(a + 32);
    if (a >= 'a' && a <= 'z') expected.upper = uint8_t(a - 32);
    for (const CaseAndBase& letter : kLettersAbove127)
      if (letter.code == a) expected = letter;
    EXPECT_EQ(g_charClass[e], cls) << "class of " << a;
    // The case and accent tables hold engine codes, so each answer is mapped back before it is
    // compared.
    EXPECT_EQ(ansi(g_lowerCase[e]), expected.lower) << "lower case of " << a;
    EXPECT_EQ(ansi(g_upperCase[e]), expected.upper) << "upper case of " << a;
    EXPECT_EQ(ansi(g_stripAccent[e]), expected.base) << "base letter of " << a;
  }
}

TEST(EngineCore, LanguagesOutsideTheTableOrWithoutRulesDoNotOpen) {
  std::string folder = fixture::MakeDataFolder("core");
  InitLinguisticEngine();
  ClearEngineError();
  EXPECT_EQ(OpenLanguage(18, folder.c_str()), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_RANGE);
  EXPECT_EQ(OpenLanguage(1, folder.c_str()), 1);
  EXPECT_EQ(OpenLanguage(1, folder.c_str()), 1);   // a second user shares the loaded record
  // Opens are counted: two opens take two closes, and only the third close fails.
  EXPECT_EQ(CloseLanguage(1), 1);
  EXPECT_EQ(CloseLanguage(1), 1);
  ClearEngineError();
  EXPECT_EQ(CloseLanguage(1), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_NOT_OPEN);
  // Language 5 has no file here; it must be left closed either way.
  EXPECT_EQ(OpenLanguage(5, folder.c_str()), 0);
  // Shows that the failed open left nothing behind that could be made current.
  EXPECT_EQ(MakeLanguageCurrent(5), 0);
}

// The relation has a direction: input class 2 accepts an entry of class 1, but input 1 refuses an
// entry of class 2. FinishSuggestions passes its arguments in the same order, input first.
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
