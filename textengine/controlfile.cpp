// The file family (0x2E00 to 0x2FFF): saving and reading the control's
// document as the engine's native file or as plain text, through a file
// handle (the platform's whole handle, which needs more than 16 bits) or a
// memory block, and checking whether a native file starts at a position.
//
// A native read is tried first on a scratch document with a scratch copy of
// the control's settings: only when the whole file reads is it read into the
// control, so a damaged file never leaves half a document or half-applied
// settings behind for a host to save over the file.
#include <cstring>
#include <vector>

#include "textengine/control.h"
#include "textengine/docprocs.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/embed.h"
#include "textengine/fileformat.h"
#include "textengine/layout.h"
#include "textengine/textstore.h"

namespace {

constexpr int32_t TEXT_PIECE = 4096;

// The file reference of a handle: a MemRef whose one 4-byte element holds it.
struct FileRef {
  MemRef ref = nullptr;
  bool owned = false;
  FileReadProc read = nullptr;
  FileWriteProc write = nullptr;
  ~FileRef() {
    if (owned && ref) DisposeMemRef(ref);
  }
};

void MakeRef(FileRef* f, bool memory, WPARAM wParam, LPARAM lParam) {
  if (memory) {
    f->ref = reinterpret_cast<MemRef>(lParam);
    f->read = MemoryFileRead;
    f->write = MemoryFileWrite;
    return;
  }
  int32_t handle = static_cast<int32_t>(wParam);
  f->ref = AllocMemRef(ControlMemoryGlobals(), sizeof(int32_t), 1, 0, false);
  SetMemRefElement(f->ref, 0, &handle);
  f->owned = true;
  f->read = DefaultFileRead;
  f->write = DefaultFileWrite;
}

LRESULT SaveNative(TextControlState* st, FileRef& f, int32_t start) {
  RegisterControlStateHandler(ControlEngineGlobals());
  int32_t pos = start;
  EngineErr err = SaveDocumentFile(st->doc, &pos, nullptr, 0, f.write, f.ref, 0);
  if (!err) err = WriteEmbeds(st->doc, &pos, f.write, f.ref);
  if (!err) err = WriteEndRecord(st->doc, &pos, f.write, f.ref);
  if (err) return -1;
  SetDocChangeCount(st->doc, 0);
  st->modifiedFlag = 0;
  return pos - start;
}

// A scratch control state for the trial read: the settings the records
// change, and no pens (the reader deletes the pens it replaces).
MemRef ScratchState(const TextControlState* st) {
  MemRef ref = AllocMemRef(ControlMemoryGlobals(), sizeof(TextControlState), 1, 0, true);
  TextControlState* s = static_cast<TextControlState*>(LockMemRef(ref));
  *s = *st;
  s->framePen = s->pageBorderPen = s->pageBreakPen = nullptr;
  s->undo = nullptr;
  s->userData = nullptr;
  s->notifyFlags = 0;
  s->parent = nullptr;  // the trial read tells nobody
  UnlockMemRef(ref);
  return ref;
}

bool TrialRead(TextControlState* st, FileRef& f, int32_t start) {
  EngineGlobals* g = ControlEngineGlobals();
  MemRef state = ScratchState(st);
  EngineRect page{0, 0, 1000, 300};
  EngineShape shape = NewShape(ControlMemoryGlobals(), &page);
  MemRef doc = CreateTextDocument(g, PORT_SOURCE_SHARED, shape, shape, nullptr, GetDocAttributes(st->doc) & ~DOC_ATTR_INACTIVE);
  DisposeShape(shape);
  bool ok = false;
  if (doc) {
    {
      DocLock d(doc);
      d->controlRef = state;
    }
    int32_t pos = start;
    ok = ReadDocumentFile(doc, &pos, nullptr, 0, f.read, f.ref) == 0;
    {
      DocLock d(doc);
      d->controlRef = nullptr;
    }
    DisposeTextDocument(doc);
  }
  TextControlState* s = static_cast<TextControlState*>(LockMemRef(state));
  for (HPEN pen : {s->framePen, s->pageBorderPen, s->pageBreakPen})
    if (pen) DeleteObject(pen);
  UnlockMemRef(state);
  DisposeMemRef(state);
  return ok;
}

LRESULT ReadNative(HWND hwnd, TextControlState* st, FileRef& f, int32_t start) {
  RegisterControlStateHandler(ControlEngineGlobals());
  RegisterControlEmbedHandler();
  if (!TrialRead(st, f, start)) return -1;
  const bool readOnly = (GetDocAttributes(st->doc) & DOC_ATTR_NO_EDIT) != 0;
  int32_t pos = start;
  EngineErr err = ReadDocumentFile(st->doc, &pos, nullptr, 0, f.read, f.ref);
  if (readOnly) SetDocAttributes(st->doc, GetDocAttributes(st->doc) | DOC_ATTR_NO_EDIT);
  // The text read is not the text any stored undo record describes.
  DropUndo(st);
  if (err) return -1;
  {
    // The document read keeps this control's notices.
    DocLock doc(st->doc);
    doc->controlNotifyFlags = st->notifyFlags;
    doc->controlRef = ControlStateRef(hwnd);
  }
  ApplyControlFlags(st, st->controlFlags);
  ApplyControlLayout(st);
  UpdateScrollBars(hwnd, st, false);
  SetDocChangeCount(st->doc, 0);
  st->modifiedFlag = 0;
  InvalidateRect(hwnd, nullptr, TRUE);
  return pos - start;
}

// Records of a watched data key go to the owning control's parent.
int32_t ReadDataRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t* value, void*, int32_t* length) {
  if (!doc->controlRef) return 1;
  TextControlState* st = static_cast<TextControlState*>(LockMemRef(doc->controlRef));
  int32_t n = data ? GetMemRefSize(data) : 0;
  DataNotice notice{0, value ? *value : 0, n ? LockMemRef(data) : nullptr, n};
  NotifyParent(st, RTM_NOTIFY_DATA, 0, &notice);
  if (n) UnlockMemRef(data);
  UnlockMemRef(doc->controlRef);
  if (length) *length = n;
  return 1;
}

