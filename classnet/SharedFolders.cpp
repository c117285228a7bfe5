// Creation of the user and class folders: see SharedFolders.h.
#include "classnet/SharedFolders.h"

#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/SharedFiles.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"

// Builds, lists and removes the folders of users and classes under the network root. The create
// calls share one path: a name is built or taken, checked as a folder name, then handed to
// MakeFolder, which makes one level, restricts it and reports failure. Since no missing parent is
// made on the way, CreateClassFolders has to run before a member's folder can go under that
// class's DOCS. Removal relies on Windows refusing to remove a folder that still has contents. No
// state is kept between calls; the disk holds it all.
const char* const NET_FOLDER_MAIL = "MAIL";
const char* const NET_FOLDER_CHAT = "CHAT";
const char* const NET_FOLDER_ANNOUNCE = "ANNOUNCE";
const char* const NET_FOLDER_DOCS = "DOCS";
const char* const NET_FOLDER_USERS = "USERS";
const char* const NET_FOLDER_CLASSES = "CLASSES";
const char* const NET_DIRLIST_FILE = "RECORDS\\dirlist.dat";

namespace {

constexpr size_t MAX_DIRLIST_NAME = 255;

void ReportCannotCreate(const std::string& path) {
  std::string text = "Can't create directory : " + path;
  NetMessageBox(text.c_str(), NETBOX_OK);
}

// An existing folder counts as a failure too, because CreateDirectoryA fails on it: it is reported
// and its access is left as it was.
BOOL MakeFolder(const std::string& path) {
  if (!CreateDirectoryA(path.c_str(), nullptr)) {
    ReportCannotCreate(path);
    return FALSE;
  }
  RestrictToClassroom(path, true);
  return TRUE;
}

// Constructing a std::string from a null pointer is undefined, so null becomes empty text here.
std::string Text(LPCSTR s) { return s ? s : ""; }

}  // namespace

std::vector<std::string> ParseDirList(std::string_view content, std::vector<std::string>* refused) {
  std::vector<std::string> names;
  for (std::string& word : SplitWords(content)) {
    if (word.size() <= MAX_DIRLIST_NAME && IsValidFolderName(word))
      names.push_back(std::move(word));
    else if (refused)
      refused->push_back(std::move(word));
  }
  return names;
}

BOOL CreateUserFolders(LPCSTR firstName, LPCSTR lastName, LPCSTR idText) {
  std::string root = NetworkRootWithSlash();
  // One attempt, as the folder builder has always done; the table rule's
  // fatal end when even that fails.
  std::string listPath = root + NET_DIRLIST_FILE;
  // Read before the first folder is made, so a failed read leaves no half-made user folder behind.
  std::string list = ReadSharedTableText(listPath, 1);
  std::string name = BuildUserFolderName(Text(firstName), Text(lastName), Text(idText));
  std::string folder = root + NET_FOLDER_USERS + "\\" + name;
  if (!IsValidFolderName(name) || !MakeFolder(folder)) {
    // MakeFolder has already reported its own failure; testing the name again keeps that message
    // from showing twice.
    if (!IsValidFolderName(name))
      ReportCannotCreate(folder);
    return FALSE;
  }
  BOOL all = TRUE;
  std::vector<std::string> refused;
  // MakeFolder stands left of && so that it still runs after an earlier failure. A name listed
  // twice fails the second time and turns the result FALSE.
  for (const std::string& sub : ParseDirList(list, &refused))
    all = MakeFolder(folder + "\\" + sub) && all;
  for (const std::string& sub : refused) {
    ReportCannotCreate(folder + "\\" + sub);
    all = FALSE;
  }
  return all;
}

