// Formats over a selection: the ranges a format change works on, reading the
// format of the selected text with a mask of the fields on which it agrees,
// setting chosen fields (a mask record of the same type: a field that is not
// all zero is chosen) over the selection or at the insertion point, and the
// same for the paragraphs the selection touches.
#pragma once

#include <functional>

#include "textengine/clipboard.h"
#include "textengine/engine.h"

// Selection ranges, sorted and without overlaps. With trim, a pair extended
// by words loses its trailing blanks. Empty when nothing is selected and
// wholeParagraphs is clear; with it, every pair covers whole paragraphs.
RangeList GetSelectionRanges(TextDocRecord* doc, const int32_t* range, bool wholeParagraphs, bool trim);
int32_t CountTrailingBlanks(TextDocRecord* doc, int32_t start, int32_t end);
void SortSelectionRanges(RangeList* ranges);
void ExpandToParagraphs(TextDocRecord* doc, RangeList* ranges);

// Field-wise comparison: kind 0 style, 1 paragraph, 2 font. With set, mask
// fields become all ones where the records are equal; without, mask fields
// become 0 where they differ.
void CompareFormatFields(const void* record, const void* reference, void* mask, int kind, bool set);
// Copies every 16-bit word whose mask word is non-zero; 1 when a word changed.
int ApplyMaskedFields(void* target, const void* values, const void* mask, size_t length);
bool MaskFieldSet(const void* mask, size_t offset, size_t size);

// With values: 1 when every masked 16-bit word of the record (ANDed with
// the AND mask's word, when one is given) equals the values' word; without
// values: 1 when any masked word of the record is not zero. length in bytes.
int MatchesMaskedFields(const void* record, const void* values, const void* mask, const void* andMask, size_t length);

// Reads the format of the selection (or the range): the first run's style
// and the agreement mask. Answers the first offset. With match set the
// style is left as given and a mask field becomes all ones when at least one
// run (or the insertion style) has the style's value there.
int32_t GetSelectionStyle(MemRef doc, const int32_t* range, StyleRecord* style, StyleRecord* mask, bool match = false);
// Changes the style of every run of the selection through change (which
// answers whether it changed the copy it is given), or the insertion style
// at an insertion point. Answers the number of runs changed.
// mask, when given, is what the style's changed hook is told was chosen.
int32_t ChangeSelectionStyles(MemRef doc, const int32_t* range, const std::function<bool(StyleRecord*)>& change, int32_t drawMode,
                              const StyleRecord* mask = nullptr);
int32_t SetSelectionStyle(MemRef doc, const int32_t* range, const StyleRecord* values, const StyleRecord* mask, int32_t drawMode);

// The working record of one format change: what is changed, how many runs
// took a new record, and the extent of the changed text.
struct FormatChange {
  TextDocRecord* doc;
  const void* values;
  const void* mask;
  uint32_t kinds;  // FORMAT_STYLES, FORMAT_PARAGRAPHS
  int32_t changed;
  int32_t lowest, highest;
};
// Gives the runs of [start, end) of a run list the indexes the callback
// answers for their records (answering the index it is given changes
// nothing) and keeps the format in effect after the range: the run holding
// start is split there, a run with the index that was in effect at end is
// put in at end when none starts there, and neighbours that end up alike
// are joined. In an empty text, or for an empty range at the end of the
// text where a run starts, that run's index is replaced in place. Every
// change of a run's index moves one use through MoveRunReference; the
// callback counts the change in the working record when it makes one.
typedef std::function<int32_t(FormatChange* change, int32_t index)> RunIndexCallback;
void ChangeRunsInRange(MemRef runs, FormatChange* change, const RunIndexCallback& callback, int32_t start, int32_t end);
// Moves one use from the old record to the new one (a negative index:
// none) in the table of the change's kind; a small-capitals style passes
// the use on to its reduced companion.
void MoveRunReference(FormatChange* change, int32_t oldIndex, int32_t newIndex);
// Cleans up the formats of the changed kinds; when runs changed (or the
// document carries the changed-format mark) marks the changed text for
// layout (with mark), counts the change and redraws with drawMode.
void FinishFormatChange(TextDocRecord* doc, FormatChange* change, bool mark, int32_t drawMode);
// FinishFormatChange for a change without ranges (at the caret).
void FinishFormatsAtCaret(TextDocRecord* doc, bool styles, bool paragraphs);

// The paragraphs the selection touches (the caret's for an insertion point).
int32_t GetSelectionParagraph(MemRef doc, ParagraphRecord* par, ParagraphRecord* mask);
void ForEachSelectedParagraph(MemRef doc, const std::function<void(const ParagraphRecord&)>& visit);
// range: null for the selection.
int32_t ChangeSelectionParagraphs(MemRef doc, const std::function<bool(ParagraphRecord*)>& change, int32_t drawMode,
                                  const int32_t* range = nullptr);

// The first run from *offset on whose style matches the masked values
// (each word ANDed with the AND mask's when one is given; length bytes of
// the record, 0 for every field up to and including the hooks): *offset
// becomes its start and *end the end of the matching runs.
int FindStyleMatch(MemRef doc, int32_t* offset, int32_t* end, const StyleRecord* values, const StyleRecord* mask,
                   const StyleRecord* andMask = nullptr, size_t length = 0);

// The class flags of the style at an offset, and its run's start and end
// (the end no further than the text).
uint32_t GetRunClassAt(MemRef doc, int32_t offset, int32_t* start, int32_t* end);
// Calls visit for every run that starts before end, beginning with the run
// that holds start, with the run and its extent; a visit answering false
// stops the walk.
typedef bool (*RunVisitor)(void* state, const StyleRun& run, int32_t start, int32_t end);
void WalkRuns(MemRef runs, void* state, RunVisitor visit, int32_t start, int32_t end);
