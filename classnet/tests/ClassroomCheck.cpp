// Whether a classroom's shared files agree: see ClassroomCheck.h.
#include "classnet/tests/ClassroomCheck.h"

#include <map>
#include <set>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// Folds case by the Windows-1252 table, so accented letters fold too. The cast to unsigned char
// keeps bytes above 127 from turning negative where char is signed. Folder names compare correctly
// only when both sides have been through here.
std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(c)));
  return text;
}

// The names come back lower-cased, so the problem lines built from them show lower case whatever
// the folder is called on disk.
std::set<std::string> SubFolders(const std::string& parent) {
  std::set<std::string> names;
  for (const std::string& name : ListSubFolders(parent))
    names.insert(Lower(name));
  return names;
}

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first test
// a path that does not exist would pass as a folder.
bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Collects every problem instead of stopping at the first. The tables are loaded once and compared
// with each other, then with the folders as they stand on disk, so a station writing meanwhile can
// make the two disagree.
std::vector<std::string> ClassroomProblems(const std::string& programFolder) {
  // Only when it is another folder: setting it reads the drive table again,
  // which a running program's test may have set up by hand.
  char current[4096] = {};
  KernelGetProgramFolder(current, sizeof current);
  // Trailing slashes are dropped from both paths before comparing, so "/room/" and "/room" count
  // as the same folder; a lone "/" is kept.
  std::string wanted = programFolder;
  while (wanted.size() > 1 && wanted.back() == '/')
    wanted.pop_back();
  std::string now = current;
  while (now.size() > 1 && now.back() == '/')
    now.pop_back();
  if (now != wanted)
    KernelSetProgramFolder(programFolder.c_str(), "KESTRANE.EXE");
  std::vector<std::string> problems;
  CUserRoster users;
  users.Load();
  CClassRoster classes;
  classes.Load();
  CRegistrationTable table;
  table.Load();
  for (const auto& line : users.GetUnparsed())
    problems.push_back("allusers.dat holds a line that is no user: " + line.second);
  for (const auto& line : classes.GetUnparsed())
    problems.push_back("allclass.dat holds a line that is no class: " + line.second);
  for (const auto& line : table.GetUnparsed())
    problems.push_back("regtable.dat holds a line that cannot be read: " + line.second);
  if (HasPendingClassAddition())
    problems.push_back("a class addition is pending");

  // The map points at records inside users, so that roster must not be reloaded or changed while
  // the map is in use.
  std::map<LONG, const UserRecord*> byId;
  for (int i = 0; i < users.GetCount(); ++i) {
    const UserRecord& u = users.GetAt(i);
    // emplace keeps the first holder of an id. If two users share id 5 with folders A and B, only
    // A is checked below, and B, if it exists, is also reported as belonging to nobody.
    if (!byId.emplace(u.GetId(), &u).second)
      problems.push_back("id " + FormatHexId(u.GetId()) + " is given twice");
  }
  std::set<LONG> registered;
  for (int i = 0; i < table.GetCount(); ++i) {
    const RegistrationEntry& e = table.GetAt(i);
    if (!registered.insert(e.m_nUserId).second)
      problems.push_back("id " + FormatHexId(e.m_nUserId) + " has two registration lines");
    if (byId.count(e.m_nUserId) == 0)
      problems.push_back("registration line of id " + FormatHexId(e.m_nUserId) + " has no user");
    for (const std::string& code : e.m_codes)
      if (classes.FindByCode(code.c_str()) == nullptr)
        problems.push_back("id " + FormatHexId(e.m_nUserId) + " is registered in " + code + ", which is no class");
  }
  // Id 0 may lack a registration line; a line that does name id 0 still needs a user, by the loop
  // above.
  for (const auto& [id, user] : byId)
    if (id != 0 && registered.count(id) == 0)
      problems.push_back(std::string("user ") + user->GetFirstName() + " " + user->GetLastName() +
                         " has no registration line");

  const std::string root = NetworkRootWithSlash();
  const std::string usersFolder = root + NET_FOLDER_USERS + "\\";
  const std::string classesFolder = root + NET_FOLDER_CLASSES + "\\";
  std::set<std::string> userFolders;
  for (const auto& [id, user] : byId) {
    userFolders.insert(Lower(user->GetFolder()));
    if (!IsFolder(usersFolder + user->GetFolder()))
      problems.push_back(std::string("user folder ") + user->GetFolder() + " is missing");
  }
  // The reverse direction: folders on disk that no roster line accounts for.
  for (const std::string& name : SubFolders(usersFolder))
    if (userFolders.count(name) == 0)
      problems.push_back("USERS\\" + name + " belongs to nobody");

  std::set<std::string> classFolders;
  for (int i = 0; i < classes.GetCount(); ++i) {
    const ClassRecord& c = classes.GetAt(i);
    const std::string code = c.GetCode();
    classFolders.insert(Lower(code));
    const UserRecord* teacher = users.FindByName(c.GetInstructorLastName(), c.GetInstructorFirstName());
    // Without a user record there is no type or id to check, so the other two instructor checks
    // are skipped.
    if (teacher == nullptr) {
      problems.push_back("class " + code + " has no instructor");
    } else {
      if (!teacher->IsInstructor())
        problems.push_back("the instructor of " + code + " is not of type I");
      const int at = table.FindUser(teacher->GetId());
      // A negative index means no registration line; it is tested first so that GetAt is not
      // called with it.
      if (at < 0 || !table.GetAt(at).HasClass(code.c_str()))
        problems.push_back("the instructor of " + code + " is not registered in it");
    }
    for (const char* sub : {NET_FOLDER_DOCS, NET_FOLDER_ANNOUNCE, NET_FOLDER_CHAT, NET_FOLDER_MAIL})
      if (!IsFolder(classesFolder + code + "\\" + sub))
        problems.push_back("class " + code + " has no " + sub + " folder");
    std::set<std::string> members;
    for (int k = 0; k < table.GetCount(); ++k) {
      const RegistrationEntry& e = table.GetAt(k);
      auto user = byId.find(e.m_nUserId);
      // A line without a user was reported above. Its owner does not become a member here, so a
      // DOCS folder left for it is reported below.
      if (user == byId.end() || !e.HasClass(code.c_str()))
        continue;
      members.insert(Lower(user->second->GetFolder()));
      if (!IsFolder(classesFolder + code + "\\" + NET_FOLDER_DOCS + "\\" + user->second->GetFolder()))
        problems.push_back(code + "\\DOCS\\" + user->second->GetFolder() + " is missing");
    }
    for (const std::string& name : SubFolders(classesFolder + code + "\\" + NET_FOLDER_DOCS + "\\"))
      if (members.count(name) == 0)
        problems.push_back(code + "\\DOCS\\" + name + " belongs to nobody");
  }
  for (const std::string& name : SubFolders(classesFolder))
    if (classFolders.count(name) == 0)
      problems.push_back("CLASSES\\" + name + " is no class");
  return problems;
}

// Each problem ends in a newline, the last one too; an empty list gives an empty string.
std::string JoinProblems(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems)
    text += p + "\n";
  return text;
}
