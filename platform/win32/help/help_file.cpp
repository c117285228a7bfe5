// The help file reader (help_file.h).
#include "platform/win32/help/help_file.h"

#include <set>

namespace help {

namespace {

// Reads a help file in one pass over its lines, then checks every reference once all topics are
// known, so a contents, context or keyword line may name a topic defined further down. The small
// helpers trim, split and validate the pieces of a line, and Fail carries the line number and
// reason out to the caller. The lookups work on the filled HelpFile: a context number or keyword
// gives a topic id, and find turns that id into the topic.
const char kSignature[] = "KESTRANE HELP 1";

// Folds ASCII letters only, whatever the locale; other bytes pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// An id has 1 to 64 characters. Blanks and slashes are refused, so "../../etc" fails at its first
// '/'.
bool ValidId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits "word rest" at the first blank.
void SplitWord(std::string_view line, std::string_view* word, std::string_view* rest) {
  line = Trim(line);
  // Without a blank, substr takes the whole line as the word and the rest is empty. "context  12
  // main" gives "context" and "12 main".
  const size_t blank = line.find_first_of(" \t");
  *word = line.substr(0, blank);
  *rest = blank == std::string_view::npos ? std::string_view() : Trim(line.substr(blank));
}

bool ReadContext(std::string_view s, uint32_t* out) {
  // Ten digits are enough for 4294967295 and keep the sum far from overflowing 64 bits.
  // 99999999999 is refused here by its length, 4294967296 only by the range check below.
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool Fail(std::string* error, size_t line, const std::string& why) {
  if (error) *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

// The pointer leads into topics, so it holds only while that vector is unchanged.
const Topic* HelpFile::find(std::string_view id) const {
  for (const Topic& t : topics)
    if (SameText(t.id, id)) return &t;
  return nullptr;
}

const Topic* HelpFile::byContext(uint32_t context) const {
  auto it = contexts.find(context);
  return it == contexts.end() ? nullptr : find(it->second);
}

const Topic* HelpFile::byKeyword(std::string_view key, bool partial) const {
  // Whole matches are tried over the full list first, so an exact keyword wins over an earlier one
  // that merely begins with the key.
  for (const auto& k : keywords)
    if (SameText(k.first, key)) return find(k.second);
  // An empty key would be the beginning of every keyword, so it is kept out.
  if (partial && !key.empty())
    for (const auto& k : keywords)
      if (k.first.size() >= key.size() && SameText(std::string_view(k.first).substr(0, key.size()), key))
        return find(k.second);
  return nullptr;
}

// The result is cleared at the start and filled as lines are read; after a failure it may hold
// part of the file.
bool ParseHelpFile(std::string_view text, HelpFile* out, std::string* error) {
  *out = HelpFile{};
  if (text.size() > kMaxHelpFileBytes) return Fail(error, 0, "file too large");
  size_t pos = 0, lineNo = 0;
  auto nextLine = [&](std::string_view* line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(pos, end - pos);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    // Steps over the newline. For a last line without one, this lands past the end and the next
    // call returns false.
    pos = end + 1;
    ++lineNo;
    return true;
  };
  std::string_view line;
  if (!nextLine(&line) || Trim(line) != kSignature) return Fail(error, 1, "not a help file");
  std::set<std::string> ids;
  size_t mapEntries = 0;
  while (nextLine(&line)) {
    std::string_view word, rest;
    SplitWord(line, &word, &rest);
    if (word.empty() || word[0] == '#') continue;
    if (word == "title") {
      out->title = std::string(rest);
    } else if (word == "contents") {
      if (!ValidId(rest)) return Fail(error, lineNo, "bad topic id");
      out->contents = std::string(rest);
    } else if (word == "context" || word == "keyword") {
      // Contexts and keywords share this one limit, and repeated context numbers count too.
      if (++mapEntries > kMaxMapEntries) return Fail(error, lineNo, "too many map entries");
      // "context <number> <topic>", "keyword <topic> <keyword words...>"
      std::string_view first, second;
      SplitWord(rest, &first, &second);
      if (word == "context") {
        uint32_t number = 0;
        if (!ReadContext(first, &number)) return Fail(error, lineNo, "bad context number");
        if (!ValidId(second)) return Fail(error, lineNo, "bad topic id");
        // A later line with the same number replaces the earlier one.
        out->contexts[number] = std::string(second);
      } else {
        if (!ValidId(first) || second.empty()) return Fail(error, lineNo, "bad keyword line");
        // The pair is turned round from the file's order: keyword first, then topic id.
        out->keywords.emplace_back(std::string(second), std::string(first));
      }
    } else if (word == "topic") {
      if (out->topics.size() >= kMaxTopics) return Fail(error, lineNo, "too many topics");
      std::string_view id, title;
      SplitWord(rest, &id, &title);
      if (!ValidId(id)) return Fail(error, lineNo, "bad topic id");
      // Ids are compared in lower case to agree with find, so "Main" after "main" counts as a
      // second definition.
      std::string lower;
      for (char c : id) lower.push_back(Lower(c));
      if (!ids.insert(lower).second) return Fail(error, lineNo, "topic defined twice");
      Topic t;
      t.id = std::string(id);
      t.title = title.empty() ? t.id : std::string(title);
      // Kept because a missing endtopic is noticed only at the end of the text, when lineNo has
      // moved on.
      const size_t startLine = lineNo;
      bool ended = false;
      while (nextLine(&line)) {
        if (Trim(line) == "endtopic") {
          ended = true;
          break;
        }
        // Lines inside a topic are taken as they are, so blank lines and lines starting with '#'
        // belong to the HTML.
        t.html.append(line.data(), line.size());
        t.html.push_back('\n');
      }
      if (!ended) return Fail(error, startLine, "topic without endtopic");
      out->topics.push_back(std::move(t));
    } else {
      return Fail(error, lineNo, "unknown line");
    }
  }
  if (out->topics.empty()) return Fail(error, lineNo, "no topics");
  // Without a contents line the first topic in the file serves.
  if (out->contents.empty()) out->contents = out->topics.front().id;
  if (!out->find(out->contents)) return Fail(error, lineNo, "contents topic missing");
  for (const auto& c : out->contexts)
    if (!out->find(c.second)) return Fail(error, lineNo, "context " + std::to_string(c.first) + " names no topic");
  for (const auto& k : out->keywords)
    if (!out->find(k.second)) return Fail(error, lineNo, "keyword " + k.first + " names no topic");
  return true;
}

}  // namespace help
