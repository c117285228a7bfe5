// Line and field splitting of the shared text tables: see TableText.h.
#include "classnet/TableText.h"
#include "platform/win32/kernel/chars.h"

TableText SplitTableLines(std::string_view content) {
  TableText result;
  result.lines.reserve(content.size() / 32 + 1);
  // Ctrl-Z at the very end is an old editor's end mark.
  while (!content.empty() && content.back() == TABLE_END_MARK)
    content.remove_suffix(1);
  size_t pos = 0;
  while (pos < content.size()) {
    // A line ends at LF, CR LF or a lone CR: no field ever holds a CR, so
    // a table saved with CR line ends reads line by line, not as one line.
    size_t end = content.find_first_of("\r\n", pos);
    bool complete = end != std::string_view::npos;
    std::string_view line = content.substr(pos, complete ? end - pos : std::string_view::npos);
    if (!complete)
      pos = content.size();
    else if (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n')
      pos = end + 2;
    else
      pos = end + 1;
    // An end mark with lines after it (lines appended after an old editor
    // saved the table) ends nothing: the mark is passed over.
    while (!line.empty() && line.front() == TABLE_END_MARK)
      line.remove_prefix(1);
    bool blank = true;
    for (char c : line)
      if (c != ' ' && c != '\t' && c != TABLE_END_MARK)
        blank = false;
    if (blank)
      continue;
    result.lines.push_back(line);
    if (!complete)
      result.lastLineComplete = false;
  }
  return result;
}

void SplitAtTabs(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t pos = 0;
  for (;;) {
    size_t tab = line.find('\t', pos);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(pos));
      return;
    }
    fields.push_back(line.substr(pos, tab - pos));
    pos = tab + 1;
  }
}

std::vector<std::string_view> SplitAtTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  SplitAtTabs(line, fields);
  return fields;
}

size_t SplitAtTabs(std::string_view line, std::string_view* fields, size_t capacity) {
  size_t count = 0, pos = 0;
  for (;;) {
    size_t tab = line.find('\t', pos);
    std::string_view field = line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
    if (count < capacity)
      fields[count] = field;
    ++count;
    if (tab == std::string_view::npos)
      return count;
    pos = tab + 1;
  }
}

std::vector<std::string> SplitWords(std::string_view content) {
  std::vector<std::string> words;
  size_t end = content.find('\x1a');
  if (end != std::string_view::npos)
    content = content.substr(0, end);
  size_t pos = 0;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (pos < content.size()) {
    while (pos < content.size() && isSpace(content[pos]))
      ++pos;
    size_t start = pos;
    while (pos < content.size() && !isSpace(content[pos]))
      ++pos;
    if (pos > start)
      words.emplace_back(content.substr(start, pos - start));
  }
  return words;
}

std::string LineSafe(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n' || c == '\x1a' || c == '\0')
      c = ' ';
  return text;
}

std::string LowerText(std::string text) {
  for (char& c : text)
    c = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(c)));
  return text;
}
