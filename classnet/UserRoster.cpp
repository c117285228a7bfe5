// The user roster and its line format: see UserRoster.h.
#include "classnet/UserRoster.h"

#include <cstring>

#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFolders.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"

namespace {

constexpr const char* USER_TABLE = "allusers";
constexpr size_t USER_FIELD_COUNT = 5;

CUserRoster* g_pUserRoster = nullptr;

std::string Cut(LPCSTR text, size_t width) {
  std::string s(text ? text : "");
  if (s.size() > width)
    s.resize(width);
  return s;
}

bool HasControlBytes(std::string_view text, bool blankToo) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || (blankToo && c == ' '))
      return true;
  }
  return false;
}

// Parses every complete line of a roster text into (id, complete) pairs for
// the id readers; a last line cut short is passed over.
template <typename Visit>
void VisitCompleteRecords(std::string_view content, Visit visit) {
  TableText text = SplitTableLines(content);
  size_t count = text.lines.size();
  if (!text.lastLineComplete && count > 0)
    --count;
  for (size_t i = 0; i < count; ++i) {
    UserRecord record;
    if (ReadUserRecord(text.lines[i], record))
      visit(record);
  }
}

// What a roster text says about the ids in use: the highest id any line
// may hold, and whether records stand run together on one line.
struct RosterIds {
  LONG highest = -1;
  bool runTogether = false;
};

RosterIds ScanRosterIds(std::string_view content) {
  RosterIds ids;
  TableText text = SplitTableLines(content);
  std::vector<std::string_view> fields;
  for (std::string_view line : text.lines) {
    // Every line counts, a last one without its line end too: an id is
    // never handed out twice, at worst one is passed over.
    UserRecord record;
    if (ReadUserRecord(line, record)) {
      ids.highest = record.GetId() > ids.highest ? record.GetId() : ids.highest;
      continue;
    }
    // A damaged line may still name a user: records whose line ends were
    // lost stand one after another with their ids every four fields (the
    // folder and the next last name run together).
    SplitAtTabs(line, fields);
    if (fields.size() < USER_FIELD_COUNT)
      continue;  // a line cut short by a writer that stopped: no user yet
    for (size_t i = 2; i < fields.size(); i += 4) {
      LONG id = -1;
      if (ParseHexId(fields[i], id) && id > ids.highest)
        ids.highest = id;
    }
    LONG second = -1;
    if (fields.size() >= 2 * USER_FIELD_COUNT - 1 && ParseHexId(fields[6], second))
      ids.runTogether = true;
  }
  return ids;
}

}  // namespace

const char* const NET_STR_ROSTER_DAMAGED =
    " is damaged: records stand run together, so no new user can be added safely. Restore it from its backup.";
const char* const NET_STR_NO_MORE_IDS = "No new user can be registered: every user number is in use.";

void UserRecord::SetLastName(LPCSTR text) { m_strLastName = Cut(text, USER_LAST_NAME_WIDTH); }
void UserRecord::SetFirstName(LPCSTR text) { m_strFirstName = Cut(text, USER_FIRST_NAME_WIDTH); }
void UserRecord::SetPassword(LPCSTR text) { m_strPassword = Cut(text, USER_PASSWORD_WIDTH); }
void UserRecord::SetType(LPCSTR text) { m_strType = Cut(text, USER_TYPE_WIDTH); }
void UserRecord::SetFolder(LPCSTR text) { m_strFolder = text ? text : ""; }

void UserRecord::AssignFields(std::string_view last, std::string_view first, std::string_view password,
                              std::string_view type, std::string_view folder) {
  m_strLastName.assign(last.substr(0, USER_LAST_NAME_WIDTH));
  m_strFirstName.assign(first.substr(0, USER_FIRST_NAME_WIDTH));
  m_strPassword.assign(password.substr(0, USER_PASSWORD_WIDTH));
  m_strType.assign(type.substr(0, USER_TYPE_WIDTH));
  m_strFolder.assign(folder);
}

