// The kit's stream family. CDbDataStream gives typed reads and writes
// positioned by a file mark; CDbBufferedStream adds read prefetch and write
// gathering through a shared pool of two 1024-byte buffers; CDbDiskFileStream
// is the database file, big-endian, over the file layer (DbFileLayer.h).
//
// A commit never leaves the database half written. Two ways, chosen per
// commit (BeginShadow):
// - Journal (the usual save of an existing file of up to 64 MB): the commit
//   assembles its writes in the chunk cache, noting which 1 KB pages it
//   changed. EndShadow writes those pages, the new length and a checksum to
//   a journal beside the database ("<name>.jnl"), flushes it and (when the
//   journal file is new) the folder, then writes the same pages into the
//   database in place and flushes it (on the worker thread, after the save
//   has returned, where the file layer allows: the journal holds the save
//   by then). The journal file then stays open for
//   the next save, which writes over it, and is deleted on closing; its
//   frame is spoiled after each save (not durably: see EndJournal).
//   Opening a database whose journal is whole (its checksum holds) first
//   writes the journal's pages into it again; a torn or spoiled journal is
//   deleted, since the database was not touched after it. So a save costs
//   what changed, not what the file holds. Replaying a journal twice gives
//   the same bytes, and every commit makes its own journal durable before
//   it changes the database, so a journal found on opening is always that
//   of the last save.
// - Shadow copy (a new or replaced file, Save As, files over 64 MB): the
//   commit writes a complete new copy ("<name>.tmp"), flushes it, renames it
//   over the database and flushes the folder.
// A power cut at any moment leaves the old content or the new one, and the
// file's bytes are the same whichever way the commit went.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "objectstore/DbBase.h"
#include "objectstore/DbFileLayer.h"

class CDbBufferedStream;

// The length up to which a file is held in memory (DbSetMaxCachedLength).
extern DWORD g_maxCachedLength;

// Counted strings occupy their whole field of `capacity` bytes in the file
// (length byte, characters, zero padding; a capacity of 0 means 256): the
// sort-index nodes rely on fixed 260-byte entries. The length byte is
// unsigned, so texts of 128 to 255 characters travel whole.
constexpr int DB_PSTRING_DEFAULT = 256;

class CDbDataStream {
 public:
  virtual ~CDbDataStream();
  virtual void Close() {}
  virtual void Flush(BOOL hard) {}
  virtual LONG GetAttributeA() { return 0; }
  virtual DWORD GetLength() { return m_dwLength; }
  virtual DWORD GetMark() { return m_dwMark; }
  virtual DWORD GetStreamType() = 0;
  virtual LONG GetAttributeB() { return 0; }
  virtual BOOL IsOpen() { return 1; }
  virtual LONG Reserved10() { return 0; }
  virtual void SetAttributeA(LONG) {}
  virtual void SetLength(DWORD length, BOOL truncate) { m_dwLength = length; }
  virtual void SetMark(DWORD mark) { m_dwMark = mark; }
  virtual void SetAttributeB(LONG) {}
  virtual void Reserved15() {}
  virtual void Reserved16() {}

  virtual void ReadFlagBytes(BYTE* buffer, int n, DbTag tag = 0);
  virtual BYTE* ReadBlockAtMark(DWORD mark, DWORD& length, BOOL keep, DbTag tag = 0);
  virtual BOOL ReadBool(DbTag tag = 0);
  virtual char ReadChar(DbTag tag = 0);
  virtual void ReadChunk(void* buffer, DWORD n, DbTag tag = 0) = 0;
  virtual double ReadDouble(DbTag tag = 0);
  virtual float ReadFloat(DbTag tag = 0);
  virtual LONG ReadLong(DbTag tag = 0);
  virtual double ReadExtended(DbTag tag = 0);
  virtual void ReadPString(char* buffer, int capacity, DbTag tag = 0);
  virtual void ReadObject(CDbPersist* object, DbTag tag = 0) {}
  virtual SHORT ReadShort(DbTag tag = 0);
  virtual void ReadCString(char* buffer, int capacity, DbTag tag = 0);

