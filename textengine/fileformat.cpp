// The document file format's framing: data items and their compaction, the
// record header, the handler table, and the writer and reader of whole
// documents (SaveDocumentFile, ReadDocumentFile, CheckDocumentFile).
//
// Reading treats the file as untrusted: header digits must be hexadecimal,
// a record's length must fit in the bytes left, a short read is an error,
// positions are 64-bit and always move forward, and the bytes one read may
// allocate are capped (READ_ALLOCATION_CAP). A document reads whole or not
// at all: the file must reach its end record, every count must agree with
// the elements that follow it (filerecords.cpp), and the text records must
// hold the whole text (CheckTextIsWhole).
#include "textengine/fileformat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textengine/docprocs.h"
#include "textengine/document.h"
#include "textengine/fileread.h"
#include "textengine/textstore.h"

namespace {

constexpr uint8_t ITEM_BYTES = 0x00;
constexpr uint8_t ITEM_END = 0x03;
constexpr uint8_t ITEM_REPEAT = 0x80;
constexpr uint8_t ITEM_RUN = 0x40;
constexpr int32_t MAX_RUN = 127;

thread_local DocReadState* t_readState = nullptr;

bool IsHexDigit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
// Digit rule of the format: '0'..'9' give 0..9, 'A'..'F' give 10..15.
uint32_t DigitValue(uint8_t c) { return c <= '9' ? c - '0' : static_cast<uint32_t>(c - 55) & 0xF; }

void AppendBytes(MemRef data, const void* bytes, int32_t count) { AppendMemRefCopy(data, bytes, count); }

// Writes the magnitude in upper-case hex digits at `out`; gives the count.
int HexDigits(uint32_t magnitude, char* out) {
  char buf[8];
  int n = 0;
  do {
    buf[n++] = "0123456789ABCDEF"[magnitude & 0xF];
    magnitude >>= 4;
  } while (magnitude);
  for (int k = 0; k < n; k++) out[k] = buf[n - 1 - k];
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

void PutRecordNumber(MemRef data, int32_t kind, int32_t value) {
  char item[12];
  int n = 0;
  item[n++] = static_cast<char>(kind == 1 ? 1 : 2);
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    item[n++] = '-';
    magnitude = 0u - magnitude;
  }
  n += HexDigits(magnitude, item + n);
  AppendBytes(data, item, n);
}

void PutRecordBytes(MemRef data, const void* bytes, int32_t count) {
  if (count < 0) count = 0;
  char item[12];
  int n = 0;
  item[n++] = static_cast<char>(ITEM_BYTES);
  n += HexDigits(static_cast<uint32_t>(count), item + n);
  item[n++] = ',';
  AppendBytes(data, item, n);
  AppendBytes(data, bytes, count);
}

// The items are appended in full; here the repeat rule (a number equal to
// the record's previous number becomes one byte) and the run rule (3 to 127
// equal repeat bytes become the run byte and a count) are applied.
void FinishRecordData(MemRef data) {
  int32_t n = GetMemRefSize(data);
  std::vector<uint8_t> in(static_cast<size_t>(n));
  if (n) std::memcpy(in.data(), LockMemRef(data), in.size()), UnlockMemRef(data);
  std::vector<uint8_t> items;
  bool haveLast = false;
  int32_t last = 0;
  size_t i = 0;
  while (i < in.size()) {
    uint8_t kind = in[i++];
    if (kind == 1 || kind == 2) {
      size_t start = i;
      bool neg = i < in.size() && in[i] == '-';
      if (neg) i++;
      uint32_t mag = 0;
      while (i < in.size() && IsHexDigit(in[i])) mag = (mag << 4) | DigitValue(in[i++]);
      int32_t v = static_cast<int32_t>(neg ? 0u - mag : mag);
      if (haveLast && v == last) {
        items.push_back(static_cast<uint8_t>(kind | ITEM_REPEAT));
      } else {
        items.push_back(kind);
        items.insert(items.end(), in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(i));
      }
      haveLast = true;
      last = v;
    } else if (kind == ITEM_BYTES) {
      uint32_t len = 0;
      size_t start = i;
      while (i < in.size() && IsHexDigit(in[i])) len = (len << 4) | DigitValue(in[i++]);
      if (i < in.size()) i++;  // the comma
      if (len > in.size() - i) len = static_cast<uint32_t>(in.size() - i);
      i += len;
      items.push_back(kind);
      items.insert(items.end(), in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(i));
    } else {
      break;  // only items written by PutRecord... are expected here
    }
  }
  items.push_back(ITEM_END);
  // Run compaction: the byte string contents are copied through unchanged.
  std::vector<uint8_t> out;
  out.reserve(items.size());
  i = 0;
  while (i < items.size()) {
    uint8_t b = items[i];
    if (b == 1 || b == 2) {
      out.push_back(b);
      i++;
      while (i < items.size() && (items[i] == '-' || IsHexDigit(items[i]))) out.push_back(items[i++]);
    } else if (b == ITEM_BYTES) {
      out.push_back(items[i++]);
      uint32_t len = 0;
      while (i < items.size() && IsHexDigit(items[i])) len = (len << 4) | DigitValue(items[i]), out.push_back(items[i++]);
      if (i < items.size()) out.push_back(items[i++]);
      for (uint32_t k = 0; k < len && i < items.size(); k++) out.push_back(items[i++]);
    } else if (b & ITEM_REPEAT) {
      size_t j = i;
      while (j < items.size() && items[j] == b) j++;
      size_t count = j - i;
      while (count >= 3) {
        size_t piece = count > static_cast<size_t>(MAX_RUN) ? MAX_RUN : count;
        if (piece < 3) break;
        out.push_back(static_cast<uint8_t>(b | ITEM_RUN));
        out.push_back(static_cast<uint8_t>(piece));
        count -= piece;
      }
      for (size_t k = 0; k < count; k++) out.push_back(b);
      i = j;
    } else {
      out.push_back(items[i++]);
    }
  }
  SetMemRefSize(data, static_cast<int32_t>(out.size()));
  std::memcpy(LockMemRef(data), out.data(), out.size());
  UnlockMemRef(data);
}

void OpenRecordCursor(RecordCursor* c, const uint8_t* data, int64_t length) {
  c->data = data;
  c->left = data ? length : 0;
  c->lastValue = 0;
  c->runLeft = 0;
}

int32_t ReadRecordNumber(RecordCursor* c) {
  if (c->runLeft > 0) {
    c->runLeft--;
    return c->lastValue;
  }
  if (c->left <= 0) return 0;
  uint8_t kind = c->data[0];
  if ((kind & 0xF) != 1 && (kind & 0xF) != 2) return 0;
  c->data++, c->left--;
  if (kind & ITEM_REPEAT) {
    if ((kind & ITEM_RUN) && c->left > 0) {
      int32_t run = c->data[0];
      c->data++, c->left--;
      c->runLeft = run > 0 ? run - 1 : 0;
    }
    return c->lastValue;
  }
  bool neg = false;
  if (c->left > 0 && c->data[0] == '-') neg = true, c->data++, c->left--;
  uint32_t mag = 0;
  while (c->left > 0 && c->data[0] >= '0' && c->data[0] <= 'F') {
    mag = (mag << 4) | DigitValue(c->data[0]);
    c->data++, c->left--;
  }
  c->lastValue = static_cast<int32_t>(neg ? 0u - mag : mag);
  return c->lastValue;
}

int32_t ReadRecordBytes(RecordCursor* c, const uint8_t** bytes) {
  *bytes = nullptr;
  if (c->runLeft > 0 || c->left <= 0 || c->data[0] != ITEM_BYTES) return 0;
  const uint8_t* p = c->data + 1;
  int64_t left = c->left - 1;
  uint64_t len = 0;
  while (left > 0 && IsHexDigit(p[0])) {
    if (len < (1ull << 40)) len = (len << 4) | DigitValue(p[0]);  // saturates; cut to the record below
    p++, left--;
  }
  if (left <= 0 || p[0] != ',') return 0;
  p++, left--;
  // A string may never reach past its record.
  if (len > static_cast<uint64_t>(left)) len = static_cast<uint64_t>(left);
  *bytes = p;
  c->data = p + len;
  c->left = left - static_cast<int64_t>(len);
  return static_cast<int32_t>(len);
}

bool RecordHasItems(const RecordCursor* c) { return c->runLeft > 0 || (c->left > 0 && c->data[0] != ITEM_END); }

int32_t ReadSoleRecordBytes(const RecordCursor* c, const uint8_t** bytes) {
  *bytes = nullptr;
  const uint8_t* p = c->data;
  int64_t left = c->left;
  if (c->runLeft > 0 || left < 1 || p[0] != ITEM_BYTES) return -1;
  p++, left--;
  uint64_t len = 0;
  int digits = 0;
  while (left > 0 && IsHexDigit(p[0])) {
    if (++digits > 8) return -1;
    len = (len << 4) | DigitValue(p[0]);
    p++, left--;
  }
  if (digits == 0 || left < 1 || p[0] != ',') return -1;
  p++, left--;
  // The string and the end mark fill the rest of the data exactly: a length
  // that says less would leave text unread, one that says more has none.
  if (len + 1 != static_cast<uint64_t>(left) || p[len] != ITEM_END) return -1;
  *bytes = p;
  return static_cast<int32_t>(len);
}

// ---------------------------------------------------------------------------
// Reader state

DocReadState* CurrentReadState(TextDocRecord* doc) {
  for (DocReadState* s = t_readState; s; s = s->prev)
    if (s->doc == doc) return s;
  return nullptr;
}

void ChargeReadAllocation(TextDocRecord* doc, int64_t bytes) {
  DocReadState* s = CurrentReadState(doc);
  if (!s || bytes <= 0) return;
  s->allocated += bytes;
  if (s->allocated > READ_ALLOCATION_CAP) RaiseError(doc->globals->memory, ERR_BAD_DOCUMENT, nullptr);
}

// A header may claim more elements than the data holds (they read as zeros),
// but never more than the data could describe: every element takes at least
// one repeat item, and a run byte pair stands for at most 127 of them.
int32_t BoundedCount(TextDocRecord* doc, int64_t count, int64_t dataLength, int64_t elementBytes) {
  if (count <= 0) return 0;
  int64_t limit = dataLength * MAX_RUN + 64;
  if (count > limit) count = limit;
  if (count > 0x7FFFFFF) count = 0x7FFFFFF;
  ChargeReadAllocation(doc, count * elementBytes);
  return static_cast<int32_t>(count);
}

// Every document this engine writes stores its text in key-2 records, one
// per block, each with the block's start offset as its value; files of this
// version also list the blocks (key 1). A file whose text records are
// missing, overlap, leave gaps or disagree with the block list is damage,
// never a document with less text: the text records' own bytes are the only
// text there is, and a shorter document read from them would be saved over
// the whole one. Files of other versions, which do not carry a block list
// this reader knows, need their text records to follow one another from 0.
void CheckTextIsWhole(TextDocRecord* doc, const DocReadState& state) {
  MemoryGlobals* mg = doc->globals->memory;
  if (!state.sawText) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
  std::vector<std::pair<int64_t, int64_t>> texts;  // (start, length)
  for (const auto& t : state.texts) texts.emplace_back(t.first, static_cast<int64_t>(t.second.size()));
  std::stable_sort(texts.begin(), texts.end());
  if (state.sawBlocks && state.blocks.size() != texts.size()) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
  int64_t at = 0;
  for (size_t i = 0; i < texts.size(); i++) {
    if (texts[i].first != at) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
    if (state.sawBlocks &&
        (state.blocks[i].first != texts[i].first || static_cast<int64_t>(state.blocks[i].second) - state.blocks[i].first != texts[i].second))
      RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
    at += texts[i].second;
  }
}

// ---------------------------------------------------------------------------
// Handler table

namespace {

FileHandlerEntry DefaultEntry(int16_t key) {
  FileHandlerEntry e{};
  e.key = key;
  e.flags = HANDLER_BUILTIN_WRITE | HANDLER_BUILTIN_READ;
  e.readProc = ReadRecordDefault;
  e.writeProc = WriteRecordDefault;
  e.fileReadProc = DefaultFileRead;
  e.fileWriteProc = DefaultFileWrite;
  return e;
}

int32_t FindEntryIndex(MemRef list, int16_t key, bool* found) {
  int32_t n = GetMemRefSize(list);
  int32_t i = 0;
  for (; i < n; i++) {
    FileHandlerEntry e;
    GetMemRefElement(list, i, &e);
    if (e.key >= key) {
      *found = e.key == key;
      return i;
    }
  }
  *found = false;
  return i;
}

void EnsureHandlerTable(EngineGlobals* g) {
  if (!g->fileHandlers || !*g->fileHandlers) CreateFileHandlerTable(g);
}

}  // namespace

void CreateFileHandlerTable(EngineGlobals* g) {
  if (g->fileHandlers && *g->fileHandlers) {
    SetMemRefSize(g->fileHandlers, 0);
  } else {
    uint32_t saved = g->memory->currentTag;
    g->memory->currentTag = 0;  // the table lives as long as the globals, never with a document's tag
    g->fileHandlers = AllocMemRef(g->memory, sizeof(FileHandlerEntry), 0, 4, true);
    g->memory->currentTag = saved;
  }
  static const int16_t defaults[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22};
  for (int16_t k : defaults) {
    FileHandlerEntry e = DefaultEntry(k);
    int32_t at = GetMemRefSize(g->fileHandlers);
    InsertMemRefElements(g->fileHandlers, at, 1);
    UnlockMemRef(g->fileHandlers);
    SetMemRefElement(g->fileHandlers, at, &e);
  }
}

void RegisterFileHandler(EngineGlobals* g, int16_t key, RecordReadProc readProc, RecordWriteProc writeProc, FileReadProc fileRead,
                         FileWriteProc fileWrite) {
  if (key < 0) return;
  EnsureHandlerTable(g);
  bool found;
  int32_t at = FindEntryIndex(g->fileHandlers, key, &found);
  FileHandlerEntry e = DefaultEntry(key);
  if (found) {
    GetMemRefElement(g->fileHandlers, at, &e);
  } else {
    InsertMemRefElements(g->fileHandlers, at, 1);
    UnlockMemRef(g->fileHandlers);
  }
  if (readProc) e.readProc = readProc, e.flags &= static_cast<uint16_t>(~HANDLER_BUILTIN_READ);
  if (writeProc) e.writeProc = writeProc, e.flags &= static_cast<uint16_t>(~HANDLER_BUILTIN_WRITE);
  if (fileRead) e.fileReadProc = fileRead;
  if (fileWrite) e.fileWriteProc = fileWrite;
  SetMemRefElement(g->fileHandlers, at, &e);
}

bool FindFileHandler(MemRef list, int16_t key, FileHandlerEntry* out) {
  if (!list || key < 0) return false;
  bool found;
  int32_t at = FindEntryIndex(list, key, &found);
  if (found && out) GetMemRefElement(list, at, out);
  return found;
}

MemRef CopyFileHandlers(EngineGlobals* g, const int16_t* keys, int32_t count) {
  EnsureHandlerTable(g);
  if (!keys) return DuplicateMemRef(g->fileHandlers);
  MemRef list = AllocMemRef(g->memory, sizeof(FileHandlerEntry), 0, 4, true);
  for (int32_t i = 0; i < count; i++) {
    FileHandlerEntry e;
    if (!FindFileHandler(g->fileHandlers, keys[i], &e)) continue;
    int32_t at = GetMemRefSize(list);
    InsertMemRefElements(list, at, 1);
    UnlockMemRef(list);
    SetMemRefElement(list, at, &e);
  }
  return list;
}

EngineErr FilterFileError(TextDocRecord* doc, MemRef list, EngineErr code, bool writing, MemRef data) {
  doc->globals->memory->lastErrorCode = code;
  FileHandlerEntry e;
  if (!FindFileHandler(list ? list : doc->globals->fileHandlers, FILE_KEY_COMPATIBILITY, &e)) return 0;
  int32_t value = code, length = 0;
  for (int guard = 0; guard < 64; guard++) {
    int32_t done = writing ? e.writeProc(doc, FILE_KEY_COMPATIBILITY, data, &value, nullptr, &length)
                           : e.readProc(doc, FILE_KEY_COMPATIBILITY, data, &value, nullptr, &length);
    if (done) break;
  }
  doc->globals->memory->lastErrorCode = static_cast<EngineErr>(value);
  return static_cast<EngineErr>(value);
}

// ---------------------------------------------------------------------------
// Memory files

EngineErr MemoryFileWrite(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file) {
  if (mode == FILE_MODE_SEEK_END) {
    *static_cast<int32_t*>(buffer) = GetMemRefSize(file);
    return 0;
  }
  if (*position < 0 || *length < 0 || static_cast<int64_t>(*position) + *length > 0x7FFFFFF0) return ERR_FILE_FAILED;
  int32_t size = GetMemRefSize(file);
  if (*position > size) {
    InsertMemRefElements(file, size, *position - size);
    UnlockMemRef(file);
    std::memset(static_cast<uint8_t*>(LockMemRef(file)) + size, 0, static_cast<size_t>(*position - size));
    UnlockMemRef(file);
    size = *position;
  }
  if (*position + *length > size) {
    InsertMemRefElements(file, size, *position + *length - size);
    UnlockMemRef(file);
  }
  const void* src = mode == FILE_MODE_MEMREF ? LockMemRef(static_cast<MemRef>(buffer)) : buffer;
  if (*length) std::memcpy(static_cast<uint8_t*>(LockMemRef(file)) + *position, src, static_cast<size_t>(*length));
  if (*length) UnlockMemRef(file);
  if (mode == FILE_MODE_MEMREF) UnlockMemRef(static_cast<MemRef>(buffer));
  *position += *length;
  return 0;
}

EngineErr MemoryFileRead(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file) {
  int32_t size = GetMemRefSize(file);
  if (mode == FILE_MODE_SEEK_END) {
    *static_cast<int32_t*>(buffer) = size;
    return 0;
  }
  if (*position < 0 || *length < 0) return ERR_FILE_FAILED;
  int32_t n = *position >= size ? 0 : (size - *position < *length ? size - *position : *length);
  void* dst = buffer;
  if (mode == FILE_MODE_MEMREF) {
    SetMemRefSize(static_cast<MemRef>(buffer), n);
    dst = n ? LockMemRef(static_cast<MemRef>(buffer)) : nullptr;
  }
  if (n) std::memcpy(dst, static_cast<uint8_t*>(LockMemRef(file)) + *position, static_cast<size_t>(n)), UnlockMemRef(file);
  if (mode == FILE_MODE_MEMREF && n) UnlockMemRef(static_cast<MemRef>(buffer));
  *position += n;
  EngineErr err = (n == 0 && *length > 0) ? ERR_END_OF_FILE : 0;
  *length = n;
  return err;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

void FormatHeader(char out[RECORD_HEADER_BYTES], int16_t key, uint32_t length, uint32_t value) {
  static const char hex[] = "0123456789ABCDEF";
  uint32_t k = static_cast<uint16_t>(key);
  for (int i = 0; i < 4; i++) out[i] = hex[(k >> (12 - 4 * i)) & 0xF];
  for (int i = 0; i < 8; i++) out[4 + i] = hex[(length >> (28 - 4 * i)) & 0xF];
  for (int i = 0; i < 8; i++) out[12 + i] = hex[(value >> (28 - 4 * i)) & 0xF];
}

struct SaveContext {
  TextDocRecord* doc;
  MemRef list;
  MemRef scratch;
  FileWriteProc write;
  MemRef file;
  int32_t position;
  int32_t done, total;
};

// Writes one record of the entry; nothing when its procedure gives no data.
void WriteOneRecord(SaveContext& s, const FileHandlerEntry& entry, int32_t value, void* extra) {
  TextDocRecord* doc = s.doc;
  MemoryGlobals* mg = doc->globals->memory;
  SetMemRefSize(s.scratch, 0);
  int32_t covered = 0;
  for (int guard = 0; guard < 1 << 20; guard++)
    if (entry.writeProc(doc, entry.key, s.scratch, &value, extra, &covered)) break;
  s.done += covered;
  int32_t length = GetMemRefSize(s.scratch);
  if (length == 0) return;
  EngineErr err = 0;
  int32_t start = s.position;
  char header[RECORD_HEADER_BYTES];
  FormatHeader(header, entry.key, static_cast<uint32_t>(length), static_cast<uint32_t>(value));
  int32_t n = RECORD_HEADER_BYTES;
  FileWriteProc headerWrite = s.write ? s.write : DefaultFileWrite;
  err = headerWrite(header, FILE_MODE_BUFFER, &s.position, &n, s.file);
  if (!err) {
    FileWriteProc dataWrite = s.write ? s.write : entry.fileWriteProc;
    n = length;
    err = dataWrite(s.scratch, FILE_MODE_MEMREF, &s.position, &n, s.file);
    if (!err && s.position != start + RECORD_HEADER_BYTES + length) {
      // The data procedure wrote another amount: the header says what it wrote.
      int32_t written = s.position - start - RECORD_HEADER_BYTES;
      FormatHeader(header, entry.key, static_cast<uint32_t>(written), static_cast<uint32_t>(value));
      int32_t at = start;
      n = RECORD_HEADER_BYTES;
      err = headerWrite(header, FILE_MODE_BUFFER, &at, &n, s.file);
    }
  }
  if (!err && entry.key >= 0) {
    FileHandlerEntry global;
    if (FindFileHandler(doc->globals->fileHandlers, entry.key, &global) && !(global.flags & HANDLER_BUILTIN_WRITE))
      err = ERR_CUSTOM_WRITER;
  }
  if (err) {
    err = FilterFileError(doc, s.list, err, true, s.scratch);
    if (err) RaiseError(mg, err, nullptr);
  }
}

void Progress(SaveContext& s, int32_t phase) {
  int32_t done = s.done >= s.total ? s.total - 1 : s.done;
  if (done < 0) done = 0;
  s.doc->docHooks.NoticeProc(s.doc, phase, done, s.total);
}

int32_t EstimateSaveSize(TextDocRecord* doc, MemRef list) {
  int64_t total = 0;
  int32_t n = GetMemRefSize(list);
  for (int32_t i = 0; i < n; i++) {
    FileHandlerEntry e;
    GetMemRefElement(list, i, &e);
    switch (e.key) {
      case 0: total += 1064; break;
      case 1: total += GetMemRefByteSize(doc->textBlocks); break;
      case 2: total += doc->textLength; break;
      case 4: total += GetMemRefByteSize(doc->styleRuns); break;
      case 5: total += GetMemRefByteSize(doc->paragraphRuns); break;
      case 6: total += GetMemRefByteSize(doc->styles); break;
      case 7: total += GetMemRefByteSize(doc->paragraphs); break;
      case 8: total += GetMemRefByteSize(doc->fonts); break;
      case 9: total += GetMemRefByteSize(doc->visArea); break;
      case 10: total += GetMemRefByteSize(doc->pageArea); break;
      case 11: total += GetMemRefByteSize(doc->exclusionArea); break;
      case 12: total += doc->selectionCount ? 72 * doc->selectionCount : 36; break;
      case 15: total += 308; break;
      default: break;
    }
  }
  return total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(total);
}

}  // namespace

EngineErr WriteRecordFrame(int16_t key, const void* data, int32_t length, uint32_t value, int32_t* position, FileWriteProc write,
                           MemRef file) {
  if (length < 0 || (length > 0 && !data)) return ERR_BAD_DOCUMENT;
  if (!write) write = DefaultFileWrite;
  char header[RECORD_HEADER_BYTES];
  FormatHeader(header, key, static_cast<uint32_t>(length), value);
  int32_t n = RECORD_HEADER_BYTES;
  EngineErr err = write(header, FILE_MODE_BUFFER, position, &n, file);
  if (err || length == 0) return err;
  n = length;
  return write(const_cast<void*>(data), FILE_MODE_BUFFER, position, &n, file);
}

EngineErr SaveDocumentFile(MemRef docRef, int32_t* position, const int16_t* keys, int32_t keyCount, FileWriteProc write, MemRef file,
                           int32_t docInfoValue) {
  DocLock lock(docRef);
  TextDocRecord* doc = lock.get();
  EngineGlobals* g = doc->globals;
  MemoryGlobals* mg = g->memory;
  doc->docVersion = DOC_FILE_VERSION;
  SaveContext s{doc, nullptr, nullptr, write, file, *position, 0, 0};
  uint32_t savedTag = mg->currentTag;
  EngineErr err = RunFramed(mg, [&] {
    EnsureHandlerTable(g);
    mg->currentTag = doc->memTag;
    s.list = CopyFileHandlers(g, keys, keyCount);
    s.scratch = AllocMemRef(mg, 1, 0, 300, false);
    if (!FindFileHandler(s.list, FILE_KEY_LINES, nullptr)) doc->attributes |= DOC_ATTR_LINES_NOT_SAVED;
    s.total = EstimateSaveSize(doc, s.list);
    doc->docHooks.NoticeProc(doc, 3, 0, s.total);
    WriteOneRecord(s, DefaultEntry(FILE_KEY_SIGNATURE), DOC_FILE_VERSION, nullptr);
    int32_t n = GetMemRefSize(s.list);
    for (int32_t i = 0; i < n; i++) {
      FileHandlerEntry e;
      GetMemRefElement(s.list, i, &e);
      if (e.key == FILE_KEY_DOC_INFO) {
        WriteOneRecord(s, e, docInfoValue, nullptr);
      } else if (e.key == FILE_KEY_TEXT || e.key == FILE_KEY_LINES) {
        int32_t blocks = TextBlockCount(doc);
        for (int32_t b = 0; b < blocks; b++) {
          TextBlock block = GetTextBlock(doc, b);
          int32_t index = b;
          WriteOneRecord(s, e, block.begin, &index);
          Progress(s, 3);
        }
      } else if (e.key == FILE_KEY_EXTRA_REFS) {
        int32_t refs = doc->extraRefs && *doc->extraRefs ? GetMemRefSize(doc->extraRefs) : 0;
        for (int32_t r = 0; r < refs; r++) {
          MemRef entry;
          GetMemRefElement(doc->extraRefs, r, &entry);
          if (entry) WriteOneRecord(s, e, -16 + r, entry);
        }
      } else {
        WriteOneRecord(s, e, 0, nullptr);
      }
      Progress(s, 3);
    }
  });
  // Every path ends the same way: the scratch block and the list go, the
  // temporary attribute and the memory tag are put back.
  doc->docHooks.NoticeProc(doc, 3, s.total, s.total);
  DisposeMemRefIfAny(s.scratch);
  DisposeMemRefIfAny(s.list);
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_LINES_NOT_SAVED);
  mg->currentTag = savedTag;
  *position = s.position;
  return err;
}

