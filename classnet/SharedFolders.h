// The folders of users and classes under the network root:
//   USERS\<user folder>\<one subfolder per name in RECORDS\dirlist.dat>
//   CLASSES\<class code>\DOCS\<member's user folder>, ANNOUNCE, CHAT, MAIL
// Each folder is made with one create-directory call; failures are shown
// as "Can't create directory : " and the path, and the program goes on.
// Names that would become folder names are checked first: a name with a
// path separator, "..", a device name or a byte the rosters cannot hold is
// refused with the same message before any folder is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

extern const char* const NET_FOLDER_MAIL;
extern const char* const NET_FOLDER_CHAT;
extern const char* const NET_FOLDER_ANNOUNCE;
extern const char* const NET_FOLDER_DOCS;
extern const char* const NET_FOLDER_USERS;
extern const char* const NET_FOLDER_CLASSES;
extern const char* const NET_DIRLIST_FILE;

// Each answers TRUE when every folder was made (for tools and tests; the
// program's callers go on either way, as the messages have been shown).
BOOL CreateUserFolders(LPCSTR firstName, LPCSTR lastName, LPCSTR idText);
BOOL CreateClassUserFolder(LPCSTR firstName, LPCSTR lastName, LPCSTR idText, LPCSTR classCode);
BOOL CreateClassFolders(LPCSTR classCode);
// The class's folder for a member's documents, named by the member's
// folder name as the user record holds it (a renamed user keeps it).
BOOL CreateClassMemberFolder(LPCSTR userFolder, LPCSTR classCode);
// Takes back what CreateUserFolders and CreateClassUserFolder made for a
// registration that did not complete: only folders that are still empty
// go, and nothing is reported.
void RemoveEmptyUserFolders(LPCSTR firstName, LPCSTR lastName, LPCSTR idText, LPCSTR classCode);
// Removes the folder (a Windows path) when it and every folder inside it
// hold no file: the empty folders go, deepest first. TRUE when the folder
// is gone (or was never there); a folder holding a file anywhere stays
// whole. Nothing is reported.
BOOL RemoveEmptyFolderTree(const std::string& folder);

// The subfolder names of dirlist.dat: whitespace-separated words of at most
// 255 bytes. Names that are not valid folder names are left out (and
// reported by CreateUserFolders).
std::vector<std::string> ParseDirList(std::string_view content, std::vector<std::string>* refused = nullptr);

// The store folder of a class: root + "CLASSES\" + code + "\MAIL\" or
// "\CHAT\"; empty when the code is not a valid folder name.
std::string BuildClassStoreFolder(LPCSTR classCode, BOOL conference);

// The names of the folders directly under `parent` (a Windows path ending
// in a backslash), in the order the folder lists them; none when it cannot
// be read.
std::vector<std::string> ListSubFolders(const std::string& parent);