  virtual void WriteFlagBytes(const BYTE* buffer, int n, DbTag tag = 0);
  virtual void WriteBlockAtMark(const void* data, DWORD mark, DWORD length, DbTag tag = 0);
  virtual void WriteBool(BOOL value, DbTag tag = 0);
  virtual void WriteChar(char value, DbTag tag = 0);
  virtual void WriteChunk(const void* data, DWORD n, DbTag tag = 0) = 0;
  virtual void WriteDouble(double value, DbTag tag = 0);
  virtual void WriteFloat(float value, DbTag tag = 0);
  virtual void WriteLong(LONG value, DbTag tag = 0);
  virtual void WriteExtended(double value, DbTag tag = 0);
  virtual void WritePString(const char* text, int capacity, DbTag tag = 0);
  virtual void WriteObject(CDbPersist* object, DbTag tag = 0) {}
  virtual void WriteShort(SHORT value, DbTag tag = 0);
  virtual void WriteCString(const char* text, int capacity, DbTag tag = 0);

  CDbFormatInfo* m_pReadFormat = nullptr;
  CDbFormatInfo* m_pWriteFormat = nullptr;
  CDbStore* m_pStore = nullptr;

 protected:
  DWORD m_dwMark = 0;
  DWORD m_dwLength = 0;
};

// Bit reversal of flag bytes (bit 0 <-> bit 7, ...).
BYTE DbReverseBits(BYTE b);
// The same as a table, for reads that take flag bytes straight from a held
// chunk (CDbDiskFileStream::TakeHeldField).
struct DbReversedBits {
  BYTE t[256];
  constexpr DbReversedBits() : t() {
    for (int i = 0; i < 256; ++i) {
      int r = 0;
      for (int b = 0; b < 8; ++b)
        if (i & (1 << b)) r |= 0x80 >> b;
      t[i] = BYTE(r);
    }
  }
};
extern const DbReversedBits g_dbReversedBits;
// Big-endian values from bytes a held chunk holds.
inline uint32_t DbLoadBig32(const BYTE* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return __builtin_bswap32(v);
}
inline uint16_t DbLoadBig16(const BYTE* p) {
  uint16_t v;
  __builtin_memcpy(&v, p, 2);
  return __builtin_bswap16(v);
}

// The shared pool of two buffers.
struct DbPoolBuffer {
  bool inUse = false;
  int kind = 0;  // 0 read, 1 write
  CDbBufferedStream* owner = nullptr;
  DWORD pos = 0;  // read: first unread byte; write: bytes held
  BYTE data[1024] = {};
};
constexpr DWORD DB_BUFFER_SIZE = 1024;

class CDbBufferedStream : public CDbDataStream {
 public:
  ~CDbBufferedStream() override;
  void Flush(BOOL hard) override;
  void SetMark(DWORD mark) override;
  void ReadChunk(void* buffer, DWORD n, DbTag tag = 0) override;
  void WriteChunk(const void* data, DWORD n, DbTag tag = 0) override;
  void ReadObject(CDbPersist* object, DbTag tag = 0) override;
  void WriteObject(CDbPersist* object, DbTag tag = 0) override;

  virtual void Create() = 0;
  virtual BOOL FileExists() = 0;
  virtual void SeekToEnd() = 0;
  virtual const char* GetPathBuffer() = 0;
  virtual void GetFileName(std::string& out) = 0;
  virtual void GetPathName(std::string& out) = 0;
  virtual BOOL IsReadOnly() { return m_bReadOnly; }
  virtual void Open(DWORD access) = 0;
  virtual BOOL SetPathName(const char* path) = 0;
  virtual BOOL SetFileName(const char* path) = 0;
  virtual void ReadRaw(void* buffer, DWORD n) = 0;
  virtual void WriteRaw(const void* buffer, DWORD n) = 0;

