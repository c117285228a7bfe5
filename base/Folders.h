// The program's three roots (its own folder, the course CD, the classroom's
// network folder), how they are found at start-up from VRANK.INI and the
// drives, the builders that make every other folder path from them, and the
// existence test that guards every file open.
//
// These are free functions so that they can be used and tested without the
// framework: the application object keeps the roots and the main frame the
// logged-in user's folder names, and both hand them in here (see FolderRoots
// and UserFolders). Every folder path returned ends in a backslash, so a file
// name is simply appended.
#pragma once

#include "platform/afx/core/String.h"
#include "platform/win32/types.h"

// The initialisation file in the program folder; read, never written.
constexpr char kConfigFileName[] = "VRANK.INI";
// Volume label of the course CD.
constexpr char kCourseCdLabel[] = "VRANK1_WIN";

// The roots as the application object keeps them (m_strProgramDir,
// m_strCDRoot, m_strNetworkRoot).
struct FolderRoots {
  CString strProgramDir;
  CString strCDRoot;
  CString strNetworkRoot;
};

// The logged-in user's parts as the main frame keeps them (m_strUserFolder,
// m_strClassFolder); both empty before login.
struct UserFolders {
  CString strUserFolder;
  CString strClassFolder;
};

// ---- Roots and settings --------------------------------------------------------

// The running program's folder, upper case, ending in "\". pszExeName is the
// module name without ".EXE" (null: the file name of the module itself);
// pszFrameworkCmdLine stands in when neither the module name nor the process
// command line can be had. Empty when the program's file name is not found.
CString GetProgramDir(LPCSTR pszExeName = nullptr, LPCSTR pszFrameworkCmdLine = nullptr);

// TRUE when the drive named by `letter` (either case) holds the course CD: a
// present CD-ROM or network drive with a readable root whose label is
// VRANK1_WIN. Never shows a system error box.
BOOL IsCourseCdDrive(char letter);

// Tests the drive named by the first letter of VRANK.INI's [PATH] CD value
// (missing: the program folder; empty: "D"). TRUE: strCD is "X:\". FALSE:
// strCD holds the value exactly as read.
BOOL FindCourseCdFromSetting(CString& strCD, const CString& strProgramDir);
// Tests drives A to Z in order. TRUE: strCD is the first matching "X:\".
// FALSE: strCD is the label text VRANK1_WIN.
BOOL SearchDrivesForCourseCd(CString& strCD);
// The start-up search: the setting's drive, then drives A to Z (each failure
// with its message), then the program folder. Answers the CD root.
CString LocateCourseCdRoot(const CString& strProgramDir);

// VRANK.INI's [PATH] NET value with a trailing backslash; the program folder
// when the key or the file is missing. An empty value shows "Can not read
// network path in configuration file." and also gives the program folder.
CString ReadNetworkRootSetting(const CString& strProgramDir);

// ---- Path builders ---------------------------------------------------------------

CString GetNetworkRoot(const FolderRoots& roots);
CString GetProofingFolder(const FolderRoots& roots);
CString GetTourFolder(const FolderRoots& roots);
CString GetLessonsFolder(const FolderRoots& roots);
CString GetLessonAudioFolder(const FolderRoots& roots);
CString GetLessonVideoFolder(const FolderRoots& roots);
CString GetLessonPromptsFolder(const FolderRoots& roots);
CString GetLessonGraphicsFolder(const FolderRoots& roots);
CString GetLessonTextFolder(const FolderRoots& roots);
CString GetMediaCenterFolder(const FolderRoots& roots);
CString GetHelpFolder(const FolderRoots& roots);

// The class paths need the class joined at login. Without one they show
// "Your class directory has not been registered correctly.", leave strPath
// empty and answer FALSE: the caller abandons its operation.
BOOL GetClassFolderName(const UserFolders& user, CString& strPath);
BOOL GetClassFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath);
BOOL GetTurnInFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath);
BOOL GetClassMailFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath);
BOOL GetClassChatFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath);

// The user's folder name with "\" added (empty before login), and the user's
// own folder under USERS\ (the network root + "USERS\" before login).
CString GetUserFolderName(const UserFolders& user);
CString GetUserFolder(const FolderRoots& roots, const UserFolders& user);

// ---- File test -------------------------------------------------------------------

// TRUE only when pszName names an existing file (not a folder) at exactly
// that path. FALSE for a null or empty name and for the device names LPT1-3,
// COM1-4, CON, AUX and PRN (whole name, any case).
BOOL FileExists(LPCSTR pszName);