EngineErr WriteEndRecord(MemRef docRef, int32_t* position, FileWriteProc write, MemRef file) {
  DocLock lock(docRef);
  TextDocRecord* doc = lock.get();
  MemoryGlobals* mg = doc->globals->memory;
  SaveContext s{doc, nullptr, nullptr, write, file, *position, 0, 0};
  EngineErr err = RunFramed(mg, [&] {
    s.scratch = AllocMemRef(mg, 1, 0, 32, false);
    WriteOneRecord(s, DefaultEntry(FILE_KEY_END), DOC_FILE_VERSION, nullptr);
  });
  DisposeMemRefIfAny(s.scratch);
  *position = s.position;
  return err;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Parses a header strictly: every character must be an upper-case hex digit.
bool ParseHeader(const char* h, int16_t* key, uint32_t* length, uint32_t* value) {
  uint32_t parts[3] = {0, 0, 0};
  const int widths[3] = {4, 8, 8};
  int at = 0;
  for (int p = 0; p < 3; p++)
    for (int i = 0; i < widths[p]; i++, at++) {
      uint8_t c = static_cast<uint8_t>(h[at]);
      if (!IsHexDigit(c)) return false;
      parts[p] = (parts[p] << 4) | DigitValue(c);
    }
  *key = static_cast<int16_t>(parts[0]);
  *length = parts[1];
  *value = parts[2];
  return true;
}

}  // namespace

