// The registration table: which classes each user belongs to, one line per
// user in the shared file RECORDS\regtable.dat: the number of codes in
// decimal, the user id ("%03x"), then the class codes, separated by TABs.
// Changes happen under CRegistrationLock; lines that do not parse are kept
// and written back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classnet/SharedFiles.h"
#include "classnet/TableText.h"
#include "platform/win32/types.h"

class RegistrationEntry {
public:
  RegistrationEntry() = default;
  RegistrationEntry(LONG userId, LPCSTR firstCode);
  virtual ~RegistrationEntry() = default;
  RegistrationEntry(const RegistrationEntry&) = default;
  RegistrationEntry& operator=(const RegistrationEntry&) = default;

  void AddClass(LPCSTR code);
  BOOL HasClass(LPCSTR code) const;

  // Ids are those of the user roster (at most USER_ID_MAX).
  LONG m_nUserId = -1;
  std::vector<std::string> m_codes;

  int GetCount() const { return static_cast<int>(m_codes.size()); }

  // The line the entry was read from (empty for an entry made here).
  SourceLine m_source;
};

std::string FormatRegistrationLine(const RegistrationEntry& entry);
// TRUE when the line holds a count of at least 1, an id and exactly that
// many codes, each a valid folder name.
BOOL ReadRegistrationEntry(std::string_view line, RegistrationEntry& entry);
BOOL WriteRegistrationEntry(CNetFile& out, const RegistrationEntry& entry);

class CRegistrationTable {
public:
  CRegistrationTable() = default;
  ~CRegistrationTable() = default;

  void Load();
  void LoadText(std::string_view content);
  std::string FormatTable() const;
  // Rewrites regtable.dat; FALSE after "File : ... could not be updated. It
  // may be in use." when that fails (the list keeps the change; no message
  // when bReport is FALSE). `backedUp` as ReplaceSharedTable gives it, for
  // RestoreSharedTable.
  BOOL Save(BOOL* backedUp = nullptr, BOOL bReport = TRUE);
  CNetFile OpenNewFile();
  // Takes back the Save just made (under the lock still): the table's
  // backup goes back in place, which needs no disk space; then the table
  // is loaded again. FALSE (nothing loaded) when that fails.
  BOOL Restore(BOOL backedUp);
  BOOL Add(const RegistrationEntry& entry);
  // Adds the entry to the list only (Save writes it).
  void Append(const RegistrationEntry& entry) { m_entries.push_back(entry); }
  // Takes the entry out of the list (Save writes the change).
  void RemoveAt(int index) { m_entries.erase(m_entries.begin() + index); }
  // Lines that could not be read, with the number of entries before each.
  const std::vector<std::pair<size_t, std::string>>& GetUnparsed() const { return m_unparsed; }
  // Index of the last entry of the user, -1 when there is none.
  int FindUser(LONG userId) const;

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  RegistrationEntry& GetAt(int index) { return m_entries[index]; }
  const RegistrationEntry& GetAt(int index) const { return m_entries[index]; }
  int GetUnparsedCount() const { return static_cast<int>(m_unparsed.size()); }

  int m_nLoaded = 0;

private:
  std::vector<RegistrationEntry> m_entries;
  std::vector<std::pair<size_t, std::string>> m_unparsed;
};

// The highest user id of regtable.dat, damaged lines' ids included; -1
// when none.
LONG ReadHighestRegisteredId();

CRegistrationTable* GetRegistrationTable();
void ReleaseRegistrationTable();
