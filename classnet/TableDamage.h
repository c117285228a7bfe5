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
#include <vector>

#include "platform/win32/types.h"

class CUserRoster;
class CClassRoster;
class CRegistrationTable;
class UserRecord;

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

// What the class roster misses: a class the registration table names (every
// instructor is registered in his classes) with no class line (a whole last
// line without its end counts). `excusedCode` is the class a stopped class
// addition's note names. Empty when the roster names every class. A folder
// under CLASSES\ alone names no class: sample folders may stand there.
std::string DescribeMissingClasses(const CClassRoster& classes, const CRegistrationTable& table,
                                   const std::string& excusedCode = std::string());

// The users of a roster as loaded, a whole last line without its end
// counted (it is a user: the next append ends it).
std::vector<UserRecord> RosterUsers(const CUserRoster& users);

// Why the id and folder a stopped writer's note gives its new user do not
// agree with the tables: the folder must be named for the id, the id be
// the highest in use, a roster line with the id have that folder (and be an
// instructor when `instructor`), and no other line have the folder. Empty
// when they agree.
std::string DescribeNewUserDisagreement(LONG id, const std::string& folder, bool instructor,
                                        const CUserRoster& users, const CRegistrationTable& table);

// What every writer of the classroom folder checks first, under the locks
// it holds, before anything changes: the three tables as they are on disk
// now read whole, the notes of changes in progress (Registration.h,
// ClassSetup.h, StoreRename.h) read whole and agree with the folder, and
// the rosters name every user and class the tables and folders name (but
// what an agreeing note names). Empty when everything is whole; otherwise
// what is wrong, with in `file` the table's base name ("allusers") or the
// note's path. `firstTable`, when given ("allclass"), is the table whose
// lines are judged first (the one the caller writes).
std::string DescribeClassroomDamage(std::string* file = nullptr, const char* firstTable = nullptr);

// DescribeClassroomDamage with its message: FALSE after "File : ... is
// damaged (...). Nothing was changed. ..." naming the file, TRUE when the
// classroom is whole.
BOOL ClassroomIsWhole(const char* firstTable = nullptr);

// Checks the user roster and the registration table (each whole, and the
// roster naming everybody): FALSE after the damage message when they are
// not, TRUE when they are whole.
BOOL TablesAreWhole(const CUserRoster& users, const CRegistrationTable& table, const ExcusedLeftovers& excused = {});

// The message: "File : <X.dat> is damaged (<what>). Nothing was changed. ..."
// naming X.bak. `baseName` is the table's ("allusers").
void ReportTableDamaged(const char* baseName, const std::string& what);

// The message for a note that is damage, naming its path.
void ReportNoteDamaged(const std::string& path, const std::string& what);

extern const char* const NET_STR_TABLE_DAMAGED;
extern const char* const NET_STR_NOTE_DAMAGED;
extern const char* const NET_STR_TABLE_DAMAGED_BACKUP;