  // Pool access (also used when another stream's buffer must be taken).
  void DropReadBuffer();
  void WriteOutBuffer();
  void ReleaseBuffers();
  DbPoolBuffer* m_pReadBuf = nullptr;
  DbPoolBuffer* m_pWriteBuf = nullptr;

 protected:
  DbPoolBuffer* TakeBuffer(int kind);
  // What ReadObject puts in the read buffer: the first bytes of the
  // object's record, as many as GetFileLength gives in the read format, up
  // to the buffer's size.
  DWORD RecordBufferLength(CDbPersist* object);
  // Takes a read buffer and fills it with the `k` bytes from the mark on
  // (none for 0); the mark stays where it is.
  void FillReadBuffer(DWORD k);
  virtual void RawWriteAt(DWORD pos, const void* data, DWORD n) = 0;
  BOOL m_bReadOnly = 0;
};

struct DbAheadJournalJob;
struct DbDeferredJob;

class CDbDiskFileStream : public CDbBufferedStream {
 public:
  CDbDiskFileStream();
  ~CDbDiskFileStream() override;
  void Close() override;
  void Flush(BOOL hard) override;
  DWORD GetStreamType() override { return DB_STREAM_DISK; }
  BOOL IsOpen() override { return m_pFile != nullptr; }
  void SetLength(DWORD length, BOOL truncate) override;

  // Bytes inside a chunk already held are copied straight from it.
  void ReadChunk(void* buffer, DWORD n, DbTag tag = 0) override;
  // A record whose first bytes (those the read buffer would take) a held
  // chunk holds is read field by field straight from the chunk: the same
  // bytes, without taking and filling a read buffer. Otherwise as the
  // buffered stream reads it.
  void ReadObject(CDbPersist* object, DbTag tag = 0) override;

  // The common case of a read: no read buffer taken, and the next `n` bytes
  // from the mark inside the held window (see HeldWindow below). A pointer
  // to them, the mark moved past them: the bytes the typed reads would
  // take, so a record or node may take several fields in one step. Null,
  // with nothing read, otherwise (the caller then reads field by field).
  const BYTE* TakeHeldField(DWORD n) {
    if (m_pReadBuf) return nullptr;
    DWORD off = m_dwMark - m_win.start;
    if (off >= m_win.length || n > m_win.length - off || m_win.limit != g_maxCachedLength) return nullptr;
    m_dwMark += n;
    return m_win.bytes + off;
  }

  // Big-endian typed values.
  void ReadFlagBytes(BYTE* buffer, int n, DbTag tag = 0) override;
  BYTE* ReadBlockAtMark(DWORD mark, DWORD& length, BOOL keep, DbTag tag = 0) override;
  // The block's bytes where they are held, without a copy: a pointer into
  // the chunk that holds the whole block, valid until the stream is used
  // again. Null when the block is not held that way (a file too large to
  // hold, a block across two chunks, bytes still in the write buffer): the
  // caller reads a copy instead. Checks the block as ReadBlockAtMark does.
  // The usual case, a sound block inside the blocks' held window with no
  // bytes waiting in the write buffer, is answered inline.
  const BYTE* PeekBlockAtMark(DWORD mark, DWORD length) {
    DWORD off = mark - m_blockWin.start;
    if (mark >= DB_FIRST_RECORD && !(mark & 7) && length && off < m_blockWin.length &&
        length <= m_blockWin.length - off && m_blockWin.limit == g_maxCachedLength && !(m_pWriteBuf && m_pWriteBuf->pos))
      return m_blockWin.bytes + off;
    return PeekBlock(mark, length);
  }
  double ReadDouble(DbTag tag = 0) override;
  float ReadFloat(DbTag tag = 0) override;
  LONG ReadLong(DbTag tag = 0) override;
  double ReadExtended(DbTag tag = 0) override;
  SHORT ReadShort(DbTag tag = 0) override;
  // The same bytes as the general read of a counted string (the whole
  // field, characters moved down over the length byte), taken in one pass
  // where a held chunk holds the whole field.
  void ReadPString(char* buffer, int capacity, DbTag tag = 0) override;
  void WriteFlagBytes(const BYTE* buffer, int n, DbTag tag = 0) override;
  void WriteBlockAtMark(const void* data, DWORD mark, DWORD length, DbTag tag = 0) override;
  void WriteDouble(double value, DbTag tag = 0) override;
  void WriteFloat(float value, DbTag tag = 0) override;
  void WriteLong(LONG value, DbTag tag = 0) override;
  void WriteExtended(double value, DbTag tag = 0) override;
  void WriteShort(SHORT value, DbTag tag = 0) override;