BOOL UserRecord::IsComplete() const {
  return m_nId >= 0 && !m_strLastName.empty() && !m_strFirstName.empty() && !m_strPassword.empty() &&
         !m_strType.empty() && !m_strFolder.empty();
}

std::string FormatUserLine(const UserRecord& record) {
  std::string first = LineSafe(record.GetFirstName());
  EncodeFieldSpaces(first);
  std::string password = LineSafe(record.GetPassword());
  std::string code = PadCode8(password, LineSafe(record.GetType()));
  EncodeFieldSpaces(code);
  CFieldScrambler().Scramble(code);
  std::string line = LineSafe(record.GetLastName());
  line += '\t';
  line += first;
  line += '\t';
  line += FormatHexId(record.GetId());
  line += '\t';
  line += code;
  line += '\t';
  line += LineSafe(record.GetFolder());
  return line;
}

BOOL ReadUserRecord(std::string_view line, UserRecord& record) {
  std::string_view fields[USER_FIELD_COUNT];
  if (SplitAtTabs(line, fields, USER_FIELD_COUNT) != USER_FIELD_COUNT)
    return FALSE;
  std::string_view folder = fields[4];
  while (!folder.empty() && folder.back() == ' ')
    folder.remove_suffix(1);
  LONG id = 0;
  if (!ParseHexId(fields[2], id) || !IsValidFolderName(folder))
    return FALSE;
  std::string first(fields[1]);
  DecodeFieldSpaces(first);
  std::string code(fields[3]);
  CFieldScrambler().Scramble(code);
  DecodeFieldSpaces(code);
  std::string type;
  SplitPaddedCode(code, type);
  record.SetId(id);
  record.AssignFields(fields[0], first, code, type, folder);
  return record.IsComplete();
}

BOOL WriteUserRecord(CNetFile& out, const UserRecord& record) { return out.WriteLine(FormatUserLine(record)); }

