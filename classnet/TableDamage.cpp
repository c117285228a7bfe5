// Damage of the shared tables: see TableDamage.h.
#include "classnet/TableDamage.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/PendingNote.h"
#include "classnet/Registration.h"
#include "classnet/StoreRename.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "platform/win32/kernel/kernel.h"

// Judges whether the shared classroom tables can be changed, and words the message when they
// cannot. Each check returns its finding as text, with an empty string for no damage, so callers
// chain the checks and stop at the first finding. DescribeClassroomDamage loads fresh copies of
// the three tables and runs the line checks, then the note checks, then the cross-checks between
// tables and folders; ClassroomIsWhole turns its answer into a message. TablesAreWhole instead
// judges tables the caller has already loaded. Nothing here writes to a table or takes a lock.
const char* const NET_STR_TABLE_DAMAGED = " is damaged (%s). Nothing was changed. ";
// A format with one %s, for the path of the backup; ReportTableDamaged appends the result after
// NET_STR_TABLE_DAMAGED.
const char* const NET_STR_TABLE_DAMAGED_BACKUP =
    "Its copy from before its last change is %s: restore the file from it, or mend it, before anything else is "
    "changed.";

// Appended as it stands, not used as a format, so a percent sign put here would be shown
// literally.
const char* const NET_STR_NOTE_DAMAGED =
    "It is the note of a change that stopped part-way on a station. Mend it, or remove it once the tables are "
    "checked, before anything else is changed.";

namespace {

// The cast through unsigned char keeps bytes above 0x7F from reaching the conversion as negative
// values. Every folder name and class code in this file goes through here before it is compared,
// so both sides must be folded.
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
  // The last line is excused in two cases: it is the cut start of a record, or it is a whole
  // record that reads. A last line that IsWholeUserLine keeps but ReadUserRecord refuses is still
  // damage.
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
  // Compares addresses, not text, so just the final unparsed line can be excused, even if an
  // earlier one has the same bytes. This needs both the lambda's parameter and `unparsed` to stay
  // references; a copy would never match.
  return FirstUnreadLine(unparsed, [&](const std::string& line) {
    RegistrationEntry entry;
    return &line == &unparsed.back().second && ReadRegistrationEntry(line, entry);
  });
}