EngineErr ReadDocumentFile(MemRef docRef, int32_t* position, const int16_t* keys, int32_t keyCount, FileReadProc read, MemRef file) {
  DocLock lock(docRef);
  TextDocRecord* doc = lock.get();
  EngineGlobals* g = doc->globals;
  MemoryGlobals* mg = g->memory;
  uint32_t savedTag = mg->currentTag;
  DocReadState state;
  state.doc = doc;
  state.prev = t_readState;
  t_readState = &state;
  MemRef list = nullptr, scratch = nullptr;
  int32_t end = 0;
  int64_t pos = *position;
  EngineErr err = RunFramed(mg, [&] {
    EnsureHandlerTable(g);
    list = CopyFileHandlers(g, keys, keyCount);
    mg->currentTag = doc->memTag;
    for (LineCacheEntry& c : doc->lineCaches) c.cacheBegin = -1;
    FileReadProc fileRead = read ? read : DefaultFileRead;
    scratch = AllocMemRef(mg, 1, 0, 256, false);
    int32_t dummyPos = 0, dummyLen = 0;
    EngineErr e = fileRead(&end, FILE_MODE_SEEK_END, &dummyPos, &dummyLen, file);
    if (e && (e = FilterFileError(doc, list, e, false, nullptr))) RaiseError(mg, e, nullptr);
    if (pos < 0 || pos >= end) RaiseError(mg, ERR_NO_DATA, nullptr);
    doc->docHooks.NoticeProc(doc, 4, 0, end);
    bool first = true, skipping = false, ended = false, sawInfo = false;
    while (pos < end) {
      if (end - pos < RECORD_HEADER_BYTES) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
      char header[RECORD_HEADER_BYTES];
      int32_t at = static_cast<int32_t>(pos), n = RECORD_HEADER_BYTES;
      e = fileRead(header, FILE_MODE_BUFFER, &at, &n, file);
      // A short read is damage, never something to waive.
      if (e || n != RECORD_HEADER_BYTES) RaiseError(mg, e && e != ERR_FILE_FAILED ? e : EngineErr(ERR_BAD_DOCUMENT), nullptr);
      int16_t key;
      uint32_t length, value;
      if (!ParseHeader(header, &key, &length, &value)) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
      int64_t dataStart = pos + RECORD_HEADER_BYTES;
      if (static_cast<int64_t>(length) > end - dataStart || static_cast<int64_t>(length) > RECORD_DATA_CAP)
        RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
      if (key == FILE_KEY_END) {
        pos = dataStart + length;
        ended = true;
        break;
      }
      if (first && key > 0) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
      first = false;
      // The first information record is the document's own (value 0): one
      // with another value would skip every record of the document, text
      // and all, and read a damaged file as an empty document that a save
      // would then write over.
      if (key == FILE_KEY_DOC_INFO) {
        if (!sawInfo && value != 0) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
        sawInfo = true;
      }
      // A key-0 record with a non-zero value starts a nested document. Nested
      // documents come only from an application's key-18 procedure; the
      // engine keeps none, so the nested document's records are skipped.
      if (key == FILE_KEY_DOC_INFO && value != 0) skipping = true;
      FileHandlerEntry entry;
      bool have;
      if (skipping) {
        have = false;
      } else if (key == FILE_KEY_SIGNATURE) {
        entry = DefaultEntry(FILE_KEY_SIGNATURE), have = true;
      } else {
        have = FindFileHandler(list, key, &entry);
      }
      if (have) {
        ChargeReadAllocation(doc, length);
        at = static_cast<int32_t>(dataStart);
        n = static_cast<int32_t>(length);
        FileReadProc dataRead = read ? read : entry.fileReadProc;
        e = length ? dataRead(scratch, FILE_MODE_MEMREF, &at, &n, file) : 0;
        if (!length) SetMemRefSize(scratch, 0);
        if (e || n != static_cast<int32_t>(length) || GetMemRefSize(scratch) != static_cast<int32_t>(length))
          RaiseError(mg, e && e != ERR_FILE_FAILED ? e : EngineErr(ERR_BAD_DOCUMENT), nullptr);
        int32_t v = static_cast<int32_t>(value), len = static_cast<int32_t>(length);
        if (key == FILE_KEY_GLOBALS) {
          EngineGlobals copy = *g;
          int32_t done = 0;
          for (int guard = 0; guard < 64 && !done; guard++) done = entry.readProc(doc, key, scratch, &v, &copy, &len);
          if (std::memcmp(&copy.paraEndChar, &g->paraEndChar, 14 * sizeof(uint16_t) + 36) != 0 ||
              std::memcmp(&copy.defaultPageColor, &g->defaultPageColor, sizeof(EngineColor)) != 0 ||
              std::memcmp(&copy.defaultBackColor, &g->defaultBackColor, sizeof(EngineColor)) != 0) {
            if (EngineErr f = FilterFileError(doc, list, ERR_GLOBALS_DIFFER, false, scratch)) RaiseError(mg, f, nullptr);
          }
        } else {
          int32_t done = 0;
          for (int guard = 0; guard < 64 && !done; guard++) {
            done = entry.readProc(doc, key, scratch, &v, &state, &len);
            if (!done && key == FILE_KEY_SIGNATURE) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
          }
        }
      } else if (!skipping) {
        if (EngineErr f = FilterFileError(doc, list, ERR_NO_HANDLER, false, nullptr)) RaiseError(mg, f, nullptr);
      }
      pos = dataStart + length;  // always forward: length is never negative
      doc->docHooks.NoticeProc(doc, 4, static_cast<int32_t>(pos), end);
    }
    // Data that ends before the end record is a file cut short (at a record
    // boundary, so every record read was whole): taking it for the whole
    // document would lose the rest at the next save.
    if (!ended) RaiseError(mg, ERR_FILE_FAILED, nullptr);
    // The text the built-in procedures gathered must be the whole text.
    FileHandlerEntry textEntry;
    if (FindFileHandler(list, FILE_KEY_TEXT, &textEntry) && (textEntry.flags & HANDLER_BUILTIN_READ)) CheckTextIsWhole(doc, state);
    FinishDocumentRead(doc, list);
  });
  if (err == ERR_STOP_READING) {
    err = 0;
  } else if (err) {
    RunFramed(mg, [&] { FinishDocumentRead(doc, list); });
    doc->docHooks.NoticeProc(doc, 4, end, end);
  }
  DisposeMemRefIfAny(list);
  DisposeMemRefIfAny(scratch);
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_READ);
  mg->currentTag = savedTag;
  t_readState = state.prev;
  *position = static_cast<int32_t>(pos);
  return err;
}

