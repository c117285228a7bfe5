// A renamed person keeps their messages: the names in the mail and
// conference indexes (and in the copies of the lines that head the message
// files) are written anew in place. Fixed-width fields change without the
// index growing, so a full disk does not stop it. See MessageStore.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classnet/StoreRename.h"

#include "classnet/MessageStore.h"
#include "classnet/NetMessages.h"
#include "classnet/PendingNote.h"
#include "classnet/FieldCodes.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"
#include "platform/afx/core/Exception.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/test_doors.h"

namespace {

// How long the appenders' lock is tried for before the store counts as
// busy (as long as a deletion waits for it).
constexpr int RENAME_LOCK_WAIT_MS = MESSAGE_FLUSH_LIMIT_MS;
constexpr int RENAME_LOCK_PAUSE_MS = 5;

// The field as a line holds it: cut to the width, padded with blanks.
void PutName(char* line, int at, const std::string& name) {
  size_t n = name.size() < static_cast<size_t>(MESSAGE_NAME_WIDTH) ? name.size() : MESSAGE_NAME_WIDTH;
  std::memcpy(line + at, name.data(), n);
  std::memset(line + at + n, ' ', MESSAGE_NAME_WIDTH - n);
}

bool NameIs(const char* line, int at, const std::string& name) {
  size_t n = MESSAGE_NAME_WIDTH;
  while (n > 0 && line[at + n - 1] == ' ')
    --n;
  return std::string(line + at, n) == name;
}

// Changes the line in place; TRUE when it named the person.
bool RenameInLine(char* line, const std::string& oldLast, const std::string& oldFirst, const std::string& newLast,
                  const std::string& newFirst) {
  bool changed = false;
  const int pairs[2][2] = {{MESSAGE_FROM_LAST_AT, MESSAGE_FROM_FIRST_AT}, {MESSAGE_TO_LAST_AT, MESSAGE_TO_FIRST_AT}};
  for (const auto& pair : pairs) {
    if (NameIs(line, pair[0], oldLast) && NameIs(line, pair[1], oldFirst)) {
      PutName(line, pair[0], newLast);
      PutName(line, pair[1], newFirst);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

int CMsgIndexFile::RenamePerson(const std::string& oldLast, const std::string& oldFirst, const std::string& newLast,
                                const std::string& newFirst) {
  if (!m_fileIndex.IsOpen())
    return -1;
  HANDLE handle = m_fileIndex.GetHandle();
  // The appenders' own lock, from byte 0 past the end: no line is added or
  // marked while the names change.
  ULONGLONG size = GetIndexLength() + MESSAGE_LINE_SIZE;
  DWORD low = static_cast<DWORD>(size & 0xffffffffu), high = static_cast<DWORD>(size >> 32);
  BOOL locked = FALSE;
  for (DWORD waited = 0; !(locked = LockFile(handle, 0, 0, low, high)) && waited < RENAME_LOCK_WAIT_MS;
       waited += RENAME_LOCK_PAUSE_MS) {
    if (GetLastError() != ERROR_LOCK_VIOLATION)
      return -1;
    Sleep(RENAME_LOCK_PAUSE_MS);
  }
  if (!locked)
    return -1;
  int changed = 0;
  bool failed = false;
  const int count = GetCount();
  std::vector<char> lines(static_cast<size_t>(count) * MESSAGE_LINE_SIZE);
  if (count > 0 && !m_fileIndex.ReadAt(0, lines.data(), lines.size()))
    failed = true;
  // The lines as they were, for taking the change back when a write fails:
  // a store is left under one name.
  const std::vector<char> before = lines;
  std::vector<int> written;
  for (int n = 1; n <= count && !failed; ++n) {
    char* line = lines.data() + static_cast<size_t>(n - 1) * MESSAGE_LINE_SIZE;
    if (!IsWellFormedIndexLine(line) || !RenameInLine(line, oldLast, oldFirst, newLast, newFirst))
      continue;
    const ULONGLONG at = static_cast<ULONGLONG>(n - 1) * MESSAGE_LINE_SIZE;
    written.push_back(n);
    if (!m_fileIndex.Seek(at) || !m_fileIndex.Write(line, MESSAGE_LINE_SIZE)) {
      failed = true;
      break;
    }
    ++changed;
    // The message file begins with the line as it was appended (status
    // blank): its copy follows, so that the two still agree.
    std::string name;
    BuildMessageFileName(n, name);
    CNetFile file;
    char copy[MESSAGE_LINE_SIZE];
    if (line[0] != 'd' &&
        file.Open(m_strFolder + name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  OPEN_EXISTING) &&
        file.ReadAt(0, copy, MESSAGE_LINE_SIZE) && IsWellFormedIndexLine(copy) &&
        RenameInLine(copy, oldLast, oldFirst, newLast, newFirst) && file.Seek(0)) {
      file.Write(copy, MESSAGE_LINE_SIZE);
      file.Flush();
    }
  }
  bool partly = false;
  if (failed) {
    // Every line written goes back as it was (and its copy's names).
    for (int n : written) {
      const char* line = before.data() + static_cast<size_t>(n - 1) * MESSAGE_LINE_SIZE;
      if (!m_fileIndex.Seek(static_cast<ULONGLONG>(n - 1) * MESSAGE_LINE_SIZE) ||
          !m_fileIndex.Write(line, MESSAGE_LINE_SIZE))
        partly = true;
      std::string name;
      BuildMessageFileName(n, name);
      CNetFile file;
      char copy[MESSAGE_LINE_SIZE];
      if (file.Open(m_strFolder + name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    OPEN_EXISTING) &&
          file.ReadAt(0, copy, MESSAGE_LINE_SIZE) && IsWellFormedIndexLine(copy) &&
          RenameInLine(copy, newLast, newFirst, oldLast, oldFirst) && file.Seek(0)) {
        file.Write(copy, MESSAGE_LINE_SIZE);
        file.Flush();
      }
    }
  }
  if (changed > 0 || !written.empty())
    m_fileIndex.Flush();
  UnlockFile(handle, 0, 0, low, high);
  return partly ? -2 : failed ? -1 : changed;
}

const char* const NET_STR_PENDING_RENAME =
    "Nothing was changed: a rename that stopped part-way on a station could not be finished or taken back yet "
    "(the messages of a class may be busy). Try again in a moment.";

namespace {

#ifdef KESTRANE_TEST_SEAMS
RenameStepHook g_pfnRenameStep = nullptr;
#endif

// Empty where the tests are not built: the program has no hook.
void ReportRenameStep([[maybe_unused]] RenameStep step) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_pfnRenameStep)
    g_pfnRenameStep(step);
#endif
}

struct RenameNote {
  LONG id = -1;
  std::string oldLast, oldFirst, newLast, newFirst;
};

BOOL WriteRenameNote(const RenameNote& note) {
  return WritePendingNote(RENAME_NOTE, FormatHexId(note.id) + "\t" + note.oldLast + "\t" + note.oldFirst + "\t" +
                                           note.newLast + "\t" + note.newFirst);
}

void RemoveRenameNote() { RemovePendingNote(RENAME_NOTE); }

// FALSE when there is no note; `readable` FALSE for one that does not read
// whole.
BOOL ReadRenameNote(RenameNote& note, BOOL& readable) {
  std::vector<std::string_view> fields;
  std::string text;
  if (!ReadPendingNote(RENAME_NOTE, 5, fields, text, readable))
    return FALSE;
  if (!readable || !ParseHexId(fields[0], note.id)) {
    readable = FALSE;
    return TRUE;
  }
  note.oldLast = fields[1];
  note.oldFirst = fields[2];
  note.newLast = fields[3];
  note.newFirst = fields[4];
  return TRUE;
}

// Why the note does not agree with the roster, empty when it does.
std::string NoteDisagreement(const RenameNote& note, const CUserRoster& users) {
  if (note.oldLast.empty() || note.newLast.empty() ||
      (note.oldLast == note.newLast && note.oldFirst == note.newFirst))
    return "its names are not two names of one user";
  bool found = false;
  for (const UserRecord& user : RosterUsers(users)) {
    const bool isOld = note.oldLast == user.GetLastName() && note.oldFirst == user.GetFirstName();
    const bool isNew = note.newLast == user.GetLastName() && note.newFirst == user.GetFirstName();
    if (user.GetId() == note.id) {
      if (!isOld && !isNew)
        return "the roster's user of its id has neither of its names";
      found = true;
    } else if (isOld || isNew) {
      return "one of its names is another user's";
    }
  }
  return found ? std::string() : "no user of the roster has its id";
}

}  // namespace

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void SetRenameStepHook(RenameStepHook hook) { g_pfnRenameStep = hook; }
#endif

BOOL HasPendingRename() { return HasPendingNote(RENAME_NOTE); }

std::string DescribeRenameNoteDamage(const CUserRoster& users) {
  RenameNote note;
  BOOL readable = FALSE;
  if (!ReadRenameNote(note, readable))
    return std::string();
  if (!readable)
    return "it does not read whole";
  return NoteDisagreement(note, users);
}

const char* const NET_STR_RENAME_NOT_TAKEN_BACK =
    "The user was not renamed, but some of the user's messages still carry the new name (another station is "
    "writing to them). They take the old name again at the next rename, registration or login.";

const char* const NET_STR_RENAME_MESSAGES_BUSY =
    "Nothing was changed: the new name could not be put into this user's messages in one of the classes "
    "(another station may be writing to them). Try again in a moment. Class: ";

std::vector<std::string> ClassCodesOfUser(const CRegistrationTable& table, const CClassRoster& classes, LONG id,
                                          const std::string& last, const std::string& first) {
  std::vector<std::string> codes;
  auto add = [&](const std::string& code) {
    for (const std::string& c : codes)
      if (c == code)
        return;
    codes.push_back(code);
  };
  const int at = table.FindUser(id);
  if (at >= 0)
    for (const std::string& code : table.GetAt(at).m_codes)
      add(code);
  for (int i = 0; i < classes.GetCount(); ++i) {
    const ClassRecord& r = classes.GetAt(i);
    if (last == r.GetInstructorLastName() && first == r.GetInstructorFirstName())
      add(r.GetCode());
  }
  return codes;
}

namespace {

// Renames in one store: 1 when done (or there is no store), 0 when it
// could not be changed and is as it was, -1 when part of it could not be
// taken back.
int RenameInStore(const std::string& code, BOOL conference, const std::string& oldLast, const std::string& oldFirst,
                  const std::string& newLast, const std::string& newFirst) {
  const std::string folder = BuildClassStoreFolder(code.c_str(), conference);
  // A store nobody has written to yet has no index to change (and none is
  // made for it here).
  if (folder.empty())
    return 0;
  if (GetFileAttributesA((folder + "MAIN.IDX").c_str()) == INVALID_FILE_ATTRIBUTES)
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND ? 1 : 0;
  CMsgIndexFile store;
  try {
    store.SetFolder(folder.c_str());
    store.SetFilePrefix(conference ? "CHAT" : "MAIL");
    store.OpenIndex("MAIN.IDX");
    const int changed = store.RenamePerson(oldLast, oldFirst, newLast, newFirst);
    return changed >= 0 ? 1 : changed == -2 ? -1 : 0;
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}

}  // namespace

BOOL RenamePersonInClassStores(const std::vector<std::string>& classCodes, const std::string& oldLast,
                               const std::string& oldFirst, const std::string& newLast, const std::string& newFirst,
                               std::vector<std::string>* failed, BOOL* takenBack) {
  if (takenBack)
    *takenBack = TRUE;
  if (oldLast == newLast && oldFirst == newFirst)
    return TRUE;
  std::vector<std::pair<std::string, BOOL>> done;
  for (const std::string& code : classCodes) {
    for (BOOL conference : {FALSE, TRUE}) {
      const int result = RenameInStore(code, conference, oldLast, oldFirst, newLast, newFirst);
      if (result > 0) {
        done.emplace_back(code, conference);
        ReportRenameStep(RenameStep::StoreRenamed);
        continue;
      }
      bool whole = result == 0;
      // The stores done take the old names again; each is tried for as
      // long as a store is waited for.
      for (const auto& [doneCode, doneConference] : done)
        if (RenameInStore(doneCode, doneConference, newLast, newFirst, oldLast, oldFirst) <= 0)
          whole = false;
      if (takenBack)
        *takenBack = whole ? TRUE : FALSE;
      if (failed)
        failed->push_back(code);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL SettlePendingRename(CUserRoster* users, CClassRoster* classes, const CRegistrationTable& table,
                         BOOL finishOnly) {
  RenameNote note;
  BOOL readable = FALSE;
  if (!ReadRenameNote(note, readable))
    return TRUE;
  // A note that does not read whole or agree is damage: nothing it names
  // is touched, and it stays (the check of the classroom names it).
  if (!readable || !NoteDisagreement(note, *users).empty())
    return FALSE;
  UserRecord* user = nullptr;
  for (int i = 0; i < users->GetCount() && !user; ++i)
    if (users->GetAt(i).GetId() == note.id)
      user = &users->GetAt(i);
  if (!user)
    return FALSE;  // only a line standing last without its end: left for the next append to end
  const bool finish = note.newLast == user->GetLastName() && note.newFirst == user->GetFirstName();
  const std::string& fromLast = finish ? note.oldLast : note.newLast;
  const std::string& fromFirst = finish ? note.oldFirst : note.newFirst;
  const std::string toLast = user->GetLastName(), toFirst = user->GetFirstName();
  // Without the class roster lock nothing is done when class lines would
  // have to change.
  if (finishOnly && user->IsInstructor()) {
    for (int i = 0; i < classes->GetCount(); ++i) {
      const ClassRecord& r = classes->GetAt(i);
      const bool from = fromLast == r.GetInstructorLastName() && fromFirst == r.GetInstructorFirstName();
      const bool to = toLast == r.GetInstructorLastName() && toFirst == r.GetInstructorFirstName();
      if (from || (to && std::string(r.GetPassword()) != user->GetPassword()))
        return FALSE;
    }
  }
  // The classes of either name: some stores may carry the one, some the
  // other.
  std::vector<std::string> codes = ClassCodesOfUser(table, *classes, note.id, fromLast, fromFirst);
  for (const std::string& code : ClassCodesOfUser(table, *classes, note.id, toLast, toFirst))
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
      codes.push_back(code);
  if (!RenamePersonInClassStores(codes, fromLast, fromFirst, toLast, toFirst))
    return FALSE;
  if (user->IsInstructor()) {
    // The class lines take the roster's names and password, whichever way
    // the rename went (a rename may have changed the password too).
    bool classChanged = false;
    for (int i = 0; i < classes->GetCount(); ++i) {
      ClassRecord& r = classes->GetAt(i);
      const bool from = fromLast == r.GetInstructorLastName() && fromFirst == r.GetInstructorFirstName();
      const bool to = toLast == r.GetInstructorLastName() && toFirst == r.GetInstructorFirstName();
      if (!from && !(to && std::string(r.GetPassword()) != user->GetPassword()))
        continue;
      if (finishOnly)
        return FALSE;
      classChanged = true;
      r.SetInstructorLastName(toLast.c_str());
      r.SetInstructorFirstName(toFirst.c_str());
      r.SetPassword(user->GetPassword());
    }
    if (classChanged && !classes->Save()) {
      classes->Load();
      return FALSE;
    }
  }
  RemoveRenameNote();
  return TRUE;
}

BOOL ChangeUserEverywhere(CUserRoster* users, CClassRoster* classes, const CRegistrationTable& table,
                          UserRecord* user, const std::string& newLast, const std::string& newFirst,
                          const std::string& newPassword) {
  const LONG userId = user->GetId();
  // The whole classroom is checked before anything changes.
  if (!ClassroomIsWhole())
    return FALSE;
  if (!SettlePendingRename(users, classes, table)) {
    NetMessageBox(NET_STR_PENDING_RENAME, NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return FALSE;
  }
  // The settling may have changed the tables: the user is found again.
  user = nullptr;
  for (int i = 0; i < users->GetCount() && !user; ++i)
    if (users->GetAt(i).GetId() == userId)
      user = &users->GetAt(i);
  if (!user)
    return FALSE;
  const std::string oldLast = user->GetLastName(), oldFirst = user->GetFirstName();
  const std::string last = newLast.empty() ? oldLast : newLast, first = newFirst.empty() ? oldFirst : newFirst;
  // A roster that does not read whole is refused before anything changes.
  const std::string damage = DescribeRosterDamage(*users);
  if (!damage.empty()) {
    ReportTableDamaged("allusers", damage);
    return FALSE;
  }
  const bool renamed = last != oldLast || first != oldFirst;
  RenameNote note{userId, oldLast, oldFirst, last, first};
  if (renamed) {
    if (!WriteRenameNote(note))
      return FALSE;
    ReportRenameStep(RenameStep::NoteWritten);
  }
  const std::vector<std::string> codes = ClassCodesOfUser(table, *classes, userId, oldLast, oldFirst);
  std::vector<std::string> busy;
  BOOL takenBack = TRUE;
  if (!RenamePersonInClassStores(codes, oldLast, oldFirst, last, first, &busy, &takenBack)) {
    // A store that could not take the old names back keeps the note: the
    // roster still has the old names, so the next settling takes it back.
    if (renamed && takenBack)
      RemoveRenameNote();
    NetMessageBox(takenBack ? (std::string(NET_STR_RENAME_MESSAGES_BUSY) + (busy.empty() ? "" : busy.front())).c_str()
                            : NET_STR_RENAME_NOT_TAKEN_BACK,
                  NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return FALSE;
  }
  const bool instructor = user->IsInstructor() != FALSE;
  BOOL classesBackedUp = FALSE;
  if (instructor && !classes->RenameInstructor(oldLast.c_str(), oldFirst.c_str(), last.c_str(), first.c_str(),
                                               newPassword.c_str(), &classesBackedUp)) {
    classes->Load();
    // The note stays when the messages cannot take the old names back now.
    if (RenamePersonInClassStores(codes, last, first, oldLast, oldFirst) && renamed)
      RemoveRenameNote();
    return FALSE;
  }
  if (instructor)
    ReportRenameStep(RenameStep::ClassesRenamed);
  const UserRecord before = *user;
  user->SetLastName(last.c_str());
  user->SetFirstName(first.c_str());
  if (!newPassword.empty())
    user->SetPassword(newPassword.c_str());
  if (!users->Save()) {
    *user = before;
    if (instructor)
      classes->Restore(classesBackedUp);
    if (RenamePersonInClassStores(codes, last, first, oldLast, oldFirst) && renamed)
      RemoveRenameNote();
    return FALSE;
  }
  ReportRenameStep(RenameStep::RosterSaved);
  if (renamed)
    RemoveRenameNote();
  return TRUE;
}