// Collects the ids and folders the roster names, then looks for a user it lacks: first in the
// registration table, then under USERS, then in the DOCS folder of each class. The first one found
// is returned, so later ones stay unreported until it is mended.
std::string DescribeMissingUsers(const CUserRoster& users, const CRegistrationTable& table,
                                 const ExcusedLeftovers& excused) {
  std::set<LONG> ids;
  std::set<std::string> folders;
  for (int i = 0; i < users.GetCount(); ++i) {
    ids.insert(users.GetAt(i).GetId());
    folders.insert(Lower(users.GetAt(i).GetFolder()));
  }
  // A whole record standing last without its end is a user too (one that
  // is the start of a record goes at the next rewrite: it names nobody).
  UserRecord tail;
  // LoadText keeps an unended last line out of the records, so the loop above has not seen it.
  if (!users.GetPartialTail().empty() && IsWholeUserLine(users.GetPartialTail()) &&
      ReadUserRecord(users.GetPartialTail(), tail)) {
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
    // A folder whose name has no hex id after its last dot gives -1 and is ignored, so other
    // folders may stand beside the users' own.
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

std::vector<UserRecord> RosterUsers(const CUserRoster& users) {
  std::vector<UserRecord> out;
  for (int i = 0; i < users.GetCount(); ++i)
    out.push_back(users.GetAt(i));
  UserRecord tail;
  if (!users.GetPartialTail().empty() && IsWholeUserLine(users.GetPartialTail()) &&
      ReadUserRecord(users.GetPartialTail(), tail))
    out.push_back(tail);
  return out;
}

// A roster without a line for the id is accepted, since the writer may have stopped before
// appending it. The text returned completes a sentence about the note's user.
std::string DescribeNewUserDisagreement(LONG id, const std::string& folder, bool instructor,
                                        const CUserRoster& users, const CRegistrationTable& table) {
  if (UserFolderIdOf(folder) != id)
    return "its folder is not named for its id";
  const std::string lower = Lower(folder);
  for (const UserRecord& user : RosterUsers(users)) {
    // The id's own line is matched by folder without regard to case. For id 5, a line with id 5
    // and the same folder agrees, one with id 6 is refused, and one with id 3 is refused just when
    // it has the same folder.
    if (user.GetId() == id) {
      if (Lower(user.GetFolder()) != lower || (instructor && !user.IsInstructor()))
        return "its id is another user's";
    } else if (user.GetId() > id) {
      return "its id is not above every id in use";
    } else if (Lower(user.GetFolder()) == lower) {
      return "its folder is another user's";
    }
  }
  // An equal id passes, because the new user's registration line may already have been written.
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.GetAt(i).m_nUserId > id)
      return "its id is not above every id in use";
  return std::string();
}

std::string DescribeMissingClasses(const CClassRoster& classes, const CRegistrationTable& table,
                                   const std::string& excusedCode) {
  std::set<std::string> codes;
  for (int i = 0; i < classes.GetCount(); ++i)
    codes.insert(Lower(classes.GetAt(i).GetCode()));
  ClassRecord tail;
  if (!classes.GetPartialTail().empty() && IsWholeClassLine(classes.GetPartialTail()) &&
      ReadClassRecord(classes.GetPartialTail(), tail))
    codes.insert(Lower(tail.GetCode()));
  // Without this test an empty code would join the set, and an empty class code in the
  // registration table would then count as named.
  if (!excusedCode.empty())
    codes.insert(Lower(excusedCode));
  for (int i = 0; i < table.GetCount(); ++i)
    for (const std::string& code : table.GetAt(i).m_codes)
      if (codes.count(Lower(code)) == 0)
        return "no line for the class " + code + " of the registration table";
  return std::string();
}

namespace {

// The table's text as it is on disk, without the readers' fatal end: a
// table that is there but cannot be read is damage to name. One that is
// not there reads empty (as loading makes it).
bool ReadTableQuietly(const char* baseName, std::string& text) {
  text.clear();
  CNetFile file;
  // Sharing read, write and delete lets other stations go on using or replacing the table while it
  // is read here.
  if (!file.Open(BuildTablePaths(baseName).current, GENERIC_READ,
                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING))
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  return file.ReadRest(0, text) != FALSE;
}

}  // namespace

// The order matters: lines are judged before the cross-checks, because an unreadable line would
// make its user or class look missing, and the note checks fill `excused` and `excusedCode` before
// the missing checks use them.
std::string DescribeClassroomDamage(std::string* file, const char* firstTable) {
  auto found = [&](const std::string& where, const std::string& what) {
    if (file)
      *file = where;
    return what;
  };
  CUserRoster users;
  CClassRoster classes;
  CRegistrationTable table;
  std::string text;
  if (!ReadTableQuietly("allusers", text))
    return found("allusers", "it cannot be read");
  users.LoadText(text);
  if (!ReadTableQuietly("allclass", text))
    return found("allclass", "it cannot be read");
  classes.LoadText(text);
  if (!ReadTableQuietly("regtable", text))
    return found("regtable", "it cannot be read");
  table.LoadText(text);
  // Each table reads whole; the one the caller writes is named first.
  const std::pair<const char*, std::string> lineDamage[] = {
      {"allusers", DescribeRosterDamage(users)},
      {"allclass", DescribeClassRosterDamage(classes)},
      {"regtable", DescribeRegistrationDamage(table)},
  };
  // The std::string makes this a comparison of text; two char pointers would compare addresses.
  // With "allclass" given, a bad class line is named even when allusers is damaged too.
  for (const auto& [name, what] : lineDamage)
    if (firstTable && std::string(firstTable) == name && !what.empty())
      return found(name, what);
  for (const auto& [name, what] : lineDamage)
    if (!what.empty())
      return found(name, what);
  std::string damage;
  // The notes: each must read whole and agree with what its change leaves
  // at the step it stopped; what an agreeing note names is excused.
  ExcusedLeftovers excused;
  std::string excusedCode;
  damage = DescribeRegistrationNoteDamage(users, table, excused);
  if (!damage.empty())
    return found(PendingNotePath(REGISTRATION_NOTE), damage);
  damage = DescribeClassAdditionNoteDamage(users, classes, table, excused, excusedCode);
  if (!damage.empty())
    return found(PendingNotePath(CLASS_ADDITION_NOTE), damage);
  damage = DescribeRenameNoteDamage(users);
  if (!damage.empty())
    return found(PendingNotePath(RENAME_NOTE), damage);
  damage = DescribeMissingUsers(users, table, excused);
  if (!damage.empty())
    return found("allusers", damage);
  damage = DescribeMissingClasses(classes, table, excusedCode);
  if (!damage.empty())
    return found("allclass", damage);
  return std::string();
}

BOOL ClassroomIsWhole(const char* firstTable) {
  std::string file;
  const std::string damage = DescribeClassroomDamage(&file, firstTable);
  if (damage.empty())
    return TRUE;
  // A table comes back as a bare base name and a note as a path, so a slash tells which message
  // fits.
  if (file.find('\\') != std::string::npos || file.find('/') != std::string::npos)
    ReportNoteDamaged(file, damage);
  else
    ReportTableDamaged(file.c_str(), damage);
  return FALSE;
}

void ReportNoteDamaged(const std::string& path, const std::string& what) {
  std::string text = "File : " + path;
  char buffer[2048];
  // `what` is passed as an argument, so a percent sign in a folder or class name is printed as it
  // is. Text beyond the buffer is cut, not overrun.
  std::snprintf(buffer, sizeof buffer, NET_STR_TABLE_DAMAGED, what.c_str());
  text += buffer;
  text += NET_STR_NOTE_DAMAGED;
  NetMessageBox(text.c_str(), NETBOX_OK | NETBOX_ICONEXCLAMATION);
}

// The missing-user check runs only once both tables read whole. Roster damage is found first and
// skips the registration table, so one message is shown at most, naming one table.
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
  // The buffer is used again here, which is sound because its first text has already been copied
  // into `text`.
  std::snprintf(buffer, sizeof buffer, NET_STR_TABLE_DAMAGED_BACKUP, paths.backup.c_str());
  text += buffer;
  NetMessageBox(text.c_str(), NETBOX_OK | NETBOX_ICONEXCLAMATION);
}
