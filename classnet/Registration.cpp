// A new student's registration: see Registration.h.
#include "classnet/Registration.h"

#include <string>

#include "classnet/FieldCodes.h"
#include "classnet/SharedFolders.h"

BOOL RegisterNewStudent(CUserRoster* users, CRegistrationTable* table, LPCSTR firstName, LPCSTR lastName,
                        LPCSTR password, LPCSTR classCode, UserRecord* added) {
  BOOL registered = FALSE;
  LONG id = -1;
  UserRecord record;
  BOOL appended =
      users->AppendNewUser(firstName, lastName, password, "S", &record, [&](const UserRecord& made) -> BOOL {
        id = made.GetId();
        if (!table->Add(RegistrationEntry(id, classCode))) {
          table->RemoveAt(table->GetCount() - 1);  // not written: not in the table either
          return FALSE;
        }
        registered = TRUE;
        std::string idText = FormatHexId(id);
        CreateUserFolders(firstName, lastName, idText.c_str());
        CreateClassUserFolder(firstName, lastName, idText.c_str(), classCode);
        return TRUE;
      });
  if (appended) {
    if (added)
      *added = record;
    return TRUE;
  }
  if (registered) {
    int at = table->FindUser(id);
    if (at >= 0) {
      table->RemoveAt(at);
      table->Save();
    }
    RemoveEmptyUserFolders(firstName, lastName, FormatHexId(id).c_str(), classCode);
  }
  return FALSE;
}
