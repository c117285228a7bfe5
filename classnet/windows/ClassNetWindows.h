// What the class network's windows share: their private window messages,
// the rules every name and password box applies before anything is written
// and the wiping of password strings.
//
// The windows (login view, login dialogs, class tools) sit below the base's
// application: its document templates name the login view and its main
// frame runs the class tools. They reach the main frame and the application
// object through base/windows/ShellServices.h.
#pragma once

#include <string>

#include "platform/afx/afxwin.h"

class CClassRoster;
class CRegistrationTable;
class UserRecord;

// The login view runs the login (no arguments).
constexpr UINT WM_RUN_LOGIN = 0x40C;
// A user-name box puts its text in the name form (no arguments).
constexpr UINT WM_NORMALIZE_NAME = 0x41C;

// ---- Texts ----
extern const char* const kInvalidUserNameMessage;  // "Invalid user name.  Please enter the name again.\n"
extern const char* const kInvalidPasswordMessage;  // "Invalid password entry.  Please enter password again.\n"

// The message boxes of these windows: the application's box, OK button and
// no icon unless a style is given.
int ClassNetMessage(LPCSTR text, UINT style = MB_OK);

// Replaces the whole text of a box, as typing over a full selection does.
void ReplaceAll(CEdit& box, const CString& text);

// ---- Names ----
// The name form: white space trimmed at both ends, lower case, the first
// character upper case when it is a letter.
CString NormalizeUserName(const CString& name);
// TRUE when the two names may become a roster key and a user folder: both
// present and shorter than 32 characters; no comma, TAB or other control
// character; no blank in the last name (a first name may hold blanks
// inside); neither is "Everyone" (the messages' name for the whole class);
// the user folder built from them is a valid folder name. Checked on the
// names as they will be stored.
BOOL IsAcceptableUserName(const CString& firstName, const CString& lastName);
// The names' key as the name lists show it: last name, ", ", first name.
CString MakeNameKey(const CString& lastName, const CString& firstName);

// ---- Passwords ----
// 1 to 8 characters; no TAB, blank or other control character (a blank
// would cut the password stored in the roster).
BOOL IsAcceptablePassword(const CString& password);
// Overwrites the string's characters, then empties it.
void WipeString(CString& text);

// ---- Rights ----
// The user who runs a class tool, as the main frame holds it.
struct ActingUser {
  CString firstName;
  CString lastName;
  BOOL bInstructor = FALSE;
  BOOL bAdministrator = FALSE;
};
// TRUE when the class of that code has a line naming another instructor
// than the one named (names compared in either case): an instructor is a
// member there, with a member's rights. FALSE for her own class and for a
// code the roster has no line for.
BOOL IsAnotherInstructorsClass(const CClassRoster& classes, LPCSTR lastName, LPCSTR firstName, LPCSTR classCode);

// Who may change whom: the administrator everybody; an instructor the
// instructor's own record and the students of the instructor's own
// classes; nobody else anything.
BOOL MayChangeUser(const ActingUser& who, const UserRecord& target, CClassRoster& classes,
                   CRegistrationTable& registrations);

// ---- Folders ----
// CLASSES\<code>\DOCS\<user folder> under the network root, for a user
// folder taken from the user's record; "Can't create directory : " and the
// path when it cannot be made (also for names that are not folder names).
BOOL CreateClassUserFolderNamed(LPCSTR userFolder, LPCSTR classCode);
