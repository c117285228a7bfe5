// A new student's registration and the tidying of leftovers: see
// Registration.h.
#include "classnet/Registration.h"

const char* const NET_STR_PENDING_REGISTRATION =
    "No student was registered: a registration or class addition that stopped part-way on a station could not "
    "be taken back yet. The disk of the classroom folder may be full.";

#include <algorithm>
#include <string>
#include <vector>

#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/PendingNote.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/StoreRename.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// What the registration note holds: the new user's id, folder and class.
struct RegistrationNote {
  LONG id = -1;
  std::string folder;
  std::string code;
};

BOOL WriteRegistrationNote(const RegistrationNote& note) {
  return WritePendingNote(REGISTRATION_NOTE, FormatHexId(note.id) + "\t" + note.folder + "\t" + note.code);
}

void RemoveRegistrationNote() { RemovePendingNote(REGISTRATION_NOTE); }

// FALSE when there is no note; `readable` FALSE for one that does not read
// whole.
BOOL ReadRegistrationNote(RegistrationNote& note, BOOL& readable) {
  std::vector<std::string_view> fields;
  std::string text;
  if (!ReadPendingNote(REGISTRATION_NOTE, 3, fields, text, readable))
    return FALSE;
  if (!readable || !ParseHexId(fields[0], note.id) || !IsValidFolderName(fields[1]) || !IsValidFolderName(fields[2])) {
    readable = FALSE;
    return TRUE;
  }
  note.folder = fields[1];
  note.code = fields[2];
  return TRUE;
}

// Why the note does not agree with the tables, empty when it does.
std::string NoteDisagreement(const RegistrationNote& note, const CUserRoster& users, const CRegistrationTable& table) {
  return DescribeNewUserDisagreement(note.id, note.folder, false, users, table);
}

// The folders a registration makes for its user.
std::string UserFolderPath(const RegistrationNote& note) {
  return NetworkRootWithSlash() + NET_FOLDER_USERS + "\\" + note.folder;
}
std::string DocsFolderPath(const RegistrationNote& note) {
  return NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + note.code + "\\" + NET_FOLDER_DOCS + "\\" +
         note.folder;
}

BOOL FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Finishes or takes back the registration the note names: once its roster
// line is there it is whole; otherwise its registration line and its
// folders (those still empty) go. Nothing else is touched: what the note
// does not name is somebody's.
BOOL SettleRegistrationNote(CUserRoster* users, CRegistrationTable* table, BOOL bApply,
                            RegistrationLeftovers& found) {
  RegistrationNote note;
  BOOL readable = FALSE;
  if (!ReadRegistrationNote(note, readable))
    return TRUE;
  // A note that does not read whole or agree is damage: nothing it names
  // is touched, and it stays (the check of the classroom names it).
  if (!readable || !NoteDisagreement(note, *users, *table).empty())
    return FALSE;
  for (int i = 0; i < users->GetCount(); ++i) {
    if (users->GetAt(i).GetId() == note.id) {
      if (bApply)
        RemoveRegistrationNote();
      return TRUE;
    }
  }
  const int at = table->FindUser(note.id);
  if (at >= 0) {
    ++found.orphanRegistrations;
    if (bApply) {
      table->RemoveAt(at);
      if (!table->Save(nullptr, FALSE)) {
        table->Load();
        return FALSE;  // the note stays: the next registration tries again
      }
    }
  }
  for (const std::string& folder : {DocsFolderPath(note), UserFolderPath(note)}) {
    if (!FolderExists(folder))
      continue;
    if (!bApply || RemoveEmptyFolderTree(folder))
      ++(folder == DocsFolderPath(note) ? found.orphanDocsFolders : found.orphanUserFolders);
  }
  if (bApply)
    RemoveRegistrationNote();
  return TRUE;
}

}  // namespace

