// The embedded-object family (0x3000 to 0x31FF): inserting objects, counting,
// reading, changing, finding and deleting them; the control's object
// callback, which hands the objects' calls to the parent as RTM_NOTIFY_EMBED
// when it asked for them; clicks and hit tests that meet an object.
//
// Object numbers (n) count the objects of the whole text from 1; a number
// outside 1 to the number of objects changes nothing and answers 0.
#include <algorithm>
#include <cstring>

#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/embed.h"
#include "textengine/layout.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"
#include "textengine/undo.h"

namespace {

// Links the objects in the text with the control's messages and with its parent.
// HandleEmbedMessage turns a caller's EmbedInfo into an engine record through MakeRecord and
// reports a record back through FillInfo, while ControlEmbedCallback offers calls on an object to
// the parent before the default handling. An object is reached through a style: the style record
// holds the reference, the owner value and a descent adjustment, the embed record the size,
// margins and data, so UpdateObject writes to both. Object numbers are positions in a list built
// anew for each message, so an insertion or deletion can shift them.
TextControlState* OwningState(TextDocRecord* doc) {
  return doc && doc->controlRef ? MemRefAt<TextControlState>(doc->controlRef, 0) : nullptr;
}

// The parent is asked through a notice filled from the record and its style. An answer of 0 means
// it did not handle the call, and DefaultEmbedCallback runs with the same arguments; any other
// answer is returned to the engine, except for a save, where it is a memory handle.
int32_t ControlEmbedCallback(TextDocRecord* doc, EmbedRecord* r, int32_t kind, int32_t verb, uint32_t ownerValue, intptr_t param,
                             intptr_t extra) {
  TextControlState* st = OwningState(doc);
  if (!st || !verb || !(st->notifyFlags & NOTIFY_EMBED)) return DefaultEmbedCallback(doc, r, kind, verb, ownerValue, param, extra);
  EmbedNotice n{};
  n.verb = static_cast<int16_t>(verb);
  n.kind = static_cast<int16_t>(kind);
  n.width = r->embedWidth, n.minWidth = r->embedMinWidth, n.height = r->embedHeight;
  std::memcpy(n.margins, r->embedMargins, sizeof(n.margins));
  n.createFlags = (doc->attributes & DOC_ATTR_PRINTING) ? 0x40000000 : 0;
  const StyleRecord* style = r->embedOwnerStyle;
  // The record's descent plus the style's adjustment is the same sum that FillInfo reports, so the
  // parent sees one value in both places.
  n.descent = r->embedDescent + (style ? style->descentAdjust : 0);
  n.emptyWidth = r->embedEmptyWidth;
  // Only this kind has a block to lock. The flag is kept so that the unlock after the notice
  // matches the lock, and n.data is valid only while the parent handles the notice.
  const bool lockData = kind == EMBED_DATA && r->embedData && *r->embedData;
  n.data = lockData ? LockMemRef(r->embedData) : nullptr;
  std::memcpy(n.inlineBytes, r->embedInline, sizeof(n.inlineBytes));
  n.value = r->embedValue;
  n.createValue = r->embedCreateValue;
  n.ownerValue = ownerValue;
  n.param = param, n.extra = extra;
  n.window = st->window;
  // For a draw call, extra carries the device context to draw into; other calls get the document's
  // own.
  n.dc = verb == EMBED_VERB_DRAW ? reinterpret_cast<HDC>(extra) : doc->port.dc;
  if (verb >= EMBED_VERB_CLICK && verb <= EMBED_VERB_DOUBLE_CLICK) {
    n.trackKeys = st->trackKeys;
    // 0x200 is the bit EmbedHitBits gives for a point on an object; it is added here whatever
    // trackHit holds.
    n.trackHit = static_cast<int16_t>(st->trackHit | 0x200);
    n.doubleClick = verb == EMBED_VERB_DOUBLE_CLICK ? 1 : 0;
    // The call brings no mouse position, so the present cursor position is read and turned into
    // client coordinates.
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(st->window, &pt);
    n.pointV = pt.y, n.pointH = pt.x;
  }
  LRESULT answer = NotifyParent(st, RTM_NOTIFY_EMBED, 0, &n);
  if (lockData) UnlockMemRef(r->embedData);
  if (!answer) return DefaultEmbedCallback(doc, r, kind, verb, ownerValue, param, extra);
  if (verb == EMBED_VERB_SAVE && param) {
    // The parent's bytes replace the block given with the call.
    HGLOBAL h = reinterpret_cast<HGLOBAL>(answer);
    SIZE_T size = GlobalSize(h);
    MemRef block = reinterpret_cast<MemRef>(param);
    // The cap of 1 << 24 keeps the size within int32_t. A handle of size 0 leaves the block empty.
    SetMemRefSize(block, static_cast<int32_t>(std::min<SIZE_T>(size, 1 << 24)));
    if (size) {
      const void* bytes = GlobalLock(h);
      if (bytes) std::memcpy(LockMemRef(block), bytes, static_cast<size_t>(GetMemRefSize(block))), UnlockMemRef(block);
      GlobalUnlock(h);
    }
    // The handle belongs to this function once the parent has answered with it, and it is freed
    // even when GlobalLock fails, so the parent must not use it again.
    GlobalFree(h);
    return 0;
  }
  return static_cast<int32_t>(answer);
}

// infoData and infoRecord receive the object's own references, not copies; infoRecord is what
// RTM_SET_EMBED expects back.
void FillInfo(TextDocRecord* d, const EmbedPlace& place, EmbedInfo* info) {
  const EmbedRecord* r = EmbedRecordAt(place.record);
  StyleRecord s = GetStyleRecord(d, place.styleIndex);
  info->infoKind = static_cast<int16_t>(r->embedKind & EMBED_KIND_MASK);
  info->infoWidth = static_cast<int16_t>(r->embedWidth);
  info->infoMinWidth = static_cast<int16_t>(r->embedMinWidth);
  info->infoHeight = static_cast<int16_t>(r->embedHeight);
  // The info's margins run top, left, bottom, right; the record's top, bottom, left, right.
  info->infoMargins[0] = r->embedMargins[0], info->infoMargins[1] = r->embedMargins[2];
  info->infoMargins[2] = r->embedMargins[1], info->infoMargins[3] = r->embedMargins[3];
  info->infoDescent = r->embedDescent + s.descentAdjust;
  info->infoEmptyWidth = r->embedEmptyWidth;
  info->infoData = r->embedData;
  std::memcpy(info->infoInline, r->embedInline, sizeof(info->infoInline));
  info->infoDataSize = r->embedValue;
  info->infoAttached = r->embedCreateValue;
  info->infoOwnerValue = s.embedUserData;
  info->infoOffset = place.offset;
  info->infoRecord = place.record;
}

// The record made from an info, with its empty width and margins.
MemRef MakeRecord(const EmbedInfo* info) {
  const int32_t kind = info->infoKind;
  EngineRect size{0, 0, info->infoHeight, info->infoWidth};
  const void* source = info->infoData;
  // Kinds 9 and 14 get a small record instead of the data pointer: for
  // kind 9 the pointer (the metafile), two zero words, the height and the
  // width; for kind 14 the two zero words, the height and the width.
  EmbedMetafileSource metafile{const_cast<void*>(info->infoData), {0, 0}, info->infoHeight, info->infoWidth};
  const int32_t small[4] = {0, 0, info->infoHeight, info->infoWidth};
  // metafile and small are declared at function level because source points at them until
  // NewEmbedRecord has returned.
  if (kind == EMBED_INFO_METAFILE) source = &metafile;
  if (kind == 14) source = small;
  // The cast through uint16_t keeps a negative kind from filling the upper 16 bits. The descent is
  // passed as zero or less whichever sign the caller used: 5 and -5 both become -5.
  MemRef ref =
      NewEmbedRecord(ControlMemoryGlobals(), static_cast<uint32_t>(static_cast<uint16_t>(kind)), source, info->infoDataSize,
                     info->infoCreateValue, -std::abs(info->infoDescent), info->infoAttached != 0, &size);
  if (!ref) return nullptr;
  EmbedRecord* r = EmbedRecordAt(ref);
  r->embedEmptyWidth = info->infoEmptyWidth;
  // The middle two margins trade places: 1, 2, 3, 4 in the info become 1, 3, 2, 4 in the record.
  r->embedMargins[0] = info->infoMargins[0], r->embedMargins[2] = info->infoMargins[1];
  r->embedMargins[1] = info->infoMargins[2], r->embedMargins[3] = info->infoMargins[3];
  return ref;
}

// Layout runs to the end of the text first, so that the scroll bars are set from the full height,
// and the lock is released before they are updated.
void Redraw(HWND hwnd, TextControlState* st) {
  {
    DocLock doc(st->doc);
    LayOutThrough(doc.get(), doc->textLength, false);
  }
  UpdateScrollBars(hwnd, st, false);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The list is a snapshot: its offsets hold only until the next edit.
std::vector<EmbedPlace> AllObjects(TextControlState* st) {
  DocLock doc(st->doc);
  return ListEmbeds(doc.get(), 0, doc->textLength);
}

// Updates an object's settings from an info (0x3004, 0x300A).
bool UpdateObject(TextControlState* st, MemRef record, int32_t offset, const EmbedInfo* info) {
  DocLock doc(st->doc);
  TextDocRecord* d = doc.get();
  EmbedRecord* r = EmbedRecordAt(record);
  if (!r) return false;
  int32_t styleIndex = -1;
  // With an offset, the style at that place must hold this very record, or the update is refused.
  // A negative offset searches the styles instead and takes the first that holds it.
  if (offset >= 0) {
    int32_t i = RunIndexAt(d->styleRuns, ClampTextOffset(d, offset));
    if (GetStyleRecord(d, i).embedRef == record) styleIndex = i;
  } else {
    for (int32_t i = 0; i < GetMemRefSize(d->styles) && styleIndex < 0; i++)
      if (GetStyleRecord(d, i).embedRef == record) styleIndex = i;
  }
  if (styleIndex < 0) return false;
  StyleRecord s = GetStyleRecord(d, styleIndex);
  bool changed = s.embedUserData != info->infoOwnerValue;
  s.embedUserData = info->infoOwnerValue;
  // infoDescent is the total, so only the style's share moves. With a record descent of 2 and a
  // style descent of 5, a total of 1 gives an adjustment of -1, while -10 would give -12 and is
  // held at -5.
  if (info->infoDescent != r->embedDescent + s.descentAdjust) {
    s.descentAdjust = std::max(info->infoDescent - r->embedDescent, -static_cast<int32_t>(s.descent));
    changed = true;
  }
  // Writes a field only when its value differs, so that an info with nothing new does not force a
  // new layout.
  auto set = [&](auto& field, auto value) {
    if (field != value) field = value, changed = true;
  };
  set(r->embedHeight, std::clamp<int32_t>(info->infoHeight, 0, 0x4000));
  set(r->embedCreateValue, info->infoCreateValue);
  set(r->embedEmptyWidth, info->infoEmptyWidth);
  set(r->embedMargins[2], info->infoMargins[1]);
  set(r->embedMargins[3], info->infoMargins[3]);
  // The height may just have been lowered, and the descent must not exceed it.
  r->embedDescent = std::min(r->embedDescent, r->embedHeight);
  s.classFlags &= ~0x100000u;  // metrics again
  // s is only a copy, so the two style fields are written back into the locked table. rec points
  // into that table and is good only while the lock lasts.
  MemLock lock(d->styles);
  StyleRecord* rec = lock.as<StyleRecord>() + styleIndex;
  rec->embedUserData = s.embedUserData;
  rec->descentAdjust = s.descentAdjust;
  // The settings feed the style's measurements, so StyleInitProc runs again on the stored record
  // and the whole text is invalidated. The result is true even without a change, since it tells
  // that the object was found.
  if (changed) {
    FontRecord font = GetFontRecord(d, rec->fontIndex);
    rec->classFlags &= ~0x100000u;
    rec->styleHooks.StyleInitProc(d, rec, &font);
    InvalidateWholeText(d);
  }
  return true;
}

}  // namespace

// The handler is registered on the engine globals, not on one control, which is why
// ControlEmbedCallback finds its control through the document's controlRef.
void RegisterControlEmbedHandler() { RegisterEmbedHandler(ControlEngineGlobals(), ControlEmbedCallback, nullptr); }

int32_t EmbedHitBits(TextControlState* st, const EnginePoint& point) {
  DocLock doc(st->doc);
  return EmbedAtPoint(doc.get(), &point, nullptr) ? 0x200 : 0;
}

bool HandleEmbedMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // Only some messages pass an EmbedInfo. Others put a range, an array of words or packed
  // coordinates in lParam, so info may be read only inside the cases that use it.
  EmbedInfo* info = reinterpret_cast<EmbedInfo*>(lParam);
  switch (msg) {
    case RTM_INSERT_EMBED:
    case RTM_SET_EMBED_ON_SELECTION: {
      if (!info) return true;
      // Tested before the record is made, so a refusal leaves nothing to dispose.
      if (GetDocAttributes(st->doc) & DOC_ATTR_NO_EDIT) return true;
      MemRef record = MakeRecord(info);
      if (!record) return true;
      info->infoRecord = record;
      int32_t at = info->infoOffset;
      int32_t a, b;
      {
        DocLock doc(st->doc);
        GetSelectionRange(doc.get(), &a, &b);
        // A negative offset stands for the selection's start. The resolved position goes into the
        // undo record.
        if (at < 0) at = a;
        at = ClampTextOffset(doc.get(), at);
      }
      if (msg == RTM_INSERT_EMBED) {
        ReplaceUndo(st, UNDO_INSERT_EMBED, &at);
        InsertEmbed(st->doc, record, info->infoOffset, info->infoTypeBits, ControlEmbedCallback, info->infoOwnerValue, 0);
      } else {
        // Without a selected range no style can take the record, so it is disposed here, and
        // infoRecord is cleared so that the caller keeps no dead reference.
        if (a == b) {
          DisposeEmbedRecord(nullptr, record, nullptr);
          info->infoRecord = nullptr;
          return true;
        }
        ReplaceUndo(st, UNDO_FORMAT, nullptr);
        SetEmbedOnSelection(st->doc, record, nullptr, info->infoTypeBits, ControlEmbedCallback, info->infoOwnerValue, 0);
      }
      {
        // The record was made attached only when the caller asked; the
        // style holds it from here on.
        EmbedRecord* r = EmbedRecordAt(record);
        if (r->embedKind & EMBED_START_ATTACHED) r->embedAttachCount--;
      }
      NotifyChange(st);
      // With wParam 0 the window is only marked for painting; the full layout and the page count
      // notice are left out.
      if (wParam) {
        Redraw(hwnd, st);
        NotifyPageCount(st);
      } else {
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      *result = 0;
      return true;
    }
    case RTM_COUNT_EMBEDS: {
      DocLock doc(st->doc);
      const SelectionPair* pair = reinterpret_cast<const SelectionPair*>(lParam);
      int32_t range[2] = {pair ? pair->start : 0, pair ? pair->end : 0};
      *result = CountEmbeds(doc.get(), pair ? range : nullptr);
      return true;
    }
    case RTM_GET_EMBED_N:
    case RTM_SET_EMBED_N:
    case RTM_DELETE_EMBED_N:
    case RTM_GET_EMBED_GEOMETRY: {
      std::vector<EmbedPlace> all = AllObjects(st);
      // Signed and 64 bits wide, so a wParam with its top bit set fails one of the two bounds
      // instead of passing as an index.
      const int64_t n = static_cast<int64_t>(wParam);
      const bool found = n >= 1 && n <= static_cast<int64_t>(all.size());
      if (msg == RTM_GET_EMBED_GEOMETRY) {
        if (!lParam) return true;
        int32_t* words = reinterpret_cast<int32_t*>(lParam);
        // Written before the test, so -1 marks a number with no object. On success words 0 to 7
        // are filled except word 5, so the caller's array needs room for eight.
        words[0] = -1;
        if (!found) return true;
        const EmbedPlace& p = all[static_cast<size_t>(n - 1)];
        DocLock doc(st->doc);
        EngineRect r{};
        EmbedRectAt(doc.get(), EmbedRecordAt(p.record), p.offset, &r);
        words[0] = p.offset;
        words[1] = r.top, words[2] = r.left, words[3] = r.bottom, words[4] = r.right;
        words[6] = doc->scrollPos.v, words[7] = doc->scrollPos.h;
        *result = 1;
        return true;
      }
      if (!found) return true;
      const EmbedPlace p = all[static_cast<size_t>(n - 1)];
      if (msg == RTM_GET_EMBED_N) {
        if (!info) return true;
        DocLock doc(st->doc);
        FillInfo(doc.get(), p, info);
        *result = 1;
      } else if (msg == RTM_SET_EMBED_N) {
        if (!info) return true;
        *result = UpdateObject(st, p.record, p.offset, info) ? 1 : 0;
        Redraw(hwnd, st);
        NotifyPageCount(st);
      } else {
        if (GetDocAttributes(st->doc) & DOC_ATTR_NO_EDIT) return true;
        int32_t pair[2] = {p.offset, p.end};
        // The object's own range is given, because the selection still is whatever the user had;
        // it moves to the object only afterwards, for DeleteSelection.
        ReplaceUndo(st, UNDO_DELETE, pair);
        {
          DocLock doc(st->doc);
          SetSelectionRange(doc.get(), p.offset, p.end);
        }
        DeleteSelection(st->doc, nullptr, 1);
        NotifyChange(st);
        Redraw(hwnd, st);
        *result = 1;
      }
      return true;
    }
    case RTM_EMBED_AT_POINT: {
      // The words are signed, so a point left of or above the window stays negative: 0xFFFF is -1.
      EnginePoint p{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))};
      DocLock doc(st->doc);
      *result = EmbedAtPoint(doc.get(), &p, nullptr);
      return true;
    }
    case RTM_FIND_EMBED: {
      if (!info) return true;
      std::vector<EmbedPlace> all = AllObjects(st);
      DocLock doc(st->doc);
      for (size_t i = 0; i < all.size(); i++) {
        // An object exactly at infoOffset counts, so a caller looking for the next one must start
        // past the offset last returned. The answer is the number that RTM_GET_EMBED_N takes.
        if (all[i].offset < info->infoOffset) continue;
        StyleRecord s = GetStyleRecord(doc.get(), all[i].styleIndex);
        // A mask of 0 takes any object.
        const uint32_t mask = static_cast<uint32_t>(info->infoTypeBits);
        // infoOwnerValue serves as the wanted type here: with mask 0xF and value 3, a type of 0x13
        // matches, since 0x13 & 0xF is 3.
        if (mask != 0 && (s.embedType & mask) != info->infoOwnerValue) continue;
        info->infoOffset = all[i].offset;
        *result = static_cast<LRESULT>(i + 1);
        return true;
      }
      // When nothing matches, the offset moves to the end of the text and the answer stays 0.
      info->infoOffset = doc->textLength;
      return true;
    }
    case RTM_GET_EMBED_INFO: {
      if (!info) return true;
      int32_t a, b;
      DocLock doc(st->doc);
      if (wParam)
        a = ClampTextOffset(doc.get(), info->infoTypeBits), b = ClampTextOffset(doc.get(), info->infoRangeEnd);
      else
        GetSelectionRange(doc.get(), &a, &b);
      // infoTypeBits and infoRangeEnd carry the range on the way in, so they must be read before
      // the info is cleared.
      std::memset(info, 0, sizeof(*info));
      // An empty range is widened by one so that a caret finds the object right after it: 5 to 5
      // becomes 5 to 6. The ends may come in either order.
      std::vector<EmbedPlace> at = ListEmbeds(doc.get(), std::min(a, b), std::max(a, b) == std::min(a, b) ? std::min(a, b) + 1 : std::max(a, b));
      // The object must begin exactly at the range's start; one further in answers 0 and leaves
      // the info zeroed.
      if (at.empty() || at.front().offset != std::min(a, b)) return true;
      FillInfo(doc.get(), at.front(), info);
      *result = 1;
      return true;
    }
    case RTM_SET_EMBED: {
      if (!info || !info->infoRecord) return true;
      // Only an object this control's text holds.
      MemRef record = static_cast<MemRef>(info->infoRecord);
      bool held = false;
      // References are only compared here; the caller's record is not opened until a match shows
      // that the text holds it.
      for (const EmbedPlace& p : AllObjects(st)) held = held || p.record == record;
      if (!held) return true;
      *result = UpdateObject(st, record, info->infoOffset, info) ? 1 : 0;
      if (wParam) Redraw(hwnd, st);
      return true;
    }
    default: return false;
  }
}
