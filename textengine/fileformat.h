// The document file format: records of a 20-byte hexadecimal header and a
// body of data items (numbers in hexadecimal text, byte strings), the
// handler table that maps each record key to its read and write procedures,
// and the writer and reader of whole documents. What each standard key
// carries is in filerecords.cpp.
#pragma once

#include <cstdint>

#include "textengine/engine.h"

// Error codes of the file format.
enum : EngineErr {
  ERR_NO_DATA = -1,
  ERR_NO_HANDLER = 768,
  ERR_BAD_DOCUMENT = 776,
  ERR_READ_REFUSED = 777,
  ERR_STOP_READING = 1023,
  ERR_GLOBALS_DIFFER = 1027,
  ERR_CUSTOM_WRITER = 1028,
};

constexpr int32_t DOC_FILE_VERSION = 0x00010012;
constexpr int32_t DOC_FILE_MARK = 0x77AA;
constexpr int32_t RECORD_HEADER_BYTES = 20;

enum FileKey : int16_t {
  FILE_KEY_END = -2,
  FILE_KEY_SIGNATURE = -1,
  FILE_KEY_DOC_INFO = 0,
  FILE_KEY_TEXT_BLOCKS = 1,
  FILE_KEY_TEXT = 2,
  FILE_KEY_LINES = 3,
  FILE_KEY_STYLE_RUNS = 4,
  FILE_KEY_PARA_RUNS = 5,
  FILE_KEY_STYLES = 6,
  FILE_KEY_PARAGRAPHS = 7,
  FILE_KEY_FONTS = 8,
  FILE_KEY_VIS_AREA = 9,
  FILE_KEY_PAGE_AREA = 10,
  FILE_KEY_EXCLUDE_AREA = 11,
  FILE_KEY_SELECTION = 12,
  FILE_KEY_EXTRA_REFS = 13,
  FILE_KEY_RANGES = 14,
  FILE_KEY_PAGE_INFO = 15,
  FILE_KEY_PAGE_VALUES = 16,
  FILE_KEY_EXCLUDE_VALUES = 17,
  FILE_KEY_SUBDOCUMENT = 18,
  FILE_KEY_GLOBALS = 19,
  FILE_KEY_EMBED_DATA = 20,
  FILE_KEY_CONTROL_SETTINGS = 21,
  FILE_KEY_COMPATIBILITY = 22,
  FILE_KEY_READ_NOTICE = 23,
  FILE_KEY_EXTRA_RECORDS = 25,
  FILE_KEY_CONTROL_STATE = 1050,
  FILE_KEY_APP_DATA = 1051,
};

// Record procedures: (document, key, data block, value in/out, extra,
// length in/out); non-zero when the key's work is done. For writing, data is
// an empty byte MemRef to fill with items; for reading it holds the record's
// data bytes. extra is the extraRefs entry for key 13, the engine globals copy
// for key 19 and the reader's own state for the built-in keys.
typedef int32_t (*RecordReadProc)(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);
typedef int32_t (*RecordWriteProc)(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);
// File procedures (buffer, mode, position in/out, length in/out, file): see
// FileMode in docprocs.h.
typedef EngineErr (*FileReadProc)(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file);
typedef EngineErr (*FileWriteProc)(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file);

enum : uint16_t { HANDLER_BUILTIN_WRITE = 0x1, HANDLER_BUILTIN_READ = 0x2 };

struct FileHandlerEntry {
  int16_t key;
  uint16_t flags;
  int32_t pad0;
  RecordReadProc readProc;
  RecordWriteProc writeProc;
  FileReadProc fileReadProc;
  FileWriteProc fileWriteProc;
};

// Writing items into a record's data block. Numbers are appended in full;
// FinishRecordData turns repeated values into repeat bytes, appends the end
// mark and compacts runs of repeat bytes.
void PutRecordNumber(MemRef data, int32_t kind, int32_t value);
void PutRecordBytes(MemRef data, const void* bytes, int32_t count);
void FinishRecordData(MemRef data);

// Reading items from a record's data. Every read stays inside the record:
// a missing or malformed number reads as 0, a missing byte string as length 0.
struct RecordCursor {
  const uint8_t* data;
  int64_t left;
  int32_t lastValue;
  int32_t runLeft;
};
void OpenRecordCursor(RecordCursor* c, const uint8_t* data, int64_t length);
int32_t ReadRecordNumber(RecordCursor* c);
// Answers the string's length and its first byte (or null); consumes it.
int32_t ReadRecordBytes(RecordCursor* c, const uint8_t** bytes);
bool RecordHasItems(const RecordCursor* c);  // more than the end mark is left
// A record's data that is one byte string and nothing else (the form of a
// text record): the marker, the length digits, the comma, exactly that many
// bytes and the end mark as the last byte. Answers the length and the first
// byte, or -1 when the data has any other form.
int32_t ReadSoleRecordBytes(const RecordCursor* c, const uint8_t** bytes);

// The handler table.
void RegisterFileHandler(EngineGlobals* g, int16_t key, RecordReadProc readProc, RecordWriteProc writeProc, FileReadProc fileRead,
                         FileWriteProc fileWrite);
bool FindFileHandler(MemRef list, int16_t key, FileHandlerEntry* out);
MemRef CopyFileHandlers(EngineGlobals* g, const int16_t* keys, int32_t count);
void CreateFileHandlerTable(EngineGlobals* g);
int32_t ReadRecordDefault(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);
int32_t WriteRecordDefault(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);

// Whole documents. Positions are byte offsets in the file.
EngineErr SaveDocumentFile(MemRef doc, int32_t* position, const int16_t* keys, int32_t keyCount, FileWriteProc write, MemRef file,
                           int32_t docInfoValue);
// One record of raw data bytes (a header and the bytes as given) at the
// position, which moves past it.
EngineErr WriteRecordFrame(int16_t key, const void* data, int32_t length, uint32_t value, int32_t* position, FileWriteProc write,
                           MemRef file);
EngineErr WriteEndRecord(MemRef doc, int32_t* position, FileWriteProc write, MemRef file);
EngineErr ReadDocumentFile(MemRef doc, int32_t* position, const int16_t* keys, int32_t keyCount, FileReadProc read, MemRef file);
EngineErr CheckDocumentFile(MemRef file, FileReadProc read, int32_t position);
EngineErr FilterFileError(TextDocRecord* doc, MemRef list, EngineErr code, bool writing, MemRef data);

// A byte MemRef standing for a file.
EngineErr MemoryFileRead(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file);
EngineErr MemoryFileWrite(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file);

// Makes a document consistent after its records were read (also after a
// failed read); list is the handler list the read used.
void FinishDocumentRead(TextDocRecord* doc, MemRef list);
