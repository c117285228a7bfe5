// Counted (length-byte) and zero-ended strings in fixed-size fields.
#include <algorithm>
#include <cstring>
#include <string>
#include "objectstore/DbStream.h"

void CDbDataStream::ReadPString(char* buffer, int capacity, DbTag tag) {
  // The whole field is read, straight into the caller's buffer (which is
  // the field's size: `capacity`, or 256 without one); the characters then
  // move down over the length byte.
  int field = capacity > 0 ? capacity : DB_PSTRING_DEFAULT;
  BYTE* p = reinterpret_cast<BYTE*>(buffer);
  ReadChunk(p, DWORD(field), tag);
  int k = std::min<int>(p[0], field - 1);
  memmove(p, p + 1, size_t(k));
  p[k] = 0;
}

void CDbDataStream::WritePString(const char* text, int capacity, DbTag tag) {
  int field = capacity > 0 ? capacity : DB_PSTRING_DEFAULT;
  size_t len = text ? strlen(text) : 0;
  int k = int(std::min<size_t>({len, size_t(field - 1), size_t(255)}));
  BYTE raw[DB_PSTRING_DEFAULT + 1] = {};
  BYTE* p = field <= DB_PSTRING_DEFAULT ? raw : new BYTE[size_t(field)]();
  p[0] = BYTE(k);
  if (k) memcpy(p + 1, text, size_t(k));
  try {
    WriteChunk(p, DWORD(field), tag);
  } catch (...) {
    if (p != raw) delete[] p;
    throw;
  }
  if (p != raw) delete[] p;
}

void CDbDataStream::ReadCString(char* buffer, int capacity, DbTag tag) {
  if (capacity <= 0) return;
  ReadChunk(buffer, DWORD(capacity), tag);
  buffer[capacity - 1] = 0;
}

void CDbDataStream::WriteCString(const char* text, int capacity, DbTag tag) {
  if (capacity <= 0) return;
  std::string field(size_t(capacity), '\0');
  if (text) memcpy(field.data(), text, std::min(strlen(text), size_t(capacity)));
  WriteChunk(field.data(), DWORD(capacity), tag);
}
