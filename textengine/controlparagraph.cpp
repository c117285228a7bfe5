// The paragraph format family (0x2800 to 0x2BFF): indents, justification,
// line spacing, space before and after, keep-with-next and tab stops of the
// paragraphs the selection touches; with EM_SETTABSTOPS.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/formats.h"

namespace {

// Handles the paragraph format messages by reading or editing the paragraph records of the
// selection. A set message builds a change function that alters one record and returns whether it
// did so, and Change runs it over the paragraphs, then brings the scroll bars and page count up to
// date. Get messages take one record from First, or gather the tab stops of the selected
// paragraphs through CollectTabs. EM_SETTABSTOPS uses the same change path with an explicit range
// over the whole text and without preparing undo.
constexpr int32_t DEFAULT_TAB_SPACING = 56;

// Adds, replaces or removes one stop. A full paragraph refuses only a new
// stop: removing or replacing one of its 32 stops still works.
bool SetTabStop(ParagraphRecord* p, const TabStop& stop) {
  // The cap keeps the loops below inside the array even if a record carries a larger count.
  int32_t n = std::min<int32_t>(p->tabCount, MAX_TAB_STOPS);
  int32_t at = -1;
  for (int32_t i = 0; i < n; i++)
    if (p->tabStops[i].tabPosition == stop.tabPosition) at = i;
  if (at < 0) {
    // Kind 0 asks for removal, so with no stop at that position there is nothing to change.
    if (stop.tabKind == 0 || n >= MAX_TAB_STOPS) return false;
    p->tabStops[n] = stop;
    p->tabCount = static_cast<uint16_t>(n + 1);
    return true;
  }
  if (stop.tabKind == 0) {
    // Closes the gap by moving later stops down. With stops at 100, 200 and 300, removing 200 puts
    // 300 in slot 1, clears slot 2 and leaves a count of 2.
    for (int32_t i = at; i + 1 < n; i++) p->tabStops[i] = p->tabStops[i + 1];
    p->tabStops[n - 1] = TabStop{};
    p->tabCount = static_cast<uint16_t>(n - 1);
    return true;
  }
  // Setting an identical stop again reports no change.
  if (std::memcmp(&p->tabStops[at], &stop, sizeof(stop)) == 0) return false;
  p->tabStops[at] = stop;
  return true;
}

// One tab position found in the selection. The stop is the first one met there; count is the
// number of matching stops, or 0 once two stops at this position differ.
struct CollectedTab {
  TabStop stop;
  int32_t count;
};

// Builds the union of the selection's stops, keyed by position, in the order they are met.
// withStops counts the paragraphs that have stops, so paragraphs without any do not spoil
// agreement.
std::vector<CollectedTab> CollectTabs(TextControlState* st, int32_t* withStops) {
  std::vector<CollectedTab> tabs;
  *withStops = 0;
  ForEachSelectedParagraph(st->doc, [&](const ParagraphRecord& p) {
    int32_t n = std::min<int32_t>(p.tabCount, MAX_TAB_STOPS);
    if (n > 0) (*withStops)++;
    for (int32_t i = 0; i < n; i++) {
      const TabStop& s = p.tabStops[i];
      auto found = std::find_if(tabs.begin(), tabs.end(), [&](const CollectedTab& t) { return t.stop.tabPosition == s.tabPosition; });
      if (found == tabs.end()) {
        tabs.push_back(CollectedTab{s, 1});
      } else if (found->count > 0) {
        // A mismatch in kind, leader or reference value sets the count to 0, and the test above
        // then keeps it there, so a later match cannot restore agreement.
        bool alike = found->stop.tabKind == s.tabKind && found->stop.tabLeader == s.tabLeader && found->stop.tabRefValue == s.tabRefValue;
        found->count = alike ? found->count + 1 : 0;
      }
    }
  });
  return tabs;
}

// Drops the mask that GetSelectionParagraph also fills, so the get messages answer with one value
// and no sign of a mixed selection.
ParagraphRecord First(TextControlState* st) {
  ParagraphRecord p, mask;
  GetSelectionParagraph(st->doc, &p, &mask);
  return p;
}

// Shared path of the set messages. A zero redraw passes draw mode 0 and leaves the scroll bars and
// page count alone; range, when given, is passed on to name the paragraphs.
void Change(HWND hwnd, TextControlState* st, WPARAM redraw, bool undo, const std::function<bool(ParagraphRecord*)>& change,
            const int32_t* range = nullptr) {
  if (undo) PrepareFormatUndo(st);
  // Tested after the undo step, so a control marked destroyed by then has no paragraphs changed.
  if (st->destroyed) return;
  ChangeSelectionParagraphs(st->doc, change, redraw ? st->editDrawMode : 0, range);
  if (redraw) {
    UpdateScrollBars(hwnd, st, false);
    NotifyPageCount(st);
  }
}

// 1 picks the right indent, 2 the first line indent, and any other number the left one.
int32_t* IndentField(ParagraphRecord* p, int which) {
  return which == 1 ? &p->rightIndent : which == 2 ? &p->firstLineIndent : &p->leftIndent;
}

}  // namespace

