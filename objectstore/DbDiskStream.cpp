// The disk file stream: the Win32 file behind a database, with its shadow
// copy and journal for atomic commits and its chunk cache.
#include <algorithm>
#include <cstring>
#include "objectstore/DbByteOrder.h"
#include "objectstore/DbPersist.h"
#include "objectstore/DbStream.h"

// The disk stream's chunk cache (see DbStream.h): 64 KB chunks, files up
// to 64 MB.
constexpr DWORD kCacheChunk = 65536;
// Files up to this length are held in memory (and saved through a journal).
DWORD g_maxCachedLength = 64u << 20;
// Files from this length on are read through a view of the file where the
// file layer can map it (FindMapped); by default none is (DbSetViewFrom).
// Each page of a view costs a fault the first time it is read, and where
// faults are dear (in a virtual machine) faulting in the pages an opening
// and its look-ups touch costs many times what reading the same bytes into
// chunks costs (chunks are pooled from one store to the next). Where the
// view is used, a save copies each chunk it writes into from the view.
constexpr DWORD kNoView = 0xFFFFFFFFu;
static DWORD g_dbViewFrom = kNoView;
DWORD DbSetViewFrom(DWORD length) {
  DWORD old = g_dbViewFrom;
  g_dbViewFrom = length;
  return old;
}
// A journal records the pages a commit changed, 1 KB each (64 per chunk).
constexpr DWORD kJournalPage = 1024;

// A new file (a database, its journal, a commit's new copy) that could not
// be made: when the system denied it and nothing of that name is in the way,
// it is the folder that takes no new file. That is reported as
// ERROR_WRITE_PROTECT, as the framework reports a document save refused
// there, so the user is told the folder is read-only for them rather than
// that the file is read-only or opened by someone else.
static LONG NewFileRefusal(CDbFileSystem* fs, LONG err, const std::string& path) {
  if ((err == 5 /* access denied */ || err == 19 /* write-protected */) && !fs->NameInUse(path)) return 19;
  return err;
}

// The old bytes of the pages a journal commit changes, copied from the
// chunks as each page first changes, for J4 to put back should writing the
// database fail (F2): the database needs no read before each write. Only a
// page whose old bytes (the file's last page may hold fewer than a page)
// lie wholly below the shortest length the file has had in the commit is
// kept, since the chunks are known to hold the file's own bytes there; any
// other page, and every page beyond the first kMaxKeptOldPages, is read
// from the file as before. One commit runs at a time (as the journal's
// buffer below assumes), so one store of pages serves every stream; `owner`
// says whose commit it holds.
constexpr size_t kMaxKeptOldPages = 1024;  // 1 MB
struct DbKeptOldPages {
  const CDbDiskFileStream* owner = nullptr;
  std::vector<DWORD> pages;  // page numbers, in the order they first changed
  std::vector<BYTE> bytes;   // kJournalPage bytes for each
  void Reset(const CDbDiskFileStream* stream) {
    owner = stream;
    pages.clear();
    bytes.clear();
    byPage.clear();
  }
  // The kept bytes of page `p` for `stream` (kJournalPage of them), or null
  // when the page was not kept; the look-up by page number is sorted once
  // for the pages kept so far (pages are only added between resets).
  const BYTE* Find(const CDbDiskFileStream* stream, DWORD p) {
    if (stream != owner) return nullptr;
    if (byPage.size() != pages.size()) {
      byPage.clear();
      byPage.reserve(pages.size());
      for (size_t i = 0; i < pages.size(); ++i) byPage.emplace_back(pages[i], i * kJournalPage);
      std::sort(byPage.begin(), byPage.end());
    }
    auto it = std::lower_bound(byPage.begin(), byPage.end(), std::make_pair(p, size_t(0)));
    return it == byPage.end() || it->first != p ? nullptr : bytes.data() + it->second;
  }

 private:
  std::vector<std::pair<DWORD, size_t>> byPage;  // (page, offset in `bytes`), sorted
};
static DbKeptOldPages& KeptOldPages() {
  static DbKeptOldPages kept;
  return kept;
}

CDbDiskFileStream::CDbDiskFileStream() { m_dwLength = DB_FIRST_RECORD; }

CDbDiskFileStream::~CDbDiskFileStream() {
  try {
    Close();
  } catch (...) {
  }
}

void CDbDiskFileStream::Close() {
  WindowChange change(this);
  FinishDeferredFlush();
  try {
    WriteOutBuffer();
  } catch (...) {
    ReleaseBuffers();
    AbortShadow();
    DropKeptJournal();
    m_pFile.reset();
    throw;
  }
  ReleaseBuffers();
  AbortShadow();
  DropKeptJournal();
  m_pFile.reset();
  // A journal still pending stays on the disk for the next opening (O1),
  // not in this stream for whatever file it opens next.
  m_bJournalPending = 0;
  m_bJournalUnwritten = 0;
  std::vector<BYTE>().swap(m_journal);
  m_bJournalNameFree = 0;
  m_nLayerDefers = -1;
  ClearSaveAsTarget();
  ClearCache();
}

void CDbDiskFileStream::Flush(BOOL hard) {
  CDbBufferedStream::Flush(hard);
  // A journal commit writes nothing to disk before it ends.
  if (hard && Target() && !m_bJournal) {
    if (m_pShadow && m_bWriteBack) WriteOutCache();
    if (LONG e = Target()->Flush()) DbThrowFile(e);
  }
}

void CDbDiskFileStream::SetLength(DWORD length, BOOL truncate) {
  WindowChange change(this);
  m_dwLength = length;
  if (truncate && m_pShadow) {
    WriteOutBuffer();
    // A journal commit keeps the old bytes of the pages it cuts, as of
    // those it changes (KeepOldPage): should writing the database fail
    // after its end is cut, they go back (F2) without a read of the file.
    if (m_bJournal && m_bWriteBack && length < std::min(m_dwShadowLength, m_dwLowestLength)) {
      const DWORD cutEnd = std::min({m_dwShadowLength, m_dwLowestLength, m_dwBaseLength});
      const DWORD perChunk = kCacheChunk / kJournalPage;
      for (DWORD p = length / kJournalPage; uint64_t(p) * kJournalPage < cutEnd; ++p) {
        const DWORD c = p / perChunk, bit = p % perChunk;
        const CacheChunk* chunk = c < m_cache.size() ? m_cache[c].get() : nullptr;
        if (chunk && (chunk->held >> bit & 1) && !(chunk->pages >> bit & 1)) KeepOldPage(chunk, p);
      }
    }
    ResizeCache(m_dwShadowLength, length);
    m_dwShadowLength = length;
    if (m_bWriteBack) {
      // Bytes cut off are gone: growing again later brings zeros, not the
      // old file's bytes.
      m_dwSourceLength = std::min(m_dwSourceLength, length);
      m_dwLowestLength = std::min(m_dwLowestLength, length);
    } else {
      if (LONG e = m_pShadow->SetSize(length)) DbThrowFile(e);
      m_dwShadowFileLength = length;
    }
    if (!Cacheable()) {
      if (m_bWriteBack) WriteOutCache();
      ClearCache();
    }
  }
}

// Bytes [pos, pos + n) where a whole chunk already loaded holds them all
// (as LoadChunk would answer it without reading); null otherwise, and for
// bytes outside the valid length (the general path then reads or refuses).
// Inside a held window every byte is so held: the window is a chunk
// FindHeld found, and it is forgotten whenever that could change.
inline const BYTE* CDbDiskFileStream::HeldBytes(DWORD pos, DWORD n, HeldWindow& w) {
  DWORD off = pos - w.start;
  if (off < w.length && n <= w.length - off && w.limit == g_maxCachedLength) return w.bytes + off;
  return FindHeld(pos, n, w);
}

const BYTE* CDbDiskFileStream::FindHeld(DWORD pos, DWORD n, HeldWindow& w) {
  if (!Target() || !Cacheable()) return nullptr;
  DWORD valid = ValidLength();
  DWORD c = pos / kCacheChunk, off = pos - c * kCacheChunk;
  if (uint64_t(pos) + n > valid) return nullptr;
  if (c >= m_cache.size() || !m_cache[c]) return FindMapped(pos, n, valid, w);
  CacheChunk* chunk = m_cache[c].get();
  const auto& bytes = chunk->bytes;
  if (bytes.size() != std::min(kCacheChunk, valid - c * kCacheChunk) || off + n > bytes.size()) return nullptr;
  DWORD from = 0, to = DWORD(bytes.size());
  if (chunk->held != ~uint64_t(0)) {
    // A chunk held in part: the pages asked for are taken now, and the
    // window is the run of held pages around them (taking pages never
    // changes those already held, so the window stays sound).
    FillPages(c, chunk, off, n);
    if (chunk->held != ~uint64_t(0)) {
      DWORD lo = off / kJournalPage, hi = (off + std::max<DWORD>(n, 1) - 1) / kJournalPage + 1;
      while (lo > 0 && (chunk->held >> (lo - 1) & 1)) --lo;
      while (hi < kCacheChunk / kJournalPage && (chunk->held >> hi & 1)) ++hi;
      from = lo * kJournalPage;
      to = std::min(to, hi * kJournalPage);
    }
  }
  w.bytes = bytes.data() + from;
  w.start = c * kCacheChunk + from;
  w.length = to - from;
  w.limit = g_maxCachedLength;
  return bytes.data() + off;
}