RegistrationLeftovers TidyRegistrationLeftovers(CUserRoster* users, CRegistrationTable* table, BOOL bApply,
                                                LONG* highestUserFolderId) {
  RegistrationLeftovers found;
  // A last line without its end belongs to no live writer under the lock:
  // the start of a record is cut off, a whole record is ended (as the next
  // append would), before the notes are judged by the roster.
  const std::string tail = users->GetPartialTail();
  if (!tail.empty()) {
    if (!IsWholeUserLine(tail))
      ++found.cutOffLines;
    if (bApply) {
      CNetFile repaired = users->OpenForWrite(TRUE);
      repaired.Close();
      users->Load();
    }
  }
  if (HasPendingClassAddition()) {
    found.pendingClass = 1;
    if (bApply)
      SettlePendingClassAddition(users, table);
  }
  SettleRegistrationNote(users, table, bApply, found);
  // A rename left pending is finished or taken back, so that a name it
  // freed brings its new owner none of the old owner's messages; one whose
  // class lines must change waits for a station holding the class roster
  // lock (and no registration goes on until then).
  if (bApply) {
    CClassRoster classes;
    classes.Load();
    SettlePendingRename(users, &classes, *table, TRUE);
  }

  // The ids of the folders under USERS\: the registration's new id passes
  // them over, and this listing is the one it goes by.
  LONG highest = -1;
  for (const std::string& name : ListSubFolders(NetworkRootWithSlash() + NET_FOLDER_USERS + "\\"))
    highest = std::max(highest, UserFolderIdOf(name));
  if (highestUserFolderId)
    *highestUserFolderId = highest;
  return found;
}

std::string DescribeRegistrationNoteDamage(const CUserRoster& users, const CRegistrationTable& table,
                                           ExcusedLeftovers& excused) {
  RegistrationNote note;
  BOOL readable = FALSE;
  if (!ReadRegistrationNote(note, readable))
    return std::string();
  if (!readable)
    return "it does not read whole";
  std::string disagreement = NoteDisagreement(note, users, table);
  if (!disagreement.empty())
    return disagreement;
  excused.ids.insert(note.id);
  excused.folders.insert(LowerText(note.folder));
  return std::string();
}

BOOL HasPendingRegistration() { return HasPendingNote(REGISTRATION_NOTE); }

BOOL RegisterNewStudent(CUserRoster* users, CRegistrationTable* table, LPCSTR firstName, LPCSTR lastName,
                        LPCSTR password, LPCSTR classCode, UserRecord* added, RegistrationLeftovers* tidied) {
  // The whole classroom is checked before anything is tidied: a refusal
  // leaves every file as it was.
  if (!ClassroomIsWhole())
    return FALSE;
  // The tidying lists USERS\ under the locks; nobody adds a folder there
  // without them, so the id is chosen from that one listing.
  LONG highestFolderId = -1;
  const RegistrationLeftovers found = TidyRegistrationLeftovers(users, table, TRUE, &highestFolderId);
  if (tidied)
    *tidied = found;
  // A note left (a table that could not be written now) or damage: no
  // registration, and nothing changed.
  if (HasPendingClassAddition() || HasPendingRegistration()) {
    NetMessageBox(NET_STR_PENDING_REGISTRATION, NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return FALSE;
  }
  // A rename not settled yet keeps both its names from anybody else.
  if (HasPendingRename()) {
    NetMessageBox(NET_STR_PENDING_RENAME, NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return FALSE;
  }
  if (!TablesAreWhole(*users, *table))
    return FALSE;
  BOOL registered = FALSE, backedUp = FALSE, noted = FALSE;
  LONG id = -1;
  UserRecord record;
  BOOL appended =
      users->AppendNewUser(firstName, lastName, password, "S", &record, [&](const UserRecord& made) -> BOOL {
        id = made.GetId();
        RegistrationNote note;
        note.id = id;
        note.folder = made.GetFolder();
        note.code = classCode;
        if (!WriteRegistrationNote(note))
          return FALSE;
        noted = TRUE;
        table->Append(RegistrationEntry(id, classCode));
        if (!table->Save(&backedUp)) {
          table->RemoveAt(table->GetCount() - 1);  // not written: not in the table either
          return FALSE;
        }
        registered = TRUE;
        // A registration whose folders cannot all be made does not go on:
        // the student would have nowhere to keep or turn in work.
        const std::string idText = FormatHexId(id);
        return CreateUserFolders(firstName, lastName, idText.c_str()) &&
               CreateClassUserFolder(firstName, lastName, idText.c_str(), classCode);
      },
      highestFolderId);
  if (appended) {
    RemoveRegistrationNote();
    if (added)
      *added = record;
    return TRUE;
  }
  if (registered) {
    // The table as it was goes back in place: no disk space is needed for
    // that, where writing it again might find none.
    if (!table->Restore(backedUp)) {
      table->Load();
      const int at = table->FindUser(id);
      if (at >= 0) {
        table->RemoveAt(at);
        if (!table->Save(nullptr, FALSE))
          return FALSE;  // the note stays: the next registration takes it back
      }
    }
    RemoveEmptyUserFolders(firstName, lastName, FormatHexId(id).c_str(), classCode);
  }
  if (noted)
    RemoveRegistrationNote();
  return FALSE;
}
