// A new student's registration: the registration line, the folders and
// the roster line, complete or not at all.
#pragma once

#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "platform/win32/types.h"

// Registers a new student in the class; the caller holds the user roster
// lock and the registration lock and has loaded both tables. The roster
// line is written last: until it is, the name is not taken. The
// registration line and the folders come first; when the roster line then
// cannot be written they are taken back (the id of a registration line left
// by a station that stopped half-way is never handed out again). FALSE after
// the failing step's message.
BOOL RegisterNewStudent(CUserRoster* users, CRegistrationTable* table, LPCSTR firstName, LPCSTR lastName,
                        LPCSTR password, LPCSTR classCode, UserRecord* added);