// Outside a commit, the file's bytes where no chunk holds them: straight
// from the file's read-only view (CDbFile::MapForReading), without reading
// or copying them. The window is the whole view up to the valid length, so
// a record across two chunks is held too. Outside a commit every chunk
// held holds the file's bytes, and the view shows the file as it is, so
// the two agree wherever both hold a byte. During a commit the chunks hold
// the new copy and the file is read into them as before; the windows found
// before are forgotten when the commit begins and when it ends (its writes,
// in place or by a new file, change what the view must show).
const BYTE* CDbDiskFileStream::FindMapped(DWORD pos, DWORD n, DWORD valid, HeldWindow& w) {
  // A small file is read in a few chunks for less than setting up a view.
  if (m_pShadow || !m_pFile || valid < g_dbViewFrom) return nullptr;
  SettleFileBytes();
  DWORD viewLength = 0;
  const BYTE* view = m_pFile->MapForReading(&viewLength);
  DWORD length = std::min(viewLength, valid);
  if (!view || uint64_t(pos) + n > length) return nullptr;
  // A file cut under the view by another program: its bytes are read (and
  // found missing) instead.
  if (m_pFile->MappedBytesLost()) return nullptr;
  m_bViewUsed = 1;
  w.bytes = view;
  w.start = 0;
  w.length = length;
  w.limit = g_maxCachedLength;
  return view + pos;
}

BOOL CDbDiskFileStream::MappedBytesLost() {
  if (!m_bViewCut && m_bViewUsed && m_pFile && m_pFile->MappedBytesLost()) m_bViewCut = 1;
  return m_bViewCut;
}

inline bool CDbDiskFileStream::ReadFromRecordBuffer(BYTE* out, DWORD n) {
  if (!m_pReadBuf || m_pReadBuf->pos >= DB_BUFFER_SIZE || n > DB_BUFFER_SIZE - m_pReadBuf->pos) return false;
  const BYTE* in = m_pReadBuf->data + m_pReadBuf->pos;
  if (n <= 8) {
    for (DWORD i = 0; i < n; ++i) out[i] = in[i];
  } else {
    memcpy(out, in, n);
  }
  m_pReadBuf->pos += n;
  m_dwMark += n;
  // The record's last field (the buffered read gives the buffer back there).
  if (m_pReadBuf->pos == DB_BUFFER_SIZE) DropReadBuffer();
  return true;
}

inline __attribute__((always_inline)) bool CDbDiskFileStream::ReadHeldField(BYTE* out, DWORD n) {
  // With a read buffer, its bytes come first (the buffered read takes them
  // from there); without one, from a held chunk.
  if (m_pReadBuf) return ReadFromRecordBuffer(out, n);
  if (const BYTE* held = HeldBytes(m_dwMark, n, m_win)) {
    memcpy(out, held, n);
    m_dwMark += n;
    return true;
  }
  return false;
}

// Kept out of line: the typed reads inline only the window's check.
template <DWORD N>
__attribute__((noinline)) void CDbDiskFileStream::ReadSmall(BYTE* out, DbTag tag) {
  if (!ReadHeldField(out, N)) CDbBufferedStream::ReadChunk(out, N, tag);
}

namespace {
inline uint32_t Big32(const BYTE* p) { return DbLoadBig32(p); }
inline uint16_t Big16(const BYTE* p) { return DbLoadBig16(p); }
}  // namespace

constexpr DbReversedBits g_dbReversedBits;

void CDbDiskFileStream::ReadFlagBytes(BYTE* buffer, int n, DbTag tag) {
  if (n == 2) {
    if (const BYTE* p = TakeHeldField(2)) {
      buffer[0] = g_dbReversedBits.t[p[0]];
      buffer[1] = g_dbReversedBits.t[p[1]];
      return;
    }
    ReadSmall<2>(buffer, tag);
  } else if (!ReadFromRecordBuffer(buffer, DWORD(n))) {
    CDbDiskFileStream::ReadChunk(buffer, DWORD(n), tag);
  }
  for (int i = 0; i < n; ++i) buffer[i] = g_dbReversedBits.t[buffer[i]];
}

void CDbDiskFileStream::ReadPString(char* buffer, int capacity, DbTag tag) {
  int field = capacity > 0 ? capacity : DB_PSTRING_DEFAULT;
  if (!m_pReadBuf) {
    if (const BYTE* held = HeldBytes(m_dwMark, DWORD(field), m_win)) {
      BYTE* p = reinterpret_cast<BYTE*>(buffer);
      int k = std::min<int>(held[0], field - 1);
      memcpy(p, held + 1, size_t(k));
      p[k] = 0;
      memcpy(p + k + 1, held + k + 1, size_t(field - k - 1));
      m_dwMark += DWORD(field);
      return;
    }
  }
  CDbDataStream::ReadPString(buffer, capacity, tag);
}
void CDbDiskFileStream::WriteFlagBytes(const BYTE* buffer, int n, DbTag tag) {
  BYTE tmp[16];
  for (int i = 0; i < n; ) {
    int k = std::min(n - i, 16);
    for (int j = 0; j < k; ++j) tmp[j] = DbReverseBits(buffer[i + j]);
    WriteChunk(tmp, DWORD(k), tag);
    i += k;
  }
}

// The disk stream's own typed reads take its ReadChunk directly (no class
// derives from it); they stay in this file so that its fast path is inlined.
SHORT CDbDiskFileStream::ReadShort(DbTag tag) {
  if (const BYTE* p = TakeHeldField(2)) return SHORT(Big16(p));
  BYTE b[2];
  ReadSmall<2>(b, tag);
  return SHORT(Big16(b));
}
LONG CDbDiskFileStream::ReadLong(DbTag tag) {
  if (const BYTE* p = TakeHeldField(4)) return LONG(Big32(p));
  BYTE b[4];
  ReadSmall<4>(b, tag);
  return LONG(Big32(b));
}
float CDbDiskFileStream::ReadFloat(DbTag tag) { return DbBitsAs<float>(uint32_t(DbReadBig(this, 4, tag))); }
double CDbDiskFileStream::ReadDouble(DbTag tag) { return DbBitsAs<double>(DbReadBig(this, 8, tag)); }
double CDbDiskFileStream::ReadExtended(DbTag tag) { return ReadDouble(tag); }
void CDbDiskFileStream::WriteShort(SHORT value, DbTag tag) { DbWriteBig(this, uint16_t(value), 2, tag); }
void CDbDiskFileStream::WriteLong(LONG value, DbTag tag) { DbWriteBig(this, uint32_t(value), 4, tag); }
void CDbDiskFileStream::WriteFloat(float value, DbTag tag) { DbWriteBig(this, DbBitsAs<uint32_t>(value), 4, tag); }
void CDbDiskFileStream::WriteDouble(double value, DbTag tag) { DbWriteBig(this, DbBitsAs<uint64_t>(value), 8, tag); }
void CDbDiskFileStream::WriteExtended(double value, DbTag tag) { WriteDouble(value, tag); }

BYTE* CDbDiskFileStream::ReadBlockAtMark(DWORD mark, DWORD& length, BOOL keep, DbTag tag) {
  if (!mark || !length) {
    length = 0;
    return nullptr;
  }
  // The block must lie inside the file's valid bytes.
  DWORD valid = m_pShadow ? m_dwShadowLength : m_dwBaseLength;
  if (mark < DB_FIRST_RECORD || (mark & 7) || uint64_t(mark) + length > valid) DbThrowDamaged();
  BYTE* block = static_cast<BYTE*>(AllocateHeapWithinBudget(length));
  DWORD saved = m_dwMark;
  try {
    SetMark(mark);
    ReadChunk(block, length, tag);
  } catch (...) {
    FreeHeapWithinBudget(block, length);
    m_dwMark = saved;
    throw;
  }
  m_dwMark = saved;
  return block;
}

