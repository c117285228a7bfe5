// Reading help files of the layer's own format (README.md): the header, the
// map from context numbers and keywords to topics, and the topics' HTML.
// Help files come from the program folder or the course CD and are read as
// untrusted: sizes and counts are bounded and every reference is checked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace help {

struct Topic {
  std::string id;
  std::string title;
  std::string html;
};

struct HelpFile {
  std::string title;
  std::string contents;  // id of the contents topic
  std::map<uint32_t, std::string> contexts;
  std::vector<std::pair<std::string, std::string>> keywords;  // keyword, topic id, in file order
  std::vector<Topic> topics;

  const Topic* find(std::string_view id) const;
  // The topic of a context number, or null.
  const Topic* byContext(uint32_t context) const;
  // The topic of a keyword (whole, or the first beginning with it when
  // `partial`), compared without regard to case; null when none.
  const Topic* byKeyword(std::string_view key, bool partial) const;
};

constexpr size_t kMaxHelpFileBytes = 16u << 20;
constexpr size_t kMaxTopics = 20000;
constexpr size_t kMaxMapEntries = 100000;

// False with a reason when the text is not a help file or refers to topics
// it does not hold.
bool ParseHelpFile(std::string_view text, HelpFile* out, std::string* error);

}  // namespace help
