// A new class with its instructor, whole or not at all: see ClassSetup.h.
#include "classnet/ClassSetup.h"

#include <string>
#include <string_view>

#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/PendingNote.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/StoreRename.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/test_doors.h"

const char* const NET_STR_PENDING_CLASS =
    "No class was added: a class addition that stopped part-way on a station could not be taken back yet. "
    "The disk of the classroom folder may be full.";

namespace {

#ifdef KESTRANE_TEST_SEAMS
ClassAdditionStepHook g_pfnStep = nullptr;
#endif

// Empty where the tests are not built: the program has no hook.
void ReportStep([[maybe_unused]] ClassAdditionStep step) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_pfnStep)
    g_pfnStep(step);
#endif
}

// What the note holds: the class's code, the instructor's id, whether he
// was made by this addition, his type before it and his folder.
struct ClassAdditionNote {
  std::string code;
  LONG id = -1;
  bool newInstructor = false;
  std::string previousType;
  std::string folder;
};

BOOL WriteAdditionNote(const ClassAdditionNote& note) {
  return WritePendingNote(CLASS_ADDITION_NOTE, note.code + "\t" + FormatHexId(note.id) + "\t" +
                                                   (note.newInstructor ? "1" : "0") + "\t" +
                                                   (note.previousType.empty() ? "-" : note.previousType) + "\t" +
                                                   note.folder);
}

void RemoveAdditionNote() { RemovePendingNote(CLASS_ADDITION_NOTE); }

// FALSE when there is no note; `readable` FALSE for one that cannot be
// read as a note (it names nothing that could be taken back).
BOOL ReadAdditionNote(ClassAdditionNote& note, BOOL& readable) {
  std::vector<std::string_view> fields;
  std::string text;
  if (!ReadPendingNote(CLASS_ADDITION_NOTE, 5, fields, text, readable))
    return FALSE;
  if (!readable || !IsValidFolderName(fields[0]) || !ParseHexId(fields[1], note.id) ||
      (fields[2] != "0" && fields[2] != "1") || (!fields[4].empty() && !IsValidFolderName(fields[4]))) {
    readable = FALSE;
    return TRUE;
  }
  note.code = fields[0];
  note.newInstructor = fields[2] == "1";
  note.previousType = fields[3] == "-" ? "" : std::string(fields[3]);
  note.folder = fields[4];
  return TRUE;
}

// TRUE when the class line of the note's class is written (the addition's
// last step).
bool ClassLineWritten(const ClassAdditionNote& note, const CClassRoster& classes) {
  for (int i = 0; i < classes.GetCount(); ++i)
    if (note.code == classes.GetAt(i).GetCode())
      return true;
  ClassRecord tail;
  return !classes.GetPartialTail().empty() && IsWholeClassLine(classes.GetPartialTail()) &&
         ReadClassRecord(classes.GetPartialTail(), tail) && note.code == tail.GetCode();
}

// Why the note does not agree with the tables, empty when it does.
std::string NoteDisagreement(const ClassAdditionNote& note, const CUserRoster& users, const CClassRoster& classes,
                             const CRegistrationTable& table) {
  if (ClassLineWritten(note, classes))
    return std::string();
  const std::string folder = LowerText(note.folder);
  const std::vector<UserRecord> all = RosterUsers(users);
  if (note.newInstructor) {
    std::string disagreement = DescribeNewUserDisagreement(note.id, note.folder, true, users, table);
    if (!disagreement.empty())
      return disagreement;
    // Until the class line is written a new instructor teaches no class and
    // belongs to no class but this one: a user who does is somebody else.
    for (const UserRecord& user : all) {
      if (user.GetId() != note.id)
        continue;
      for (int i = 0; i < classes.GetCount(); ++i)
        if (std::string(classes.GetAt(i).GetInstructorLastName()) == user.GetLastName() &&
            std::string(classes.GetAt(i).GetInstructorFirstName()) == user.GetFirstName())
          return "its id is another user's";
    }
    for (int i = 0; i < table.GetCount(); ++i)
      if (table.GetAt(i).m_nUserId == note.id)
        for (const std::string& code : table.GetAt(i).m_codes)
          if (code != note.code)
            return "its id is another user's";
    return std::string();
  }
  const UserRecord* known = nullptr;
  for (const UserRecord& user : all)
    if (user.GetId() == note.id)
      known = &user;
  if (!known || LowerText(known->GetFolder()) != folder)
    return "its instructor is not the roster's user of its id";
  if (note.previousType.empty() || (note.previousType != known->GetType() && !known->IsInstructor()))
    return "its instructor's type is not the one noted";
  // His registration in the class is saved before the roster makes him an
  // instructor: one made an instructor without it is somebody else (an
  // administrator, say, whom taking back would demote).
  if (note.previousType != known->GetType()) {
    const int at = table.FindUser(note.id);
    if (at < 0 || !table.GetAt(at).HasClass(note.code.c_str()))
      return "its instructor is not registered in its class";
  }
  if (note.previousType != "I")
    for (int i = 0; i < classes.GetCount(); ++i)
      if (std::string(classes.GetAt(i).GetInstructorLastName()) == known->GetLastName() &&
          std::string(classes.GetAt(i).GetInstructorFirstName()) == known->GetFirstName())
        return "its instructor teaches another class";
  return std::string();
}