  // Creating makes (or, for an existing file, claims and replaces at the next
  // commit) the file at the path; it never deletes an existing file first.
  void Create() override;
  BOOL FileExists() override;
  void SeekToEnd() override { SetMark(m_dwLength); }
  const char* GetPathBuffer() override { return m_strPath.c_str(); }
  void GetFileName(std::string& out) override;
  void GetPathName(std::string& out) override { out = m_strPath; }
  void Open(DWORD access) override;
  // Paths longer than 255 characters are refused (FALSE), never cut.
  BOOL SetPathName(const char* path) override;
  BOOL SetFileName(const char* path) override { return SetPathName(path); }
  void ReadRaw(void* buffer, DWORD n) override;
  void WriteRaw(const void* buffer, DWORD n) override;

  // Save As: the next EndShadow puts the database at `path` instead; an
  // existing file there is claimed (opened and locked) now, so a target open
  // in another window is refused, but it is never deleted or emptied.
  void SetSaveAsTarget(const char* path);
  void ClearSaveAsTarget();

  // Atomic replacement (see the head of this file).
  void BeginShadow();
  void EndShadow();
  void AbortShadow();
  BOOL InJournal() const { return m_bJournal; }
  // TRUE when bytes read through the file's view may have been zeros put in
  // place of a part of the file another program cut off (see
  // CDbFile::MappedBytesLost): what was read from it cannot be trusted.
  // Once that was found, for as long as the file is open.
  BOOL MappedBytesLost();
  BOOL ViewCutNoted() const { return m_bViewCut; }
  // The physical length of the file's valid bytes.
  DWORD GetPhysicalLength() const { return m_dwBaseLength; }

