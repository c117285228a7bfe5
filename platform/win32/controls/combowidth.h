// The combo box messages for a drop-down list wider than its field: the
// list's least width, in pixels (the field's width when less or not set).
// Kept apart from controls.h so that including them touches few files.
#pragma once

#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
