// The class roster: one line per class in the shared file
// RECORDS\allclass.dat, seven fields separated by TABs: code, instructor
// last name, instructor first name (blanks as 0x07), title, meeting time,
// flag, and the instructor's scrambled password field.
//
// The class code names the class's folder under CLASSES\ and is what the
// registration table stores. Changes happen under CClassRosterLock. Lines
// that do not parse are kept and written back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classnet/SharedFiles.h"
#include "classnet/TableText.h"
#include "platform/win32/types.h"

constexpr size_t CLASS_CODE_WIDTH = 8;
constexpr size_t CLASS_LAST_NAME_WIDTH = 20;
constexpr size_t CLASS_FIRST_NAME_WIDTH = 10;
constexpr size_t CLASS_TITLE_WIDTH = 18;
constexpr size_t CLASS_TIME_WIDTH = 11;
constexpr size_t CLASS_FLAG_WIDTH = 1;
constexpr size_t CLASS_PASSWORD_WIDTH = 9;

class ClassRecord {
public:
  ClassRecord() = default;
  virtual ~ClassRecord() = default;
  ClassRecord(const ClassRecord&) = default;
  ClassRecord& operator=(const ClassRecord&) = default;

  // Each stores the text and answers TRUE when it fits the field's width;
  // otherwise the field becomes empty and the answer is FALSE.
  BOOL SetCode(LPCSTR text);
  BOOL SetInstructorLastName(LPCSTR text);
  BOOL SetInstructorFirstName(LPCSTR text);
  BOOL SetTitle(LPCSTR text);
  BOOL SetMeetingTime(LPCSTR text);
  BOOL SetFlag(LPCSTR text);
  BOOL SetPassword(LPCSTR text);

  LPCSTR GetCode() const { return m_strCode.c_str(); }
  LPCSTR GetInstructorLastName() const { return m_strLastName.c_str(); }
  LPCSTR GetInstructorFirstName() const { return m_strFirstName.c_str(); }
  LPCSTR GetTitle() const { return m_strTitle.c_str(); }
  LPCSTR GetMeetingTime() const { return m_strTime.c_str(); }
  LPCSTR GetFlag() const { return m_strFlag.c_str(); }
  // After a load the bare password; as built by the set-up, PadCode8
  // (password, "I").
  LPCSTR GetPassword() const { return m_strPassword.c_str(); }
  BOOL IsComplete() const;

  // The line the record was read from (empty for a record made here).
  SourceLine m_source;

private:
  std::string m_strCode;
  std::string m_strLastName;
  std::string m_strFirstName;
  std::string m_strTitle;
  std::string m_strTime;
  std::string m_strFlag;
  std::string m_strPassword;
};

std::string FormatClassLine(const ClassRecord& record);
// Fills the record from one line; TRUE when it was well formed, its code is
// a valid folder name and all seven texts are present.
BOOL ReadClassRecord(std::string_view line, ClassRecord& record);
BOOL WriteClassRecord(CNetFile& out, const ClassRecord& record);
// A class line standing last without its line end: FALSE for the start of
// one whose writer stopped (a cut-off line, or one whose last field, the
// password, is shorter than its width), TRUE for anything else.
BOOL IsWholeClassLine(std::string_view line);

class CClassRoster {
public:
  CClassRoster() = default;
  virtual ~CClassRoster() = default;

  // Appends the classes added since the last Load to allclass.dat; FALSE,
  // after the "could not be updated" message, when that fails (the file is
  // then as it was).
  virtual BOOL AppendNew();
  // Rewrites allclass.dat; FALSE after the same message when that fails.
  // Lines cut off by stopped writers are left out. `backedUp` as
  // ReplaceSharedTable gives it, for Restore.
  virtual BOOL Save(BOOL* backedUp = nullptr);
  // Takes back the Save just made (under the lock still), as
  // CRegistrationTable::Restore does.
  BOOL Restore(BOOL backedUp);
  virtual void Add(const ClassRecord& record);

  void Load();
  void LoadText(std::string_view content);
  std::string FormatTable() const;
  CNetFile OpenForWrite(BOOL append);

  // Forms the code of a new class from its instructor's names and
  // m_nNextClassNumber, checks every field and adds the class (the file is
  // written by AppendNew). FALSE, and nothing added, when the code cannot be
  // made (number past 255, a name that makes no folder name), is in use
  // already, or a field does not fit.
  BOOL AddNewClass(LPCSTR instructorFirst, LPCSTR instructorLast, LPCSTR title, LPCSTR meetingTime,
                   LPCSTR password, ClassRecord* added);
  // The same checks and the record, without adding it to the list.
  BOOL BuildNewClass(LPCSTR instructorFirst, LPCSTR instructorLast, LPCSTR title, LPCSTR meetingTime,
                     LPCSTR password, ClassRecord* made) const;

  ClassRecord* FindByInstructorAndTitle(LPCSTR key, LPCSTR title);
  ClassRecord* FindByCode(LPCSTR code);
  BOOL RenameInstructor(LPCSTR oldLast, LPCSTR oldFirst, LPCSTR newLast, LPCSTR newFirst, LPCSTR newPassword,
                        BOOL* backedUp = nullptr);

  int GetCount() const { return static_cast<int>(m_records.size()); }
  ClassRecord& GetAt(int index) { return m_records[index]; }
  const ClassRecord& GetAt(int index) const { return m_records[index]; }
  int GetUnparsedCount() const { return static_cast<int>(m_unparsed.size()); }
  // TRUE when the roster read whole; FALSE after the damage message
  // (TableDamage.h) otherwise.
  BOOL IsWhole() const;
  // The last line as loaded when it had no line end (empty otherwise).
  const std::string& GetPartialTail() const { return m_strPartialTail; }
  // Lines that could not be read, with the number of records before each.
  const std::vector<std::pair<size_t, std::string>>& GetUnparsed() const { return m_unparsed; }

  int m_nLoaded = 0;
  int m_nNextClassNumber = 0;

private:
  std::vector<ClassRecord> m_records;
  std::vector<std::pair<size_t, std::string>> m_unparsed;
  std::string m_strPartialTail;
};

CClassRoster* GetClassRoster();
void ReleaseClassRoster();
