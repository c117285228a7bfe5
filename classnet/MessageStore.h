// The message store of one class: the mail in CLASSES\<code>\MAIL\, the
// conference in CLASSES\<code>\CHAT\. An index MAIN.IDX of fixed 181-byte
// lines, one per message ever sent, and one message file per line (prefix,
// four-digit record number, extension: MAIL0001.MSG) holding a copy of the
// line followed by the text.
//
// There is no server and no lock file. A station appends while it holds a
// byte-range lock on the index from byte 0 to 181 bytes past its end, so
// appends never overlap; readers and deletion marks take no lock. Because
// such locks do not hold readers off, an append writes and flushes the
// message file before the index line that points to it, and writes that
// line at record count x 181, so a line half-written by a crashed station is
// overwritten by the next append.
//
// CMessageStore holds the queue of messages waiting to be written and the
// logic over seven abstract file operations; CMsgIndexFile implements them
// on real files. File errors reach callers as CFileException pointers, and
// a failed index read as a thrown int (0): "nothing read this time".
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "classnet/MessageHeader.h"
#include "classnet/SharedFiles.h"
#include "platform/win32/types.h"

constexpr int MESSAGE_MAX_RECORD = 9999;
// The longest run of missing numbers an append bridges when it gives the
// message files past an index cut short their lines back (what deleted
// messages leave: a deletion removes the file). Chosen: 64, at most 11 KB
// of deleted lines per gap; a file beyond a longer gap gets its line when
// the numbering reaches it.
constexpr int MESSAGE_RECOVER_GAP = 64;
constexpr int MESSAGE_FLUSH_LIMIT_MS = 3000;
constexpr int MESSAGE_RETRY_PAUSE_MS = 500;
// Attempts of one flush that may fail to write (the message file or its
// index line: a full disk, say) before the flush stops and says so.
constexpr int MESSAGE_WRITE_TRIES = 3;

struct PendingMessage {
  std::string body;
  MessageHeader header;
};

class CMessageStore {
public:
  CMessageStore() = default;
  virtual ~CMessageStore() = default;
  CMessageStore(const CMessageStore&) = delete;
  CMessageStore& operator=(const CMessageStore&) = delete;

  int GetCount();
  void ReadHeader(int n, MessageHeader& out);
  // Lines that are not well formed (IsWellFormedIndexLine) name no message:
  // they are passed over and counted in `damaged` when given.
  int ReadHeaders(int first, int last, MessageHeaderList& list, int* damaged = nullptr);
  void ReadBody(int n, std::string& out);
  // Reads the text of record n without a message box: TRUE with the text,
  // or FALSE with the cause in `error` (ERROR_FILE_NOT_FOUND for a message
  // file that is not there), for windows that tell the user themselves.
  BOOL TryReadBody(int n, std::string& out, DWORD* error = nullptr);
  void ReadBodies(int first, int last, std::vector<std::string>& list);
  void ReadMessage(int n, std::string& body, MessageHeader& header);
  void ReadMessages(int first, int last, std::vector<std::string>& bodies, MessageHeaderList& headers);
  // Queues the message (leading and trailing carriage returns removed; an
  // empty text is not queued) and flushes the queue.
  void AppendMessage(const std::string& body, const MessageHeader& header);
  void DeleteMessage(int n);
  void SetFlushTimeLimit(int ms) { m_nFlushTimeLimit = ms; }
  void SetRetryPause(int ms) { m_nRetryPause = ms < 0 ? 0 : ms; }
  // Writes queued messages until the queue is empty or the flush time limit
  // has passed; what is left stays queued for the next flush.
  void FlushPending();
  void SetFilePrefix(LPCSTR prefix) { m_strFilePrefix = prefix ? prefix : ""; }
  void SetFileExtension(LPCSTR extension) { m_strFileExtension = extension ? extension : ""; }
  const std::string& GetFilePrefix() const { return m_strFilePrefix; }
  const std::string& GetFileExtension() const { return m_strFileExtension; }
  void BuildMessageFileName(int n, std::string& out) const;
  // TRUE when lines are missing from the end of the index (an index cut
  // short): a message file stands two records or more past its last whole
  // line. A stopped append leaves at most the file of the next record,
  // which the next append writes over, so that file alone is no sign; and
  // an index that grew while we looked (another station's append) is
  // taken as whole.
  BOOL HasLostIndexLines();
  int GetPendingCount() const { return static_cast<int>(m_pending.size()); }
  // TRUE when the last flush stopped because a message could not be
  // written (its file or its index line; not because the index was busy).
  // The user has been told then.
  BOOL LastFlushFailedToWrite() const { return m_bFlushWriteFailed; }
  // Takes the newest queued messages back out until `keep` are left, for a
  // window that keeps an unsent message itself.
  void WithdrawNewest(int keep) {
    while (static_cast<int>(m_pending.size()) > (keep < 0 ? 0 : keep)) m_pending.pop_back();
  }

