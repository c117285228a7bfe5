// Copying ranges of a document into new scratch documents and pasting such
// documents into another one (the engine clipboard, hosts' own copies and
// undo records all move text this way), and the plain-text export.
#pragma once

#include <utility>
#include <vector>

#include "textengine/engine.h"

typedef std::vector<std::pair<int32_t, int32_t>> RangeList;

constexpr int32_t PROGRESS_THRESHOLD = 24000;

// The ranges an operation works on: the given pair (when start differs from
// end), else the selection's ranges; empty for an insertion point.
RangeList BuildRangeList(TextDocRecord* doc, const int32_t* pair);

MemRef CopyDocumentRange(MemRef doc, const int32_t* pair);
MemRef CopyDocumentRanges(MemRef doc, const RangeList& ranges);
MemRef CutDocumentRange(MemRef doc, const int32_t* pair, int32_t drawMode);
// Pastes source at offset (-1 = the caret, replacing a range); answers the
// number of characters inserted.
int32_t PasteDocument(MemRef doc, MemRef source, int32_t offset, bool textOnly, int32_t drawMode);
// Characters of the range admitted by the export format (null on failure).
MemRef ExportText(MemRef doc, const int32_t* pair, int32_t format);
