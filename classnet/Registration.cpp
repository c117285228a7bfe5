// A new student's registration and the tidying of leftovers: see
// Registration.h.
#include "classnet/Registration.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(c)));
  return text;
}

// The folders under `parent` (a Windows path ending in a backslash).
std::vector<std::string> SubFolders(const std::string& parent) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((parent + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != ".." && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// What the roster says belongs to somebody: the folder names of its
// records, and the lines it cannot read (a folder or id named there is
// somebody's as far as this tidying can tell).
struct RosterOwners {
  std::set<std::string> folders;  // lower case
  std::set<LONG> ids;
  std::vector<std::string> unreadLines;

  bool OwnsFolder(const std::string& name) const {
    if (folders.count(Lower(name)) != 0)
      return true;
    for (const std::string& line : unreadLines)
      if (Lower(line).find(Lower(name)) != std::string::npos)
        return true;
    return false;
  }
};

RosterOwners ReadOwners(const CUserRoster& users) {
  RosterOwners owners;
  for (int i = 0; i < users.GetCount(); ++i) {
    owners.folders.insert(Lower(users.GetAt(i).GetFolder()));
    owners.ids.insert(users.GetAt(i).GetId());
  }
  for (const auto& kept : users.GetUnparsed()) {
    if (IsCutOffUserLine(kept.second) ||
        (kept.second == users.GetPartialTail() && !IsWholeUserLine(kept.second)))
      continue;  // the start of a record that never was
    owners.unreadLines.push_back(kept.second);
    std::vector<std::string_view> fields = SplitAtTabs(kept.second);
    for (size_t i = 2; i < fields.size(); i += 4) {
      LONG id = -1;
      if (ParseHexId(fields[i], id))
        owners.ids.insert(id);
    }
  }
  return owners;
}

}  // namespace

RegistrationLeftovers TidyRegistrationLeftovers(CUserRoster* users, CRegistrationTable* table, BOOL bApply,
                                                LONG* highestUserFolderId) {
  RegistrationLeftovers found;
  if (HasPendingClassAddition()) {
    found.pendingClass = 1;
    if (bApply)
      SettlePendingClassAddition(users, table);
  }

  // A last line without its end belongs to no live writer under the lock:
  // the start of a record is cut off, a whole record is ended (as the next
  // append would), before anything else is judged by the roster.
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
  int cutOff = 0;
  for (const auto& kept : users->GetUnparsed())
    if (IsCutOffUserLine(kept.second) && kept.second != users->GetPartialTail())
      ++cutOff;
  found.cutOffLines += cutOff;
  if (bApply && cutOff > 0 && users->Save(nullptr, FALSE))
    users->Load();

  const RosterOwners owners = ReadOwners(*users);
  std::vector<int> orphans;
  for (int i = 0; i < table->GetCount(); ++i)
    if (owners.ids.count(table->GetAt(i).m_nUserId) == 0)
      orphans.push_back(i);
  found.orphanRegistrations = static_cast<int>(orphans.size());
  if (bApply && !orphans.empty()) {
    for (size_t i = orphans.size(); i-- > 0;)
      table->RemoveAt(orphans[i]);
    // A table that cannot be written now keeps its lines until next time.
    if (!table->Save(nullptr, FALSE))
      table->Load();
  }

  const std::string root = NetworkRootWithSlash();
  const std::string usersFolder = root + NET_FOLDER_USERS + "\\";
  // The ids of the folders that stay: the registration's new id passes
  // them over, and this listing is the one it goes by.
  LONG highest = -1;
  for (const std::string& name : SubFolders(usersFolder)) {
    bool removed = false;
    if (!owners.OwnsFolder(name)) {
      removed = bApply && RemoveEmptyFolderTree(usersFolder + name);
      if (removed || !bApply)
        ++found.orphanUserFolders;  // without bApply, whether it holds files or not
    }
    if (!removed)
      highest = std::max(highest, UserFolderIdOf(name));
  }
  if (highestUserFolderId)
    *highestUserFolderId = highest;
  const std::string classesFolder = root + NET_FOLDER_CLASSES + "\\";
  for (const std::string& code : SubFolders(classesFolder)) {
    const std::string docs = classesFolder + code + "\\" + NET_FOLDER_DOCS + "\\";
    for (const std::string& name : SubFolders(docs)) {
      if (owners.OwnsFolder(name))
        continue;
      if (!bApply)
        ++found.orphanDocsFolders;
      else if (RemoveEmptyFolderTree(docs + name))
        ++found.orphanDocsFolders;
    }
  }
  return found;
}

BOOL RegisterNewStudent(CUserRoster* users, CRegistrationTable* table, LPCSTR firstName, LPCSTR lastName,
                        LPCSTR password, LPCSTR classCode, UserRecord* added, RegistrationLeftovers* tidied) {
  // The tidying lists USERS\ under the locks; nobody adds a folder there
  // without them, so the id is chosen from that one listing.
  LONG highestFolderId = -1;
  const RegistrationLeftovers found = TidyRegistrationLeftovers(users, table, TRUE, &highestFolderId);
  if (tidied)
    *tidied = found;
  BOOL registered = FALSE, backedUp = FALSE;
  LONG id = -1;
  UserRecord record;
  BOOL appended =
      users->AppendNewUser(firstName, lastName, password, "S", &record, [&](const UserRecord& made) -> BOOL {
        id = made.GetId();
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
        table->Save(nullptr, FALSE);  // else the next registration tidies it
      }
    }
    RemoveEmptyUserFolders(firstName, lastName, FormatHexId(id).c_str(), classCode);
  }
  return FALSE;
}