  virtual ULONGLONG GetIndexLength() = 0;
  virtual void ReadIndexRecords(int n, char* buffer, size_t byteCount) = 0;
  virtual BOOL ReadBodyFile(int n, std::string& body) = 0;
  virtual BOOL ReadMessageFile(int n, std::string& body, char* line) = 0;
  // One append attempt: TRUE when the message is in the store (its index
  // line written), also when releasing the index lock failed afterwards.
  virtual BOOL AppendToFiles(const char* body, size_t length, const char* line) = 0;
  virtual void MarkDeleted(int n) = 0;
  virtual void DeleteMessageFile(int n) = 0;
  // Whether the message file of record n is there (a store without files
  // has none).
  virtual BOOL MessageFileExists(int) { return FALSE; }

protected:
  // Set by AppendToFiles when the store holds MESSAGE_MAX_RECORD records:
  // the message cannot be stored and leaves the queue.
  BOOL m_bStoreFull = FALSE;
  // Set by AppendToFiles when the message file or its index line could not
  // be written (both are then as they were before); the path and the
  // cause are for the message the flush shows.
  BOOL m_bWriteFailed = FALSE;
  std::string m_strWriteFailedPath;
  DWORD m_dwWriteError = 0;
  // Set while TryReadBody reads: a failure shows no message box.
  BOOL m_bQuietReads = FALSE;

private:
  BOOL m_bFlushWriteFailed = FALSE;
  // Failed writes of the message at the front of the queue, over flushes
  // (a flush whose time runs out first does not start them again).
  int m_nWriteFailures = 0;
  std::deque<PendingMessage> m_pending;
  int m_nFlushTimeLimit = MESSAGE_FLUSH_LIMIT_MS;
  int m_nRetryPause = MESSAGE_RETRY_PAUSE_MS;
  std::string m_strFilePrefix;
  std::string m_strFileExtension = ".MSG";
};

// Steps of an append, reported to a hook so tests can stop a station there.
// The hooks exist only where the tests are built (KESTRANE_TEST_SEAMS), and
// so does the index line written in two halves (IndexLineHalfWritten, with
// the hook set): the program writes the line whole and carries no hook.
enum class AppendStep { LockTaken, MessageFileWritten, IndexLineHalfWritten, IndexLineWritten };
typedef void (*AppendStepHook)(AppendStep step);
void SetAppendStepHook(AppendStepHook hook);

// Steps of a deletion (begun, before anything is changed; the index line
// marked; then the message file gone), reported to a hook likewise.
enum class DeleteStep { Begun, Marked, FileDeleted };
typedef void (*DeleteStepHook)(DeleteStep step);
void SetDeleteStepHook(DeleteStepHook hook);

class CMsgIndexFile : public CMessageStore {
public:
  CMsgIndexFile() = default;
  ~CMsgIndexFile() override;

  ULONGLONG GetIndexLength() override;
  void ReadIndexRecords(int n, char* buffer, size_t byteCount) override;
  BOOL ReadBodyFile(int n, std::string& body) override;
  BOOL ReadMessageFile(int n, std::string& body, char* line) override;
  BOOL AppendToFiles(const char* body, size_t length, const char* line) override;
  void MarkDeleted(int n) override;
  void DeleteMessageFile(int n) override;
  BOOL MessageFileExists(int n) override;

  // Opens folder + name for reading and writing, shared with every station,
  // creating it when absent. An existing index is never truncated. Shows a
  // message and throws a CFileException when that fails.
  void OpenIndex(LPCSTR name);
  void SetFolder(LPCSTR folder);
  // Writes the new names over the old ones wherever a line names the old
  // person as sender or recipient, under the appenders' lock; answers how
  // many lines changed, -1 when the index could not be locked or written.
  int RenamePerson(const std::string& oldLast, const std::string& oldFirst, const std::string& newLast,
                   const std::string& newFirst);
  LPCSTR GetIndexPath() const { return m_strIndexPath.c_str(); }

protected:
  CNetFile m_fileIndex;

private:
  BOOL OpenBodyFile(int n, CNetFile& file, ULONGLONG& length);
  // The highest number a message file of this store carries, 0 for none.
  int HighestMessageFileNumber();
  // The numbers of the message files in the folder (any order).
  std::vector<int> MessageFileNumbers();
  // Whether file n holds a message: a well-formed copy of its line at its
  // head.
  bool HoldsMessage(int n);
  // The end of the run of message files just past `count`: the highest
  // number reached from `count` through files that hold a message, none
  // more than MESSAGE_RECOVER_GAP numbers past the one before; `count` when
  // no such file follows. A file beyond a longer gap is left where it is.
  int EndOfMessageRunAbove(int count);
  // The index line for message file n as its copy holds it; a line marked
  // deleted when the file is gone or its copy is not a well-formed line.
  void RecoverIndexLine(int n, char* line);
  // A failed write to the index: keeps the error, cuts the index back to
  // its first `lines` lines (needs no disk space), marks the write failed
  // and answers FALSE.
  BOOL IndexWriteFailed(ULONGLONG lines);

  std::string m_strIndexPath;
  std::string m_strFolder;
};

extern const char* const NET_STR_STORE_FULL;
// What a flush says when the disk is full, before the path of the file.
extern const char* const NET_STR_MESSAGE_DISK_FULL;

