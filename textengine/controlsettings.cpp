// The control settings family (0x1400 to 0x25FF): engine globals, control
// and notify flags, the whole settings record, user data, hit testing and a
// few document queries; ApplyControlFlags, which maps the control flags onto
// the document; and the control's two records in document files, key 21
// (settings) and key 1050 (state).
#include <algorithm>
#include <cstring>

#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/fileformat.h"
#include "textengine/layout.h"
#include "textengine/selection.h"
#include "textengine/textstore.h"

namespace {

// Carries the control's settings between TextControlState, window messages and two records in
// document files. HandleSettingsMessage stores new values in the state, ApplyControlFlags turns
// the flag word into document attributes and page flags, and ApplyControlLayout and RefreshControl
// follow where the layout or picture may differ. The file procedures are handed a document and
// reach the state of its control through OwnerState. Each reader must take its numbers in exactly
// the order its writer puts them, and stores them in the state without applying the flags to the
// document.
constexpr uint32_t FLAGS_CLEARED_ATTRIBUTES =
    DOC_ATTR_CRLF | DOC_ATTR_NO_LEADING | DOC_ATTR_SMART_QUOTES | DOC_ATTR_WORD_NO_BLANK | DOC_ATTR_SCALED | DOC_ATTR_LAZY_LAYOUT;

RECT ToRECT(const EngineRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Keeps the control's copy, the document's copy and the page counting state bit in step;
// ApplyControlFlags later derives that bit again from the document's copy.
void SetNotifyFlags(TextControlState* st, uint32_t flags) {
  st->notifyFlags = flags;
  DocLock doc(st->doc);
  doc->controlNotifyFlags = flags;
  if (flags & NOTIFY_PAGES)
    doc->stateFlags |= DOC_STATE_COUNT_PAGES;
  else
    doc->stateFlags &= ~static_cast<uint32_t>(DOC_STATE_COUNT_PAGES);
}

// Takes over the given pen and deletes the one held before. The early return matters when a caller
// reads the settings, edits them and sends them back: the handle is then the same, and deleting it
// would destroy the pen still in use.
void ReplacePen(HPEN* held, HPEN given) {
  if (*held == given) return;
  if (*held) DeleteObject(*held);
  *held = given;
}

// The control state of a document a control owns, locked for the record procedures.
class OwnerState {
 public:
  // A document without a control has no reference to lock, so get() returns null and the record
  // procedures return at once.
  explicit OwnerState(TextDocRecord* doc) : m_ref(doc->controlRef) {
    if (m_ref) m_state = static_cast<TextControlState*>(LockMemRef(m_ref));
  }
  ~OwnerState() {
    if (m_ref) UnlockMemRef(m_ref);
  }
  // A copy would unlock the same reference a second time when destroyed.
  OwnerState(const OwnerState&) = delete;
  OwnerState& operator=(const OwnerState&) = delete;
  TextControlState* get() const { return m_state; }

 private:
  MemRef m_ref;
  TextControlState* m_state = nullptr;
};

// Stores a pen as width, style and colour, or as a single 0 when there is no pen or no width. A
// solid red pen of width 2 gives 2, 0, 255.
void WritePen(MemRef data, HPEN pen, int16_t width) {
  if (!pen || !width) {
    PutRecordNumber(data, 1, 0);
    return;
  }
  LOGPEN lp{};
  GetObjectA(pen, sizeof(lp), &lp);
  // The width comes from the control's own field, not from the pen object.
  PutRecordNumber(data, 1, width);
  PutRecordNumber(data, 1, static_cast<int32_t>(lp.lopnStyle));
  PutRecordNumber(data, 1, static_cast<int32_t>(lp.lopnColor));
}

// Replaces the held pen with the stored one. The old pen is deleted first, so a record without a
// pen leaves null and width 0.
void ReadPen(RecordCursor* c, HPEN* pen, int16_t* width) {
  int32_t w = ReadRecordNumber(c);
  if (*pen) DeleteObject(*pen), *pen = nullptr;
  *width = 0;
  // WritePen puts no style or colour after a 0, so reading on here would eat the numbers of the
  // next field.
  if (w <= 0) return;
  int32_t style = ReadRecordNumber(c);
  int32_t color = ReadRecordNumber(c);
  // The limit applies to the pen and to the width kept beside it: a stored 200 gives 64 for both.
  w = std::min(w, 64);
  // Styles outside the range from PS_SOLID to PS_INSIDEFRAME fall back to a solid line.
  if (style < 0 || style > PS_INSIDEFRAME) style = PS_SOLID;
  *pen = CreatePen(style, w, static_cast<COLORREF>(color) & 0xFFFFFF);
  *width = static_cast<int16_t>(w);
}

// Limits to a symmetric 16-bit range: 40000 becomes 32767 and -40000 becomes -32767, where a plain
// cast would wrap.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -0x7FFF, 0x7FFF)); }

}  // namespace

// Stores the flags and maps them onto the document. Returns true when one of the three flags
// tested first has changed, which callers take as the sign to lay out or redraw.
bool ApplyControlFlags(TextControlState* st, uint32_t flags) {
  // Must come before the new flags are stored. The exclusive or leaves the bits that changed, so
  // turning on CF_SMART_QUOTES alone gives false.
  const bool differs = ((st->controlFlags ^ flags) & (CF_NO_CRLF | CF_PAGES_REPEAT | CF_KEEP_PAGE_SIZE)) != 0;
  st->controlFlags = flags;
  PageInfoRecord info;
  GetPageInfo(st->doc, &info);
  if (flags & CF_PAGES_REPEAT) {
    // Assigned whole rather than merged, so page flags set earlier, such as PAGE_REPEAT_RIGHT, are
    // dropped.
    info.pageFlags = PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE | PAGE_SCROLL_REPEATED;
  } else {
    info.pageFlags &= ~static_cast<uint32_t>(PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE);
    if (flags & CF_KEEP_PAGE_SIZE) info.pageFlags |= PAGE_KEEP_SIZE;
  }
  if (flags & CF_CARET_KEEPS_PLACE)
    info.pageFlags |= PAGE_CARET_KEEPS_PLACE;
  else
    info.pageFlags &= ~static_cast<uint32_t>(PAGE_CARET_KEEPS_PLACE);
  // Unless the host asked to keep the paint flag, it is set to the opposite of PAGE_KEEP_SIZE, so
  // this step has to follow the ones that settle that bit.
  if (!(flags & CF_KEEP_PAINT_VISIBLE)) {
    if (info.pageFlags & PAGE_KEEP_SIZE)
      info.pageFlags &= ~static_cast<uint32_t>(PAGE_PAINT_VISIBLE);
    else
      info.pageFlags |= PAGE_PAINT_VISIBLE;
  }
  // Clears just the attributes mapped below; the document's other attributes pass through
  // unchanged.
  uint32_t attributes = GetDocAttributes(st->doc) & ~FLAGS_CLEARED_ATTRIBUTES;
  // This flag and CF_WORD_BLANK work in reverse: a flag word of 0 turns on DOC_ATTR_CRLF and
  // DOC_ATTR_WORD_NO_BLANK.
  if (!(flags & CF_NO_CRLF)) attributes |= DOC_ATTR_CRLF;
  if (flags & CF_SMART_QUOTES) attributes |= DOC_ATTR_SMART_QUOTES;
  if (flags & CF_NO_LEADING) attributes |= DOC_ATTR_NO_LEADING;
  if (!(flags & CF_WORD_BLANK)) attributes |= DOC_ATTR_WORD_NO_BLANK;
  if (flags & CF_SCALED) attributes |= DOC_ATTR_SCALED;
  // Lazy layout overrides repeating pages and a kept page size, so it is tested after the bits
  // above have been set.
  if (flags & CF_LAZY_LAYOUT) {
    attributes |= DOC_ATTR_LAZY_LAYOUT;
    info.pageFlags &= ~static_cast<uint32_t>(PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE);
  }
  SetDocAttributes(st->doc, attributes);
  SetPageInfo(st->doc, &info, differs, 0);
  {
    // Uses the document's copy of the notify flags, which is why RTM_SET_CONTROL_INFO calls
    // SetNotifyFlags before it gets here.
    DocLock doc(st->doc);
    if (doc->controlNotifyFlags & NOTIFY_PAGES)
      doc->stateFlags |= DOC_STATE_COUNT_PAGES;
    else
      doc->stateFlags &= ~static_cast<uint32_t>(DOC_STATE_COUNT_PAGES);
  }
  return differs;
}

// Returns false for a message outside the family and then leaves the result untouched. There is no
// default result at the top, so each case has to store one; the comma returns store 0 and then
// yield true.
bool HandleSettingsMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  EngineGlobals* g = ControlEngineGlobals();
  switch (msg) {
    case RTM_GET_GLOBALS:
      // wParam: the caller's buffer size; a buffer too small for this build's record is refused.
      if (!lParam || wParam < sizeof(EngineGlobals)) return *result = 0, true;
      std::memcpy(reinterpret_cast<void*>(lParam), g, sizeof(EngineGlobals));
      *result = sizeof(EngineGlobals);
      return true;
    case RTM_SET_GLOBALS:
      if (!lParam || wParam < sizeof(EngineGlobals)) return *result = 0, true;
      std::memcpy(static_cast<void*>(g), reinterpret_cast<const void*>(lParam), sizeof(EngineGlobals));
      *result = sizeof(EngineGlobals);
      return true;
    case RTM_GET_CONTROL_FLAGS: *result = static_cast<LRESULT>(st->controlFlags); return true;
    case RTM_SET_CONTROL_FLAGS: {
      uint32_t flags = static_cast<uint32_t>(lParam);
      if (flags == st->controlFlags) return *result = 0, true;
      // A change confined to other flags still reaches the document, but brings no new layout or
      // redraw here.
      if (ApplyControlFlags(st, flags)) {
        ApplyControlLayout(st);
        if (wParam) RefreshControl(hwnd, st, false);
      }
      *result = 0;
      return true;
    }
    case RTM_GET_NOTIFY_FLAGS: *result = static_cast<LRESULT>(st->notifyFlags); return true;
    case RTM_SET_NOTIFY_FLAGS: SetNotifyFlags(st, static_cast<uint32_t>(lParam)); *result = 0; return true;
    case RTM_SET_CONTROL_INFO: {
      const TextControlInfo* info = reinterpret_cast<const TextControlInfo*>(lParam);
      if (!info) return *result = 0, true;
      // The order of this case counts: notify flags first, then the plain fields, and last the two
      // calls that apply them to the document.
      SetNotifyFlags(st, info->notifyFlags);
      st->scrollSlackV = info->scrollSlackV;
      st->scrollSlackH = info->scrollSlackH;
      st->pageRect = FromRECT(info->pageRect);
      st->viewRect = FromRECT(info->viewRect);
      st->leftMargin = Clamp16(info->leftMargin);
      st->topMargin = Clamp16(info->topMargin);
      st->rightMargin = Clamp16(info->rightMargin);
      st->bottomMargin = Clamp16(info->bottomMargin);
      ReplacePen(&st->pageBorderPen, info->pageBorderPen);
      ReplacePen(&st->framePen, info->framePen);
      ReplacePen(&st->pageBreakPen, info->pageBreakPen);
      st->columnCount = info->columnCount;
      st->columnGap = info->columnGap;
      st->pageBreakPenWidth = info->pageBreakPenWidth;
      st->pageSeparation = info->pageSeparation;
      st->paintDrawMode = info->paintDrawMode;
      st->editDrawMode = info->editDrawMode;
      st->scrollDrawMode = info->scrollDrawMode;
      st->printDrawMode = info->printDrawMode;
      // Both calls run before their results are combined. Written as one condition with ||, a true
      // from the first would skip ApplyControlLayout.
      bool a = ApplyControlFlags(st, info->controlFlags);
      bool b = ApplyControlLayout(st);
      if (wParam && (a || b)) RefreshControl(hwnd, st, true);
      *result = 0;
      return true;
    }
    case RTM_GET_CONTROL_INFO: {
      TextControlInfo* info = reinterpret_cast<TextControlInfo*>(lParam);
      if (!info) return *result = 0, true;
      PageInfoRecord page;
      GetPageInfo(st->doc, &page);
      *info = TextControlInfo{};
      info->controlFlags = st->controlFlags;
      info->notifyFlags = st->notifyFlags;
      info->scrollSlackV = st->scrollSlackV;
      info->scrollSlackH = st->scrollSlackH;
      info->pageRect = ToRECT(st->pageRect);
      info->viewRect = ToRECT(st->viewRect);
      info->leftMargin = st->leftMargin;
      info->topMargin = st->topMargin;
      info->rightMargin = st->rightMargin;
      info->bottomMargin = st->bottomMargin;
      // These are the control's own handles, not copies. It goes on drawing with them and deletes
      // them when they are replaced, so the caller must not delete them.
      info->pageBorderPen = st->pageBorderPen;
      info->framePen = st->framePen;
      info->pageBreakPen = st->pageBreakPen;
      info->columnCount = st->columnCount;
      info->columnGap = st->columnGap;
      info->pageBreakPenWidth = st->pageBreakPenWidth;
      // Reported from the document's page info, not from the field that RTM_SET_CONTROL_INFO
      // stores.
      info->pageSeparation = static_cast<int16_t>(page.pageExtra);
      info->paintDrawMode = st->paintDrawMode;
      info->editDrawMode = st->editDrawMode;
      info->scrollDrawMode = st->scrollDrawMode;
      info->printDrawMode = st->printDrawMode;
      *result = 0;
      return true;
    }
    case RTM_GET_DOCUMENT: *result = reinterpret_cast<LRESULT>(st->doc); return true;
    case RTM_SET_SCRATCH_FILE:
      // A zero wParam leaves the current purge procedure in place.
      if (wParam) SetPurgeProc(ControlMemoryGlobals(), ScratchFilePurgeProc, static_cast<int32_t>(wParam));
      *result = 0;
      return true;
    // The coordinates are sign-extended, so a point above or left of the window stays negative: a
    // high word of 0xFFFF is -1.
    case RTM_HIT_TEST: {
      // Bit 0x200: an embedded object is under the point.
      EnginePoint p{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))};
      {
        DocLock doc(st->doc);
        *result = PointLocation(doc.get(), &p, nullptr);
      }
      *result |= EmbedHitBits(st, p);
      return true;
    }
    // Replaces the stored bytes with wParam bytes from lParam. The block is made on first use and
    // resized from then on; a count of 0 or less empties it, and a null lParam sets the size
    // without copying.
    case RTM_SET_USER_DATA: {
      int32_t n = static_cast<int32_t>(wParam);
      if (!st->userData) {
        // The temporary lock ends with this statement, so the document is unlocked again before
        // the allocation.
        uint32_t tag = DocLock(st->doc)->memTag;
        st->userData = AllocTaggedMemRef(ControlMemoryGlobals(), 1, 0, 16, tag);
      }
      SetMemRefSize(st->userData, std::max(0, n));
      if (n > 0 && lParam) std::memcpy(LockMemRef(st->userData), reinterpret_cast<const void*>(lParam), static_cast<size_t>(n)), UnlockMemRef(st->userData);
      *result = 0;
      return true;
    }
    case RTM_GET_USER_DATA: {
      // At most the stored length is copied; the answer is the count copied.
      int32_t stored = st->userData ? GetMemRefSize(st->userData) : 0;
      // A wParam of 0 asks for the whole block. With 10 bytes stored, 4 copies 4, while 64 and 0
      // both copy 10, so a caller passing 0 must have room for everything stored.
      int32_t n = wParam ? std::min<int32_t>(static_cast<int32_t>(wParam), stored) : stored;
      if (n <= 0 || !lParam) return *result = 0, true;
      std::memcpy(reinterpret_cast<void*>(lParam), LockMemRef(st->userData), static_cast<size_t>(n));
      UnlockMemRef(st->userData);
      *result = n;
      return true;
    }
    case RTM_GET_DOC_HEIGHT: *result = GetDocHeight(st->doc, true); return true;
    case RTM_GET_TEXT_LENGTH: *result = GetTextLength(st->doc); return true;
    case RTM_GET_SCROLL_POS: {
      EnginePoint p;
      GetScrollPosition(st->doc, &p);
      // The vertical position goes first and the horizontal one second, so the caller's array
      // needs two entries.
      if (lParam) {
        int32_t* out = reinterpret_cast<int32_t*>(lParam);
        out[0] = p.v;
        out[1] = p.h;
      }
      *result = 0;
      return true;
    }
    case RTM_LAYOUT_TO: {
      DocLock doc(st->doc);
      // The clamp lets a caller pass an offset outside the text.
      LayOutThrough(doc.get(), ClampTextOffset(doc.get(), static_cast<int32_t>(lParam)), false);
      *result = 0;
      return true;
    }
    case RTM_OFFSET_FROM_POINT: {
      EnginePoint p{static_cast<int32_t>(LOWORD(lParam)), static_cast<int32_t>(HIWORD(lParam))};
      DocLock doc(st->doc);
      *result = OffsetAtWindowPoint(doc.get(), &p, nullptr);
      return true;
    }
    case RTM_REDRAW:
      g_displayDocumentProc(st->doc, static_cast<int32_t>(wParam));
      NotifyPageCount(st);
      *result = 0;
      return true;
    case RTM_GET_CHANGE_COUNT: *result = GetDocChangeCount(st->doc); return true;
    case RTM_SET_CHANGE_COUNT: SetDocChangeCount(st->doc, static_cast<int32_t>(lParam)); *result = 0; return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// File records

