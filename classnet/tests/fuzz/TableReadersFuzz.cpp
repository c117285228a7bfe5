// Fuzz target over the readers of the class network's shared files: the
// user roster, class roster and registration table texts, dirlist.dat and
// the 181-byte lines of a message index. Besides not crashing, a table
// written back from what was read must keep every line, and rewriting it
// again and again must settle on one text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "classnet/ClassRoster.h"
#include "classnet/MessageHeader.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"

namespace {

template <typename Table>
void CheckRoundTrip(std::string_view text) {
  Table first;
  first.LoadText(text);
  std::string once = first.FormatTable();
  Table second;
  second.LoadText(once);
  if (second.GetCount() + second.GetUnparsedCount() != first.GetCount() + first.GetUnparsedCount())
    __builtin_trap();
  // A line kept as it was because it had no line end is read as a record
  // once written back with one, and a record may lose what its fields
  // cannot hold on its first writing; after that the text must stay fixed.
  std::string twice = second.FormatTable();
  Table third;
  third.LoadText(twice);
  std::string thrice = third.FormatTable();
  Table fourth;
  fourth.LoadText(thrice);
  if (fourth.FormatTable() != thrice)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip<CUserRoster>(text);
  CheckRoundTrip<CClassRoster>(text);
  CheckRoundTrip<CRegistrationTable>(text);
  ParseDirList(text);
  for (size_t at = 0; at + MESSAGE_LINE_SIZE <= size; at += MESSAGE_LINE_SIZE) {
    MessageHeader header;
    header.Parse(reinterpret_cast<const char*>(data) + at);
    char line[MESSAGE_LINE_SIZE];
    header.Format(line);
    MessageHeader again;
    again.Parse(line);
    if (std::string_view(again.GetFromLast()) != header.GetFromLast() ||
        std::string_view(again.GetSubject()) != header.GetSubject())
      __builtin_trap();
  }
  return 0;
}
