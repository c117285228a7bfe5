// The class roster and its line format: see ClassRoster.h.
//
// The number of the next class code is one more than the highest number any
// loaded code carries (not only the last line's), so a hand-edited or
// reordered file never hands out a code twice.
#include "classnet/ClassRoster.h"

#include "classnet/FieldCodes.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"

namespace {

// Turns lines of the shared class table into ClassRecord objects and back, and keeps them in a
// CClassRoster together with the lines that did not parse. LoadText fills both lists and sets two
// counters: m_nLoaded divides records already in the file from those added since, and
// m_nNextClassNumber feeds the next class code. New classes pass through BuildNewClass and Add in
// memory, and AppendNew then writes only the part past m_nLoaded. Save rewrites the table instead,
// and refuses when the loaded table shows damage. GetClassRoster shares one instance between its
// callers.
constexpr const char* CLASS_TABLE = "allclass";
constexpr size_t CLASS_FIELD_COUNT = 7;

CClassRoster* g_pClassRoster = nullptr;

// A null text is stored as an empty string and still answers TRUE, so a missing value is caught by
// IsComplete and not here. Text of exactly `width` characters fits.
BOOL Store(std::string& field, LPCSTR text, size_t width) {
  std::string value(text ? text : "");
  if (value.size() > width) {
    field.clear();
    return FALSE;
  }
  field = value;
  return TRUE;
}

std::string CutAt(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

}  // namespace

BOOL ClassRecord::SetCode(LPCSTR text) { return Store(m_strCode, text, CLASS_CODE_WIDTH); }
BOOL ClassRecord::SetInstructorLastName(LPCSTR text) { return Store(m_strLastName, text, CLASS_LAST_NAME_WIDTH); }
BOOL ClassRecord::SetInstructorFirstName(LPCSTR text) { return Store(m_strFirstName, text, CLASS_FIRST_NAME_WIDTH); }
BOOL ClassRecord::SetTitle(LPCSTR text) { return Store(m_strTitle, text, CLASS_TITLE_WIDTH); }
BOOL ClassRecord::SetMeetingTime(LPCSTR text) { return Store(m_strTime, text, CLASS_TIME_WIDTH); }
BOOL ClassRecord::SetFlag(LPCSTR text) { return Store(m_strFlag, text, CLASS_FLAG_WIDTH); }
BOOL ClassRecord::SetPassword(LPCSTR text) { return Store(m_strPassword, text, CLASS_PASSWORD_WIDTH); }

BOOL ClassRecord::IsComplete() const {
  return !m_strCode.empty() && !m_strLastName.empty() && !m_strFirstName.empty() && !m_strTitle.empty() &&
         !m_strTime.empty() && !m_strFlag.empty() && !m_strPassword.empty();
}

// The password is padded, has its spaces encoded and is scrambled last; ReadClassRecord undoes
// these steps in the reverse order, so a change to one needs the matching change in the other.
std::string FormatClassLine(const ClassRecord& record) {
  std::string first = LineSafe(record.GetInstructorFirstName());
  EncodeFieldSpaces(first);
  std::string password = LineSafe(record.GetPassword());
  std::string code = PadCode8(password, "I");
  EncodeFieldSpaces(code);
  CFieldScrambler().Scramble(code);
  const std::string fields[CLASS_FIELD_COUNT] = {
      LineSafe(record.GetCode()),  LineSafe(record.GetInstructorLastName()), first,
      LineSafe(record.GetTitle()), LineSafe(record.GetMeetingTime()),        LineSafe(record.GetFlag()),
      code};
  std::string line = fields[0];
  for (size_t i = 1; i < CLASS_FIELD_COUNT; ++i) {
    line += '\t';
    line += fields[i];
  }
  return line;
}

BOOL ReadClassRecord(std::string_view line, ClassRecord& record) {
  std::string_view fields[CLASS_FIELD_COUNT];
  if (SplitAtTabs(line, fields, CLASS_FIELD_COUNT) != CLASS_FIELD_COUNT)
    return FALSE;
  // The code is a folder name: a code too long for the field is not cut
  // (it would name another folder); the line is kept aside instead.
  std::string code(fields[0]);
  // Only the form of the name is tested here. A valid name longer than 8 characters is refused
  // further down: SetCode empties the field and IsComplete then answers FALSE.
  if (!IsValidFolderName(code))
    return FALSE;
  std::string first(fields[2]);
  DecodeFieldSpaces(first);
  std::string password(fields[6]);
  CFieldScrambler().Scramble(password);
  DecodeFieldSpaces(password);
  TrimPaddedCode(password);
  record.SetCode(code.c_str());
  // Names, title, time and flag are cut to their widths first, because a setter given too long a
  // text would empty the field and lose the whole record. A 25-character last name loads as its
  // first 20. The password is not cut, so one over 9 characters makes the line unparsed.
  record.SetInstructorLastName(CutAt(fields[1], CLASS_LAST_NAME_WIDTH).c_str());
  record.SetInstructorFirstName(CutAt(first, CLASS_FIRST_NAME_WIDTH).c_str());
  record.SetTitle(CutAt(fields[3], CLASS_TITLE_WIDTH).c_str());
  record.SetMeetingTime(CutAt(fields[4], CLASS_TIME_WIDTH).c_str());
  record.SetFlag(CutAt(fields[5], CLASS_FLAG_WIDTH).c_str());
  record.SetPassword(password.c_str());
  return record.IsComplete();
}

BOOL WriteClassRecord(CNetFile& out, const ClassRecord& record) { return out.WriteLine(FormatClassLine(record)); }

BOOL IsWholeClassLine(std::string_view line) {
  std::string_view fields[CLASS_FIELD_COUNT];
  const size_t count = SplitAtTabs(line, fields, CLASS_FIELD_COUNT);
  if (count > CLASS_FIELD_COUNT)
    return TRUE;  // damage, not a writer's start of a line: kept
  // Too few fields count as a cut-off line only if the first could be a class code. A valid folder
  // name of 8 characters or fewer followed by one more field gives FALSE; a first field of 12
  // characters gives TRUE, and the line is kept.
  if (count < CLASS_FIELD_COUNT)
    return !(IsValidFolderName(fields[0]) && fields[0].size() <= CLASS_CODE_WIDTH);
  // The scrambled password field is the last one and has its full width in
  // every line a writer finished.
  return fields[6].size() >= CLASS_PASSWORD_WIDTH;
}

void CClassRoster::LoadText(std::string_view content) {
  m_records.clear();
  m_unparsed.clear();
  m_strPartialTail.clear();
  int highest = -1;
  TableText text = SplitTableLines(content);
  // A last line without its line end may have been cut short by a writer
  // that stopped: it is kept as it is, not taken for a record.
  size_t whole = text.lastLineComplete ? text.lines.size() : text.lines.size() - 1;
  // With three lines and no line end after the third, `whole` is 2: the first two are parsed, and
  // the third goes to m_unparsed even if it would read well.
  for (size_t i = 0; i < text.lines.size(); ++i) {
    std::string_view line = text.lines[i];
    ClassRecord record;
    if (i < whole && ReadClassRecord(line, record)) {
      int number = ClassCodeNumber(record.GetCode());
      // Both the line as read and its present formatted form are kept, since they can differ, for
      // example when a title was cut to 18 characters.
      record.m_source.text.assign(line);
      record.m_source.formatted = FormatClassLine(record);
      m_records.push_back(std::move(record));
      if (number > highest)
        highest = number;
    } else {
      // The record count stored with the line marks its place: a bad line between the first and
      // second records gets 1.
      m_unparsed.emplace_back(m_records.size(), line);
    }
  }
  if (whole < text.lines.size())
    m_strPartialTail = text.lines.back();
  // If no record was read, the next number stays as it was, which is 0 in a new roster. Codes
  // numbered 3, 7 and 5 give 8.
  m_nLoaded = static_cast<int>(m_records.size());
  if (!m_records.empty())
    m_nNextClassNumber = highest + 1;
}

void CClassRoster::Load() { LoadText(ReadSharedTableText(BuildTablePaths(CLASS_TABLE).current)); }

// Unlike Save, this includes every unparsed line, a cut-off last one too.
std::string CClassRoster::FormatTable() const {
  return FormatTableText(m_records, m_unparsed, [](const auto& record) { return FormatClassLine(record); });
}

CNetFile CClassRoster::OpenForWrite(BOOL append) {
  SharedTablePaths paths = BuildTablePaths(CLASS_TABLE);
  return OpenTableForWrite(append ? paths.current : paths.fresh, append);
}

BOOL CClassRoster::AppendNew() {
  std::string text;
  // With m_nLoaded at 10 and 12 records, only indexes 10 and 11 are written. Changes to earlier
  // records need Save.
  for (size_t i = static_cast<size_t>(m_nLoaded); i < m_records.size(); ++i) {
    text += FormatClassLine(m_records[i]);
    text += TABLE_LINE_END;
  }
  if (text.empty())
    return TRUE;
  SharedTablePaths paths = BuildTablePaths(CLASS_TABLE);
  if (!AppendSharedTableLines(paths.current, text, IsWholeClassLine)) {
    ReportTableNotUpdated(paths.current);
    return FALSE;
  }
  // Moved only after the append succeeded, so a failed call leaves the same records to be written
  // next time.
  m_nLoaded = static_cast<int>(m_records.size());
  return TRUE;
}

BOOL CClassRoster::Restore(BOOL backedUp) {
  if (!RestoreSharedTable(BuildTablePaths(CLASS_TABLE), backedUp))
    return FALSE;
  // The records in memory still hold the changes just taken back, so they are read again from the
  // file.
  Load();
  return TRUE;
}

BOOL CClassRoster::Save(BOOL* backedUp) {
  SharedTablePaths paths = BuildTablePaths(CLASS_TABLE);
  // As for the user roster: a table that does not read whole is not
  // rewritten; only a last line cut off by a stopped writer goes.
  const std::string damage = DescribeClassRosterDamage(*this);
  if (!damage.empty()) {
    ReportTableDamaged(CLASS_TABLE, damage);
    return FALSE;
  }
  UnparsedLines kept;
  // The unfinished last line is dropped only if it looks like the start of a class line; one that
  // IsWholeClassLine accepts is written back.
  for (const auto& line : m_unparsed)
    if (!(line.second == m_strPartialTail && !IsWholeClassLine(line.second)))
      kept.push_back(line);
  std::string table =
      FormatTableText(m_records, kept, [](const auto& record) { return FormatClassLine(record); });
  if (!ReplaceSharedTable(paths, table, nullptr, backedUp)) {
    ReportTableNotUpdated(paths.fresh);
    return FALSE;
  }
  return TRUE;
}

BOOL CClassRoster::IsWhole() const {
  const std::string damage = DescribeClassRosterDamage(*this);
  if (damage.empty())
    return TRUE;
  ReportTableDamaged(CLASS_TABLE, damage);
  return FALSE;
}

void CClassRoster::Add(const ClassRecord& record) { m_records.push_back(record); }

BOOL CClassRoster::BuildNewClass(LPCSTR instructorFirst, LPCSTR instructorLast, LPCSTR title, LPCSTR meetingTime,
                                 LPCSTR password, ClassRecord* made) const {
  // Tested before padding, because the record holds only the padded form.
  if (!password || !*password)
    return FALSE;
  std::string code;
  if (!BuildClassCode(instructorFirst ? instructorFirst : "", instructorLast ? instructorLast : "",
                      m_nNextClassNumber, code))
    return FALSE;
  // The comparison is exact, and classes added but not yet written count too.
  for (const ClassRecord& r : m_records)
    if (code == r.GetCode())
      return FALSE;
  std::string padded = PadCode8(password ? password : "", "I");
  ClassRecord record;
  if (!record.SetCode(code.c_str()) || !record.SetInstructorLastName(instructorLast) ||
      !record.SetInstructorFirstName(instructorFirst) || !record.SetTitle(title) ||
      !record.SetMeetingTime(meetingTime) || !record.SetFlag("A") || !record.SetPassword(padded.c_str()) ||
      !record.IsComplete())
    return FALSE;
  if (made)
    *made = record;
  return TRUE;
}

BOOL CClassRoster::AddNewClass(LPCSTR instructorFirst, LPCSTR instructorLast, LPCSTR title, LPCSTR meetingTime,
                               LPCSTR password, ClassRecord* added) {
  ClassRecord record;
  if (!BuildNewClass(instructorFirst, instructorLast, title, meetingTime, password, &record))
    return FALSE;
  Add(record);
  // Advanced only once the class is in the list, so a refused class uses up no number.
  // BuildNewClass alone leaves it unchanged, and calling it twice with the same names forms the
  // same code.
  ++m_nNextClassNumber;
  if (added)
    *added = record;
  return TRUE;
}

// Searches from the end, so the latest of several matching classes is found. The pointer refers
// into m_records and must not be used after an Add or a Load.
ClassRecord* CClassRoster::FindByInstructorAndTitle(LPCSTR key, LPCSTR title) {
  std::string last, first;
  SplitNameKey(key ? key : "", last, first);
  std::string_view wanted(title ? title : "");
  for (size_t i = m_records.size(); i-- > 0;) {
    ClassRecord& r = m_records[i];
    if (last == r.GetInstructorLastName() && first == r.GetInstructorFirstName() && wanted == r.GetTitle())
      return &r;
  }
  return nullptr;
}

ClassRecord* CClassRoster::FindByCode(LPCSTR code) {
  std::string_view wanted(code ? code : "");
  for (size_t i = m_records.size(); i-- > 0;)
    if (wanted == m_records[i].GetCode())
      return &m_records[i];
  return nullptr;
}

// The old names are compared while records are being changed, so they must not point into this
// roster's own records. The table is saved even when no record matched, and after a failed Save
// the new values remain in memory until a Load.
BOOL CClassRoster::RenameInstructor(LPCSTR oldLast, LPCSTR oldFirst, LPCSTR newLast, LPCSTR newFirst,
                                   LPCSTR newPassword, BOOL* backedUp) {
  std::string_view last(oldLast ? oldLast : ""), first(oldFirst ? oldFirst : "");
  for (ClassRecord& r : m_records) {
    if (last != r.GetInstructorLastName() || first != r.GetInstructorFirstName())
      continue;
    // A value that does not fit keeps the field as it was, like an empty one.
    ClassRecord before = r;
    // The setter empties the field when the text is too long, hence the copy in `before`: a new
    // last name of 21 characters leaves the old one in place.
    if (newLast && *newLast && !r.SetInstructorLastName(newLast))
      r.SetInstructorLastName(before.GetInstructorLastName());
    if (newFirst && *newFirst && !r.SetInstructorFirstName(newFirst))
      r.SetInstructorFirstName(before.GetInstructorFirstName());
    if (newPassword && *newPassword && !r.SetPassword(newPassword))
      r.SetPassword(before.GetPassword());
  }
  return Save(backedUp);
}

// The file is read only on the first call; later callers get the same object as it stands and must
// call Load to see what other stations wrote.
CClassRoster* GetClassRoster() {
  if (!g_pClassRoster) {
    g_pClassRoster = new CClassRoster;
    g_pClassRoster->Load();
  }
  return g_pClassRoster;
}

// Pointers to the roster or its records end here. The null lets the next GetClassRoster build and
// load a new one.
void ReleaseClassRoster() {
  delete g_pClassRoster;
  g_pClassRoster = nullptr;
}