BOOL IsWholeUserLine(std::string_view line) {
  std::string_view fields[USER_FIELD_COUNT];
  const size_t count = SplitAtTabs(line, fields, USER_FIELD_COUNT);
  // More fields than a record: records run together, or damage; either way
  // no writer's start of a line, and nothing to cut.
  if (count > USER_FIELD_COUNT)
    return TRUE;
  if (count < USER_FIELD_COUNT) {
    // Without its line end a line this short is no record at all: only one
    // that does not even begin as a record would (damage) is kept.
    bool start = !fields[0].empty() && fields[0].find(' ') == std::string_view::npos;
    if (start && count >= 3) {
      start = !fields[2].empty() && fields[2].size() <= 4;
      for (char c : fields[2])
        start = start && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
    if (start && count == 4)
      start = fields[3].size() <= USER_PASSWORD_WIDTH + USER_TYPE_WIDTH;
    return !start;
  }
  UserRecord record;
  if (!ReadUserRecord(line, record))
    return TRUE;  // damaged, not cut: kept as it is
  // A new user's line carries the folder its names and id make, and that
  // folder is made before the line: a folder name cut short is neither.
  if (BuildUserFolderName(record.GetFirstName(), record.GetLastName(), FormatHexId(record.GetId())) ==
      record.GetFolder())
    return TRUE;
  std::string folder = NetworkRootWithSlash() + NET_FOLDER_USERS + "\\" + record.GetFolder();
  DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

LONG UserFolderIdOf(std::string_view name) {
  const size_t dot = name.find_last_of('.');
  LONG id = -1;
  if (dot == std::string_view::npos || dot == 0 || !ParseHexId(name.substr(dot + 1), id))
    return -1;
  return id;
}

LONG ReadHighestUserFolderId() {
  LONG highest = -1;
  std::string pattern = NetworkRootWithSlash() + NET_FOLDER_USERS + "\\*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return highest;
  do {
    const LONG id = UserFolderIdOf(found.cFileName);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && id > highest)
      highest = id;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return highest;
}

BOOL IsAcceptableUserEntry(LPCSTR firstName, LPCSTR lastName, LPCSTR password) {
  std::string_view first(firstName ? firstName : ""), last(lastName ? lastName : ""),
      pass(password ? password : "");
  if (first.empty() || last.empty() || pass.empty())
    return FALSE;
  if (HasControlBytes(first, false) || HasControlBytes(last, true) || HasControlBytes(pass, true))
    return FALSE;
  return IsValidFolderName(BuildUserFolderName(first, last, "000"));
}

void CUserRoster::LoadText(std::string_view content) {
  m_records.clear();
  m_unparsed.clear();
  m_strPartialTail.clear();
  m_nLoaded = 0;
  TableText text = SplitTableLines(content);
  m_records.reserve(text.lines.size());
  // A last line without its line end may have been cut short by a writer
  // that stopped: it is kept as it is, not taken for a record.
  size_t whole = text.lastLineComplete ? text.lines.size() : text.lines.size() - 1;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    std::string_view line = text.lines[i];
    UserRecord record;
    if (i < whole && ReadUserRecord(line, record)) {
      record.m_source.text.assign(line);
      record.m_source.formatted = FormatUserLine(record);
      m_records.push_back(std::move(record));
    }
    else
      m_unparsed.emplace_back(m_records.size(), line);
  }
  if (whole < text.lines.size())
    m_strPartialTail = text.lines.back();
  m_nLoaded = static_cast<int>(m_records.size());
  if (!m_records.empty())
    m_nLastId = m_records.back().GetId();
}

void CUserRoster::Load() { LoadText(ReadSharedTableText(BuildTablePaths(USER_TABLE).current)); }

std::string CUserRoster::FormatTable() const {
  return FormatTableText(m_records, m_unparsed, [](const auto& record) { return FormatUserLine(record); });
}

BOOL CUserRoster::Save(BOOL* backedUp, BOOL bReport) {
  SharedTablePaths paths = BuildTablePaths(USER_TABLE);
  // A roster that does not read whole is not rewritten: the rewrite would
  // have to guess which of its lines are whose. Only the last line left
  // without its end by a station that stopped inside its append (the start
  // of a record) belongs to nobody and goes.
  const std::string damage = DescribeRosterDamage(*this);
  if (!damage.empty()) {
    if (bReport)
      ReportTableDamaged(USER_TABLE, damage);
    return FALSE;
  }
  UnparsedLines kept;
  for (const auto& line : m_unparsed)
    if (!(line.second == m_strPartialTail && !IsWholeUserLine(line.second)))
      kept.push_back(line);
  std::string text = FormatTableText(m_records, kept, [](const auto& record) { return FormatUserLine(record); });
  if (!ReplaceSharedTable(paths, text, nullptr, backedUp)) {
    if (bReport)
      ReportTableNotUpdated(paths.fresh);
    return FALSE;
  }
  return TRUE;
}

BOOL CUserRoster::Restore(BOOL backedUp) {
  if (!RestoreSharedTable(BuildTablePaths(USER_TABLE), backedUp))
    return FALSE;
  Load();
  return TRUE;
}

CNetFile CUserRoster::OpenForWrite(BOOL append) {
  SharedTablePaths paths = BuildTablePaths(USER_TABLE);
  return OpenTableForWrite(append ? paths.current : paths.fresh, append, append ? IsWholeUserLine : nullptr);
}

LONG CUserRoster::ReadLastId() {
  LONG last = -1;
  VisitCompleteRecords(ReadSharedTableText(BuildTablePaths(USER_TABLE).current),
                       [&](const UserRecord& record) { last = record.GetId(); });
  return last;
}

void CUserRoster::Append(const UserRecord& record) { m_records.push_back(record); }

BOOL CUserRoster::AppendNewUser(LPCSTR firstName, LPCSTR lastName, LPCSTR password, LPCSTR type, UserRecord* added,
                                const std::function<BOOL(const UserRecord&)>& beforeAppend,
                                std::optional<LONG> highestFolderId) {
  if (!IsAcceptableUserEntry(firstName, lastName, password) || !type || std::strlen(type) != 1)
    return FALSE;
  SharedTablePaths paths = BuildTablePaths(USER_TABLE);
  m_nAppendedId = -1;
  // The open append stream keeps other writers out while the id is chosen.
  ULONGLONG start = 0;
  CNetFile out = OpenTableForWrite(paths.current, TRUE, IsWholeUserLine, &start);
  if (!out.IsOpen()) {
    ReportTableNotUpdated(paths.current);
    return FALSE;
  }
#ifdef KESTRANE_TEST_SEAMS
  ReportTableAppendStep(TableAppendStep::Opened);
#endif
  RosterIds ids = ScanRosterIds(ReadSharedTableText(paths.current));
  if (ids.runTogether) {
    NetMessageBox(("File : " + paths.current + NET_STR_ROSTER_DAMAGED).c_str(), NETBOX_OK);
    return FALSE;
  }
  // An id in the registration table with no roster line is one whose
  // registration stopped half-way: it is not handed out again either.
  LONG highest = ids.highest;
  LONG registered = ReadHighestRegisteredId();
  if (registered > highest)
    highest = registered;
  // Nor one that a folder left behind still carries: the new user's folder
  // could be that one.
  LONG folder = highestFolderId ? *highestFolderId : ReadHighestUserFolderId();
  if (folder > highest && folder <= USER_ID_MAX)
    highest = folder;
  if (highest >= USER_ID_MAX) {
    NetMessageBox(NET_STR_NO_MORE_IDS, NETBOX_OK);
    return FALSE;
  }
  LONG id = highest < 0 ? 1 : highest + 1;
  UserRecord record;
  record.SetId(id);
  record.SetLastName(lastName);
  record.SetFirstName(firstName);
  record.SetPassword(password);
  record.SetType(type);
  record.SetFolder(BuildUserFolderName(firstName, lastName, FormatHexId(id)).c_str());
  if (beforeAppend && !beforeAppend(record))
    return FALSE;
  std::string line = FormatUserLine(record);
  line += TABLE_LINE_END;
  if (!WriteAppendedLines(out, line) || !out.Close()) {
    // What the disk took of the line goes again: the file is as it was.
    const DWORD error = GetLastError();
    out.Close();
    CutSharedTableBack(paths.current, start);
    SetLastError(error);
    ReportTableNotUpdated(paths.current);
    return FALSE;
  }
  m_nAppendedAt = start;
  m_nAppendedId = id;
  m_nLastId = id;
  Append(record);
  if (added)
    *added = record;
  return TRUE;
}

BOOL CUserRoster::TakeBackAppended() {
  if (m_nAppendedId < 0)
    return TRUE;
  if (!CutSharedTableBack(BuildTablePaths(USER_TABLE).current, m_nAppendedAt))
    return FALSE;
  for (size_t i = m_records.size(); i-- > 0;) {
    if (m_records[i].GetId() == m_nAppendedId) {
      m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  m_nAppendedId = -1;
  return TRUE;
}

UserRecord* CUserRoster::FindByKey(LPCSTR key) {
  std::string last, first;
  SplitNameKey(key ? key : "", last, first);
  return FindByName(last.c_str(), first.c_str());
}

UserRecord* CUserRoster::FindByName(LPCSTR lastName, LPCSTR firstName) {
  std::string_view last(lastName ? lastName : ""), first(firstName ? firstName : "");
  for (size_t i = m_records.size(); i-- > 0;)
    if (last == m_records[i].GetLastName() && first == m_records[i].GetFirstName())
      return &m_records[i];
  return nullptr;
}

CUserRoster* GetUserRoster() {
  if (!g_pUserRoster) {
    g_pUserRoster = new CUserRoster;
    g_pUserRoster->Load();
  }
  return g_pUserRoster;
}

void ReleaseUserRoster() {
  delete g_pUserRoster;
  g_pUserRoster = nullptr;
}