int32_t WriteControlSettingsRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t*, void*, int32_t* length) {
  OwnerState owner(doc);
  TextControlState* st = owner.get();
  // Without a control nothing is put into the record and the length is left alone, yet the answer
  // is the same 1 as after a full write.
  if (!st) return 1;
  PutRecordNumber(data, 2, st->pageRect.top);
  PutRecordNumber(data, 2, st->pageRect.left);
  PutRecordNumber(data, 2, st->pageRect.bottom);
  PutRecordNumber(data, 2, st->pageRect.right);
  // Left, right, top, bottom: ReadControlSettingsRecord depends on this order, which differs from
  // that of the message record.
  for (int16_t m : {st->leftMargin, st->rightMargin, st->topMargin, st->bottomMargin}) PutRecordNumber(data, 1, m);
  PutRecordNumber(data, 1, st->columnCount);
  PutRecordNumber(data, 1, st->columnGap);
  PutRecordNumber(data, 2, static_cast<int32_t>(st->controlFlags));
  PutRecordNumber(data, 2, st->textLimit);
  PutRecordNumber(data, 2, st->scrollSlackV);
  PutRecordNumber(data, 2, st->scrollSlackH);
  // Each pen takes one number or three, so the position of the later pens depends on the earlier
  // ones.
  WritePen(data, st->framePen, st->framePenWidth);
  WritePen(data, st->pageBorderPen, st->pageBorderPenWidth);
  WritePen(data, st->pageBreakPen, st->pageBreakPenWidth);
  // The record is finished before its size is taken for the length.
  FinishRecordData(data);
  *length = GetMemRefSize(data);
  return 1;
}

