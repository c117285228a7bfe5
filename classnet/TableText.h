// Line and field splitting of the shared text tables. The tables are read
// as bytes: a line ends at LF (a CR before it is dropped), Ctrl-Z ends the
// text, fields are separated by single TABs. Pure functions over buffers, so
// the readers can be fuzzed without files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TableText {
  // Non-blank lines in file order, without their line ends; they point into
  // the text that was split, which must outlive them.
  std::vector<std::string_view> lines;
  // FALSE when the text ended in the middle of a line (no line break after
  // the last one): a writer may still be appending it.
  bool lastLineComplete = true;
};

TableText SplitTableLines(std::string_view content);

// The fields of one line between TABs; a line without TABs is one field.
std::vector<std::string_view> SplitAtTabs(std::string_view line);
// The same into a caller's array of `capacity` fields, without allocating:
// answers the number of fields, which is more than `capacity` (and only the
// first `capacity` are filled) when the line holds more.
size_t SplitAtTabs(std::string_view line, std::string_view* fields, size_t capacity);
// The same into a vector the caller reuses from line to line.
void SplitAtTabs(std::string_view line, std::vector<std::string_view>& fields);

// Whitespace-separated words, as in dirlist.dat.
std::vector<std::string> SplitWords(std::string_view content);

// The line ending the tables write: carriage return and line feed.
constexpr const char* TABLE_LINE_END = "\r\n";