 protected:
  void RawWriteAt(DWORD pos, const void* data, DWORD n) override;
  void RawReadAt(DWORD pos, void* data, DWORD n);
  // The common case of a read: a field inside the record's read buffer,
  // copied straight from it; a field that ends the buffer gives the buffer
  // back, as the buffered read does. FALSE (nothing read) otherwise.
  // Inlined into the typed reads.
  bool ReadFromRecordBuffer(BYTE* out, DWORD n);
  // A field from the record's buffer, else from a held chunk that holds it
  // whole (the bytes RawReadAt would copy, without the buffered stream's
  // and the chunk cache's general steps); FALSE (nothing read) otherwise.
  bool ReadHeldField(BYTE* out, DWORD n);
  // A small field (typed reads): ReadHeldField, else the buffered read.
  template <DWORD N>
  void ReadSmall(BYTE* out, DbTag tag);
  // Bytes [pos, pos + n) where a whole chunk already loaded holds them all
  // (as LoadChunk would answer without reading); null otherwise. Answered
  // from a held window when it holds them, else by FindHeld, which makes
  // the chunk it finds that window.
  struct HeldWindow;
  const BYTE* HeldBytes(DWORD pos, DWORD n, HeldWindow& window);
  const BYTE* FindHeld(DWORD pos, DWORD n, HeldWindow& window);
  const BYTE* FindMapped(DWORD pos, DWORD n, DWORD valid, HeldWindow& window);
  BOOL m_bViewUsed = 0;  // bytes were taken from the file's view
  BOOL m_bViewCut = 0;   // MappedBytesLost found the view cut
  // PeekBlockAtMark's general steps.
  const BYTE* PeekBlock(DWORD mark, DWORD length);
  // A held window: a chunk FindHeld found whole and loaded (or, outside a
  // commit, the file's read-only view: FindMapped), as file bytes
  // [start, start + length) at `bytes`, so that the fields of a record or
  // node, read one after another, are found without deriving their chunk,
  // the valid length and the file read each time. Anything that changes a
  // chunk (loading, resizing, writing, clearing), the valid length, the
  // file read (opening, creating, closing, a commit's start, end or abort)
  // or whether the file is held forgets both windows, through a
  // WindowChange around that step; the limit of the held length is a
  // global (tests change it), so a window also notes the limit it was
  // found under. Fields and records keep one window, the blocks peeked at
  // (blobs, which lie elsewhere in the file) the other.
  struct HeldWindow {
    const BYTE* bytes = nullptr;
    DWORD start = 0;
    DWORD length = 0;
    DWORD limit = 0;
  };
  HeldWindow m_win;
  HeldWindow m_blockWin;
  // Forgets the windows when a step begins and again when it ends, however
  // it ends (a read inside the step may find a window that the step's later
  // changes spoil).
  struct WindowChange {
    CDbDiskFileStream* s;
    explicit WindowChange(CDbDiskFileStream* stream) : s(stream) { Forget(); }
    ~WindowChange() { Forget(); }
    void Forget() { s->m_win.length = s->m_blockWin.length = 0; }
    WindowChange(const WindowChange&) = delete;
    WindowChange& operator=(const WindowChange&) = delete;
  };
  CDbFile* Target() { return m_pShadow ? m_pShadow.get() : m_pFile.get(); }
  std::string ShadowPath() const;

