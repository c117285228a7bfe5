// Byte order of database files (internal to the kit's streams): n-byte
// big-endian integers, and floating-point values as the big-endian integer of
// their bits.
#pragma once

#include <cstdint>
#include <cstring>
#include "objectstore/DbStream.h"

inline void DbPutBig(BYTE* p, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) {
    p[i] = BYTE(v);
    v >>= 8;
  }
}
inline uint64_t DbGetBig(const BYTE* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// An n-byte big-endian integer, the byte order of every database file.
inline uint64_t DbReadBig(CDbDataStream* stream, int n, DbTag tag) {
  BYTE b[8];
  stream->ReadChunk(b, DWORD(n), tag);
  return DbGetBig(b, n);
}
inline void DbWriteBig(CDbDataStream* stream, uint64_t v, int n, DbTag tag) {
  BYTE b[8];
  DbPutBig(b, v, n);
  stream->WriteChunk(b, DWORD(n), tag);
}
// Floating-point values travel as the big-endian integer of their bits.
template <class F, class U>
F DbBitsAs(U bits) {
  F f;
  memcpy(&f, &bits, sizeof f);
  return f;
}
