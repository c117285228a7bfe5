// The user roster: one line per person who can log in, in the shared file
// RECORDS\allusers.dat. Each line holds five fields separated by TABs: last
// name, first name (blanks stored as 0x07), id ("%03x"), the scrambled
// password-and-type field, and the user's folder name.
//
// The roster is read without a lock; every change happens under
// CUserRosterLock. Lines the reader cannot parse are kept aside and written
// back unchanged by Save, so a damaged or newer line is never lost.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classnet/SharedFiles.h"
#include "classnet/TableText.h"
#include "platform/win32/types.h"

constexpr size_t USER_LAST_NAME_WIDTH = 20;
constexpr size_t USER_FIRST_NAME_WIDTH = 10;
constexpr size_t USER_PASSWORD_WIDTH = 8;
constexpr size_t USER_TYPE_WIDTH = 1;
// The folder name is not cut: ids past 0xfff make it longer than the 12
// characters it had, and a cut name would point at another folder.

class UserRecord {
public:
  UserRecord() = default;
  virtual ~UserRecord() = default;
  UserRecord(const UserRecord&) = default;
  UserRecord& operator=(const UserRecord&) = default;

  // The setters store the text, cut at the field's width.
  void SetId(LONG id) { m_nId = id; }
  void SetLastName(LPCSTR text);
  void SetFirstName(LPCSTR text);
  void SetPassword(LPCSTR text);
  void SetType(LPCSTR text);
  void SetFolder(LPCSTR text);

  LONG GetId() const { return m_nId; }
  LPCSTR GetLastName() const { return m_strLastName.c_str(); }
  LPCSTR GetFirstName() const { return m_strFirstName.c_str(); }
  LPCSTR GetPassword() const { return m_strPassword.c_str(); }
  LPCSTR GetType() const { return m_strType.c_str(); }
  LPCSTR GetFolder() const { return m_strFolder.c_str(); }
  BOOL IsInstructor() const { return m_strType == "I"; }
  // The five texts at once, each cut at its width but the folder (the
  // reader's way of filling a record).
  void AssignFields(std::string_view last, std::string_view first, std::string_view password,
                    std::string_view type, std::string_view folder);
  // Id 0 or more and all five texts present: what the roster keeps.
  BOOL IsComplete() const;

  // The line the record was read from (empty for a record made here).
  SourceLine m_source;

private:
  LONG m_nId = 0;
  std::string m_strLastName;
  std::string m_strFirstName;
  std::string m_strPassword;
  std::string m_strType;
  std::string m_strFolder;
};

// One roster line without its line end.
std::string FormatUserLine(const UserRecord& record);
// Fills the record from one line; TRUE when the line was well formed and the
// record complete. Fields that cannot be read stay as they were.
BOOL ReadUserRecord(std::string_view line, UserRecord& record);
// Writes one line, ends it and flushes it.
BOOL WriteUserRecord(CNetFile& out, const UserRecord& record);
// A roster line standing last without its line end: FALSE for the start
// of a record whose writer stopped (a cut-off line, or one whose folder is
// neither the one its names and id make nor one that exists), TRUE for
// anything else (a whole record; damage, which is kept as it is).
BOOL IsWholeUserLine(std::string_view line);

class CUserRoster {
public:
  CUserRoster() = default;
  virtual ~CUserRoster() = default;

  // Reads allusers.dat again, replacing the records.
  void Load();
  // Parses a whole roster text into the records (Load without the file).
  void LoadText(std::string_view content);
  // The whole roster as it is written: records and kept lines in order.
  std::string FormatTable() const;
  // Rewrites allusers.dat through allusers.new and allusers.bak; FALSE, after
  // "File : ... could not be updated. It may be in use.", when that fails
  // (without the message when bReport is FALSE). Lines cut off by stopped
  // writers are left out. `backedUp` as ReplaceSharedTable gives it, for
  // RestoreSharedTable.
  BOOL Save(BOOL* backedUp = nullptr, BOOL bReport = TRUE);
  // Takes back the Save just made (under the lock still), as
  // CRegistrationTable::Restore does.
  BOOL Restore(BOOL backedUp);
  // The last line as loaded when it had no line end (empty otherwise).
  const std::string& GetPartialTail() const { return m_strPartialTail; }
  // The writing rule on allusers.dat (append) or allusers.new (rewrite).
  CNetFile OpenForWrite(BOOL append);
  // Id of the last complete line of allusers.dat; a last line cut short is
  // passed over. -1 when the file holds no complete line.
  LONG ReadLastId();
  void Append(const UserRecord& record);
  // Takes the record out of the list (Save writes the change).
  void RemoveAt(int index) { m_records.erase(m_records.begin() + index); }