std::string ClassFolder(const std::string& code) {
  return NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + code;
}

std::string UserFolder(const std::string& folder) {
  return NetworkRootWithSlash() + NET_FOLDER_USERS + "\\" + folder;
}

// Takes the folders an addition made away again (those that hold no file).
void RemoveAdditionFolders(const ClassAdditionNote& note) {
  RemoveEmptyFolderTree(ClassFolder(note.code));
  if (note.newInstructor && !note.folder.empty())
    RemoveEmptyFolderTree(UserFolder(note.folder));
}

// The folders of the class and, for a new instructor, his own; all of
// them or none.
BOOL MakeAdditionFolders(const ClassAdditionNote& note, const UserRecord& instructor) {
  BOOL made = CreateClassFolders(note.code.c_str());
  if (made && note.newInstructor)
    made = CreateUserFolders(instructor.GetFirstName(), instructor.GetLastName(),
                             FormatHexId(instructor.GetId()).c_str());
  if (made)
    made = CreateClassMemberFolder(instructor.GetFolder(), note.code.c_str());
  if (!made)
    RemoveAdditionFolders(note);
  return made;
}

// Adds the class to the instructor's registration line (or gives him one)
// and writes the table.
BOOL RegisterInstructor(CRegistrationTable* table, LONG id, const std::string& code, BOOL* backedUp) {
  const int at = table->FindUser(id);
  if (at >= 0) {
    if (!table->GetAt(at).HasClass(code.c_str()))
      table->GetAt(at).AddClass(code.c_str());
  } else {
    table->Append(RegistrationEntry(id, code.c_str()));
  }
  return table->Save(backedUp);
}

// Everything but the instructor's roster line and the class line taken
// back: the registration table's backup in place, the folders, the note.
void TakeBackToRoster(CRegistrationTable* table, BOOL registered, BOOL regBackedUp, const ClassAdditionNote& note) {
  if (registered && !table->Restore(regBackedUp))
    return;  // the note stays: the next addition or registration finishes it
  RemoveAdditionFolders(note);
  RemoveAdditionNote();
}

}  // namespace

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void SetClassAdditionStepHook(ClassAdditionStepHook hook) { g_pfnStep = hook; }
#endif

std::string DescribeClassAdditionNoteDamage(const CUserRoster& users, const CClassRoster& classes,
                                            const CRegistrationTable& table, ExcusedLeftovers& excused,
                                            std::string& excusedCode) {
  ClassAdditionNote note;
  BOOL readable = FALSE;
  if (!ReadAdditionNote(note, readable))
    return std::string();
  if (!readable)
    return "it does not read whole";
  std::string disagreement = NoteDisagreement(note, users, classes, table);
  if (!disagreement.empty())
    return disagreement;
  excusedCode = note.code;
  if (note.newInstructor) {
    excused.ids.insert(note.id);
    excused.folders.insert(LowerText(note.folder));
  }
  return std::string();
}

BOOL HasPendingClassAddition() { return HasPendingNote(CLASS_ADDITION_NOTE); }

BOOL SettlePendingClassAddition(CUserRoster* users, CRegistrationTable* table) {
  ClassAdditionNote note;
  BOOL readable = FALSE;
  if (!ReadAdditionNote(note, readable))
    return TRUE;
  // The class line is the last step: once it is there, the class is whole.
  CClassRoster classes;
  classes.Load();
  // A note that does not read whole or agree is damage: nothing it names
  // is touched, and it stays (the check of the classroom names it).
  if (!readable || !NoteDisagreement(note, *users, classes, *table).empty())
    return FALSE;
  if (ClassLineWritten(note, classes)) {
    RemoveAdditionNote();
    return TRUE;
  }
  BOOL usersChanged = FALSE;
  for (int i = users->GetCount(); i-- > 0;) {
    UserRecord& user = users->GetAt(i);
    if (user.GetId() != note.id)
      continue;
    if (note.newInstructor) {
      users->RemoveAt(i);
      usersChanged = TRUE;
    } else if (!note.previousType.empty() && note.previousType != user.GetType()) {
      user.SetType(note.previousType.c_str());
      usersChanged = TRUE;
    }
    break;
  }
  if (usersChanged) {
    if (!users->Save(nullptr, FALSE)) {
      users->Load();
      return FALSE;
    }
    users->Load();
  }
  const int at = table->FindUser(note.id);
  if (at >= 0) {
    RegistrationEntry& entry = table->GetAt(at);
    for (size_t i = entry.m_codes.size(); i-- > 0;)
      if (entry.m_codes[i] == note.code)
        entry.m_codes.erase(entry.m_codes.begin() + static_cast<std::ptrdiff_t>(i));
    if (entry.m_codes.empty())
      table->RemoveAt(at);
    if (!table->Save(nullptr, FALSE)) {
      table->Load();
      return FALSE;
    }
  }
  RemoveAdditionFolders(note);
  RemoveAdditionNote();
  return TRUE;
}

