// The message store: queueing, appending, reading and deleting messages of
// one class. See MessageStore.h for the layout and the rules between
// stations.
#include "classnet/MessageStore.h"

#include <algorithm>
#include <functional>
#include <chrono>
#include <random>
#include <string_view>
#include <thread>

#include "classnet/NetMessages.h"
#include "platform/afx/core/Exception.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/test_doors.h"

const char* const NET_STR_STORE_FULL =
    "This message store is full: it holds 9999 messages. The message was not sent.";
const char* const NET_STR_MESSAGE_DISK_FULL =
    "The message could not be sent: the disk of the classroom folder is full.\r\n";

namespace {

// The step hooks exist only where the tests are built; in the program the
// reports are empty.
#ifdef KESTRANE_TEST_SEAMS
AppendStepHook g_pfnAppendStep = nullptr;
DeleteStepHook g_pfnDeleteStep = nullptr;
#endif

void ReportDeleteStep([[maybe_unused]] DeleteStep step) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_pfnDeleteStep)
    g_pfnDeleteStep(step);
#endif
}

void ReportAppendStep([[maybe_unused]] AppendStep step) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_pfnAppendStep)
    g_pfnAppendStep(step);
#endif
}

[[noreturn]] void ThrowFileError(DWORD osError, const std::string& path) {
  LONG error = static_cast<LONG>(osError ? osError : ERROR_GEN_FAILURE);
  AfxThrowFileException(CFileException::OsErrorToException(error), error, path.c_str());
}

void ShowWithPath(const char* text, const std::string& path) {
  std::string message = std::string(text) + "\r\n" + path;
  NetMessageBox(message.c_str(), NETBOX_OK);
}

// Another station's append holds the index's range for a few milliseconds,
// and a locked range can be neither read nor written through any other
// handle: such an access is tried again for a while before it counts as
// failed. `op` answers whether it succeeded, with the last error set.
constexpr int INDEX_LOCK_WAIT_MS = 2000;
constexpr int INDEX_LOCK_PAUSE_MS = 5;

template <typename Op>
bool RetryWhileLocked(Op op, int waitMs = INDEX_LOCK_WAIT_MS) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (true) {
    if (op())
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(INDEX_LOCK_PAUSE_MS));
  }
}

// Releases the whole-index lock when leaving AppendToFiles early.
class IndexRangeLock {
public:
  IndexRangeLock(HANDLE file, ULONGLONG size) : m_hFile(file), m_size(size) {}
  ~IndexRangeLock() {
    if (m_bHeld)
      Unlock();
  }
  BOOL Lock() {
    m_bHeld = LockFile(m_hFile, 0, 0, static_cast<DWORD>(m_size & 0xffffffffu), static_cast<DWORD>(m_size >> 32));
    return m_bHeld;
  }
  BOOL Unlock() {
    m_bHeld = FALSE;
    return UnlockFile(m_hFile, 0, 0, static_cast<DWORD>(m_size & 0xffffffffu), static_cast<DWORD>(m_size >> 32));
  }

private:
  HANDLE m_hFile;
  ULONGLONG m_size;
  BOOL m_bHeld = FALSE;
};

}  // namespace

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void SetAppendStepHook(AppendStepHook hook) { g_pfnAppendStep = hook; }

KESTRANE_TEST_DOOR void SetDeleteStepHook(DeleteStepHook hook) { g_pfnDeleteStep = hook; }
#endif

// ---------------------------------------------------------------- store logic

int CMessageStore::GetCount() { return static_cast<int>(GetIndexLength() / MESSAGE_LINE_SIZE); }

void CMessageStore::BuildMessageFileName(int n, std::string& out) const {
  out = m_strFilePrefix + FormatMessageNumber(n) + m_strFileExtension;
}

BOOL CMessageStore::HasLostIndexLines() {
  const int count = GetCount();
  // The first record past the index and the one after it.
  const int beyond = count + 2;
  if (beyond > MESSAGE_MAX_RECORD || !MessageFileExists(beyond))
    return FALSE;
  // That file may be a newer append's, made after the count was read: only
  // an index that has not grown meanwhile has lost its lines.
  return GetCount() == count;
}

