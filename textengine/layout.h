// Line layout: turning the text of one block into line records, through the
// line hooks (build, break, align, accept, lines built) whose defaults are
// in layout.cpp, tabs.cpp and keep.cpp.
#pragma once

#include <vector>

#include "textengine/engine.h"

// One tab, line break, optional hyphen or exclusion jump of the line being built.
struct LineItemInfo {
  int32_t charIndex;  // block-relative index where the next item starts
  int32_t tabWidth;
  int32_t areaLimit;
  int32_t nextGapStart;
  int32_t startPosition;  // line-relative x where the item starts
  int32_t itemWidth;
  int32_t word;      // lineExtra word (tab index | 0x8000) or 0
  int32_t itemFlags;  // LINE_AFTER_TAB or LINE_AFTER_GAP
};

// Flags of LayoutState::nextLineFlags: what the next line starts.
enum NextLineFlags : uint16_t {
  NEXT_LINE_PARA_START = 0x4000,  // the next line starts a paragraph
  NEXT_LINE_DOC_START = 0x8000,   // the next line starts the document
};

struct LayoutState {
  uint16_t nextLineFlags;  // NextLineFlags
  uint16_t prevLineFlags;
  int16_t fitToShape;
  int16_t repeating;
  int32_t pageInsets[4];  // top, left, bottom, right
  int32_t charsTaken;
  int32_t maxChars;
  int32_t spaceLeft;
  StyleWalker* walker;
  TextBlock* block;
  int32_t blockIndex;
  const uint8_t* text;
  int32_t length;
  const int32_t* positions;
  const uint16_t* types;
  int32_t lineStart;  // block-relative start of the line being built
  int32_t lineEnd;    // block-relative end after building
  EngineRect lineArea;
  EngineRect lineRect;
  EngineRect areaBounds;
  std::vector<LineRecord> lines;  // the block's lines so far (the current line's items at the end)
  int32_t firstItem;              // index in lines of the current line's first item
  std::vector<LineItemInfo> tabItems;
  std::vector<EngineRect> containers;  // the page area's rectangles
  int32_t containerNo;
  int32_t firstContainerNo;
  int32_t lastContainerNo;
  int32_t perPage;
  int32_t curPage;
  int32_t areaBottom;
  EnginePoint pageOffset;
  int16_t lineMode;
  int16_t hyphenated;
  int32_t vLimit;       // vertical limit of the current container
  int32_t attempts;     // rebuilds of the current line
  bool newContainer;    // the current line is the first in its container
  bool endsText;        // the block ends the document's text
  int32_t lineHeight;
};

constexpr int32_t LAYOUT_BOTTOMLESS = 0x3FFFFFF0;  // bottom given to the last rectangle of a non-repeating area
constexpr int32_t MAX_LINE_ATTEMPTS = 64;
// Page-area option (pageFlags): a line that is too wide for the containers it
// spans is kept as built, and a line that reaches the vertical limit does not
// by itself send the next line to the next container.
constexpr uint32_t PAGE_ACCEPT_WIDE_LINES = 0x10;           // rebuilds of one line before it is taken where it stands
// NoticeProc kind while blocks are laid out: (block number, block count), and
// once more with (count, count) when the layout ends.
constexpr int32_t LAYOUT_NOTICE = 1;
// The kind LayoutBlock hands LinesBuiltProc: how the block's lines were built.
enum LinesBuiltKind : int32_t {
  LINES_BUILT_EMPTY = 1,         // one line for an empty or all-hidden block
  LINES_BUILT_BELOW_AREA = 3,    // one zero-height line: the block lies below the page area
  LINES_BUILT_INCREMENTAL = 4,   // rebuilt from the first changed line, old lines kept
  LINES_BUILT_WHOLE = 5,         // every line built afresh
};

// Whether the page area repeats down or across the pages.
inline bool PagesRepeat(const TextDocRecord* doc) {
  return (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
}

void LayoutBlock(TextDocRecord* doc, int32_t blockIndex, int32_t* changed);
int LayoutBlocksFrom(TextDocRecord* doc, int32_t blockIndex, int32_t* changed, bool withFollowing);
void LayoutAll(TextDocRecord* doc);
int32_t MarkLinesChanged(TextDocRecord* doc, int32_t blockIndex, int32_t offset, int32_t count);
int32_t LineMaxDescent(const TextBlock* block, const LineRecord* item, StyleWalker* walker);
// The container rectangle with number n (pages repeat the page area's rectangles).
void ContainerRect(TextDocRecord* doc, const LayoutState* state, int32_t n, EngineRect* out);
// Lines of a block as a vector (terminator not included).
std::vector<LineRecord> GetBlockLines(TextDocRecord* doc, int32_t blockIndex);

const TabStop* FindTabStop(TextDocRecord* doc, const ParagraphRecord* par, int32_t leftReference, int32_t position, TabStop* out,
                           int32_t* indexOut);
int32_t TabLeftReference(TextDocRecord* doc, int32_t lineLeft);