BOOL CreateClassUserFolder(LPCSTR firstName, LPCSTR lastName, LPCSTR idText, LPCSTR classCode) {
  std::string name = BuildUserFolderName(Text(firstName), Text(lastName), Text(idText));
  // The path is put together before the check because the refusal message shows it; nothing on
  // disk is touched yet.
  std::string path = NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + Text(classCode) + "\\" +
                     NET_FOLDER_DOCS + "\\" + name;
  if (!IsValidFolderName(name) || !IsValidFolderName(Text(classCode))) {
    ReportCannotCreate(path);
    return FALSE;
  }
  return MakeFolder(path);
}

BOOL CreateClassMemberFolder(LPCSTR userFolder, LPCSTR classCode) {
  std::string path = NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + Text(classCode) + "\\" +
                     NET_FOLDER_DOCS + "\\" + Text(userFolder);
  if (!IsValidFolderName(Text(userFolder)) || !IsValidFolderName(Text(classCode))) {
    ReportCannotCreate(path);
    return FALSE;
  }
  return MakeFolder(path);
}

namespace {

// Depth of folders the tidying looks into; the class network makes three.
constexpr int kMaxTidyDepth = 8;

// Works from the bottom up, a folder going after its subfolders. The starting folder is depth 0,
// so depth 8 is still searched and depth 9 answers false, which keeps every folder above it.
bool RemoveEmptyTree(const std::string& folder, int depth) {
  if (depth > kMaxTidyDepth)
    return false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  bool empty = true;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..")
        continue;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !RemoveEmptyTree(folder + "\\" + name, depth + 1))
        empty = false;
    } while (FindNextFileA(search, &found));
    // Closed before the removal below, since an open search handle can hold the folder in place.
    FindClose(search);
  }
  return empty && RemoveDirectoryA(folder.c_str());
}

}  // namespace

BOOL RemoveEmptyFolderTree(const std::string& folder) {
  DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  // A link is never followed in the classroom folder, nor taken away.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return FALSE;
  return RemoveEmptyTree(folder, 0);
}

void RemoveEmptyUserFolders(LPCSTR firstName, LPCSTR lastName, LPCSTR idText, LPCSTR classCode) {
  std::string name = BuildUserFolderName(Text(firstName), Text(lastName), Text(idText));
  if (!IsValidFolderName(name))
    return;
  std::string root = NetworkRootWithSlash();
  // An invalid class code skips just this step; the user's own folders are still tidied.
  if (IsValidFolderName(Text(classCode)))
    RemoveDirectoryA((root + NET_FOLDER_CLASSES + "\\" + Text(classCode) + "\\" + NET_FOLDER_DOCS + "\\" + name).c_str());
  std::string folder = root + NET_FOLDER_USERS + "\\" + name;
  WIN32_FIND_DATAA found;
  // The subfolders come from the disk, not from dirlist.dat, so a changed list does not matter.
  // One level is tried, and the user's folder goes last, once they are out of it.
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string sub = found.cFileName;
      if (sub != "." && sub != ".." && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        RemoveDirectoryA((folder + "\\" + sub).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

BOOL CreateClassFolders(LPCSTR classCode) {
  std::string path = NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + Text(classCode);
  if (!IsValidFolderName(Text(classCode))) {
    ReportCannotCreate(path);
    return FALSE;
  }
  // Stopping here spares four more messages for subfolders that would have no parent.
  if (!MakeFolder(path))
    return FALSE;
  BOOL all = TRUE;
  for (const char* sub : {NET_FOLDER_DOCS, NET_FOLDER_ANNOUNCE, NET_FOLDER_CHAT, NET_FOLDER_MAIL})
    all = MakeFolder(path + "\\" + sub) && all;
  return all;
}

// Only builds text: the store may not exist. The closing backslash lets a caller append a file
// name directly, as in folder + "MAIN.IDX".
std::string BuildClassStoreFolder(LPCSTR classCode, BOOL conference) {
  if (!IsValidFolderName(Text(classCode)))
    return std::string();
  return NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + Text(classCode) + "\\" +
         (conference ? NET_FOLDER_CHAT : NET_FOLDER_MAIL) + "\\";
}

std::vector<std::string> ListSubFolders(const std::string& parent) {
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