BOOL AddClassWithInstructor(CUserRoster* users, CClassRoster* classes, CRegistrationTable* table,
                            const ClassRecord& record, UserRecord* instructor) {
  auto reloadAll = [&] {
    users->Load();
    classes->Load();
    table->Load();
  };
  // The whole classroom is checked before anything changes; a rename left
  // pending is settled first (its names are nobody else's until then).
  if (!ClassroomIsWhole())
    return FALSE;
  if (!SettlePendingRename(users, classes, *table)) {
    NetMessageBox(NET_STR_PENDING_RENAME, NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return FALSE;
  }
  if (!SettlePendingClassAddition(users, table)) {
    NetMessageBox(NET_STR_PENDING_CLASS, NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return FALSE;
  }
  // A damaged roster or registration table: no class, nothing changed.
  if (!TablesAreWhole(*users, *table) || !classes->IsWhole())
    return FALSE;
  ClassRecord line = record;
  ClassAdditionNote note;
  note.code = record.GetCode();
  BOOL registered = FALSE, regBackedUp = FALSE;
  UserRecord made;

  if (UserRecord* known = users->FindByName(record.GetInstructorLastName(), record.GetInstructorFirstName())) {
    note.id = known->GetId();
    note.previousType = known->GetType();
    note.folder = known->GetFolder();
    // An instructor has one password: the user's.
    line.SetPassword(PadCode8(known->GetPassword(), "I").c_str());
    if (!WriteAdditionNote(note))
      return FALSE;
    ReportStep(ClassAdditionStep::NoteWritten);
    if (!MakeAdditionFolders(note, *known)) {
      RemoveAdditionNote();
      return FALSE;
    }
    ReportStep(ClassAdditionStep::FoldersMade);
    registered = TRUE;
    if (!RegisterInstructor(table, note.id, note.code, &regBackedUp)) {
      table->Load();
      TakeBackToRoster(table, FALSE, FALSE, note);
      return FALSE;
    }
    ReportStep(ClassAdditionStep::Registered);
    BOOL promoted = FALSE, userBackedUp = FALSE;
    if (!known->IsInstructor()) {
      known->SetType("I");
      promoted = TRUE;
      if (!users->Save(&userBackedUp)) {
        TakeBackToRoster(table, registered, regBackedUp, note);
        reloadAll();
        return FALSE;
      }
    }
    ReportStep(ClassAdditionStep::InstructorWritten);
    made = *known;
    classes->Add(line);
    if (!classes->AppendNew()) {
      if (!promoted || users->Restore(userBackedUp))
        TakeBackToRoster(table, registered, regBackedUp, note);
      reloadAll();
      return FALSE;
    }
  } else {
    std::string password = record.GetPassword();
    TrimPaddedCode(password);
    note.newInstructor = true;
    BOOL prepared = FALSE;
    const BOOL appended = users->AppendNewUser(
        record.GetInstructorFirstName(), record.GetInstructorLastName(), password.c_str(), "I", &made,
        [&](const UserRecord& user) -> BOOL {
          note.id = user.GetId();
          note.folder = user.GetFolder();
          if (!WriteAdditionNote(note))
            return FALSE;
          ReportStep(ClassAdditionStep::NoteWritten);
          if (!MakeAdditionFolders(note, user)) {
            RemoveAdditionNote();
            return FALSE;
          }
          ReportStep(ClassAdditionStep::FoldersMade);
          registered = TRUE;
          if (!RegisterInstructor(table, note.id, note.code, &regBackedUp)) {
            table->Load();
            registered = FALSE;
            TakeBackToRoster(table, FALSE, FALSE, note);
            return FALSE;
          }
          ReportStep(ClassAdditionStep::Registered);
          prepared = TRUE;
          return TRUE;
        });
    std::fill(password.begin(), password.end(), '\0');
    if (!appended) {
      if (prepared)
        TakeBackToRoster(table, registered, regBackedUp, note);
      reloadAll();
      return FALSE;
    }
    ReportStep(ClassAdditionStep::InstructorWritten);
    classes->Add(line);
    if (!classes->AppendNew()) {
      if (users->TakeBackAppended())
        TakeBackToRoster(table, registered, regBackedUp, note);
      reloadAll();
      return FALSE;
    }
  }
  ReportStep(ClassAdditionStep::ClassWritten);
  RemoveAdditionNote();
  if (instructor)
    *instructor = made;
  return TRUE;
}