void CMessageStore::ReadHeader(int n, MessageHeader& out) {
  char line[MESSAGE_LINE_SIZE];
  out.SetRecordNumber(n);
  ReadIndexRecords(n, line, MESSAGE_LINE_SIZE);
  out.Parse(line);
}

int CMessageStore::ReadHeaders(int first, int last, MessageHeaderList& list, int* damaged) {
  // Past record 9999 no message file can exist; an index longer than that
  // came from elsewhere and is read up to there.
  if (last > MESSAGE_MAX_RECORD)
    last = MESSAGE_MAX_RECORD;
  if (first < 1 || last < first)
    return 0;
  std::vector<char> buffer(static_cast<size_t>(last - first + 1) * MESSAGE_LINE_SIZE);
  ReadIndexRecords(first, buffer.data(), buffer.size());
  int count = 0;
  for (int i = first; i <= last; ++i) {
    const char* line = buffer.data() + static_cast<size_t>(i - first) * MESSAGE_LINE_SIZE;
    if (!IsWellFormedIndexLine(line)) {
      if (damaged)
        ++*damaged;
      continue;
    }
    if (line[0] == 'd')
      continue;
    MessageHeader header;
    header.Parse(line);
    header.SetRecordNumber(i);
    list.push_back(header);
    ++count;
  }
  return count;
}

void CMessageStore::ReadBody(int n, std::string& out) {
  out.clear();
  try {
    if (!ReadBodyFile(n, out))
      out.clear();
  } catch (CException* e) {
    e->Delete();
    out.clear();
  } catch (...) {
    out.clear();
  }
}

BOOL CMessageStore::TryReadBody(int n, std::string& out, DWORD* error) {
  out.clear();
  DWORD cause = 0;
  BOOL read = FALSE;
  m_bQuietReads = TRUE;
  try {
    read = ReadBodyFile(n, out);
    if (!read)
      cause = GetLastError() ? GetLastError() : ERROR_READ_FAULT;
  } catch (CFileException* e) {
    cause = static_cast<DWORD>(e->m_lOsError);
    e->Delete();
  } catch (CException* e) {
    e->Delete();
    cause = ERROR_READ_FAULT;
  } catch (...) {
    cause = ERROR_READ_FAULT;
  }
  m_bQuietReads = FALSE;
  if (!read)
    out.clear();
  if (error)
    *error = read ? 0 : cause;
  return read;
}

void CMessageStore::ReadBodies(int first, int last, std::vector<std::string>& list) {
  for (int i = first; i <= last; ++i) {
    std::string body;
    ReadBody(i, body);
    list.push_back(body);
  }
}

// When the message file cannot be read the header is left as it was.
void CMessageStore::ReadMessage(int n, std::string& body, MessageHeader& header) {
  body.clear();
  char line[MESSAGE_LINE_SIZE];
  try {
    if (ReadMessageFile(n, body, line))
      header.Parse(line);
    else
      body.clear();
  } catch (CException* e) {
    e->Delete();
    body.clear();
  } catch (...) {
    body.clear();
  }
}

void CMessageStore::ReadMessages(int first, int last, std::vector<std::string>& bodies, MessageHeaderList& headers) {
  for (int i = first; i <= last; ++i) {
    std::string body;
    MessageHeader header;
    ReadMessage(i, body, header);
    header.SetRecordNumber(i);
    bodies.push_back(body);
    headers.push_back(header);
  }
}

void CMessageStore::AppendMessage(const std::string& body, const MessageHeader& header) {
  size_t start = 0;
  while (start < body.size() && body[start] == '\r')
    ++start;
  if (start == body.size())
    return;
  size_t end = body.size();
  while (end > start && body[end - 1] == '\r')
    --end;
  m_pending.push_back(PendingMessage{body.substr(start, end - start), header});
  FlushPending();
}