  std::string m_strPath;
  std::unique_ptr<CDbFile> m_pFile;
  std::unique_ptr<CDbFile> m_pShadow;
  std::string m_strTarget;
  std::unique_ptr<CDbFile> m_pTargetClaim;
  // The file's bytes in 64 KB chunks, as far as they were read or written
  // (files up to 64 MB). Outside a commit a chunk holds the file's bytes;
  // during a commit it holds the new copy's bytes, so reads in the middle of
  // a commit see what the commit wrote. A commit of a cached file keeps its
  // writes in the chunks ("write-back") and writes the whole new copy in
  // large sequential writes before flushing it; a commit that fails drops
  // the chunks, since the old file stays.
  // A chunk's bytes are always written (read from the file, copied or
  // zeroed) before they are read, so growing one does not clear it first.
  template <class T>
  struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };
  struct CacheChunk {
    std::vector<BYTE, UninitAllocator<BYTE>> bytes;  // min(chunk size, valid length - chunk start) bytes
    bool dirty = false;       // written by the running commit, not yet in the copy
    uint64_t pages = 0;       // journal: the 1 KB pages the running commit wrote
    // The 1 KB pages whose bytes the chunk holds: all of them (~0), but for
    // a chunk a journal commit made for its writes into a file read through
    // its view (ChunkForWrite): that one holds only the pages read or
    // written since, the others are taken from the source as they are
    // first needed (FillPages). Bytes of a page not held are never read.
    uint64_t held = ~uint64_t(0);
  };
  std::vector<std::unique_ptr<CacheChunk>> m_cache;
  // Chunks of a closed or dropped cache are kept for the next one, up to
  // 32 MB for the whole program: a file saved and opened again does not
  // make the system hand out (and fault in) fresh memory each time.
  void ClearCache();
  void KeepOldPage(const CacheChunk* chunk, DWORD page);  // (journal commits)
  static std::vector<std::unique_ptr<CacheChunk>>& ChunkPool();
  DWORD ValidLength() const { return m_pShadow ? m_dwShadowLength : m_dwBaseLength; }
  BOOL Cacheable() const;
  CacheChunk* LoadChunk(DWORD index);
  CacheChunk* LoadChunkHeld(DWORD index, BOOL partial);
  // The chunk a commit writes [off, off + n) of: LoadChunk's, but in a
  // journal commit of a file read through its view a chunk not yet held is
  // made with none of its pages, and only the pages the write touches are
  // taken from the source (a few bytes changed do not copy 64 KB).
  CacheChunk* ChunkForWrite(DWORD index, DWORD off, DWORD n);
  // Takes from the source the pages of chunk `index` not yet held among
  // those [off, off + n) lies in.
  void FillPages(DWORD index, CacheChunk* chunk, DWORD off, DWORD n);
  void ReadSource(DWORD start, BYTE* out, DWORD n);
  bool CopyFromView(DWORD start, BYTE* out, DWORD n);
  void ResizeCache(DWORD oldLength, DWORD newLength);
  void WriteOutCache();
  DWORD m_dwBaseLength = 0;     // valid bytes of the file (0 while it is being replaced)
  DWORD m_dwShadowLength = 0;   // bytes of the new copy
  DWORD m_dwShadowFileLength = 0;  // bytes written into the shadow file so far
  DWORD m_dwSourceLength = 0;   // write-back: bytes of the old file still part of the copy
  BOOL m_bWriteBack = 0;        // the running commit keeps its writes in the chunks
  BOOL m_bReplace = 0;          // the file's old contents are being replaced as a whole

  // Journal (see the head of this file).
  std::string JournalPath() const { return m_strPath + ".jnl"; }
  void EndJournal();
  void BuildJournal(std::vector<BYTE>& out);
  // Writes a whole journal's pages into the database file and flushes it;
  // `verify` checks the checksum first (0 only for a journal just built).
  void ApplyJournal(CDbFile* file, const std::vector<BYTE>& journal, BOOL verify);
  // Writes this save's durable journal (m_journal) into the database file.
  // When that fails part way (a full disk), the file's old bytes and length
  // are put back, so that a save reported as failed leaves the file as it
  // was; only when that too fails does the journal stay pending.
  // `flush` 0: the database is not flushed (the caller has that done).
  // `from`: only the bytes from there on are written (the rest are left to
  // the worker, EndJournal).
  void ApplyOwnJournal(BOOL flush = 1, DWORD from = 0);
  // The journal file of the last save, kept open for the next one.
  std::unique_ptr<CDbFile> m_pKeptJournal;
  BOOL m_bJournalNameDurable = 0;  // the folder was flushed since it was made
  BOOL m_bJournalNameFree = 0;     // no journal in any spelling (RecoverJournal)
  // Whether the file layer lets the worker work on this file
  // (CDbFileSystem::MakesFilesAhead), asked at the first save of each path
  // opened: -1 not asked yet.
  int m_nLayerDefers = -1;
  // The journal file the opening has the worker make for the first save
  // (DbAheadJournal.cpp), until that save or the closing takes it.
  std::shared_ptr<DbAheadJournalJob> m_pAheadJournal;
  // J4's flush of the database and J5's spoiling of the journal, left to the
  // worker once the journal is durable (EndJournal); finished before anything
  // else touches the files (FinishDeferredFlush).
  std::shared_ptr<DbDeferredJob> m_pDeferredFlush;
  BOOL m_bWritesDeferred = 0;    // that job writes the save's pages in too
  BOOL m_bJournalUnwritten = 0;  // it failed: the file may lack some of them
  void FinishDeferredFlush();
  // Before the file's own bytes are read: the save's pages written in.
  void SettleFileBytes() {
    if (m_bWritesDeferred || m_bJournalUnwritten) SettleFileBytesSlowly();
  }
  void SettleFileBytesSlowly();
  void ForgetOwnJournal();
  // Closes and deletes the kept journal (its save is wholly in the file),
  // and a journal made ahead for a save that never came.
  void DropKeptJournal();
  void DropAheadJournal();
  // Opening: replays a whole journal left beside the file, deletes a torn one.
  void RecoverJournal(CDbFile* db, BOOL write);
  BOOL m_bJournal = 0;          // the running commit writes through a journal
  BOOL m_bJournalPending = 0;   // a durable journal is not yet wholly in the database
  std::vector<BYTE> m_journal;  // that journal's bytes
  DWORD m_dwLowestLength = 0;   // the shortest the file was during the commit
};