const BYTE* CDbDiskFileStream::PeekBlock(DWORD mark, DWORD length) {
  if (!mark || !length) return nullptr;
  DWORD valid = m_pShadow ? m_dwShadowLength : m_dwBaseLength;
  if (mark < DB_FIRST_RECORD || (mark & 7) || uint64_t(mark) + length > valid) DbThrowDamaged();
  if (m_pWriteBuf && m_pWriteBuf->pos) return nullptr;
  if (const BYTE* held = HeldBytes(mark, length, m_blockWin)) return held;
  if (!Target() || !Cacheable()) return nullptr;
  DWORD c = mark / kCacheChunk, off = mark - c * kCacheChunk;
  if (uint64_t(off) + length > kCacheChunk) return nullptr;
  CacheChunk* chunk = LoadChunk(c);
  if (uint64_t(off) + length > chunk->bytes.size()) return nullptr;
  return chunk->bytes.data() + off;
}

void CDbDiskFileStream::WriteBlockAtMark(const void* data, DWORD mark, DWORD length, DbTag tag) {
  if (!data || !length) return;
  DWORD saved = m_dwMark;
  SetMark(mark);
  WriteChunk(data, length, tag);
  SetMark(saved);
}

void CDbDiskFileStream::Create() {
  WindowChange change(this);
  if (m_strPath.empty()) DbThrowFile(3);
  if (m_pFile) return;  // already open: a Save As replaces the target at commit
  CDbFileSystem* fs = DbGetFileSystem();
  LONG err = 0;
  AbortShadow();
  m_pFile.reset();
  if (fs->Exists(m_strPath)) {
    // The existing file is claimed (opened and locked) but never deleted or
    // emptied: the next commit replaces it as a whole.
    m_pFile = fs->Open(m_strPath, 1, 0, &err);
    m_bReplace = 1;
  } else {
    m_pFile = fs->Open(m_strPath, 1, 1, &err);
    if (!m_pFile) err = NewFileRefusal(fs, err, m_strPath);
    m_bReplace = 0;
  }
  if (!m_pFile) DbThrowFile(err);
  if (LONG e = m_pFile->LockExclusive()) {
    m_pFile.reset();
    DbThrowFile(e);
  }
  m_bReadOnly = 0;
  m_dwBaseLength = 0;
}

BOOL CDbDiskFileStream::FileExists() { return !m_strPath.empty() && DbGetFileSystem()->Exists(m_strPath); }

void CDbDiskFileStream::GetFileName(std::string& out) {
  size_t p = m_strPath.find_last_of('\\');
  out = p == std::string::npos ? m_strPath : m_strPath.substr(p + 1);
}

BOOL CDbDiskFileStream::SetPathName(const char* path) {
  if (!path || strlen(path) > DB_MAX_PATH) return 0;
  m_strPath = path;
  m_bJournalNameFree = 0;
  m_nLayerDefers = -1;
  return 1;
}

void CDbDiskFileStream::Open(DWORD access) {
  WindowChange change(this);
  BOOL write = (access & 0x40000000u) != 0;  // GENERIC_WRITE
  if (m_pFile) {
    // Already claimed by Create.
    m_bReadOnly = !write;
    return;
  }
  if (m_strPath.empty()) DbThrowFile(2);
  LONG err = 0;
  m_pFile = DbGetFileSystem()->Open(m_strPath, write, 0, &err);
  if (!m_pFile) DbThrowFile(err);
  if (write) {
    if (LONG e = m_pFile->LockExclusive()) {
      m_pFile.reset();
      DbThrowFile(e == 33 ? 32 : e);
    }
  }
  // O1: a save interrupted after its journal was durable is completed first,
  // once the file is held: a journal another station is writing at this
  // moment is never touched (its station holds the file).
  try {
    RecoverJournal(m_pFile.get(), write);
  } catch (...) {
    m_pFile.reset();
    throw;
  }
  DWORD size = 0;
  if (LONG e = m_pFile->GetSize(&size)) {
    m_pFile.reset();
    DbThrowFile(e);
  }
  m_bReadOnly = !write;
  m_bReplace = 0;
  ClearCache();
  m_bViewUsed = 0;
  m_bViewCut = 0;
  m_dwBaseLength = size;
  m_dwLength = size;
  // J2: the file the first save journals into is made now, on the worker
  // thread while the opening and the session's reading go on (a small
  // store's here, at once); the save takes it (BeginShadow). Only where a save would journal and the name is
  // free in every spelling (RecoverJournal): the job never takes a file it
  // did not make. A read-only opening never saves: nothing is made for it.
  // A crash while the file stands empty leaves a journal that is not whole,
  // which the next opening deletes unplayed (O1), as it deletes one a save
  // made and had not yet written.
  if (write && m_bJournalNameFree && m_strTarget.empty() && size >= DB_HEADER_SIZE && size <= g_maxCachedLength)
    m_pAheadJournal = DbPostAheadJournal(DbGetFileSystem(), JournalPath(), size);
}

std::string CDbDiskFileStream::ShadowPath() const { return (m_strTarget.empty() ? m_strPath : m_strTarget) + ".tmp"; }

void CDbDiskFileStream::SetSaveAsTarget(const char* path) {
  if (!path || strlen(path) > DB_MAX_PATH) DbThrowFile(DB_FILE_ERR_PATH);
  ClearSaveAsTarget();
  CDbFileSystem* fs = DbGetFileSystem();
  if (fs->Exists(path)) {
    LONG err = 0;
    std::unique_ptr<CDbFile> claim = fs->Open(path, 1, 0, &err);
    if (!claim) DbThrowFile(err);
    if (LONG e = claim->LockExclusive()) DbThrowFile(e == 33 ? 32 : e);
    m_pTargetClaim = std::move(claim);
  }
  m_strTarget = path;
}

void CDbDiskFileStream::ClearSaveAsTarget() {
  m_pTargetClaim.reset();
  m_strTarget.clear();
}

void CDbDiskFileStream::BeginShadow() {
  if (m_pShadow || !m_pFile) return;
  WindowChange change(this);
  // The last save's flush first: its journal file is written over below,
  // and a failed flush leaves its journal pending, written in first (F2).
  FinishDeferredFlush();
  WriteOutBuffer();
  DropReadBuffer();
  LONG err = 0;
  CDbFileSystem* fs = DbGetFileSystem();
  if (m_bJournalPending) {
    // F2: the last save failed after its journal was durable: its pages go into
    // the database first, so that the journal this commit writes over it
    // never replaces the only whole record of that save.
    DWORD length = 0;
    DbJournalIsWhole(m_journal, &length);
    ApplyJournal(m_pFile.get(), m_journal, 0);
    m_bJournalPending = 0;
    m_bJournalUnwritten = 0;
    m_journal.clear();
    m_dwBaseLength = length;
    ClearCache();
    // Wholly in the database and flushed there: the journal file may now be
    // written over (a journal torn on the way is dropped on opening).
  }
  if (m_strTarget.empty() && !m_bReplace && m_dwBaseLength >= DB_HEADER_SIZE && m_dwBaseLength <= g_maxCachedLength) {
    if (!m_pKeptJournal && m_pAheadJournal) {
      // The file the opening had made ahead (new, empty, locked), when it
      // is made; a making that failed or never began leaves it to this save.
      m_pKeptJournal = DbTakeAheadJournal(m_pAheadJournal, &m_bJournalNameDurable);
      m_pAheadJournal.reset();
    }
    if (!m_pKeptJournal) {
      // Made afresh (a journal file left by a failed save, wholly in the
      // database by now, is emptied).
      // A name found free in every spelling when the file opened is taken
      // as spelt: a journal of another spelling made since by someone else
      // is not the kit's and is never written over.
      m_pKeptJournal = fs->Open(JournalPath(), 1, m_bJournalNameFree ? DB_CREATE_NAME_FREE : 1, &err);
      if (!m_pKeptJournal) DbThrowFile(NewFileRefusal(fs, err, JournalPath()));
      m_bJournalNameDurable = 0;
      // Locked whole, as the database is: no other handle may read a
      // journal being written, and a handle holding its whole file locked
      // writes with no question to the system about other handles' locks
      // first (two writes each save). Opened with no sharing, nothing can
      // hold a lock in the way; were the lock refused all the same, the
      // writes still ask, as before.
      m_pKeptJournal->LockExclusive();
    }
    m_pShadow = std::move(m_pKeptJournal);
    m_bJournal = 1;
    m_bWriteBack = 1;
    m_dwSourceLength = m_dwShadowLength = m_dwLowestLength = m_dwBaseLength;
    m_dwShadowFileLength = 0;
    for (auto& chunk : m_cache)
      if (chunk) chunk->pages = 0;
    KeptOldPages().Reset(this);
    return;
  }
  // S1: a whole copy in <name>.tmp (or <target>.tmp). The kept journal of
  // the file (its last save wholly in the database) is not needed any more.
  DropKeptJournal();
  std::unique_ptr<CDbFile> shadow = fs->Open(ShadowPath(), 1, 1, &err);
  if (!shadow) DbThrowFile(NewFileRefusal(fs, err, ShadowPath()));
  m_dwSourceLength = m_dwBaseLength;
  if (m_bJournal) return;
  if (m_dwBaseLength <= g_maxCachedLength) {
    // The new copy is assembled in the chunks and written out whole, in
    // order, when the commit flushes it (WriteOutCache).
    m_pShadow = std::move(shadow);
    m_dwShadowLength = m_dwBaseLength;
    m_dwShadowFileLength = 0;
    m_bWriteBack = 1;
    return;
  }
  // A file too large to hold: the shadow starts as a copy of the file's
  // valid bytes; the commit then writes only what changed, as it would in
  // place.
  std::vector<BYTE> chunk(kCacheChunk);
  for (DWORD pos = 0; pos < m_dwBaseLength;) {
    DWORD n = std::min<DWORD>(DWORD(chunk.size()), m_dwBaseLength - pos);
    DWORD got = 0;
    LONG e = m_pFile->Read(pos, chunk.data(), n, &got);
    if (!e && got != n) e = DB_FILE_ERR_SHORT;
    if (!e) e = shadow->Write(pos, chunk.data(), n);
    if (e) {
      shadow.reset();
      fs->Delete(ShadowPath());
      DbThrowFile(e);
    }
    pos += n;
  }
  m_pShadow = std::move(shadow);
  m_dwShadowLength = m_dwBaseLength;
  m_dwShadowFileLength = m_dwBaseLength;
  m_bWriteBack = 0;
}