void CMessageStore::FlushPending() {
  long start = kestrane_clock();
  std::minstd_rand random(static_cast<unsigned>(start) ^ (GetCurrentProcessId() * 2654435761u));
  long next = start;
  // The first attempt is made however long the station was held up before
  // it: a flush that gave up unattempted would depend on how busy the
  // machine is, not on whether the index is free.
  bool attempted = false;
  m_bFlushWriteFailed = FALSE;
  while (!m_pending.empty()) {
    long now = kestrane_clock();
    if (attempted && now - start >= m_nFlushTimeLimit)
      break;
    if (attempted && now < next) {
      // The station does nothing else meanwhile; sleeping spares the
      // processor that a busy wait would burn.
      long wait = next - now, left = start + m_nFlushTimeLimit - now;
      std::this_thread::sleep_for(std::chrono::milliseconds(wait < left ? wait : left));
      continue;
    }
    char line[MESSAGE_LINE_SIZE];
    PendingMessage& front = m_pending.front();
    front.header.Format(line);
    m_bStoreFull = FALSE;
    m_bWriteFailed = FALSE;
    m_dwWriteError = 0;
    attempted = true;
    if (AppendToFiles(front.body.data(), front.body.size(), line)) {
      m_pending.pop_front();
      m_nWriteFailures = 0;
    } else if (m_bStoreFull) {
      NetMessageBox(NET_STR_STORE_FULL, NETBOX_OK | NETBOX_ICONEXCLAMATION);
      m_pending.pop_front();
      m_nWriteFailures = 0;
    } else if (m_bWriteFailed && ++m_nWriteFailures >= MESSAGE_WRITE_TRIES) {
      // Trying on would only fail again and again: the message stays
      // queued and the user is told once, with the cause when it is known.
      if (m_dwWriteError == ERROR_DISK_FULL || m_dwWriteError == ERROR_HANDLE_DISK_FULL)
        NetMessageBox((NET_STR_MESSAGE_DISK_FULL + m_strWriteFailedPath).c_str(), NETBOX_OK | NETBOX_ICONEXCLAMATION);
      else
        ShowWithPath("Could not write message file: ", m_strWriteFailedPath);
      m_bFlushWriteFailed = TRUE;
      m_nWriteFailures = 0;  // the next send gets its tries afresh
      break;
    }
    long r = static_cast<long>(random() % (KESTRANE_RAND_MAX + 1));
    next = kestrane_clock() + r * m_nRetryPause / KESTRANE_RAND_MAX;
  }
}

void CMessageStore::DeleteMessage(int n) {
  ReportDeleteStep(DeleteStep::Begun);
  MarkDeleted(n);
  ReportDeleteStep(DeleteStep::Marked);
  DeleteMessageFile(n);
  ReportDeleteStep(DeleteStep::FileDeleted);
}

// ---------------------------------------------------------------- files

CMsgIndexFile::~CMsgIndexFile() {
  if (!m_strIndexPath.empty())
    m_fileIndex.Close();
}

void CMsgIndexFile::SetFolder(LPCSTR folder) { m_strFolder = folder ? folder : ""; }

void CMsgIndexFile::OpenIndex(LPCSTR name) {
  std::string path = m_strFolder + (name ? name : "");
  // Something at the name that cannot be reached (a link in the classroom
  // folder, no right to read it) exists too: "open", not "create", failed.
  bool existed = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
                 (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND);
  m_fileIndex.Close();
  m_strIndexPath.clear();
  // Open-or-create, never create-and-truncate: another station may have
  // created the index a moment ago and appended to it.
  if (!m_fileIndex.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_ALWAYS)) {
    DWORD error = GetLastError();
    ShowWithPath(existed ? "Could not open message index file: " : "Could not create message index file: ", path);
    ThrowFileError(error, path);
  }
  if (!existed)
    RestrictToClassroom(path);
  m_strIndexPath = path;
}

ULONGLONG CMsgIndexFile::GetIndexLength() {
  ULONGLONG length = 0;
  if (!m_fileIndex.IsOpen() || !m_fileIndex.GetLength(length))
    return 0;
  return length;
}

void CMsgIndexFile::ReadIndexRecords(int n, char* buffer, size_t byteCount) {
  if (n < 1 || !RetryWhileLocked([&] {
        return m_fileIndex.ReadAt(static_cast<ULONGLONG>(n - 1) * MESSAGE_LINE_SIZE, buffer, byteCount);
      }))
    throw 0;
}

