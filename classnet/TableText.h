// Line and field splitting of the shared text tables. The tables are read
// as bytes: a line ends at LF, CR LF or a lone CR; fields are separated by
// single TABs. The tables are only ever appended to or rewritten whole, so a
// Ctrl-Z does not end them: one at the very end or at the start of a line
// (an old editor's end mark with lines appended after it) is passed over.
// Other text files of the class network (dirlist.dat) still end at the
// first Ctrl-Z. Pure functions over buffers, so
// the readers can be fuzzed without files.
#pragma once

#include <string>
#include <string_view>
#include <utility>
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

// A field's text as it may stand in a line: the bytes that end fields or
// lines (TAB, CR, LF, Ctrl-Z, NUL) become spaces.
std::string LineSafe(std::string text);

// The line ending the tables write: carriage return and line feed.
constexpr const char* TABLE_LINE_END = "\r\n";
// Ctrl-Z, the end mark of old editors (see above).
constexpr char TABLE_END_MARK = '\x1a';

// The line a record was read from, with the line the record formats to as
// read: a record nobody changed since is written back byte for byte, so a
// byte its fields cannot hold (a zero, say) or a field wider than the
// record keeps is never cut by a rewrite of other lines.
struct SourceLine {
  std::string text;
  std::string formatted;
};

// The line to write for a record: its source line while the record is
// unchanged, else the record formatted anew.
template <class Record, class FormatLine>
std::string FormatKeptLine(const Record& record, FormatLine formatLine) {
  std::string line = formatLine(record);
  if (!record.m_source.text.empty() && line == record.m_source.formatted)
    return record.m_source.text;
  return line;
}

// Lines a reader could not parse, each with the index of the record it stood
// before, so that a rewrite puts them back where they were.
using UnparsedLines = std::vector<std::pair<size_t, std::string>>;

// The whole text of a table: each record formatted by `formatLine`, with the
// unparsed lines kept in their places, every line ended by TABLE_LINE_END.
template <class Record, class FormatLine>
std::string FormatTableText(const std::vector<Record>& records, const UnparsedLines& unparsed,
                            FormatLine formatLine) {
  std::string text;
  size_t kept = 0;
  for (size_t i = 0; i <= records.size(); ++i) {
    while (kept < unparsed.size() && unparsed[kept].first == i) {
      text += unparsed[kept++].second;
      text += TABLE_LINE_END;
    }
    if (i < records.size()) {
      text += FormatKeptLine(records[i], formatLine);
      text += TABLE_LINE_END;
    }
  }
  return text;
}

// The text with every letter in small letters, as the tables compare names
// and folders (Windows-1252).
std::string LowerText(std::string text);
