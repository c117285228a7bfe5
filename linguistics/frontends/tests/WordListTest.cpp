// CWordList: filling from the engine's null-terminated answers, growth that
// keeps every string, copies that own their strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linguistics/frontends/ThesaurusLookup.h"
#include "linguistics/frontends/WordList.h"

namespace {
std::vector<std::string> Entries(const CWordList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
  return out;
}
}  // namespace

TEST(WordList, AddArrayFillsOnlyAnEmptyList) {
  char a[] = "alpha", b[] = "beta", c[] = "gamma";
  char* first[] = {a, b, nullptr};
  char* second[] = {c, nullptr};
  CWordList list;
  list.AddArray(nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  list.AddArray(first);
  list.AddArray(second);   // not empty: left as it is
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"alpha", "beta"}));
  list.Add("delta");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"alpha", "beta", "delta"}));
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  list.AddArray(second);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"gamma"}));
  // Outside the list: null, never a read past its end.
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(1), nullptr);
}

TEST(WordList, GrowingKeepsEveryString) {
  // Past the first block of 1024 and two doublings, then cleared and refilled.
  CWordList list;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5000; ++i) list.Add(("word" + std::to_string(i)).c_str());
    ASSERT_EQ(list.GetCount(), 5000);
    for (int i = 0; i < 5000; i += 7) ASSERT_STREQ(list.GetAt(i), ("word" + std::to_string(i)).c_str());
    list.Clear();
  }
}

TEST(WordList, CopiesOwnTheirStrings) {
  CWordList list;
  list.Add("one");
  list.Add("two");
  CWordList copy(list);
  list.Clear();
  list.Add("three");
  EXPECT_EQ(Entries(copy), (std::vector<std::string>{"one", "two"}));
  copy = list;
  CWordList& same = copy;
  copy = same;   // assigning a list to itself keeps it
  EXPECT_EQ(Entries(copy), (std::vector<std::string>{"three"}));

  char s1[] = "glad", s2[] = "cheerful", a1[] = "sad";
  char* synonyms[] = {s1, s2, nullptr};
  char* antonyms[] = {a1, nullptr};
  std::vector<CThesaurusMeaning> meanings;
  {
    std::string head = "1) adj  happy";
    meanings.emplace_back(head.c_str(), synonyms, antonyms);
    head = "changed";
  }
  meanings.emplace_back(nullptr, nullptr, nullptr);
  CThesaurusMeaning assigned;
  assigned = meanings[0];
  meanings.clear();   // the copies keep their own head and lists
  EXPECT_STREQ(assigned.GetHead(), "1) adj  happy");
  EXPECT_EQ(Entries(assigned.m_synonyms), (std::vector<std::string>{"glad", "cheerful"}));
  EXPECT_EQ(Entries(assigned.m_antonyms), (std::vector<std::string>{"sad"}));
  CThesaurusMeaning empty(nullptr, nullptr, nullptr);
  EXPECT_STREQ(empty.GetHead(), "");
}