int32_t ReadControlSettingsRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t*, void*, int32_t* length) {
  OwnerState owner(doc);
  TextControlState* st = owner.get();
  if (!st) return 1;
  int32_t n = data ? GetMemRefSize(data) : 0;
  // With no data or an empty block nothing is locked, and the cursor is opened with a length of 0.
  MemLock lock(n ? data : nullptr);
  RecordCursor c;
  OpenRecordCursor(&c, lock.as<uint8_t>(), n);
  EngineRect r;
  // The comma operators guarantee the reads run left to right, matching the writer.
  r.top = ReadRecordNumber(&c), r.left = ReadRecordNumber(&c), r.bottom = ReadRecordNumber(&c), r.right = ReadRecordNumber(&c);
  // Keeps the rectangle from being inverted: a stored top of 100 with a bottom of 40 becomes an
  // empty one at 100.
  r.bottom = std::max(r.bottom, r.top), r.right = std::max(r.right, r.left);
  st->pageRect = r;
  st->leftMargin = Clamp16(ReadRecordNumber(&c));
  st->rightMargin = Clamp16(ReadRecordNumber(&c));
  st->topMargin = Clamp16(ReadRecordNumber(&c));
  st->bottomMargin = Clamp16(ReadRecordNumber(&c));
  st->columnCount = Clamp16(ReadRecordNumber(&c));
  st->columnGap = Clamp16(ReadRecordNumber(&c));
  // Stored directly, without ApplyControlFlags, so this line changes neither the document's
  // attributes nor its page flags.
  st->controlFlags = static_cast<uint32_t>(ReadRecordNumber(&c));
  // A negative stored limit becomes 0.
  st->textLimit = std::max(0, ReadRecordNumber(&c));
  st->scrollSlackV = Clamp16(ReadRecordNumber(&c));
  st->scrollSlackH = Clamp16(ReadRecordNumber(&c));
  ReadPen(&c, &st->framePen, &st->framePenWidth);
  ReadPen(&c, &st->pageBorderPen, &st->pageBorderPenWidth);
  ReadPen(&c, &st->pageBreakPen, &st->pageBreakPenWidth);
  if (length) *length = n;
  return 1;
}

