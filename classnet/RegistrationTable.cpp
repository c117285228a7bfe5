// The registration table and its line format: see RegistrationTable.h.
#include "classnet/RegistrationTable.h"

#include "classnet/FieldCodes.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"

namespace {

constexpr const char* REGISTRATION_TABLE = "regtable";
// A code is one word of at most 255 characters.
constexpr size_t MAX_CODE_LENGTH = 255;

CRegistrationTable* g_pRegistrationTable = nullptr;

}  // namespace

// An entry starts with one code even when firstCode is null. Such an empty code is written as a
// trailing empty field, which ReadRegistrationEntry drops and then refuses the line for having too
// few fields.
RegistrationEntry::RegistrationEntry(LONG userId, LPCSTR firstCode) : m_nUserId(userId) {
  m_codes.emplace_back(firstCode ? firstCode : "");
}

void RegistrationEntry::AddClass(LPCSTR code) { m_codes.emplace_back(code ? code : ""); }

// The comparison is exact, including case, and a null code is compared as an empty one.
BOOL RegistrationEntry::HasClass(LPCSTR code) const {
  for (const std::string& c : m_codes)
    if (c == (code ? code : ""))
      return TRUE;
  return FALSE;
}

// Fields are the number of codes, the user id in hex and then each code. An entry with the codes
// ART and MATH gives 2, the id, ART, MATH, separated by tabs.
std::string FormatRegistrationLine(const RegistrationEntry& entry) {
  std::string line = std::to_string(entry.m_codes.size());
  line += '\t';
  line += FormatHexId(entry.m_nUserId);
  for (const std::string& code : entry.m_codes) {
    line += '\t';
    line += code;
  }
  return line;
}

namespace {

// The reader with the caller's field vector, reused from line to line.
BOOL ReadRegistrationEntry(std::string_view line, RegistrationEntry& entry, std::vector<std::string_view>& fields) {
  SplitAtTabs(line, fields);
  // Empty fields at the end are ignored, so a line with extra closing tabs still matches its
  // count. The count and id fields are never dropped here.
  while (fields.size() > 2 && fields.back().empty())
    fields.pop_back();
  LONG count = 0, id = -1;
  // The stated count must equal the codes present: five fields need a count of 3. A line that lost
  // or gained a code is refused rather than read in part.
  if (fields.size() < 3 || !ParseDecimal(fields[0], count) || !ParseHexId(fields[1], id) || count < 1 ||
      static_cast<size_t>(count) != fields.size() - 2)
    return FALSE;
  // Codes are gathered aside and moved in only after the last one passes, so a refused line leaves
  // the caller's entry as it was.
  std::vector<std::string> codes;
  for (size_t i = 2; i < fields.size(); ++i) {
    if (fields[i].size() > MAX_CODE_LENGTH || !IsValidFolderName(fields[i]))
      return FALSE;
    codes.emplace_back(fields[i]);
  }
  entry.m_nUserId = id;
  entry.m_codes = std::move(codes);
  return TRUE;
}

}  // namespace

BOOL ReadRegistrationEntry(std::string_view line, RegistrationEntry& entry) {
  std::vector<std::string_view> fields;
  return ReadRegistrationEntry(line, entry, fields);
}

BOOL WriteRegistrationEntry(CNetFile& out, const RegistrationEntry& entry) {
  return out.WriteLine(FormatRegistrationLine(entry));
}

// Replaces what the table held. Each line that does not parse is kept with the number of entries
// read before it: a bad line between two good ones is stored with 1, which records its place among
// the entries.
void CRegistrationTable::LoadText(std::string_view content) {
  m_entries.clear();
  m_unparsed.clear();
  TableText text = SplitTableLines(content);
  // A last line without its line end may have been cut short by a writer
  // that stopped: it is kept as it is, not taken for a record.
  size_t whole = text.lastLineComplete ? text.lines.size() : text.lines.size() - 1;
  std::vector<std::string_view> fields;
  m_entries.reserve(text.lines.size());
  for (size_t i = 0; i < text.lines.size(); ++i) {
    std::string_view line = text.lines[i];
    RegistrationEntry entry;
    if (i < whole && ReadRegistrationEntry(line, entry, fields)) {
      // Keeps the line as read beside the form this code would write for it. The two can differ,
      // for instance when closing tabs were dropped.
      entry.m_source.text.assign(line);
      entry.m_source.formatted = FormatRegistrationLine(entry);
      m_entries.push_back(std::move(entry));
    }
    else
      m_unparsed.emplace_back(m_entries.size(), line);
  }
  m_nLoaded = static_cast<int>(m_entries.size());
}

