// A note a writer leaves in the RECORDS folder before a change that spans
// several files (a registration, a class addition, a rename), and removes
// once the change is whole. The next station that finds one finishes or
// takes back exactly what it names, and nothing else: that is how what a
// stopped writer left is told apart from damage.
//
// A note is two lines: the TAB-separated fields, then its seal, "#" with
// the byte count and the CRC-32 of the first line ("#23 9a0b1c2d"). A
// station that reads only the first line (as stations did before the seal)
// passes the seal over. A note is trusted only when both lines are there,
// whole, and agree; one cut short or changed in any byte is damage, which
// the check of the classroom (TableDamage.h) names with the note's path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

// The note's path: RECORDS\<name> under the network root.
std::string PendingNotePath(const char* name);

// The note's text as written: the line, its line end, the seal line.
std::string SealPendingNote(std::string_view line);

// Writes the sealed note (made with the classroom's rights), flushed with
// its folder. FALSE after telling the user the tables were not updated; no
// note is left then.
BOOL WritePendingNote(const char* name, const std::string& line);

// Removes the note and flushes its folder.
void RemovePendingNote(const char* name);

BOOL HasPendingNote(const char* name);

// FALSE when there is no note. Otherwise TRUE, with `readable` TRUE and
// `fields` holding the line's `count` fields when the note reads whole
// (sealed, nothing more, exactly `count` fields); `readable` FALSE else.
BOOL ReadPendingNote(const char* name, size_t count, std::vector<std::string_view>& fields, std::string& text,
                     BOOL& readable);