// Writes the state flags, margins, columns, pen widths and both flag words. The pens themselves go
// into the settings record.
int32_t WriteControlStateRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t*, void*, int32_t* length) {
  OwnerState owner(doc);
  TextControlState* st = owner.get();
  if (!st) return 1;
  PutRecordNumber(data, 1, st->stateFlags);
  for (int16_t v : {st->leftMargin, st->rightMargin, st->topMargin, st->bottomMargin, st->columnCount, st->columnGap, st->framePenWidth,
                    st->pageBorderPenWidth, st->pageBreakPenWidth})
    PutRecordNumber(data, 1, v);
  PutRecordNumber(data, 2, static_cast<int32_t>(st->controlFlags));
  PutRecordNumber(data, 2, static_cast<int32_t>(st->notifyFlags));
  FinishRecordData(data);
  *length = GetMemRefSize(data);
  return 1;
}

int32_t ReadControlStateRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t*, void*, int32_t* length) {
  OwnerState owner(doc);
  TextControlState* st = owner.get();
  if (!st) return 1;
  int32_t n = data ? GetMemRefSize(data) : 0;
  MemLock lock(n ? data : nullptr);
  RecordCursor c;
  OpenRecordCursor(&c, lock.as<uint8_t>(), n);
  // Takes a single bit from the file. The other state flags are written too, but they keep their
  // current values here.
  st->stateFlags = static_cast<uint8_t>((st->stateFlags & ~CSTATE_CUSTOM_PAGE_SHAPE) | (ReadRecordNumber(&c) & CSTATE_CUSTOM_PAGE_SHAPE));
  // From here the numbers must be read in the order of the list in WriteControlStateRecord, with
  // the three pen widths after the columns.
  st->leftMargin = Clamp16(ReadRecordNumber(&c));
  st->rightMargin = Clamp16(ReadRecordNumber(&c));
  st->topMargin = Clamp16(ReadRecordNumber(&c));
  st->bottomMargin = Clamp16(ReadRecordNumber(&c));
  st->columnCount = Clamp16(ReadRecordNumber(&c));
  st->columnGap = Clamp16(ReadRecordNumber(&c));
  st->framePenWidth = Clamp16(ReadRecordNumber(&c));
  st->pageBorderPenWidth = Clamp16(ReadRecordNumber(&c));
  st->pageBreakPenWidth = Clamp16(ReadRecordNumber(&c));
  st->controlFlags = static_cast<uint32_t>(ReadRecordNumber(&c));
  // The stored notify flags are read past but never applied: a document
  // saved by one host must not switch another host's notices or scrolling.
  (void)ReadRecordNumber(&c);
  // The length is optional for the readers; the writers store it without a test.
  if (length) *length = n;
  return 1;
}

// Reader first, writer second. Both have the same signature, so the compiler would accept them
// swapped.
void RegisterControlSettingsHandler(EngineGlobals* g) {
  RegisterFileHandler(g, FILE_KEY_CONTROL_SETTINGS, ReadControlSettingsRecord, WriteControlSettingsRecord, nullptr, nullptr);
}

// Registered under its own key, separate from the settings record, though margins, columns and
// control flags are stored in both.
void RegisterControlStateHandler(EngineGlobals* g) {
  RegisterFileHandler(g, FILE_KEY_CONTROL_STATE, ReadControlStateRecord, WriteControlStateRecord, nullptr, nullptr);
}