void CDbDiskFileStream::EndShadow() {
  if (!m_pShadow) return;
  WindowChange change(this);
  WriteOutBuffer();
  DropReadBuffer();
  if (m_bJournal) {
    EndJournal();
    return;
  }
  if (m_bWriteBack) WriteOutCache();
  CDbFileSystem* fs = DbGetFileSystem();
  // S2: the copy flushed; a journal left beside the file to be replaced
  // belongs to its old content: it goes, durably, before the new copy
  // takes the name.
  if (LONG e = m_pShadow->Flush()) DbThrowFile(e);
  m_pShadow->LockExclusive();
  const std::string& finalPath = m_strTarget.empty() ? m_strPath : m_strTarget;
  // (Whether a journal of the file is left in any spelling: see BeginShadow.)
  bool journalNameFree = true;
  if (fs->Exists(finalPath + ".jnl")) {
    if (LONG e = fs->Delete(finalPath + ".jnl")) DbThrowFile(e);
    if (LONG e = fs->FlushFolderOf(finalPath)) DbThrowFile(e);
    journalNameFree = !fs->Exists(finalPath + ".jnl");
  }
  // S3: the rename, then the folder flushed. From here the new file is in
  // place; a failure to flush the folder only risks the rename itself, never
  // the contents of either file.
  if (LONG e = fs->Replace(ShadowPath(), finalPath)) DbThrowFile(e);
  fs->FlushFolderOf(finalPath);
  m_pFile = std::move(m_pShadow);
  if (!m_strTarget.empty()) {
    m_strPath = m_strTarget;
    m_nLayerDefers = -1;
    ClearSaveAsTarget();
  }
  m_dwBaseLength = m_dwShadowLength;
  m_bReplace = 0;
  m_bJournalNameFree = journalNameFree;
  // The chunks held the new copy's bytes: they are the file's now.
}

// F1: a failed commit leaves the old file: the .tmp goes, and a journal
// that never became durable goes.
void CDbDiskFileStream::AbortShadow() {
  if (!m_pShadow) return;
  WindowChange change(this);
  ReleaseBuffers();
  m_pShadow.reset();
  m_bWriteBack = 0;
  // The chunks may hold the abandoned copy's bytes; the old file stays.
  ClearCache();
  if (KeptOldPages().owner == this) KeptOldPages().Reset(nullptr);
  if (m_bJournal) {
    m_bJournal = 0;
    // A durable journal stays: it is the only whole record of a save that
    // may have reached the database in part (the next commit, or the next
    // opening, writes it in). A journal not yet durable never touched it:
    // it goes, so that a save reported as failed never turns up later.
    if (!m_bJournalPending) DbGetFileSystem()->Delete(JournalPath());
    return;
  }
  DbGetFileSystem()->Delete(ShadowPath());
}

// ------------------------------------------------------------------ journal
//
// Layout: "KJNL", version 1, new file length, extent count; each extent: its
// position, its length and its bytes; then an FNV-1a 64-bit checksum of all
// that and "KEND". All numbers big-endian. The frame ends itself: bytes after
// "KEND" (left by a longer journal the file held before) are not part of it.

