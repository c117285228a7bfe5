// A new class with its instructor, whole or not at all: the class folders,
// the instructor's folders, his registration line and roster line, and the
// class line, which comes last and makes the class. The station tool and
// the program's Add New Classes both add classes through here.
//
// Before the first change a note, RECORDS\newclass.pnd, names the class
// being added; it goes once the class line is written. A step that fails
// takes back what the steps before it made, without needing disk space
// (appended lines are cut off again, a rewritten table's backup goes back
// in place, folders made go). A station stopped on the way leaves the note:
// the next class addition or registration (holding the user roster and
// registration locks) finishes the class when its line was written, and
// otherwise takes the rest back.
#pragma once

#include "classnet/ClassRoster.h"
#include <string>

#include "classnet/RegistrationTable.h"
#include "classnet/TableDamage.h"
#include "classnet/UserRoster.h"
#include "platform/win32/types.h"

// The note's name in RECORDS\.
constexpr const char* CLASS_ADDITION_NOTE = "newclass.pnd";

// Adds the class `record` (code, instructor names, title, meeting time,
// flag and padded password, as CClassRoster::AddNewClass or the set-up
// dialog make it; not yet in `classes`). The caller holds the user roster,
// class roster and registration locks and has loaded the three tables. An
// instructor who is a user already becomes one of type "I" and the class
// takes his password; otherwise a user of type "I" is made with the
// class's password. TRUE when everything was written; FALSE after the
// failing step's message, with nothing of the class left and the three
// tables loaded again. `instructor` receives the instructor's record.
BOOL AddClassWithInstructor(CUserRoster* users, CClassRoster* classes, CRegistrationTable* table,
                            const ClassRecord& record, UserRecord* instructor);

// What is wrong with the class addition's note, empty when there is none
// or it agrees with what an addition leaves at the step it stopped: read
// whole; once its class line is written, nothing more; before, a new
// instructor's id above every other id in use, his folder named for it and
// by nobody else (his roster line, when written, of type "I" naming that
// folder), or a known instructor's roster line naming the note's folder,
// of the type noted or "I", teaching no other class when he was no
// instructor before. What an agreeing note names (the class code, a new
// instructor's id and folder) is excused.
std::string DescribeClassAdditionNoteDamage(const CUserRoster& users, const CClassRoster& classes,
                                            const CRegistrationTable& table, ExcusedLeftovers& excused,
                                            std::string& excusedCode);

// TRUE when a class addition's note is there.
BOOL HasPendingClassAddition();
// Finishes or takes back the class addition the note names (see above);
// the caller holds the user roster and registration locks and has loaded
// both tables (reloaded when they change). TRUE when no note is left;
// FALSE, without a message, when a table could not be written now.
BOOL SettlePendingClassAddition(CUserRoster* users, CRegistrationTable* table);

// The steps of a class addition, reported to a hook (tests stop a station
// after each of them). The hook exists only where the tests are built
// (KESTRANE_TEST_SEAMS): the program carries none.
enum class ClassAdditionStep { NoteWritten, FoldersMade, Registered, InstructorWritten, ClassWritten };
typedef void (*ClassAdditionStepHook)(ClassAdditionStep step);
void SetClassAdditionStepHook(ClassAdditionStepHook hook);

// Shown when an earlier addition that stopped part-way cannot be taken
// back yet, and no new class is added.
extern const char* const NET_STR_PENDING_CLASS;