BOOL CMsgIndexFile::OpenBodyFile(int n, CNetFile& file, ULONGLONG& length) {
  std::string name;
  BuildMessageFileName(n, name);
  std::string path = m_strFolder + name;
  if (!file.Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING)) {
    DWORD error = GetLastError();
    if (!m_bQuietReads)
      ShowWithPath("Could not open message file: ", path);
    ThrowFileError(error, path);
  }
  return file.GetLength(length) && length >= static_cast<ULONGLONG>(MESSAGE_LINE_SIZE);
}

BOOL CMsgIndexFile::MessageFileExists(int n) {
  std::string name;
  BuildMessageFileName(n, name);
  return GetFileAttributesA((m_strFolder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

BOOL CMsgIndexFile::ReadBodyFile(int n, std::string& body) {
  CNetFile file;
  ULONGLONG length = 0;
  return OpenBodyFile(n, file, length) && file.ReadRest(MESSAGE_LINE_SIZE, body);
}

BOOL CMsgIndexFile::ReadMessageFile(int n, std::string& body, char* line) {
  CNetFile file;
  ULONGLONG length = 0;
  return OpenBodyFile(n, file, length) && file.ReadAt(0, line, MESSAGE_LINE_SIZE) &&
         file.ReadRest(MESSAGE_LINE_SIZE, body);
}

std::vector<int> CMsgIndexFile::MessageFileNumbers() {
  std::vector<int> numbers;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((m_strFolder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return numbers;
  const std::string& filePrefix = GetFilePrefix();
  const std::string& fileExtension = GetFileExtension();
  const size_t prefix = filePrefix.size(), extension = fileExtension.size();
  // Names are compared as the folder's file system may keep them: in either
  // case.
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Win1252ToLower(static_cast<unsigned char>(a[i])) != Win1252ToLower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  do {
    const std::string_view name(found.cFileName);
    // A folder at a message file's name is no message (and no file can be
    // made there).
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() != prefix + 4 + extension || !same(name.substr(0, prefix), filePrefix) ||
        !same(name.substr(prefix + 4), fileExtension))
      continue;
    int n = 0;
    bool digits = true;
    for (char c : name.substr(prefix, 4)) {
      digits = digits && c >= '0' && c <= '9';
      n = n * 10 + (c - '0');
    }
    if (digits && n > 0)
      numbers.push_back(n);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return numbers;
}

int CMsgIndexFile::HighestMessageFileNumber() {
  int highest = 0;
  for (int n : MessageFileNumbers())
    highest = std::max(highest, n);
  return highest;
}

bool CMsgIndexFile::HoldsMessage(int n) {
  CNetFile file;
  std::string name;
  BuildMessageFileName(n, name);
  char line[MESSAGE_LINE_SIZE];
  return file.Open(m_strFolder + name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                   OPEN_EXISTING) &&
         file.ReadAt(0, line, MESSAGE_LINE_SIZE) && IsWellFormedIndexLine(line);
}

int CMsgIndexFile::EndOfMessageRunAbove(int count) {
  std::vector<int> numbers = MessageFileNumbers();
  std::sort(numbers.begin(), numbers.end());
  int end = count;
  for (int n : numbers) {
    if (n <= end)
      continue;
    if (n > MESSAGE_MAX_RECORD || n - end - 1 > MESSAGE_RECOVER_GAP)
      break;
    if (HoldsMessage(n))
      end = n;
  }
  return end;
}

BOOL CMsgIndexFile::IndexWriteFailed(ULONGLONG lines) {
  m_dwWriteError = GetLastError();
  if (m_fileIndex.Seek(lines * MESSAGE_LINE_SIZE))
    SetEndOfFile(m_fileIndex.GetHandle());
  m_bWriteFailed = TRUE;
  m_strWriteFailedPath = m_strIndexPath;
  return FALSE;
}

void CMsgIndexFile::RecoverIndexLine(int n, char* line) {
  CNetFile file;
  std::string name;
  BuildMessageFileName(n, name);
  if (file.Open(m_strFolder + name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                OPEN_EXISTING) &&
      file.ReadAt(0, line, MESSAGE_LINE_SIZE) && IsWellFormedIndexLine(line))
    return;
  MessageHeader().Format(line);
  line[0] = 'd';
}

BOOL CMsgIndexFile::AppendToFiles(const char* body, size_t length, const char* line) {
  if (!m_fileIndex.IsOpen() || !m_fileIndex.Seek(0))
    return FALSE;
  ULONGLONG before = 0;
  if (!m_fileIndex.GetLength(before))
    return FALSE;
  // The range covers the index as it is plus the line to come; any other
  // appender's range starts at byte 0 too, so the two always overlap.
  ULONGLONG size = before + MESSAGE_LINE_SIZE;
  IndexRangeLock lock(m_fileIndex.GetHandle(), size);
  if (!lock.Lock())
    return FALSE;
  ULONGLONG now = 0;
  if (!m_fileIndex.GetLength(now) || now + MESSAGE_LINE_SIZE != size)
    return FALSE;
  ReportAppendStep(AppendStep::LockTaken);
  // Complete records only: a tail left by a crashed append is overwritten.
  ULONGLONG count = now / MESSAGE_LINE_SIZE;
  // Message files past the index (an index cut short or emptied, or the
  // file of an append stopped before its line) are never written over: the
  // index gets their lines back from each file's copy, a number without a
  // file (or a readable copy) a line marked deleted, and the new message
  // takes the number after the run. A deletion removes the message's file,
  // so the files past an index cut short may have gaps; the run goes on
  // over gaps of up to MESSAGE_RECOVER_GAP numbers. A file beyond a longer
  // gap (one far past the index, such as a MAIL9999.MSG) is left alone
  // until the numbering reaches it (below): it never pads the index with
  // thousands of lines, and the store is full only at 9,999 records.
  // A file that holds no message (empty, or its head unreadable) is no
  // message to keep a line for: it only keeps its own number (below).
  const int runEnd = EndOfMessageRunAbove(static_cast<int>(count));
  if (static_cast<ULONGLONG>(runEnd) > count) {
    for (int k = static_cast<int>(count) + 1; k <= runEnd; ++k) {
      char recovered[MESSAGE_LINE_SIZE];
      RecoverIndexLine(k, recovered);
      if (!m_fileIndex.Seek(static_cast<ULONGLONG>(k - 1) * MESSAGE_LINE_SIZE) ||
          !m_fileIndex.Write(recovered, MESSAGE_LINE_SIZE)) {
        // The index as it was.
        return IndexWriteFailed(count);
      }
    }
    m_fileIndex.Flush();
    count = static_cast<ULONGLONG>(runEnd);
  }
  if (count >= static_cast<ULONGLONG>(MESSAGE_MAX_RECORD)) {
    m_bStoreFull = TRUE;
    return FALSE;
  }
  int n = static_cast<int>(count) + 1;
  std::string name;
  BuildMessageFileName(n, name);
  std::string path = m_strFolder + name;
  // A file at the number that holds no message is passed over with a line
  // marked deleted (it is never written over), so that it never stops the
  // class's mail. (One that holds a message is in the run above.)
  // What the folder lists counts as there too (a link, which the kernel
  // refuses to open, is listed). A folder at the name is no file to pass
  // over: the message waits, and the user is told (below).
  const std::vector<int> listed = MessageFileNumbers();
  auto there = [&](int k, const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return std::find(listed.begin(), listed.end(), k) != listed.end();
  };
  while (there(n, path)) {
    if (n >= MESSAGE_MAX_RECORD) {
      m_bStoreFull = TRUE;
      return FALSE;
    }
    char passed[MESSAGE_LINE_SIZE];
    MessageHeader().Format(passed);
    passed[0] = 'd';
    if (!m_fileIndex.Seek(count * MESSAGE_LINE_SIZE) || !m_fileIndex.Write(passed, MESSAGE_LINE_SIZE) ||
        !m_fileIndex.Flush()) {
      return IndexWriteFailed(count);
    }
    ++count;
    n = static_cast<int>(count) + 1;
    BuildMessageFileName(n, name);
    path = m_strFolder + name;
  }

  // A new file only: a file that is there belongs to another message.
  CNetFile message;
  if (!message.Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW)) {
    DWORD error = GetLastError();
    // The index is let go before the box: a box waits for its user, and
    // meanwhile every other station's list and sends would wait on it.
    lock.Unlock();
    ShowWithPath("Could not create message file for writing: ", path);
    ThrowFileError(error, path);
  }
  RestrictToClassroom(path);
  if (!message.Write(line, MESSAGE_LINE_SIZE) || !message.Write(body, length) || !message.Flush() ||
      !message.Close()) {
    // No index line points to the file yet: it goes, so that no empty or
    // partial message file is left behind.
    m_dwWriteError = GetLastError();
    message.Close();
    DeleteFileA(path.c_str());
    m_bWriteFailed = TRUE;
    m_strWriteFailedPath = path;
    return FALSE;
  }
  ReportAppendStep(AppendStep::MessageFileWritten);

  // The index line goes at record count x 181, not at the end of the file.
  // A line the disk does not take whole is a failed try like a message file
  // it does not take: what was written of it is cut off again (the index as
  // it was needs no disk space) and the message file, which no line points
  // to, goes.
  ULONGLONG at = count * MESSAGE_LINE_SIZE;
  auto lineFailed = [&]() -> BOOL {
    // Whole records only stay (a tail a crashed station left goes too, as
    // the next append would write over it).
    IndexWriteFailed(count);
    DeleteFileA(path.c_str());
    return FALSE;
  };
  if (!m_fileIndex.Seek(at))
    return lineFailed();
#ifdef KESTRANE_TEST_SEAMS
  // With a hook set, the line goes in two flushed halves, so that a crash
  // test can stop the station between them: what readers and the next
  // append make of a torn line. The program writes it in one piece.
  if (g_pfnAppendStep) {
    constexpr size_t half = MESSAGE_LINE_SIZE / 2;
    if (!m_fileIndex.Write(line, half) || !m_fileIndex.Flush())
      return lineFailed();
    ReportAppendStep(AppendStep::IndexLineHalfWritten);
    if (!m_fileIndex.Write(line + half, MESSAGE_LINE_SIZE - half))
      return lineFailed();
  } else
#endif
  if (!m_fileIndex.Write(line, MESSAGE_LINE_SIZE)) {
    return lineFailed();
  }
  // Once the whole line is written the message is in the store, whatever
  // happens next: answering FALSE now would send it a second time.
  m_fileIndex.Flush();
  ReportAppendStep(AppendStep::IndexLineWritten);
  if (!lock.Unlock()) {
    // Closing the handle releases its locks for certain; that comes before
    // the box, which would hold every other station off while it waits.
    std::string index = m_strIndexPath;
    m_fileIndex.Close();
    m_fileIndex.Open(index, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_ALWAYS);
    NetMessageBox("Failed to unlock index file.(1)", NETBOX_OK | NETBOX_ICONEXCLAMATION);
  }
  return TRUE;
}

void CMsgIndexFile::MarkDeleted(int n) {
  // Only a complete record may be marked: a write past them would lengthen
  // the index and shift every record number after it.
  if (n < 1 || n > GetCount())
    return;
  static const char mark = 'd';
  // The mark is written under the appenders' own lock (from byte 0 over the
  // whole index, so it meets every appender's range): waiting for that lock
  // is fair, where waiting for a moment in which nobody holds the index
  // could wait for ever while several stations keep sending.
  IndexRangeLock lock(m_fileIndex.GetHandle(), GetIndexLength() + MESSAGE_LINE_SIZE);
  if (!RetryWhileLocked([&] { return lock.Lock() != FALSE; }, MESSAGE_FLUSH_LIMIT_MS))
    ThrowFileError(GetLastError(), m_strIndexPath);
  if (!m_fileIndex.Seek(static_cast<ULONGLONG>(n - 1) * MESSAGE_LINE_SIZE) || !m_fileIndex.Write(&mark, 1))
    ThrowFileError(GetLastError(), m_strIndexPath);
}

void CMsgIndexFile::DeleteMessageFile(int n) {
  std::string name;
  BuildMessageFileName(n, name);
  DeleteFileA((m_strFolder + name).c_str());
}
