// Finding the roots, building folder paths from them, and FileExists
// (see Folders.h).
#include "base/Folders.h"

#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "base/ShellMessage.h"

namespace {

constexpr char kConfigSection[] = "PATH";
constexpr char kCdKey[] = "CD";
constexpr char kNetKey[] = "NET";
// Profile values are read into a buffer of this size (255 characters).
constexpr DWORD kProfileValueSize = 256;
// GetModuleFileName buffer.
constexpr DWORD kModuleNameSize = 768;
// Room for the volume label.
constexpr DWORD kVolumeLabelSize = 14;

constexpr char kNetworkPathMessage[] = "Can not read network path in configuration file.";
constexpr char kClassFolderMessage[] = "Your class directory has not been registered correctly.";

// An empty folder stays empty: adding a backslash would turn "no folder" into "\\", the root of
// the current drive, and callers could no longer test it with IsEmpty.
CString WithBackslash(const CString& folder) {
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] == '\\') return folder;
  return folder + "\\";
}

// strProgramDir must end in a backslash, as the file name is joined straight onto it. pszDefault
// comes back only when the key is missing; a key present with nothing after the "=" yields an
// empty string, which callers handle themselves. Longer values are cut to 255 characters.
CString ReadConfigValue(const CString& strProgramDir, LPCSTR pszKey, LPCSTR pszDefault) {
  char value[kProfileValueSize] = "";
  const CString ini = strProgramDir + kConfigFileName;
  GetPrivateProfileStringA(kConfigSection, pszKey, pszDefault, value, sizeof value, ini);
  return CString(value);
}

CString DriveRoot(char letter) {
  const char root[] = {letter, ':', '\\', '\0'};
  return CString(root);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

// Finds the executable's name in the module path, or failing that in a command line, and keeps
// what stands before it. For "C:\\DESK\\SHELL.EXE" and the name "SHELL" the match is at 8, giving
// "C:\\DESK\\". The result is upper case and keeps the trailing backslash that the path builders
// below need; it is empty when the name isn't found.
CString GetProgramDir(LPCSTR pszExeName, LPCSTR pszFrameworkCmdLine) {
  char module[kModuleNameSize] = "";
  const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  // A return equal to the buffer size means the path was truncated, so it is treated like a
  // failure and the command line is used instead.
  const bool haveModule = length > 0 && length < sizeof module;

  CString text;
  if (haveModule) {
    text = module;
  } else if (LPCSTR commandLine = GetCommandLineA(); commandLine && *commandLine) {
    text = commandLine;
  } else if (pszFrameworkCmdLine) {
    text = pszFrameworkCmdLine;
  }
  // Find is case-sensitive, so both the text and the file name are raised to upper case before the
  // search.
  text.MakeUpper();
  while (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);

  CString exeFile;
  if (pszExeName && *pszExeName) {
    exeFile = CString(pszExeName) + ".EXE";
  } else if (haveModule) {
    // The module's own file name (its extension is ".EXE" on this platform).
    const CString full(module);
    // Without a backslash ReverseFind gives -1, and Mid(0) then takes the whole string.
    exeFile = full.Mid(full.ReverseFind('\\') + 1);
  }
  exeFile.MakeUpper();
  if (exeFile.IsEmpty()) return CString();
  const int at = text.Find(exeFile);
  if (at < 0) return CString();
  return text.Left(at);
}

// The tests run from cheap to costly, so the disc itself is touched only for a drive that exists
// and has a fitting type. Letter D, for example, is bit 3 of the drive mask (value 8).
BOOL IsCourseCdDrive(char letter) {
  letter = UpperAscii(letter);
  if (letter < 'A' || letter > 'Z') return FALSE;
  if ((GetLogicalDrives() & (DWORD(1) << (letter - 'A'))) == 0) return FALSE;
  const CString root = DriveRoot(letter);
  const UINT type = GetDriveTypeA(root);
  // Network drives pass as well, so a course disc shared from another machine is accepted if its
  // label matches.
  if (type != DRIVE_CDROM && type != DRIVE_REMOTE) return FALSE;

  // A drive without a medium fails here, quietly.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  const DWORD attributes = GetFileAttributesA(root + ".");
  // The error mode belongs to the whole process, so it is put back before any return can skip it.
  SetErrorMode(previousMode);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;

  char label[kVolumeLabelSize + 1] = "";
  CString volume("UNKNOWN");
  if (GetVolumeInformationA(root, label, kVolumeLabelSize, nullptr, nullptr, nullptr, nullptr, 0)) volume = label;
  // Only the label read from the disc is raised, so kCourseCdLabel has to be upper case itself to
  // match.
  volume.MakeUpper();
  return volume == kCourseCdLabel;
}

// strCD is filled either way: the drive root on success, the raw setting on failure, which
// LocateCourseCdRoot shows in its message. With no CD key the program folder is the default, so
// its own drive letter is tested.
BOOL FindCourseCdFromSetting(CString& strCD, const CString& strProgramDir) {
  strCD = ReadConfigValue(strProgramDir, kCdKey, strProgramDir);
  // Only the first character counts: a drive letter; an empty value means D.
  const char letter = strCD.IsEmpty() ? 'D' : UpperAscii(strCD[0]);
  if (!IsCourseCdDrive(letter)) return FALSE;
  strCD = DriveRoot(letter);
  return TRUE;
}

// The first match in letter order wins. On failure strCD holds the label looked for, again for the
// caller's message.
BOOL SearchDrivesForCourseCd(CString& strCD) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (IsCourseCdDrive(letter)) {
      strCD = DriveRoot(letter);
      return TRUE;
    }
  }
  strCD = kCourseCdLabel;
  return FALSE;
}