void CRegistrationTable::Load() { LoadText(ReadSharedTableText(BuildTablePaths(REGISTRATION_TABLE).current)); }

std::string CRegistrationTable::FormatTable() const {
  return FormatTableText(m_entries, m_unparsed, [](const auto& record) { return FormatRegistrationLine(record); });
}

CNetFile CRegistrationTable::OpenNewFile() {
  return OpenTableForWrite(BuildTablePaths(REGISTRATION_TABLE).fresh, FALSE);
}

// On FALSE the entries in memory stay as the caller changed them, so the caller must undo its
// change or call Load. With bReport FALSE the failure is silent. The value stored through backedUp
// is the one to hand to Restore later.
BOOL CRegistrationTable::Save(BOOL* backedUp, BOOL bReport) {
  SharedTablePaths paths = BuildTablePaths(REGISTRATION_TABLE);
  // A table that does not read whole is not rewritten (see the rosters).
  const std::string damage = DescribeRegistrationDamage(*this);
  if (!damage.empty()) {
    if (bReport)
      ReportTableDamaged(REGISTRATION_TABLE, damage);
    return FALSE;
  }
  if (!ReplaceSharedTable(paths, FormatTable(), nullptr, backedUp)) {
    if (bReport)
      ReportTableNotUpdated(paths.fresh);
    return FALSE;
  }
  return TRUE;
}

// The entries are reloaded only once the file is back in place; on FALSE they still hold the state
// from before the call.
BOOL CRegistrationTable::Restore(BOOL backedUp) {
  if (!RestoreSharedTable(BuildTablePaths(REGISTRATION_TABLE), backedUp))
    return FALSE;
  Load();
  return TRUE;
}

// The entry stays in memory even when Save answers FALSE.
BOOL CRegistrationTable::Add(const RegistrationEntry& entry) {
  m_entries.push_back(entry);
  return Save();
}

int CRegistrationTable::FindUser(LONG userId) const {
  // Searches from the end, so the last of several entries for one user is found. The test comes
  // before the decrement, which keeps the unsigned index from wrapping and makes an empty table
  // answer -1.
  for (size_t i = m_entries.size(); i-- > 0;)
    if (m_entries[i].m_nUserId == userId)
      return static_cast<int>(i);
  return -1;
}

// Reads ids from the raw lines instead of parsed entries, so a line refused for its count or codes
// still has its id counted. Answers -1 when no line carries a readable id.
LONG ReadHighestRegisteredId() {
  LONG highest = -1;
  std::string content = ReadSharedTableText(BuildTablePaths(REGISTRATION_TABLE).current);
  TableText text = SplitTableLines(content);
  std::vector<std::string_view> fields;
  for (std::string_view line : text.lines) {
    SplitAtTabs(line, fields);
    LONG id = -1;
    if (fields.size() >= 2 && ParseHexId(fields[1], id) && id > highest)
      highest = id;
  }
  return highest;
}

// The file is read on the first call only; later calls answer the same object, and a caller that
// needs the current file must call Load.
CRegistrationTable* GetRegistrationTable() {
  if (!g_pRegistrationTable) {
    g_pRegistrationTable = new CRegistrationTable;
    g_pRegistrationTable->Load();
  }
  return g_pRegistrationTable;
}

// Pointers obtained from GetRegistrationTable are dangling after this. Clearing the pointer makes
// the next call there build and load a new table.
void ReleaseRegistrationTable() {
  delete g_pRegistrationTable;
  g_pRegistrationTable = nullptr;
}