LRESULT CheckNative(FileRef& f, int32_t start) { return CheckDocumentFile(f.ref, f.read, start) == 0 ? 0 : -1; }

LRESULT SaveText(TextControlState* st, FileRef& f, int32_t start) {
  int32_t pos = start;
  DocLock doc(st->doc);
  std::vector<uint8_t> buffer;
  for (int32_t i = 0; i < TextBlockCount(doc.get()); i++) {
    TextBlock b = GetTextBlock(doc.get(), i);
    int32_t n = b.end - b.begin;
    if (n <= 0) continue;
    buffer.resize(static_cast<size_t>(n));
    GetTextChars(doc.get(), b.begin, n, buffer.data());
    int32_t len = n;
    if (f.write(buffer.data(), FILE_MODE_BUFFER, &pos, &len, f.ref)) return -1;
  }
  return pos - start;
}

LRESULT ReadText(HWND hwnd, TextControlState* st, FileRef& f, int32_t start) {
  int32_t size = 0;
  if (f.read(&size, FILE_MODE_SEEK_END, nullptr, nullptr, f.ref)) return -1;
  DropUndo(st);
  int32_t pos = start;
  std::vector<uint8_t> buffer(TEXT_PIECE);
  while (pos < size) {
    int32_t n = std::min(TEXT_PIECE, size - pos);
    EngineErr err = f.read(buffer.data(), FILE_MODE_BUFFER, &pos, &n, f.ref);
    if (err && err != ERR_END_OF_FILE) return -1;
    if (n <= 0) break;
    InsertText(st->doc, buffer.data(), n, -1, INSERT_HOST, 0, 0);
  }
  {
    DocLock doc(st->doc);
    LayOutThrough(doc.get(), doc->textLength, false);
  }
  UpdateScrollBars(hwnd, st, false);
  InvalidateRect(hwnd, nullptr, TRUE);
  return pos - start;
}

}  // namespace

bool HandleFileMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  FileRef f;
  switch (msg) {
    case RTM_SAVE_DOCUMENT: MakeRef(&f, false, wParam, lParam); *result = SaveNative(st, f, static_cast<int32_t>(lParam)); return true;
    case RTM_SAVE_TO_MEMORY:
      if (!lParam) return *result = -1, true;
      MakeRef(&f, true, wParam, lParam);
      *result = SaveNative(st, f, static_cast<int32_t>(wParam));
      return true;
    case RTM_SAVE_TEXT: MakeRef(&f, false, wParam, lParam); *result = SaveText(st, f, static_cast<int32_t>(lParam)); return true;
    case RTM_READ_DOCUMENT: MakeRef(&f, false, wParam, lParam); *result = ReadNative(hwnd, st, f, static_cast<int32_t>(lParam)); return true;
    case RTM_READ_FROM_MEMORY:
      if (!lParam) return *result = -1, true;
      MakeRef(&f, true, wParam, lParam);
      *result = ReadNative(hwnd, st, f, static_cast<int32_t>(wParam));
      return true;
    case RTM_READ_TEXT: MakeRef(&f, false, wParam, lParam); *result = ReadText(hwnd, st, f, static_cast<int32_t>(lParam)); return true;
    case RTM_CHECK_DOCUMENT: {
      // The file position is where it was before the check.
      MakeRef(&f, false, wParam, lParam);
      LONG at = _llseek(static_cast<HFILE>(wParam), 0, 1);
      *result = CheckNative(f, static_cast<int32_t>(lParam));
      if (at >= 0) _llseek(static_cast<HFILE>(wParam), at, 0);
      return true;
    }
    case RTM_WATCH_DATA_KEY:
      RegisterFileHandler(ControlEngineGlobals(), static_cast<int16_t>(FILE_KEY_APP_DATA + static_cast<int32_t>(wParam)), ReadDataRecord,
                          nullptr, nullptr, nullptr);
      return true;
    case RTM_WRITE_DATA: {
      // The engine's error code, else the bytes written (header and data).
      const auto* req = reinterpret_cast<const DataRecordRequest*>(lParam);
      if (!req) return *result = ERR_BAD_DOCUMENT, true;
      MakeRef(&f, false, wParam, lParam);
      int32_t pos = req->position;
      EngineErr err =
          WriteRecordFrame(FILE_KEY_APP_DATA, req->data, req->length, static_cast<uint32_t>(req->value), &pos, f.write, f.ref);
      *result = err ? err : pos - req->position;
      return true;
    }
    case RTM_CHECK_MEMORY:
      if (!lParam) return *result = -1, true;
      MakeRef(&f, true, wParam, lParam);
      *result = CheckNative(f, static_cast<int32_t>(wParam));
      return true;
    default: return HandlePrintMessage(hwnd, st, msg, wParam, lParam, result);
  }
}
