// Damage of the shared tables: see TableDamage.h.
#include "classnet/TableDamage.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "platform/win32/kernel/kernel.h"

const char* const NET_STR_TABLE_DAMAGED = " is damaged (%s). Nothing was changed. ";
const char* const NET_STR_TABLE_DAMAGED_BACKUP =
    "Its copy from before its last change is %s: restore the file from it, or mend it, before anything else is "
    "changed.";

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(c)));
  return text;
}

// "line N cannot be read" for the first kept line that is damage; lines
// are numbered as the file holds them (blank ones not counted).
template <class Kept, class IsLeftover>
std::string FirstUnreadLine(const Kept& unparsed, IsLeftover isLeftover) {
  for (size_t i = 0; i < unparsed.size(); ++i)
    if (!isLeftover(unparsed[i].second))
      return "line " + std::to_string(unparsed[i].first + i + 1) + " cannot be read";
  return std::string();
}


}  // namespace

std::string DescribeRosterDamage(const CUserRoster& users) {
  const std::string& tail = users.GetPartialTail();
  return FirstUnreadLine(users.GetUnparsed(), [&](const std::string& line) {
    UserRecord record;
    return !tail.empty() && line == tail && (!IsWholeUserLine(line) || ReadUserRecord(line, record));
  });
}

std::string DescribeClassRosterDamage(const CClassRoster& classes) {
  const std::string& tail = classes.GetPartialTail();
  return FirstUnreadLine(classes.GetUnparsed(), [&](const std::string& line) {
    ClassRecord record;
    return !tail.empty() && line == tail && (!IsWholeClassLine(line) || ReadClassRecord(line, record));
  });
}

std::string DescribeRegistrationDamage(const CRegistrationTable& table) {
  // The table is only ever replaced whole: no writer leaves a line of it
  // cut. A whole entry without its line end (written by hand) is read.
  const auto& unparsed = table.GetUnparsed();
  return FirstUnreadLine(unparsed, [&](const std::string& line) {
    RegistrationEntry entry;
    return &line == &unparsed.back().second && ReadRegistrationEntry(line, entry);
  });
}

std::string DescribeMissingUsers(const CUserRoster& users, const CRegistrationTable& table,
                                 const ExcusedLeftovers& excused) {
  std::set<LONG> ids;
  std::set<std::string> folders;
  for (int i = 0; i < users.GetCount(); ++i) {
    ids.insert(users.GetAt(i).GetId());
    folders.insert(Lower(users.GetAt(i).GetFolder()));
  }
  // A whole record standing last without its end is a user too.
  UserRecord tail;
  if (!users.GetPartialTail().empty() && ReadUserRecord(users.GetPartialTail(), tail)) {
    ids.insert(tail.GetId());
    folders.insert(Lower(tail.GetFolder()));
  }
  for (int i = 0; i < table.GetCount(); ++i) {
    const LONG id = table.GetAt(i).m_nUserId;
    if (ids.count(id) == 0 && excused.ids.count(id) == 0)
      return "no line for the user " + FormatHexId(id) + " of the registration table";
  }
  auto unnamed = [&](const std::string& name) {
    const std::string lower = Lower(name);
    return UserFolderIdOf(name) >= 0 && folders.count(lower) == 0 && excused.folders.count(lower) == 0;
  };
  const std::string root = NetworkRootWithSlash();
  const std::string usersFolder = root + NET_FOLDER_USERS + "\\";
  for (const std::string& name : ListSubFolders(usersFolder))
    if (unnamed(name))
      return "no line for the user of the folder " + usersFolder + name;
  const std::string classesFolder = root + NET_FOLDER_CLASSES + "\\";
  for (const std::string& code : ListSubFolders(classesFolder)) {
    const std::string docs = classesFolder + code + "\\" + NET_FOLDER_DOCS + "\\";
    for (const std::string& name : ListSubFolders(docs))
      if (unnamed(name))
        return "no line for the user of the folder " + docs + name;
  }
  return std::string();
}

BOOL TablesAreWhole(const CUserRoster& users, const CRegistrationTable& table, const ExcusedLeftovers& excused) {
  std::string damage = DescribeRosterDamage(users);
  if (damage.empty()) {
    damage = DescribeRegistrationDamage(table);
    if (!damage.empty()) {
      ReportTableDamaged("regtable", damage);
      return FALSE;
    }
    damage = DescribeMissingUsers(users, table, excused);
  }
  if (damage.empty())
    return TRUE;
  ReportTableDamaged("allusers", damage);
  return FALSE;
}

void ReportTableDamaged(const char* baseName, const std::string& what) {
  const SharedTablePaths paths = BuildTablePaths(baseName);
  std::string text = "File : " + paths.current;
  char buffer[2048];
  std::snprintf(buffer, sizeof buffer, NET_STR_TABLE_DAMAGED, what.c_str());
  text += buffer;
  std::snprintf(buffer, sizeof buffer, NET_STR_TABLE_DAMAGED_BACKUP, paths.backup.c_str());
  text += buffer;
  NetMessageBox(text.c_str(), NETBOX_OK | NETBOX_ICONEXCLAMATION);
}