namespace {
constexpr BYTE kJournalMagic[4] = {'K', 'J', 'N', 'L'};
constexpr BYTE kJournalEnd[4] = {'K', 'E', 'N', 'D'};

uint64_t Fnv1a(const BYTE* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
void Append(std::vector<BYTE>& out, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(BYTE(v >> (8 * i)));
}
uint64_t Read(const std::vector<BYTE>& in, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | in[at + size_t(i)];
  return v;
}

// Walks a journal's extents; false when its frame or checksum is wrong
// (then no extent was visited). `verify` 0 skips the checksum: only for a
// journal this program has just built in memory.
template <class F>
bool WalkJournal(const std::vector<BYTE>& j, DWORD* newLength, bool verify, F&& extent) {
  if (j.size() < 16 + 12 || memcmp(j.data(), kJournalMagic, 4) != 0 || Read(j, 4, 4) != 1) return false;
  DWORD length = DWORD(Read(j, 8, 4));
  uint64_t count = Read(j, 12, 4);
  // The frame's end first, so nothing is visited before the whole frame is
  // known to be sound.
  size_t at = 16;
  for (uint64_t i = 0; i < count; ++i) {
    if (at + 8 > j.size()) return false;
    DWORD pos = DWORD(Read(j, at, 4)), n = DWORD(Read(j, at + 4, 4));
    at += 8;
    if (n > j.size() - at || uint64_t(pos) + n > length) return false;
    at += n;
  }
  size_t body = at;
  if (body + 12 > j.size() || memcmp(j.data() + body + 8, kJournalEnd, 4) != 0) return false;
  if (verify && Read(j, body, 8) != Fnv1a(j.data(), body)) return false;
  at = 16;
  for (uint64_t i = 0; i < count; ++i) {
    DWORD pos = DWORD(Read(j, at, 4)), n = DWORD(Read(j, at + 4, 4));
    at += 8;
    extent(pos, j.data() + at, n);
    at += n;
  }
  *newLength = length;
  return true;
}
}  // namespace

BOOL DbJournalIsWhole(const std::vector<BYTE>& journal, DWORD* newLength) {
  DWORD length = 0;
  bool whole = WalkJournal(journal, &length, true, [](DWORD, const BYTE*, DWORD) {});
  if (whole && newLength) *newLength = length;
  return whole;
}

// J2: the journal's frame (see the layout above).
namespace {
// How many of the n bytes from a and from b are the same before the first
// that differs, compared eight at a time.
DWORD SameBytesAhead(const BYTE* a, const BYTE* b, DWORD n) {
  DWORD i = 0;
  for (uint64_t x, y; i + 8 <= n; i += 8) {
    memcpy(&x, a + i, 8);
    memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
// The same for the n bytes before a and before b, from their ends back.
DWORD SameBytesBehind(const BYTE* a, const BYTE* b, DWORD n) {
  DWORD i = 0;
  for (uint64_t x, y; i + 8 <= n; i += 8) {
    memcpy(&x, a - i - 8, 8);
    memcpy(&y, b - i - 8, 8);
    if (x != y) break;
  }
  while (i < n && *(a - i - 1) == *(b - i - 1)) ++i;
  return i;
}
}  // namespace

void CDbDiskFileStream::BuildJournal(std::vector<BYTE>& out) {
  // The pages this commit wrote, and every page from the shortest length
  // the file had during the commit to its new end (bytes cut off and grown
  // again are zeros, as in a copy).
  DWORD length = m_dwShadowLength;
  DWORD pages = (length + kJournalPage - 1) / kJournalPage;
  DWORD perChunk = kCacheChunk / kJournalPage;
  auto dirty = [&](DWORD p) {
    // Bytes from the shortest length on are new (or zeros) when the file
    // grows again past it; below it, the pages written say what changed.
    if (uint64_t(p + 1) * kJournalPage > m_dwLowestLength && m_dwLowestLength < length) return true;
    DWORD c = p / perChunk;
    return c < m_cache.size() && m_cache[c] && (m_cache[c]->pages >> (p % perChunk) & 1) != 0;
  };
  // The old bytes of the pages kept as they first changed (KeepOldPage),
  // by page number: an extent's first and last page give up the bytes at
  // their ends that are back as they were (a record rewritten whole for one
  // changed field), so the journal and J4's writes hold the bytes that
  // differ, not whole pages. Bytes the file already holds need no writing
  // whatever else the commit did: until J4 the file is untouched.
  DbKeptOldPages& kept = KeptOldPages();
  // The kept old bytes of page `p` and how many the old file had; null
  // when the page was not kept.
  auto keptPage = [&](DWORD p, DWORD* oldLength) -> const BYTE* {
    const BYTE* old = kept.Find(this, p);
    if (old) *oldLength = std::min<DWORD>(kJournalPage, m_dwBaseLength - p * kJournalPage);
    return old;
  };
  out.clear();
  out.reserve(kCacheChunk);
  for (BYTE b : kJournalMagic) out.push_back(b);  // (GCC 12 misreads insert() after reserve() at -O3)
  Append(out, 1, 4);
  Append(out, length, 4);
  Append(out, 0, 4);  // count, filled in below
  DWORD count = 0;
  for (DWORD p = 0; p < pages;) {
    if (!dirty(p)) {
      // A whole chunk below the shortest length with no page written is
      // passed at once.
      DWORD c = p / perChunk;
      if (p % perChunk == 0 && uint64_t(p + perChunk) * kJournalPage <= m_dwLowestLength &&
          (c >= m_cache.size() || !m_cache[c] || m_cache[c]->pages == 0)) {
        p += perChunk;
        continue;
      }
      ++p;
      continue;
    }
    DWORD q = p + 1;
    while (q < pages && dirty(q)) ++q;
    DWORD pos = p * kJournalPage, end = std::min<DWORD>(q * kJournalPage, length);
    const size_t head = out.size(), at = head + 8;
    out.resize(at + (end - pos));
    RawReadAt(pos, out.data() + at, end - pos);
    const BYTE* now = out.data() + at;  // the new bytes from `pos`
    DWORD lo = pos, hi = end, oldLength = 0;
    if (const BYTE* old = keptPage(p, &oldLength)) lo += SameBytesAhead(now, old, std::min(end, pos + oldLength) - pos);
    if (lo < hi) {
      const DWORD last = (hi - 1) / kJournalPage, base = last * kJournalPage;
      if (const BYTE* old = keptPage(last, &oldLength)) {
        const DWORD limit = std::max(lo, base);
        // (A last byte beyond the old page's end is new.)
        if (hi - base <= oldLength) hi -= SameBytesBehind(now + (hi - pos), old + (hi - base), hi - limit);
      }
    }
    p = q;
    if (lo == hi) {
      out.resize(head);  // every byte back as it was: nothing to write
      continue;
    }
    if (lo != pos) memmove(out.data() + at, now + (lo - pos), hi - lo);
    out.resize(at + (hi - lo));
    for (int i = 0; i < 4; ++i) {
      out[head + size_t(i)] = BYTE(lo >> (24 - 8 * i));
      out[head + 4 + size_t(i)] = BYTE((hi - lo) >> (24 - 8 * i));
    }
    ++count;
  }
  for (int i = 0; i < 4; ++i) out[12 + size_t(i)] = BYTE(count >> (24 - 8 * i));
  Append(out, Fnv1a(out.data(), out.size()), 8);
  out.insert(out.end(), kJournalEnd, kJournalEnd + 4);
}

namespace {
// WriteJournalInto's answer for a journal whose frame or checksum is wrong.
constexpr LONG kJournalDamaged = DB_FILE_ERR_DAMAGED;

// A journal's extents written into `file` (those bytes before `below`) and
// the file given the journal's length, then flushed if `flush`: 0, a file
// error, or kJournalDamaged (nothing written). Throws nothing: the worker
// runs it too (EndJournal).
LONG WriteJournalInto(CDbFile* file, const std::vector<BYTE>& journal, bool verify, bool flush,
                      DWORD below = 0xFFFFFFFFu) {
  LONG err = 0;
  DWORD length = 0;
  if (!WalkJournal(journal, &length, verify, [&](DWORD pos, const BYTE* data, DWORD n) {
        if (!err && pos < below) err = file->Write(pos, data, std::min(n, below - pos));
      }))
    return kJournalDamaged;
  if (err) return err;
  DWORD size = 0;
  if (LONG e = file->GetSize(&size)) return e;
  if (size != length)
    if (LONG e = file->SetSize(length)) return e;
  return flush ? file->Flush() : 0;
}
}  // namespace

void CDbDiskFileStream::ApplyJournal(CDbFile* file, const std::vector<BYTE>& journal, BOOL verify) {
  const LONG e = WriteJournalInto(file, journal, verify != 0, true);
  if (e == kJournalDamaged) DbThrowDamaged();
  if (e) DbThrowFile(e);
}

void CDbDiskFileStream::ApplyOwnJournal(BOOL flush, DWORD from) {
  CDbFile* file = m_pFile.get();
  DWORD oldSize = 0;
  if (LONG e = file->GetSize(&oldSize)) DbThrowFile(e);
  // The old bytes of each extent (as far as the old file reaches), read
  // just before the extent is written, one after another in `oldBytes`
  // (no more than the journal holds: one buffer, not one per extent).
  struct Saved {
    DWORD pos;
    size_t at;
    DWORD n;
  };
  std::vector<Saved> saved;
  std::vector<BYTE> oldBytes;
  oldBytes.reserve(m_journal.size());
  // The pages kept as they first changed (DbKeptOldPages), by page number.
  DbKeptOldPages& kept = KeptOldPages();
  // Fills `out` with the old bytes from `pos` when every page they lie in
  // was kept; false otherwise.
  auto fromKept = [&](DWORD pos, BYTE* out, DWORD n) {
    if (uint64_t(pos) + n > m_dwBaseLength) return false;  // a partial page holds no more
    for (size_t done = 0; done < n;) {
      const DWORD at = pos + DWORD(done), page = at / kJournalPage, off = at % kJournalPage;
      const BYTE* old = kept.Find(this, page);
      if (!old) return false;
      const size_t k = std::min<size_t>(n - done, kJournalPage - off);
      memcpy(out + done, old + off, k);
      done += k;
    }
    return true;
  };
  LONG err = 0;
  DWORD newLength = 0;
  DWORD writtenEnd = 0;  // where the last extent ends
  if (!WalkJournal(m_journal, &newLength, false, [&](DWORD pos, const BYTE* data, DWORD n) {
        if (err || uint64_t(pos) + n <= from) return;
        if (pos < from) {
          data += from - pos;
          n -= from - pos;
          pos = from;
        }
        writtenEnd = std::max(writtenEnd, pos + n);
        if (pos < oldSize) {
          Saved old{pos, oldBytes.size(), std::min(n, oldSize - pos)};
          oldBytes.resize(old.at + old.n);
          BYTE* into = oldBytes.data() + old.at;
          // Else from the file's view where it shows them (no extent
          // overlaps another, so this one is not written yet), else read.
          if (!fromKept(pos, into, old.n) && !CopyFromView(pos, into, old.n)) {
            DWORD got = 0;
            err = file->Read(pos, into, old.n, &got);
            if (!err && got != old.n) err = DB_FILE_ERR_SHORT;
            if (err) return;
          }
          saved.push_back(old);
        }
        err = file->Write(pos, data, n);
      }))
    DbThrowDamaged();
  // A file that grows has its new length from the writes (a journal holds
  // every page up to the new end); only a shorter one is cut. The bytes cut
  // off are old bytes as well (F2 puts them back): kept first, as those of
  // the extents are.
  if (!err && newLength < oldSize) {
    Saved tail{newLength, oldBytes.size(), oldSize - newLength};
    oldBytes.resize(tail.at + tail.n);
    BYTE* into = oldBytes.data() + tail.at;
    if (!fromKept(tail.pos, into, tail.n) && !CopyFromView(tail.pos, into, tail.n)) {
      DWORD got = 0;
      err = file->Read(tail.pos, into, tail.n, &got);
      if (!err && got != tail.n) err = DB_FILE_ERR_SHORT;
    }
    if (!err) saved.push_back(tail);
  }
  if (!err && newLength != oldSize && !(newLength > oldSize && writtenEnd == newLength))
    err = file->SetSize(newLength);
  if (!err && flush) err = file->Flush();
  if (!err) return;
  // F2: back to the old file (writing over bytes the file has needs no
  // room), flushed, and the journal spoiled durably; where that fails, the
  // durable journal stays pending for the next commit or opening.
  LONG back = 0;
  for (auto it = saved.rbegin(); it != saved.rend() && !back; ++it)
    back = file->Write(it->pos, oldBytes.data() + it->at, it->n);
  DWORD size = 0;
  if (!back) back = file->GetSize(&size);
  if (!back && size != oldSize) back = file->SetSize(oldSize);
  if (!back) back = file->Flush();
  // The database holds its old bytes, flushed: the journal of the failed
  // save must never be played later, not even after a power cut before
  // AbortShadow has deleted it, so its frame is spoiled durably first.
  static const BYTE spoiled[4] = {0, 0, 0, 0};
  if (!back) back = m_pShadow->Write(0, spoiled, 4);
  if (!back) back = m_pShadow->Flush();
  if (!back) {
    m_bJournalPending = 0;
    m_bJournalUnwritten = 0;
    m_journal.clear();
  }
  DbThrowFile(err);
}

// The buffer a journal is built in is kept for the next save (up to 8 MB),
// like the chunk buffers: fresh memory costs a page fault for every 4 KB
// touched, which on a virtual machine can cost more than building the
// journal.
constexpr size_t kKeptJournalBuffer = 8u << 20;
static std::vector<BYTE>& JournalBuffer() {
  static std::vector<BYTE> buffer;
  return buffer;
}

// The save's journal is wholly in the database, flushed: it is pending no
// more, and its buffer is kept for the next save.
void CDbDiskFileStream::ForgetOwnJournal() {
  m_bJournalPending = 0;
  m_bJournalUnwritten = 0;
  m_journal.clear();
  if (m_journal.capacity() <= kKeptJournalBuffer) JournalBuffer() = std::move(m_journal);
  std::vector<BYTE>().swap(m_journal);
}

// The last save's deferred flush finished (see EndJournal). Where it failed
// the database may not hold that save durably, but its journal does: it
// stays pending, written in by the next commit (BeginShadow) or, should the
// store close first, left beside the file for the next opening (O1).
void CDbDiskFileStream::FinishDeferredFlush() {
  if (!m_pDeferredFlush) return;
  const LONG e = DbFinishDeferred(m_pDeferredFlush);
  m_pDeferredFlush.reset();
  const BOOL wrote = m_bWritesDeferred;
  m_bWritesDeferred = 0;
  if (!e) ForgetOwnJournal();
  // Pages the failed job was to write may be missing from the file: until
  // they are written in, the file is not read (SettleFileBytes).
  else if (wrote) m_bJournalUnwritten = 1;
}

// Before the file's own bytes are read (not those the chunks hold): the
// pages of a save left to the worker are written in first, by the worker
// or here; where that failed, they are written in here, and a failure
// again is the read's.
void CDbDiskFileStream::SettleFileBytesSlowly() {
  WindowChange change(this);
  if (m_bWritesDeferred) FinishDeferredFlush();
  if (!m_bJournalUnwritten || !m_bJournalPending || !m_pFile) return;
  ApplyJournal(m_pFile.get(), m_journal, 0);
  m_bJournalUnwritten = 0;
  ForgetOwnJournal();
}

void CDbDiskFileStream::EndJournal() {
  WindowChange change(this);
  CDbFileSystem* fs = DbGetFileSystem();
  std::vector<BYTE> journal = std::move(JournalBuffer());
  JournalBuffer() = std::vector<BYTE>();
  journal.clear();
  // J2: the journal written at offset 0 of <name>.jnl and flushed.
  BuildJournal(journal);
  if (LONG e = m_pShadow->Write(0, journal.data(), DWORD(journal.size()))) DbThrowFile(e);
  if (LONG e = m_pShadow->Flush()) DbThrowFile(e);
  // J3: the journal's name must be durable before the database changes
  // (once for each journal file made).
  if (!m_bJournalNameDurable) {
    if (LONG e = m_pShadow->FlushFolder(fs, JournalPath())) DbThrowFile(e);
    m_bJournalNameDurable = 1;
  }
  m_journal = std::move(journal);
  m_bJournalPending = 1;
  // J5: the journal file is kept for the next save (written over in place:
  // no new file, name or folder flush each time) and deleted on closing.
  // Its frame is spoiled once the database is flushed, so that it is not
  // played again on opening; that write need not be durable: a journal found
  // whole after a power cut holds exactly what the database was flushed
  // with, so playing it again changes nothing. A failed write leaves the
  // same.
  CDbFile* db = m_pFile.get();
  CDbFile* kept = m_pShadow.get();
  auto flushAndSpoil = [db, kept]() -> LONG {
    static const BYTE spoiled[4] = {0, 0, 0, 0};
    if (LONG e = db->Flush()) return e;
    kept->Write(0, spoiled, 4);
    return 0;
  };
  // J4: only now do the pages go into the database. The save is durable
  // from here on (a crash leaves the whole journal, which the opening
  // plays), so where the worker may work on the files the database's flush
  // and the spoiling are left to it and the save returns; the next commit
  // and the closing wait for them first (FinishDeferredFlush).
  // The writes over the file's bytes go to the worker too, as a log's
  // pages wait for their checkpoint: nothing reads the file before they are
  // in (SettleFileBytes), and no other handle may open it meanwhile. The
  // bytes beyond its old end are written here: they need new room, which a
  // full disk refuses while the save can still fail and cut the file back
  // (F2, in ApplyOwnJournal); writing over bytes the file has, or cutting
  // it, needs none.
  if (DbDefers(fs, m_strPath, &m_nLayerDefers)) {
    const DWORD oldEnd = m_dwBaseLength;
    if (m_dwShadowLength > oldEnd) ApplyOwnJournal(0, oldEnd);
    const std::vector<BYTE>* pages = &m_journal;  // kept as it is until the job is finished
    m_pDeferredFlush = DbPostDeferred([db, pages, oldEnd, flushAndSpoil]() -> LONG {
      if (const LONG e = WriteJournalInto(db, *pages, false, false, oldEnd)) return e;
      return flushAndSpoil();
    });
    m_bWritesDeferred = 1;
  } else {
    // Flushed here; a failed flush puts the old bytes back (F2).
    ApplyOwnJournal(1);
    ForgetOwnJournal();
    static const BYTE spoiled[4] = {0, 0, 0, 0};
    kept->Write(0, spoiled, 4);
  }
  m_pKeptJournal = std::move(m_pShadow);
  m_bJournal = 0;
  m_bWriteBack = 0;
  KeptOldPages().Reset(nullptr);
  m_dwBaseLength = m_dwShadowLength;
  for (auto& chunk : m_cache)
    if (chunk) {
      chunk->dirty = false;
      chunk->pages = 0;
    }
}

void CDbDiskFileStream::DropKeptJournal() {
  DropAheadJournal();
  FinishDeferredFlush();
  if (!m_pKeptJournal) return;
  m_pKeptJournal.reset();
  // A journal whose save the database may not hold durably (its deferred
  // flush failed) stays for the next opening (O1).
  if (m_bJournalPending) return;
  // Its save is wholly in the database and flushed: a journal that stays
  // after a failed deletion is dropped or played once more on the next
  // opening, which changes nothing.
  DbGetFileSystem()->Delete(JournalPath());
}

// A journal made ahead and never saved into: empty, and this stream's own
// (the making never takes a file that was there), so it goes. A making
// under way is waited for; one not begun never begins.
void CDbDiskFileStream::DropAheadJournal() {
  if (!m_pAheadJournal) return;
  std::unique_ptr<CDbFile> made = DbTakeAheadJournal(m_pAheadJournal);
  m_pAheadJournal.reset();
  if (!made) return;
  made.reset();
  DbGetFileSystem()->Delete(JournalPath());
}

// O1: once the file is open (and, for writing, locked), a whole journal is
// written into it and flushed; a torn or spoiled one is left unplayed;
// either way it goes. A read-only opening changes nothing beside the file:
// a torn or spoiled journal stays (the file was not touched after it), and
// a whole one refuses the opening (DB_FILE_ERR_UNFINISHED), since the file
// may hold a save only half written in; a station that may write finishes
// it.
void CDbDiskFileStream::RecoverJournal(CDbFile* db, BOOL write) {
  CDbFileSystem* fs = DbGetFileSystem();
  m_bJournalNameFree = 0;
  if (!fs->Exists(JournalPath())) {
    m_bJournalNameFree = 1;  // in no spelling (Exists looks at them all)
    return;
  }
  LONG err = 0;
  std::vector<BYTE> journal;
  {
    std::unique_ptr<CDbFile> j = fs->Open(JournalPath(), 0, 0, &err);
    if (!j) DbThrowFile(err);
    DWORD size = 0;
    if (LONG e = j->GetSize(&size)) DbThrowFile(e);
    journal.resize(size);
    DWORD got = 0;
    if (size) {
      if (LONG e = j->Read(0, journal.data(), size, &got)) DbThrowFile(e);
      if (got != size) DbThrowFile(DB_FILE_ERR_SHORT);
    }
  }
  const bool whole = DbJournalIsWhole(journal, nullptr);
  if (!write) {
    if (whole) DbThrowFile(DB_FILE_ERR_UNFINISHED);
    return;
  }
  if (whole) ApplyJournal(db, journal, 1);
  // Written in, or torn before the database was touched: either way done.
  if (LONG e = fs->Delete(JournalPath())) DbThrowFile(e);
  // (Were there journals in two spellings, the next look-up finds the other.)
  m_bJournalNameFree = !fs->Exists(JournalPath());
}

std::vector<std::unique_ptr<CDbDiskFileStream::CacheChunk>>& CDbDiskFileStream::ChunkPool() {
  static std::vector<std::unique_ptr<CacheChunk>> pool;
  return pool;
}

void CDbDiskFileStream::ClearCache() {
  WindowChange change(this);
  constexpr size_t kPooledChunks = (32u << 20) / kCacheChunk;
  auto& pool = ChunkPool();
  for (auto& chunk : m_cache)
    if (chunk && pool.size() < kPooledChunks && chunk->bytes.capacity() == kCacheChunk) pool.push_back(std::move(chunk));
  m_cache.clear();
}

// A journal commit keeps every page it writes until it ends.
DWORD DbSetMaxCachedLength(DWORD length) {
  DWORD old = g_maxCachedLength;
  g_maxCachedLength = length;
  return old;
}

BOOL CDbDiskFileStream::Cacheable() const { return m_bJournal || ValidLength() <= g_maxCachedLength; }

void CDbDiskFileStream::ReadSource(DWORD start, BYTE* out, DWORD n) {
  // Where bytes not yet in a chunk come from: the file; during a commit
  // that writes back, the old file as far as it is still part of the copy;
  // during one that writes through, the shadow file. Beyond those, zeros.
  CDbFile* f = m_pFile.get();
  DWORD limit = m_dwBaseLength;
  if (m_pShadow) {
    if (m_bWriteBack) {
      limit = std::min(m_dwSourceLength, m_dwBaseLength);
    } else {
      f = m_pShadow.get();
      limit = m_dwShadowFileLength;
    }
  }
  DWORD k = start < limit ? std::min<DWORD>(n, limit - start) : 0;
  if (k && f == m_pFile.get()) SettleFileBytes();
  if (k && !(f == m_pFile.get() && CopyFromView(start, out, k))) {
    if (!f) DbThrowFile(6);
    DWORD got = 0;
    if (LONG e = f->Read(start, out, k, &got)) DbThrowFile(e);
    if (got != k) DbThrowFile(DB_FILE_ERR_SHORT);
  }
  if (k < n) memset(out + k, 0, n - k);
}

// The file's bytes [start, start + n) copied from its view, where the file
// is read through one (FindMapped): a commit loads the chunks it writes
// into from there (the file is not written before the commit ends, and the
// view shows it as it is), for less than reading them. FALSE, with nothing
// to trust in `out`, where the view does not hold them or was cut.
bool CDbDiskFileStream::CopyFromView(DWORD start, BYTE* out, DWORD n) {
  if (!m_pFile || m_dwBaseLength < g_dbViewFrom || m_dwBaseLength > g_maxCachedLength) return false;
  SettleFileBytes();
  DWORD viewLength = 0;
  const BYTE* view = m_pFile->MapForReading(&viewLength);
  if (!view || uint64_t(start) + n > std::min(viewLength, m_dwBaseLength)) return false;
  m_bViewUsed = 1;
  memcpy(out, view + start, n);
  return !MappedBytesLost();
}

CDbDiskFileStream::CacheChunk* CDbDiskFileStream::LoadChunk(DWORD index) { return LoadChunkHeld(index, 0); }

// `partial`: a chunk made here holds none of its pages yet (ChunkForWrite),
// and one held in part stays so; otherwise the chunk holds all its bytes.
CDbDiskFileStream::CacheChunk* CDbDiskFileStream::LoadChunkHeld(DWORD index, BOOL partial) {
  WindowChange change(this);
  if (m_cache.size() <= index) m_cache.resize(size_t(index) + 1);
  std::unique_ptr<CacheChunk>& slot = m_cache[index];
  DWORD start = index * kCacheChunk;
  DWORD valid = ValidLength();
  DWORD want = start < valid ? std::min(kCacheChunk, valid - start) : 0;
  if (slot && slot->bytes.size() == want) {
    if (!partial) FillPages(index, slot.get(), 0, want);
    return slot.get();
  }
  std::unique_ptr<CacheChunk> chunk;
  auto& pool = ChunkPool();
  if (!pool.empty()) {
    chunk = std::move(pool.back());
    pool.pop_back();
    chunk->dirty = false;
    chunk->pages = 0;
    chunk->bytes.clear();
  } else {
    chunk = std::make_unique<CacheChunk>();
  }
  // Room for the whole chunk: a file growing at its end never reallocates it.
  chunk->bytes.reserve(kCacheChunk);
  chunk->bytes.resize(want);
  if (partial) {
    chunk->held = 0;
    FillPages(index, chunk.get(), 0, 0);  // (a chunk of no bytes holds them all)
  } else {
    ReadSource(start, chunk->bytes.data(), want);
    chunk->held = ~uint64_t(0);
  }
  slot = std::move(chunk);
  return slot.get();
}

CDbDiskFileStream::CacheChunk* CDbDiskFileStream::ChunkForWrite(DWORD index, DWORD off, DWORD n) {
  // Only where the file is read through its view (FindMapped): the walk
  // before the commit then loaded no chunk, and each page is copied from
  // the view as cheaply as the whole chunk would be. A smaller file is held
  // whole in its chunks from its first reads.
  if (!m_bJournal || m_dwBaseLength < g_dbViewFrom) return LoadChunk(index);
  CacheChunk* chunk = LoadChunkHeld(index, 1);
  FillPages(index, chunk, off, n);
  return chunk;
}

// The bytes a page not yet held takes are those LoadChunk would have read
// for it: ReadSource gives the source's bytes as they stand (the old file
// during a commit, which writes none of it; the file itself outside one)
// and zeros beyond the source's end, which is what a chunk cut and grown
// again holds there. A page is held (or not) whole.
void CDbDiskFileStream::FillPages(DWORD index, CacheChunk* chunk, DWORD off, DWORD n) {
  if (chunk->held == ~uint64_t(0)) return;
  const DWORD size = DWORD(chunk->bytes.size());
  const DWORD end = std::min<DWORD>(size, off + n);
  if (off < end) {
    const DWORD last = (end - 1) / kJournalPage;
    for (DWORD g = off / kJournalPage; g <= last;) {
      if (chunk->held >> g & 1) {
        ++g;
        continue;
      }
      DWORD h = g + 1;
      while (h <= last && !(chunk->held >> h & 1)) ++h;
      const DWORD from = g * kJournalPage, to = std::min(size, h * kJournalPage);
      ReadSource(index * kCacheChunk + from, chunk->bytes.data() + from, to - from);
      chunk->held |= (h - g >= 64 ? ~uint64_t(0) : ((uint64_t(1) << (h - g)) - 1) << g);
      g = h;
    }
  }
  // Every page of its present bytes held: the chunk is whole again.
  const DWORD pages = (size + kJournalPage - 1) / kJournalPage;
  const uint64_t all = pages >= 64 ? ~uint64_t(0) : (uint64_t(1) << pages) - 1;
  if ((chunk->held & all) == all) chunk->held = ~uint64_t(0);
}

void CDbDiskFileStream::ResizeCache(DWORD oldLength, DWORD newLength) {
  WindowChange change(this);
  if (oldLength == newLength || m_cache.empty()) return;
  // Only the chunks between the two ends change: those wholly beyond the
  // new end go, the one holding it takes its new size (zeros when it grows,
  // as a file grows).
  size_t lo = std::min(oldLength, newLength) / kCacheChunk;
  size_t hi = (size_t(std::max(oldLength, newLength)) + kCacheChunk - 1) / kCacheChunk;
  for (size_t c = lo; c < hi && c < m_cache.size(); ++c) {
    if (!m_cache[c]) continue;
    DWORD start = DWORD(c) * kCacheChunk;
    if (start >= newLength) {
      m_cache[c].reset();
      continue;
    }
    m_cache[c]->bytes.resize(std::min(kCacheChunk, newLength - start), 0);
  }
  size_t keep = (size_t(newLength) + kCacheChunk - 1) / kCacheChunk;
  if (m_cache.size() > keep) m_cache.resize(keep);
}

void CDbDiskFileStream::WriteOutCache() {
  WindowChange change(this);
  // The whole new copy, in order and in chunk-sized writes: chunks held in
  // memory as they are, the rest from the old file. From here on the
  // commit writes through.
  std::vector<BYTE> buffer;
  DWORD length = m_dwShadowLength;
  for (DWORD start = 0; start < length;) {
    DWORD c = start / kCacheChunk;
    DWORD n = std::min(kCacheChunk, length - start);
    const BYTE* bytes;
    if (c < m_cache.size() && m_cache[c] && m_cache[c]->bytes.size() == n) {
      FillPages(c, m_cache[c].get(), 0, n);
      bytes = m_cache[c]->bytes.data();
    } else {
      buffer.resize(n);
      ReadSource(start, buffer.data(), n);
      bytes = buffer.data();
    }
    if (LONG e = m_pShadow->Write(start, bytes, n)) DbThrowFile(e);
    start += n;
  }
  for (auto& chunk : m_cache)
    if (chunk) chunk->dirty = false;
  m_dwShadowFileLength = length;
  m_bWriteBack = 0;
}

void CDbDiskFileStream::RawReadAt(DWORD pos, void* data, DWORD n) {
  CDbFile* f = Target();
  if (!f) DbThrowFile(6);
  if (const BYTE* held = HeldBytes(pos, n, m_win)) {
    memcpy(data, held, n);
    return;
  }
  DWORD valid = ValidLength();
  if (uint64_t(pos) + n > valid) DbThrowFile(DB_FILE_ERR_SHORT);
  if (Cacheable()) {
    BYTE* out = static_cast<BYTE*>(data);
    while (n) {
      DWORD c = pos / kCacheChunk;
      CacheChunk* chunk = LoadChunk(c);
      DWORD off = pos - c * kCacheChunk;
      DWORD k = std::min<DWORD>(n, DWORD(chunk->bytes.size()) - off);
      memcpy(out, chunk->bytes.data() + off, k);
      out += k;
      pos += k;
      n -= k;
    }
    return;
  }
  if (f == m_pFile.get()) SettleFileBytes();
  DWORD got = 0;
  if (LONG e = f->Read(pos, data, n, &got)) DbThrowFile(e);
  if (got != n) DbThrowFile(DB_FILE_ERR_SHORT);
}

void CDbDiskFileStream::ReadChunk(void* buffer, DWORD n, DbTag tag) {
  if (!ReadHeldField(static_cast<BYTE*>(buffer), n)) CDbBufferedStream::ReadChunk(buffer, n, tag);
}

void CDbDiskFileStream::ReadRaw(void* buffer, DWORD n) { RawReadAt(m_dwMark, buffer, n); }

void CDbDiskFileStream::ReadObject(CDbPersist* object, DbTag) {
  // Placed as SetMark places it; without a buffer to give back or write
  // out (the usual case: the caller has just placed the mark) that is all.
  if (m_pReadBuf || m_pWriteBuf) SetMark(object->m_dwMark);
  else m_dwMark = object->m_dwMark;
  // Held whole for as many bytes as the buffer holds, the record is held
  // for whatever length it gives; near a chunk's end its length decides.
  if (HeldBytes(m_dwMark, DB_BUFFER_SIZE, m_win)) return;
  DWORD k = RecordBufferLength(object);
  if (!k || HeldBytes(m_dwMark, k, m_win)) return;
  FillReadBuffer(k);
}

// Keeps page `page` of `chunk` as it is before its first change in this
// journal commit (see DbKeptOldPages).
void CDbDiskFileStream::KeepOldPage(const CacheChunk* chunk, DWORD page) {
  DbKeptOldPages& kept = KeptOldPages();
  if (kept.owner != this || kept.pages.size() >= kMaxKeptOldPages) return;
  // The page's bytes the old file has (the file's last page may be
  // partial): J4 puts back no more than those. They must lie wholly below
  // the shortest length the commit has given the file, where the chunks
  // hold the file's own bytes.
  const uint64_t start = uint64_t(page) * kJournalPage;
  if (start >= m_dwBaseLength) return;
  const size_t old = size_t(std::min<uint64_t>(kJournalPage, m_dwBaseLength - start));
  if (start + old > m_dwLowestLength) return;
  const size_t off = size_t(page % (kCacheChunk / kJournalPage)) * kJournalPage;
  if (off + old > chunk->bytes.size()) return;
  kept.pages.push_back(page);
  kept.bytes.insert(kept.bytes.end(), chunk->bytes.data() + off, chunk->bytes.data() + off + old);
  kept.bytes.resize(kept.pages.size() * kJournalPage, 0);  // a partial page's rest: never read
}

void CDbDiskFileStream::RawWriteAt(DWORD pos, const void* data, DWORD n) {
  WindowChange change(this);
  // J1: writes reach only the new copy (the chunks): the database file is
  // never changed in place while a commit assembles its bytes.
  if (!m_pShadow) DbThrowFile(m_pFile ? DB_FILE_ERR_FAILED_STORE : 6);
  if (!n) return;
  if (uint64_t(pos) + n > 0xFFFFFFF8u) DbThrowFile(112);
  DWORD end = pos + n;
  if (end > m_dwShadowLength) {
    ResizeCache(m_dwShadowLength, end);
    m_dwShadowLength = end;
  }
  if (!Cacheable()) {
    if (m_bWriteBack) WriteOutCache();
    ClearCache();
  }
  const BYTE* in = static_cast<const BYTE*>(data);
  if (m_bWriteBack) {
    for (DWORD p = pos; p < end;) {
      DWORD c = p / kCacheChunk;
      DWORD off = p - c * kCacheChunk;
      CacheChunk* chunk = ChunkForWrite(c, off, std::min<DWORD>(end - p, kCacheChunk - off));
      DWORD k = std::min<DWORD>(end - p, DWORD(chunk->bytes.size()) - off);
      BYTE* at = chunk->bytes.data() + off;
      const BYTE* from = in + (p - pos);
      if (m_bJournal) {
        // A journal holds the pages whose bytes change: a page rewritten
        // with the bytes it already has (a node written whole for one
        // changed entry) stays out of the journal and out of the writes.
        for (DWORD q = off; q < off + k;) {
          DWORD g = q / kJournalPage;
          DWORD e = std::min<DWORD>(off + k, (g + 1) * kJournalPage);
          if (!(chunk->pages >> g & 1) && memcmp(at + (q - off), from + (q - off), e - q) != 0) {
            chunk->pages |= uint64_t(1) << g;
            KeepOldPage(chunk, c * (kCacheChunk / kJournalPage) + g);
          }
          q = e;
        }
      } else {
        for (DWORD g = off / kJournalPage; g <= (off + k - 1) / kJournalPage; ++g) chunk->pages |= uint64_t(1) << g;
      }
      memcpy(at, from, k);
      chunk->dirty = true;
      p += k;
    }
    return;
  }
  if (LONG e = m_pShadow->Write(pos, data, n)) DbThrowFile(e);
  m_dwShadowFileLength = std::max(m_dwShadowFileLength, end);
  // Chunks already held stay in step with the copy.
  for (DWORD p = pos; p < end;) {
    DWORD c = p / kCacheChunk;
    DWORD off = p - c * kCacheChunk;
    DWORD k = std::min<DWORD>(end - p, kCacheChunk - off);
    if (c < m_cache.size() && m_cache[c]) {
      auto& bytes = m_cache[c]->bytes;
      if (off + k <= bytes.size()) memcpy(bytes.data() + off, in + (p - pos), k);
      else m_cache[c].reset();  // read again from the copy when needed
    }
    p += k;
  }
}

void CDbDiskFileStream::WriteRaw(const void* buffer, DWORD n) {
  if (m_pWriteBuf && buffer == m_pWriteBuf->data) {
    WriteOutBuffer();
    return;
  }
  WriteOutBuffer();
  RawWriteAt(m_dwMark, buffer, n);
}