// Tries the configured drive, then every letter, and finally settles for the program folder, so
// the caller gets a path even when no disc was found; only the message boxes tell the difference.
CString LocateCourseCdRoot(const CString& strProgramDir) {
  CString strCD;
  if (FindCourseCdFromSetting(strCD, strProgramDir)) return strCD;
  ShellMessageBox(CString("Program CD not found at configuration path: \r\n\"") + strCD + "\"");
  if (SearchDrivesForCourseCd(strCD)) return strCD;
  ShellMessageBox(CString("Nor can Kestrane CD Volume: \r\n") + strCD + "\r\n be found in any available drive.");
  return strProgramDir;
}

CString ReadNetworkRootSetting(const CString& strProgramDir) {
  CString root = ReadConfigValue(strProgramDir, kNetKey, strProgramDir);
  if (root.IsEmpty()) {
    // A blank setting falls back to the program folder, the same place a
    // missing one names, rather than to some drive's root.
    ShellMessageBox(kNetworkPathMessage);
    root = strProgramDir;
  }
  return WithBackslash(root);
}

// ---- Path builders ---------------------------------------------------------------

CString GetNetworkRoot(const FolderRoots& roots) {
  // Until a network root is set, the class and user folders are built under the program folder.
  return roots.strNetworkRoot.IsEmpty() ? roots.strProgramDir : roots.strNetworkRoot;
}

// These builders only concatenate, so the roots must end in a backslash: "D:\\" gives
// "D:\\TOUR\\", while "D:" would give a path relative to that drive's current folder.
CString GetProofingFolder(const FolderRoots& roots) { return roots.strCDRoot + "KESTRANE\\RESOURCE\\PROOF\\"; }
CString GetTourFolder(const FolderRoots& roots) { return roots.strCDRoot + "TOUR\\"; }
CString GetLessonsFolder(const FolderRoots& roots) { return roots.strCDRoot + "KESTRANE\\RESOURCE\\LESSONS\\"; }
CString GetLessonAudioFolder(const FolderRoots& roots) { return GetLessonsFolder(roots) + "AUDIO\\"; }
CString GetLessonVideoFolder(const FolderRoots& roots) { return GetLessonsFolder(roots) + "VIDEO\\"; }
CString GetLessonPromptsFolder(const FolderRoots& roots) { return GetLessonsFolder(roots) + "PROMPTS\\"; }
CString GetLessonGraphicsFolder(const FolderRoots& roots) { return GetLessonsFolder(roots) + "GRAPHICS\\"; }
CString GetLessonTextFolder(const FolderRoots& roots) { return GetLessonsFolder(roots) + "TEXT\\"; }
CString GetMediaCenterFolder(const FolderRoots& roots) { return roots.strCDRoot + "KESTRANE\\RESOURCE\\MEDIAC\\"; }
CString GetHelpFolder(const FolderRoots& roots) { return roots.strProgramDir + "HELP\\"; }

BOOL GetClassFolderName(const UserFolders& user, CString& strPath) {
  if (user.strClassFolder.IsEmpty()) {
    // Leaving the class part out would point the caller at CLASSES\ itself
    // (or at the network root): report failure so it stops here.
    ShellMessageBox(kClassFolderMessage);
    strPath.Empty();
    return FALSE;
  }
  strPath = WithBackslash(user.strClassFolder);
  return TRUE;
}

// With network root "N:\\" and class folder "ENG101" this gives "N:\\CLASSES\\ENG101\\". On
// failure the message has already been shown and strPath is empty, so the functions built on this
// one just return FALSE.
BOOL GetClassFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath) {
  CString name;
  if (!GetClassFolderName(user, name)) {
    strPath.Empty();
    return FALSE;
  }
  strPath = GetNetworkRoot(roots) + "CLASSES\\" + name;
  return TRUE;
}

BOOL GetTurnInFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath) {
  if (!GetClassFolder(roots, user, strPath)) return FALSE;
  strPath += "DOCS\\" + GetUserFolderName(user);
  return TRUE;
}

BOOL GetClassMailFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath) {
  if (!GetClassFolder(roots, user, strPath)) return FALSE;
  strPath += "MAIL\\";
  return TRUE;
}

BOOL GetClassChatFolder(const FolderRoots& roots, const UserFolders& user, CString& strPath) {
  if (!GetClassFolder(roots, user, strPath)) return FALSE;
  strPath += "CHAT\\";
  return TRUE;
}

CString GetUserFolderName(const UserFolders& user) { return WithBackslash(user.strUserFolder); }

CString GetUserFolder(const FolderRoots& roots, const UserFolders& user) {
  return GetNetworkRoot(roots) + "USERS\\" + GetUserFolderName(user);
}

// ---- File test -------------------------------------------------------------------

BOOL FileExists(LPCSTR pszName) {
  // Windows reserves these names for devices, so they are refused before the file system is asked.
  // The whole name is compared, ignoring case: "con" is refused just like "CON".
  static const char* const kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2",
                                             "COM3", "COM4", "CON",  "AUX",  "PRN"};
  if (pszName == nullptr || *pszName == '\0') return FALSE;
  for (const char* device : kDeviceNames) {
    if (lstrcmpiA(pszName, device) == 0) return FALSE;
  }
  // Only the exact path counts: a file of the same name found elsewhere along
  // a search path is not the file the caller is about to open.
  const DWORD attributes = GetFileAttributesA(pszName);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  // A folder of that name exists but can't be opened as a file, so it counts as absent.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FALSE : TRUE;
}