  // Registers a new user: under CUserRosterLock, appends one line whose id
  // is one more than every id that may be in use (at least 1: id 0, the
  // administrator, comes only from the installation), and appends the
  // record to the list. FALSE when a name cannot make a user folder, the
  // ids are used up, the roster holds records run together (its line ends
  // lost), or the file cannot be written (all reported).
  // beforeAppend, when given, runs once the record is made and before its
  // line is written: the roster line comes last, so a registration stopped
  // before it leaves no user. FALSE from it writes nothing.
  // A line that the disk could not take whole is cut off again, so the file
  // stays as it was. An id is never one that a user folder left behind by
  // a stopped registration carries: highestFolderId is the highest id the
  // folders under USERS\ carry when the caller has just listed them under
  // the lock (-1 for none), and the folder is listed here otherwise.
  BOOL AppendNewUser(LPCSTR firstName, LPCSTR lastName, LPCSTR password, LPCSTR type, UserRecord* added,
                     const std::function<BOOL(const UserRecord&)>& beforeAppend = nullptr,
                     std::optional<LONG> highestFolderId = std::nullopt);
  // Takes back the line the last AppendNewUser wrote (the caller still holds
  // the lock): the file is cut back to where the line began, which needs no
  // disk space, and the record leaves the list. FALSE when that fails.
  BOOL TakeBackAppended();

  // Lookups search from the last record towards the first; exact compare.
  UserRecord* FindByKey(LPCSTR key);
  BOOL ContainsKey(LPCSTR key) { return FindByKey(key) != nullptr; }
  UserRecord* FindByName(LPCSTR lastName, LPCSTR firstName);
  BOOL Contains(LPCSTR lastName, LPCSTR firstName) { return FindByName(lastName, firstName) != nullptr; }

  int GetCount() const { return static_cast<int>(m_records.size()); }
  UserRecord& GetAt(int index) { return m_records[index]; }
  const UserRecord& GetAt(int index) const { return m_records[index]; }
  int GetUnparsedCount() const { return static_cast<int>(m_unparsed.size()); }
  // Lines that could not be read, with the number of records before each.
  const std::vector<std::pair<size_t, std::string>>& GetUnparsed() const { return m_unparsed; }

  int m_nLoaded = 0;
  LONG m_nLastId = 0;

private:
  // The last line when it had no line end (kept among the unparsed ones).
  std::string m_strPartialTail;
  // Where the last appended line began, and its user's id (-1: none).
  ULONGLONG m_nAppendedAt = 0;
  LONG m_nAppendedId = -1;
  std::vector<UserRecord> m_records;
  // Lines that did not parse, with the number of records before each.
  std::vector<std::pair<size_t, std::string>> m_unparsed;
};

// The messages of a refused new user (after "File : " and the path for the
// first).
extern const char* const NET_STR_ROSTER_DAMAGED;
extern const char* const NET_STR_NO_MORE_IDS;

// The id a folder name under USERS\ carries (the part after the last
// dot), -1 when it carries none.
LONG UserFolderIdOf(std::string_view name);
// The highest id that a folder under USERS\ carries in its name, -1 when
// none does.
LONG ReadHighestUserFolderId();

CUserRoster* GetUserRoster();
void ReleaseUserRoster();

// Checks what becomes part of a roster line or of a user folder name: the
// last name one word without TAB or control bytes, the first name without
// TAB or control bytes, the password without blanks or control bytes, and
// the user folder a valid folder name.
BOOL IsAcceptableUserEntry(LPCSTR firstName, LPCSTR lastName, LPCSTR password);
