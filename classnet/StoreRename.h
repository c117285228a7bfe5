// A renamed person keeps their messages: the names in the mail and
// conference indexes of the person's classes follow the rename.
#pragma once

#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "platform/win32/types.h"

// Rewrites a person's name in the mail and conference indexes of the given
// classes (and in the copies of the lines at the head of the message
// files), under each index's appenders' lock, so that the messages the
// person sent and received stay theirs after a rename. A store that does
// not exist is passed over. TRUE when every store could be changed; the
// codes of those that could not be (the index stayed busy, or could not be
// written) go into `failed`. When one fails the stores done take the old
// names back; `takenBack` receives FALSE when one of them could not (it
// then carries the new names).
BOOL RenamePersonInClassStores(const std::vector<std::string>& classCodes, const std::string& oldLast,
                               const std::string& oldFirst, const std::string& newLast, const std::string& newFirst,
                               std::vector<std::string>* failed = nullptr, BOOL* takenBack = nullptr);

// The classes a user belongs to: those of the user's registration line and
// those the user (by the names given) teaches.
std::vector<std::string> ClassCodesOfUser(const CRegistrationTable& table, const CClassRoster& classes, LONG id,
                                          const std::string& last, const std::string& first);

// Changes a user's names and password as Change Users Info does, whole or
// not at all: a note (RECORDS\rename.pnd: id, old and new names) is
// written first; the user's messages follow the new names (all classes or
// none), then an instructor's classes take the new names and password,
// then the roster is saved and the note goes. A step that fails takes the
// ones before it back (a table's backup goes back in place, which needs no
// disk space) and has said why. A station stopped on the way leaves the
// note, which the next rename or registration settles
// (SettlePendingRename) before anything else. A rename left pending that
// cannot be settled yet refuses the new one. The caller holds the user roster and class roster locks and has
// loaded the three tables; `user` is a record of `users`. Empty names or
// password keep the old ones.
BOOL ChangeUserEverywhere(CUserRoster* users, CClassRoster* classes, const CRegistrationTable& table,
                          UserRecord* user, const std::string& newLast, const std::string& newFirst,
                          const std::string& newPassword);

// The note's name in RECORDS\.
constexpr const char* RENAME_NOTE = "rename.pnd";

// Settles a rename a stopped station left: the roster decides. When the
// user's roster line carries the new names the rename is finished (the
// messages and an instructor's classes take them); otherwise it is taken
// back (they take the old names again, and the class lines the roster's
// password). The caller holds the user roster lock and, unless
// `finishOnly`, the class roster lock, and has loaded the three tables
// (`classes` is loaded again when it changes). With `finishOnly` a rename
// whose class lines must change is left, untouched, for a station holding
// the class roster lock. A note that does not read whole or does not agree
// (DescribeRenameNoteDamage) is left as it is. TRUE when no note is left.
BOOL SettlePendingRename(CUserRoster* users, CClassRoster* classes, const CRegistrationTable& table,
                         BOOL finishOnly = FALSE);

// What is wrong with the rename's note, empty when there is none or it
// agrees with what a rename leaves at the step it stopped: read whole, two
// different pairs of names, the roster's line of its id under its old or
// its new names, and no other roster line under either pair (a note naming
// another user's names would move that user's messages).
std::string DescribeRenameNoteDamage(const CUserRoster& users);

// TRUE when a rename's note is there.
BOOL HasPendingRename();

// The steps of a rename, reported to a hook (tests stop a station after
// each of them). The hook exists only where the tests are built
// (KESTRANE_TEST_SEAMS): the program carries none.
enum class RenameStep { NoteWritten, StoreRenamed, ClassesRenamed, RosterSaved };
typedef void (*RenameStepHook)(RenameStep step);
void SetRenameStepHook(RenameStepHook hook);

// Shown when a rename left pending cannot be settled now.
extern const char* const NET_STR_PENDING_RENAME;

// The message shown when a rename is given up because a class's messages
// could not follow it, before the code of that class.
extern const char* const NET_STR_RENAME_MESSAGES_BUSY;
// Shown when a rename is given up and a store could not take the old names
// back yet (the note stays for the next settling).
extern const char* const NET_STR_RENAME_NOT_TAKEN_BACK;