bool HandleParagraphMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case RTM_SET_INDENT: {
      // The low word picks the indent and the high word is its value: 0x00300001 sets the right
      // indent to 48.
      int which = LOWORD(lParam);
      int32_t value = HIWORD(lParam);
      Change(hwnd, st, wParam, true, [&](ParagraphRecord* p) {
        int32_t* f = IndentField(p, which);
        if (*f == value) return false;
        *f = value;
        return true;
      });
      return true;
    }
    case RTM_GET_INDENT: {
      ParagraphRecord p = First(st);
      *result = *IndentField(&p, LOWORD(lParam));
      return true;
    }
    case RTM_SET_JUSTIFICATION:
    case RTM_SET_LINE_SPACING:
    case RTM_SET_SPACE_BEFORE:
    case RTM_SET_SPACE_AFTER:
    case RTM_SET_KEEP_WITH_NEXT: {
      const bool undo = msg == RTM_SET_JUSTIFICATION || msg == RTM_SET_LINE_SPACING;
      const int32_t v = static_cast<int32_t>(lParam);
      Change(hwnd, st, wParam, undo, [&](ParagraphRecord* p) {
        ParagraphRecord before = *p;
        if (msg == RTM_SET_JUSTIFICATION) p->justification = static_cast<int16_t>(v);
        if (msg == RTM_SET_LINE_SPACING) p->lineSpacing = v;
        if (msg == RTM_SET_SPACE_BEFORE) p->spaceBefore = v;
        if (msg == RTM_SET_SPACE_AFTER) p->spaceAfter = v;
        if (msg == RTM_SET_KEEP_WITH_NEXT) p->paragraphFlags = static_cast<int16_t>(v ? 1 : 0);
        // Comparing the whole record serves the five messages alike, whichever field was set.
        return std::memcmp(&before, p, sizeof(before)) != 0;
      });
      return true;
    }
    case RTM_GET_JUSTIFICATION: *result = First(st).justification; return true;
    case RTM_GET_LINE_SPACING: *result = First(st).lineSpacing; return true;
    case RTM_GET_SPACE_BEFORE: *result = First(st).spaceBefore; return true;
    case RTM_GET_SPACE_AFTER: *result = First(st).spaceAfter; return true;
    case RTM_GET_KEEP_WITH_NEXT: *result = First(st).paragraphFlags & 1; return true;
    case RTM_SET_TAB: {
      if (!lParam) return true;
      const TabRecord* t = reinterpret_cast<const TabRecord*>(lParam);
      // A kind of 0 in the caller's record removes the stop at that position.
      TabStop stop{t->kind, t->leader, t->position, 0};
      Change(hwnd, st, wParam, true, [&](ParagraphRecord* p) { return SetTabStop(p, stop); });
      return true;
    }
    case RTM_GET_TAB_COUNT:
    case RTM_GET_TABS:
    case RTM_GET_TAB_AGREEMENT: {
      int32_t withStops = 0;
      std::vector<CollectedTab> tabs = CollectTabs(st, &withStops);
      // The message carries no array size, so the caller needs room for as many entries as
      // RTM_GET_TAB_COUNT answers for the same selection.
      if (lParam && msg == RTM_GET_TABS)
        for (size_t i = 0; i < tabs.size(); i++) reinterpret_cast<TabStop*>(lParam)[i] = tabs[i].stop;
      // With three paragraphs, two of them sharing one stop and the third having none, count and
      // withStops are both 2 and the answer is -1.
      if (lParam && msg == RTM_GET_TAB_AGREEMENT)
        for (size_t i = 0; i < tabs.size(); i++) reinterpret_cast<int32_t*>(lParam)[i] = tabs[i].count >= withStops ? -1 : 0;
      *result = static_cast<LRESULT>(tabs.size());
      return true;
    }
    case EM_SETTABSTOPS: {
      // Every paragraph of the whole text.
      int32_t all[2] = {0, GetTextLength(st->doc)};
      int32_t count = static_cast<int32_t>(wParam);
      const int32_t* positions = reinterpret_cast<const int32_t*>(lParam);
      if (count >= 2 && !positions) return true;
      if (count == 1 && !positions) return true;
      Change(hwnd, st, 1, false, [&](ParagraphRecord* p) {
        ParagraphRecord before = *p;
        if (count >= 2) {
          for (int32_t i = 0; i < std::min(count, 32); i++) SetTabStop(p, TabStop{TAB_LEFT, 0, positions[i], 0});
        } else {
          p->tabCount = 0;
          std::memset(p->tabStops, 0, sizeof(p->tabStops));
          // A single position becomes the default spacing; with none, the spacing returns to
          // DEFAULT_TAB_SPACING. Both cases drop the explicit stops first.
          p->defaultTabSpacing = count == 1 ? positions[0] : DEFAULT_TAB_SPACING;
        }
        return std::memcmp(&before, p, sizeof(before)) != 0;
      }, all);
      *result = TRUE;
      return true;
    }
    default: return false;
  }
}