EngineErr CheckDocumentFile(MemRef file, FileReadProc read, int32_t position) {
  FileReadProc fileRead = read ? read : DefaultFileRead;
  char buf[RECORD_HEADER_BYTES + 6];
  int32_t at = position, n = RECORD_HEADER_BYTES;
  EngineErr err = fileRead(buf, FILE_MODE_BUFFER, &at, &n, file);
  if (!err && (n != RECORD_HEADER_BYTES || std::memcmp(buf, "FFFF00000006", 12) != 0)) err = ERR_BAD_DOCUMENT;
  if (!err) {
    n = 6;
    err = fileRead(buf + RECORD_HEADER_BYTES, FILE_MODE_BUFFER, &at, &n, file);
    static const uint8_t mark[6] = {0x01, '7', '7', 'A', 'A', 0x03};
    if (!err && (n != 6 || std::memcmp(buf + RECORD_HEADER_BYTES, mark, 6) != 0)) err = ERR_BAD_DOCUMENT;
  }
  if (err == ERR_END_OF_FILE) err = ERR_BAD_DOCUMENT;
  // The default file procedures seek before every transfer, so the caller's
  // position is untouched; put a DOS file's pointer back all the same.
  if (!read && file) {
    int32_t zero = 0, back = position;
    DefaultFileRead(buf, FILE_MODE_BUFFER, &back, &zero, file);
  }
  return err;
}
