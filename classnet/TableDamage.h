// Damage of the shared tables: what a writer checks under its locks before
// it changes anything. A table that does not read whole, or a roster that
// misses users the registration table or the folders name, is damage; no
// writer then guesses which of its lines or folders are whose: it refuses,
// names the file and its backup, and changes nothing. The only lines and
// folders that belong to nobody are the leftovers of a stopped writer that
// its own note names (Registration.h, ClassSetup.h) and a last line cut off
// inside its append.
#pragma once

#include <set>
#include <string>

#include "platform/win32/types.h"

class CUserRoster;
class CClassRoster;
class CRegistrationTable;

// What is wrong with a table as loaded ("line 3 cannot be read"); empty
// when it reads whole. A last line without its end is no damage when it is
// the start of a record whose writer stopped or a whole record (the next
// append ends it).
std::string DescribeRosterDamage(const CUserRoster& users);
std::string DescribeClassRosterDamage(const CClassRoster& classes);
std::string DescribeRegistrationDamage(const CRegistrationTable& table);

// What the roster misses: a registration line's user or a folder under
// USERS\ or CLASSES\<code>\DOCS\ whose name carries an id and that no
// roster line names. Ids and folders (lower case) in `excused` are those a
// stopped writer's note names. Empty when the roster names everybody.
struct ExcusedLeftovers {
  std::set<LONG> ids;
  std::set<std::string> folders;
};
std::string DescribeMissingUsers(const CUserRoster& users, const CRegistrationTable& table,
                                 const ExcusedLeftovers& excused = {});

// Checks the user roster and the registration table (each whole, and the
// roster naming everybody): FALSE after the damage message when they are
// not, TRUE when they are whole.
BOOL TablesAreWhole(const CUserRoster& users, const CRegistrationTable& table, const ExcusedLeftovers& excused = {});

// The message: "File : <X.dat> is damaged (<what>). Nothing was changed. ..."
// naming X.bak. `baseName` is the table's ("allusers").
void ReportTableDamaged(const char* baseName, const std::string& what);

extern const char* const NET_STR_TABLE_DAMAGED;
extern const char* const NET_STR_TABLE_DAMAGED_BACKUP;
