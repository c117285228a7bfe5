// A new student's registration: the registration line, the folders and
// the roster line, complete or not at all; and the tidying of what
// registrations and class additions that stopped part-way left behind.
#pragma once

#include <string>

#include "classnet/RegistrationTable.h"
#include "classnet/TableDamage.h"
#include "classnet/UserRoster.h"
#include "platform/win32/types.h"

// The note a registration writes in RECORDS\ before its first change,
// naming the new user's id, folder and class; it goes once the roster line
// is written. Only what it names is ever taken for a stopped
// registration's leftover.
constexpr const char* REGISTRATION_NOTE = "newuser.pnd";

// Registers a new student in the class; the caller holds the user roster
// lock and the registration lock and has loaded both tables. Leftovers of
// stopped registrations are tidied first (TidyRegistrationLeftovers); a
// damaged roster or registration table (TablesAreWhole) refuses the
// registration with its message, and nothing changes. The
// roster line is written last: until it is, the name is not taken. The
// registration line and the folders come first; when a folder cannot be
// made or the roster line cannot be written they are taken back, without
// needing disk space (the registration table's backup goes back in place).
// FALSE after the failing step's message. `tidied` receives what the
// tidying found.
struct RegistrationLeftovers;
BOOL RegisterNewStudent(CUserRoster* users, CRegistrationTable* table, LPCSTR firstName, LPCSTR lastName,
                        LPCSTR password, LPCSTR classCode, UserRecord* added, RegistrationLeftovers* tidied = nullptr);

// What stopped registrations and class additions left behind.
struct RegistrationLeftovers {
  int pendingClass = 0;        // a class addition not finished (its note)
  int orphanRegistrations = 0; // a stopped registration's registration line
  int cutOffLines = 0;         // a roster line cut off inside its append
  int orphanUserFolders = 0;   // a stopped registration's own user folder
  int orphanDocsFolders = 0;   // its folder under CLASSES\<code>\DOCS folder
  int Total() const {
    return pendingClass + orphanRegistrations + cutOffLines + orphanUserFolders + orphanDocsFolders;
  }
};

// Finds the leftovers of stopped registrations and class additions and,
// with bApply, tidies them; the caller holds the user roster and the
// registration locks and has loaded both tables (which are reloaded when
// they change). A roster line left without its end is cut off (the start
// of a record) or ended (a whole one); a pending class addition is
// finished or taken back (SettlePendingClassAddition); then a registration
// whose note is left is finished when its roster line is there, and
// otherwise its registration line and its folders (those that hold no
// file) go. Nothing the notes do not name is touched: a registration line
// or folder of nobody else is damage, which the writers refuse. Nothing is
// reported: what cannot be done now (a full disk) is left for the next
// time, with the note. Answers what was found;
// highestUserFolderId, when given, receives the highest id the folders
// left under USERS\ carry (as ReadHighestUserFolderId would answer next).
RegistrationLeftovers TidyRegistrationLeftovers(CUserRoster* users, CRegistrationTable* table, BOOL bApply = TRUE,
                                                LONG* highestUserFolderId = nullptr);

// What is wrong with the registration's note, empty when there is none or
// it agrees with what a registration leaves at the step it stopped: read
// whole; its id above every other id the roster and the registration table
// carry; its folder named for that id and by no other roster line; the
// roster's line of that id, when written, naming that folder. The id and
// folder of an agreeing note go into `excused`.
std::string DescribeRegistrationNoteDamage(const CUserRoster& users, const CRegistrationTable& table,
                                           ExcusedLeftovers& excused);

// TRUE when a registration's note is there.
BOOL HasPendingRegistration();

// Shown when a note is left that cannot be settled now.
extern const char* const NET_STR_PENDING_REGISTRATION;
