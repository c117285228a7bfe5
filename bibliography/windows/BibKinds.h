// The kinds of source the Bibliography Maker enters: the record class ids
// 32 to 46 that have an entry form, their order in the source-type dialog
// (g_sourceTypeIndex) and the making of an empty record of a kind. Class 35
// (software) and the unused ids 42 and 43 are stored by the records library
// but never made, shown or edited here.
#pragma once

#include "bibliography/records/WorkCited.h"

// The last index chosen in the source-type dialog (0 at start-up, Book).
extern short g_sourceTypeIndex;

constexpr int BIB_KIND_COUNT = 12;

// The class id of a dialog index 0-11; 0 outside the table.
int KindFromSourceTypeIndex(int index);
// The dialog index of a class id; -1 for a kind without an entry form.
int SourceTypeIndexFromKind(int kind);
// True for the twelve class ids that have entry fields and a form.
inline bool IsEnterableKind(int kind) { return SourceTypeIndexFromKind(kind) >= 0; }

// A new record of the kind's class with no field values (audio recordings
// and films start with medium code 1); null for a kind outside the table.
DBibWorkCited* NewRecordOfKind(int kind);
