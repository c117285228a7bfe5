// CArchive: the framework's binary serialisation over a CFile, in the
// persistent layout that the program's stored documents use:
//   - BYTE, WORD, LONG/int, DWORD, float and double little-endian; short as
//     WORD, char as BYTE. There is deliberately no operator for "long" or
//     size_t (64 bits here, 32 in the stored files): cast to LONG or DWORD;
//   - a string as a length prefix and its bytes: one byte when the length
//     is below 255; 0xFF and a WORD below 0xFFFE; else 0xFF, 0xFFFF and a
//     DWORD. On reading, 0xFF 0xFFFE introduces a string of 16-bit
//     characters (length in the same scheme), converted to Windows-1252;
//   - a count as a WORD below 0xFFFF, else 0xFFFF and a DWORD;
//   - an object pointer as a tag: 0 for null; 0xFFFF for a class met the
//     first time, followed by its WORD schema, WORD name length and name,
//     then the object's own data; 0x8000 | n for a class met before as
//     entry n; n alone for an object stored before as entry n; 0x7FFF and
//     a DWORD for entries from 0x7FFF on (classes with 0x80000000 set).
//     Classes and objects share one entry numbering that starts at 1.
//
// Everything read is untrusted: reading past the end, an unknown class, a
// tag that names no entry or an entry of the wrong kind throws
// CArchiveException; nothing is ever read out of bounds, and lengths and
// counts are never trusted for allocation ahead of the data.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/afx/core/Object.h"
#include "platform/afx/core/String.h"

class CFile;
class CDocument;

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // nBufSize below 128 is raised to 128. lpBuf, when given, is ignored: the
  // archive always owns its buffer.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Closes (flushing a storing archive) unless bNoFlushOnDelete was given
  // or the archive was closed or aborted; never throws.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // The schema read for the object being loaded (-1 once asked, or when
  // none): a versionable class asks it in Serialize.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read answers the number of bytes read, fewer only at the end
  // of the file.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Storing: writes the buffered bytes to the file. Loading: moves the
  // file's position back over bytes buffered but not yet read.
  void Flush();
  void Close();
  // Detaches from the file without writing anything and without throwing.
  void Abort();

  // Text lines: WriteString writes the text without a terminator;
  // ReadString reads through the next LF (CR LF or LF) and answers FALSE at
  // the end with nothing read.
  void WriteString(LPCTSTR lpsz);
  BOOL ReadString(CString& rString);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

  // Objects with class tags (see the head of this file). ReadObject with a
  // class throws badClass when the object read is not of that class. When
  // an object's Serialize throws, the object is deleted before the
  // exception goes on.
  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteObject(const CObject* pOb);
  // Registers an object as already stored/loaded, so later references to it
  // are written/read as entry tags.
  void MapObject(const CObject* pOb);

  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);

  void WriteCount(DWORD dwCount);
  DWORD ReadCount();

  // The string length prefix alone (used by CString's operators).
  void WriteStringLength(DWORD nLength);
  // Answers the length; *pbWide is set when the string has 16-bit characters.
  DWORD ReadStringLength(BOOL* pbWide);

  CArchive& operator<<(BYTE by);
  CArchive& operator<<(WORD w);
  CArchive& operator<<(LONG l);
  CArchive& operator<<(DWORD dw);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
  CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }

  CArchive& operator>>(BYTE& by);
  CArchive& operator>>(WORD& w);
  CArchive& operator>>(LONG& l);
  CArchive& operator>>(DWORD& dw);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(short& w);
  CArchive& operator>>(char& ch);

  friend CArchive& operator<<(CArchive& ar, const CObject* pOb);
  friend CArchive& operator>>(CArchive& ar, CObject*& pOb);
  friend CArchive& operator>>(CArchive& ar, const CObject*& pOb);

  // The document being stored or loaded, for objects that need it.
  CDocument* m_pDocument;

  // Limits of the entry numbering (shared by classes and objects).
  static constexpr WORD wNullTag = 0;
  static constexpr WORD wNewClassTag = 0xFFFF;
  static constexpr WORD wClassTag = 0x8000;
  static constexpr WORD wBigObjectTag = 0x7FFF;
  static constexpr DWORD dwBigClassTag = 0x80000000u;
  static constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;

 private:
  void CheckLoading() const;
  void CheckStoring() const;
  // Makes nBytes readable in the buffer or throws endOfFile.
  void FillBuffer(UINT nBytes);
  void WriteBytes(const void* p, UINT n) { Write(p, n); }
  void ReadExactly(void* p, UINT n);
  void ThrowArchive(int cause) const;
  DWORD ReadEntryIndex(WORD wTag);

  struct LoadEntry {
    void* pointer;        // CObject* or CRuntimeClass*; null for entry 0
    bool bClass;
    UINT nSchema;         // schema read, for classes
  };

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  UINT m_nBufCur = 0;  // next byte to read or write
  UINT m_nBufMax = 0;  // end of valid bytes (loading)
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  DWORD m_nMapCount = 1;
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<LoadEntry> m_loadArray;
  bool m_bClosed = false;
};

CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);
