// Byte order: the bit reversal of flag bytes, and the typed values of
// streams that are not database files (machine order). Database files are
// big-endian (DbByteOrder.h, used by the disk file stream).
#include "objectstore/DbStream.h"

namespace {
struct BitTable {
  BYTE t[256];
  BitTable() {
    for (int i = 0; i < 256; ++i) {
      BYTE r = 0;
      for (int b = 0; b < 8; ++b)
        if (i & (1 << b)) r |= BYTE(0x80 >> b);
      t[i] = r;
    }
  }
};
const BitTable s_bits;
}  // namespace

BYTE DbReverseBits(BYTE b) { return s_bits.t[b]; }

// A value in machine order (streams that are not database files).
template <class T>
static T ReadMachine(CDbDataStream* stream, DbTag tag) {
  T v;
  stream->ReadChunk(&v, sizeof v, tag);
  return v;
}

BOOL CDbDataStream::ReadBool(DbTag tag) { return ReadMachine<BYTE>(this, tag) != 0; }
char CDbDataStream::ReadChar(DbTag tag) { return ReadMachine<char>(this, tag); }
double CDbDataStream::ReadDouble(DbTag tag) { return ReadMachine<double>(this, tag); }
float CDbDataStream::ReadFloat(DbTag tag) { return ReadMachine<float>(this, tag); }
LONG CDbDataStream::ReadLong(DbTag tag) { return ReadMachine<LONG>(this, tag); }
double CDbDataStream::ReadExtended(DbTag tag) { return ReadDouble(tag); }
SHORT CDbDataStream::ReadShort(DbTag tag) { return ReadMachine<SHORT>(this, tag); }

void CDbDataStream::WriteBool(BOOL value, DbTag tag) {
  BYTE b = value ? 0xFF : 0x00;
  WriteChunk(&b, 1, tag);
}
void CDbDataStream::WriteChar(char value, DbTag tag) { WriteChunk(&value, 1, tag); }
void CDbDataStream::WriteDouble(double value, DbTag tag) { WriteChunk(&value, 8, tag); }
void CDbDataStream::WriteFloat(float value, DbTag tag) { WriteChunk(&value, 4, tag); }
void CDbDataStream::WriteLong(LONG value, DbTag tag) { WriteChunk(&value, 4, tag); }
void CDbDataStream::WriteExtended(double value, DbTag tag) { WriteDouble(value, tag); }
void CDbDataStream::WriteShort(SHORT value, DbTag tag) { WriteChunk(&value, 2, tag); }
