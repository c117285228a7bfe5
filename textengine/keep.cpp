// Keep-together, widows and orphans (the default LinesBuiltProc), and the
// count of characters that overflow a page area of fixed size.
//
// Every re-layout here moves one paragraph start into the next container, at
// most once per paragraph and per call, so the work is bounded even when a
// group is taller than any container.
#include <algorithm>
#include <vector>

#include "textengine/defaults.h"
#include "textengine/layout.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

struct LineInfo {
  int32_t start;  // absolute offset
  int32_t container;
  int32_t top;
  bool paraStart;
  size_t item;  // index of the line's first item
};

std::vector<LineInfo> LinesOf(TextDocRecord* doc, int32_t index) {
  TextBlock b = GetTextBlock(doc, index);
  std::vector<LineRecord> lines = GetBlockLines(doc, index);
  std::vector<LineInfo> out;
  for (size_t k = 0; k < lines.size(); k++) {
    if (!(lines[k].lineFlags & LINE_START)) continue;
    if (lines[k].lineStart >= b.end - b.begin && k > 0) continue;  // the caret line after the last break
    out.push_back(LineInfo{b.begin + lines[k].lineStart, lines[k].container, lines[k].lineBounds.top,
                           (lines[k].lineFlags & LINE_PARA_START) != 0, k});
  }
  return out;
}

// True when the line is already the first one of its container.
bool FirstInContainer(const std::vector<LineInfo>& lines, size_t k) { return k == 0 || lines[k - 1].container != lines[k].container; }

void RelayoutFrom(TextDocRecord* doc, int32_t index, const LineInfo& line) {
  TextBlock b = GetTextBlock(doc, index);
  {
    MemLock lock(b.lines);
    LineRecord* l = lock.as<LineRecord>();
    int32_t n = GetMemRefSize(b.lines);
    for (int32_t i = static_cast<int32_t>(line.item); i < n && l[i].lineFlags != LINE_TERMINATOR; i++) {
      if (i > static_cast<int32_t>(line.item) && (l[i].lineFlags & LINE_START)) break;
      l[i].lineFlags &= static_cast<uint16_t>(~LINE_VALID);
    }
  }
  b.blockFlags |= BLOCK_REBUILD;
  PutTextBlock(doc, index, &b);
  doc->keepTarget = line.start;
  LayoutBlock(doc, index, nullptr);
  doc->keepTarget = -1;
}

void UpdateOverflow(TextDocRecord* doc) {
  if (doc->textLength == 0 || !(doc->stateFlags & DOC_STATE_COUNT_PAGES) || !(doc->pageInfo.pageFlags & PAGE_KEEP_SIZE)) return;
  EngineRect area;
  GetShapeBounds(doc->pageArea, &area);
  int32_t n = TextBlockCount(doc);
  TextBlock last = GetTextBlock(doc, n - 1);
  if ((last.blockFlags & BLOCK_LAID_OUT) && last.bounds.bottom <= area.bottom) {
    doc->overflowChars = 0;
    return;
  }
  for (int32_t i = 0; i < n; i++) {
    TextBlock b = GetTextBlock(doc, i);
    if (!(b.blockFlags & BLOCK_LAID_OUT)) continue;
    for (const LineRecord& l : GetBlockLines(doc, i)) {
      if ((l.lineFlags & LINE_START) && l.lineBounds.bottom > area.bottom) {
        doc->overflowChars = doc->textLength - (b.begin + l.lineStart);
        return;
      }
    }
  }
  doc->overflowChars = -1;
}

}  // namespace

static thread_local bool s_keeping = false;

void DefaultLinesBuiltProc(TextDocRecord* doc, TextBlock* block, int32_t*, int32_t, int32_t, int32_t) {
  if (!(doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN)) {
    UpdateOverflow(doc);
    return;
  }
  if (s_keeping) return;  // the re-layouts below are checked by the loop that made them
  struct Guard {
    Guard() { s_keeping = true; }
    ~Guard() { s_keeping = false; }
  } guard;
  int32_t index = FindTextBlockIndex(doc, block->begin);
  std::vector<int32_t> done;  // paragraph starts already moved in this call
  auto moveOnce = [&](const std::vector<LineInfo>& lines, size_t k) -> bool {
    if (FirstInContainer(lines, k)) return false;
    if (std::find(done.begin(), done.end(), lines[k].start) != done.end()) return false;
    done.push_back(lines[k].start);
    RelayoutFrom(doc, index, lines[k]);
    return true;
  };
  const int16_t widows = doc->pageInfo.widowLines, orphans = doc->pageInfo.orphanLines;
  for (int pass = 0; pass < 256; pass++) {
    std::vector<LineInfo> lines = LinesOf(doc, index);
    bool again = false;
    size_t k = 0;
    while (k < lines.size() && !again) {
      // One paragraph: lines k .. e-1.
      size_t e = k + 1;
      while (e < lines.size() && !lines[e].paraStart) e++;
      ParagraphRecord par = GetParagraphRecord(doc, RunIndexAt(doc->paragraphRuns, lines[k].start));
      if (par.paragraphFlags & PAR_KEEP_TOGETHER) {
        // The group: this and the following paragraphs that keep together.
        size_t g = e;
        while (g < lines.size()) {
          ParagraphRecord next = GetParagraphRecord(doc, RunIndexAt(doc->paragraphRuns, lines[g].start));
          if (!(next.paragraphFlags & PAR_KEEP_TOGETHER)) break;
          g++;
          while (g < lines.size() && !lines[g].paraStart) g++;
        }
        if (lines[g - 1].container != lines[k].container && moveOnce(lines, k)) {
          again = true;
          break;
        }
        k = g;
        continue;
      }
      if (lines[e - 1].container != lines[k].container && lines[k].paraStart) {
        int32_t firstContainer = lines[k].container, lastContainer = lines[e - 1].container;
        int32_t atBottom = 0, atTop = 0;
        for (size_t j = k; j < e; j++) {
          if (lines[j].container == firstContainer) atBottom++;
          if (lines[j].container == lastContainer) atTop++;
        }
        if ((orphans > 0 && atBottom < orphans) || (widows > 0 && atTop < widows)) {
          if (moveOnce(lines, k)) {
            again = true;
            break;
          }
        }
      }
      k = e;
    }
    if (!again) break;
  }
}
