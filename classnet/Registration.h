// A new student's registration: the registration line, the folders and
// the roster line, complete or not at all; and the tidying of what
// registrations and class additions that stopped part-way left behind.
#pragma once

#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "platform/win32/types.h"

// Registers a new student in the class; the caller holds the user roster
// lock and the registration lock and has loaded both tables. Leftovers of
// stopped registrations are tidied first (TidyRegistrationLeftovers). The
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
  int orphanRegistrations = 0; // registration lines whose user has no roster line
  int cutOffLines = 0;         // roster lines cut off inside their append
  int orphanUserFolders = 0;   // empty folders under USERS\ of nobody
  int orphanDocsFolders = 0;   // empty folders under CLASSES\<code>\DOCS\ of nobody
  int Total() const {
    return pendingClass + orphanRegistrations + cutOffLines + orphanUserFolders + orphanDocsFolders;
  }
};

// Finds the leftovers of stopped registrations and class additions and,
// with bApply, tidies them; the caller holds the user roster and the
// registration locks and has loaded both tables (which are reloaded when
// they change). A pending class addition is finished or taken back first
// (SettlePendingClassAddition); then registration lines whose id has no
// roster line go (an id that a line the roster cannot read carries counts
// as having one), roster lines cut off inside their append go, and folders
// under USERS\ and CLASSES\<code>\DOCS\ that no user's record names (nor a
// line the roster cannot read) go when they hold no file. A folder that
// holds a file is never touched. Nothing is reported: what cannot be done
// now (a full disk) is left for the next time. Answers what was found;
// highestUserFolderId, when given, receives the highest id the folders
// left under USERS\ carry (as ReadHighestUserFolderId would answer next).
RegistrationLeftovers TidyRegistrationLeftovers(CUserRoster* users, CRegistrationTable* table, BOOL bApply = TRUE,
                                                LONG* highestUserFolderId = nullptr);