// The length up to which a file is held in memory and saved through a
// journal (64 MB); tests set a smaller one to reach larger files cheaply.
// Answers the length before.
DWORD DbSetMaxCachedLength(DWORD length);
// The length from which a file is read through a view of it where the file
// layer can map one (none by default: see DbDiskStream.cpp); returns the
// length before. 1 MB is where the view pays on a machine whose page faults
// are cheap.
DWORD DbSetViewFrom(DWORD length);

// The making of a store's journal file ahead of its first save, on the
// kit's worker thread (DbAheadJournal.cpp). Where it runs: kAuto (the
// default) wherever the file layer allows it (CDbFileSystem::
// MakesFilesAhead), else not at all: on the worker for a database file of
// 256 KB or more, inside the opening for a shorter one (its folder's flush
// left to the first save); kOff never (the save makes its journal); kInline
// and kHeld, for tests, on the calling thread whatever the layer and the
// length: kInline at once, inside the opening; kHeld when
// DbRunHeldAheadJobs is called.
enum class DbAheadMode { kAuto, kOff, kInline, kHeld };
DbAheadMode DbSetAheadMode(DbAheadMode mode);  // answers the mode before
// Runs the jobs kHeld keeps (those no save or closing took back first);
// answers how many made their file.
int DbRunHeldAheadJobs();
// Posts the making of the file at `path` (exactly as spelt, only where no
// file holds the name: DB_CREATE_NEW), locked whole, for a database file of
// `fileLength` bytes; null when the mode, the length or the layer makes
// nothing ahead.
std::shared_ptr<DbAheadJournalJob> DbPostAheadJournal(CDbFileSystem* fs, const std::string& path, DWORD fileLength);
// The file the job made, waiting for a making under way; null when the
// making failed, or had not begun (it never will then: the caller makes
// its file itself).
// `nameDurable`, when given, says whether the job flushed the file's folder
// after making it (the first save then need not).
std::unique_ptr<CDbFile> DbTakeAheadJournal(const std::shared_ptr<DbAheadJournalJob>& job, BOOL* nameDurable = nullptr);

// Work of a save that may finish after it returns, on the worker thread:
// DbDefers says whether the mode and the layer let the worker work on files
// at `path` (as for a journal made ahead; kHeld keeps the work until
// DbRunHeldAheadJobs or DbFinishDeferred; kOff and kInline never defer);
// where it does not, the caller does the work at once. The work answers 0
// or an error.
struct DbDeferredJob;
// `layerAnswer`, when given, keeps the layer's answer for `path` (-1: not
// asked yet), so a store asks it once, not at every save.
BOOL DbDefers(CDbFileSystem* fs, const std::string& path, int* layerAnswer = nullptr);
std::shared_ptr<DbDeferredJob> DbPostDeferred(std::function<LONG()> work);
// Runs the job here if it has not begun, else waits for it; answers its
// result.
LONG DbFinishDeferred(const std::shared_ptr<DbDeferredJob>& job);

// Checks a journal's frame and checksum; answers the new file length.
BOOL DbJournalIsWhole(const std::vector<BYTE>& journal, DWORD* newLength);

constexpr size_t DB_MAX_PATH = 255;
