// A note a writer leaves in the RECORDS folder before a change that spans
// several files (a registration, a class addition, a rename), and removes
// once the change is whole. The next station that finds one finishes or
// takes back exactly what it names, and nothing else: that is how what a
// stopped writer left is told apart from damage.
//
// A note is one TAB-separated line with its line end. One cut short while
// it was written names nothing yet (the change had not begun).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

// The note's path: RECORDS\<name> under the network root.
std::string PendingNotePath(const char* name);

// Writes the note (made with the classroom's rights), flushed with its
// folder. FALSE after telling the user the tables were not updated; no
// note is left then.
BOOL WritePendingNote(const char* name, const std::string& line);

// Removes the note and flushes its folder.
void RemovePendingNote(const char* name);

BOOL HasPendingNote(const char* name);

// FALSE when there is no note. Otherwise TRUE, with `readable` TRUE and
// `fields` holding the line's `count` fields when the note is whole;
// `readable` FALSE for one that cannot be read as a note of that shape.
BOOL ReadPendingNote(const char* name, size_t count, std::vector<std::string_view>& fields, std::string& text,
                     BOOL& readable);
