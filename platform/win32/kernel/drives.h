// The drive table and the mapping between Windows paths and host paths.
//
// Each drive letter maps to a host folder with a drive type and a volume
// label. The table is read at start-up from DRIVES.INI in the program folder
// (section [Drives], lines such as "D=/srv/course,cdrom,VRANK1_WIN"); start-up
// code and tests can also change it here. Drive Z: maps to "/" unless the
// table says otherwise, so absolute host paths are shown as Z:\...
//
// Mapping resolves each component without regard to case (an exact match
// wins, else the first match in byte order), refuses device names (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, also with an extension) and never lets ".." climb
// above the drive's folder: as on Windows, ".." at a drive's root stays at the
// root. Names that do not exist yet keep the case given. Names are
// Windows-1252 inside the program and UTF-8 on the host.
#pragma once

#include "platform/win32/types.h"

// Not Win32. Start-up: remembers the command line, sets the program folder
// (KESTRANE_PROGRAM_FOLDER in the environment, else the executable's folder),
// and reads DRIVES.INI there. Calling it is optional: the first kernel call
// that needs the table initialises from the executable.
void KernelStartup(int argc, char** argv);

// Sets the program folder (a host folder) and the program's file name
// (e.g. "KESTRANE.EXE"; null keeps the current one), then reloads DRIVES.INI
// from that folder (drives set earlier through KernelSetDrive are replaced).
BOOL KernelSetProgramFolder(const char* hostFolder, const char* exeName);
// Host folder of the program (without a trailing slash).
DWORD KernelGetProgramFolder(LPSTR buffer, DWORD size);

// Loads drive definitions from an INI file given as a host path, replacing
// the table. FALSE when the file cannot be read (the table is then empty but
// for Z:).
BOOL KernelLoadDriveTable(const char* iniHostPath);

// Defines drive `letter` (A-Z, either case) as hostFolder with a DRIVE_ type
// (DRIVE_FIXED, DRIVE_CDROM, DRIVE_REMOTE, DRIVE_REMOVABLE, DRIVE_RAMDISK)
// and a volume label (null: none). hostFolder must be absolute. A DRIVE_CDROM
// folder is read-only media: the file calls refuse every change below it
// with ERROR_WRITE_PROTECT, so tests lay out a CD's files on the host.
BOOL KernelSetDrive(char letter, const char* hostFolder, UINT driveType, const char* label);
BOOL KernelClearDrive(char letter);
// Removes every drive but the default Z: and resets the current folder.
void KernelClearDrives(void);

// Maps a Windows path (relative ones against the current folder) to a host
// path. Answers the length written (without the terminating zero), or the
// size needed when the buffer is too small, or 0 on failure with
// GetLastError set (ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME for bad
// characters, ERROR_ACCESS_DENIED for device names, ERROR_PATH_NOT_FOUND for an undefined drive).
// The host path need not exist.
DWORD KernelWindowsPathToHost(LPCSTR windowsPath, LPSTR hostBuffer, DWORD size);
// Maps a host path to the Windows path of the drive whose folder holds it
// most closely (else Z:). Same results as above.
DWORD KernelHostPathToWindows(const char* hostPath, LPSTR windowsBuffer, DWORD size);

// TRUE when a component of the path names a device (CON, NUL.TXT, LPT1...).
BOOL KernelIsDeviceName(LPCSTR path);

// ---- The classroom folder and the user's reach (not Win32) -------------------

// Declares the classroom's shared folder (a Windows path; null or empty
// forgets it). Below it no symbolic link is followed: a path through one
// fails with ERROR_CANT_ACCESS_FILE, for the program's own reading and
// writing too. A file or folder created there takes the rights (mode without
// search bits, group) of the folder it is made in, whatever the umask.
BOOL KernelSetClassroomFolder(LPCSTR windowsFolder);
// The classroom folder's real host path (empty when none is declared); same
// results as KernelHostPathToWindows.
DWORD KernelGetClassroomFolderHost(LPSTR buffer, DWORD size);

// The rights of a file that the host writes itself (beside its target, then
// renamed over it, as a printout into a PDF file is written), made the same
// as those of a file the program saves: before writing, KernelNoteFileRights
// notes them (the target's own when it is there, else those a new file
// takes in the classroom folder); after the rename, KernelGiveFileRights
// gives them to the file. Nothing is given when there was nothing to note
// (a new file outside the classroom folder keeps the process's defaults).
typedef struct KernelFileRights {
  BOOL known;
  unsigned mode;
  unsigned group;
} KernelFileRights;
void KernelNoteFileRights(const char* hostPath, KernelFileRights* rights);
void KernelGiveFileRights(const char* hostPath, const KernelFileRights* rights);

// What a user may reach through the program's file dialogs and the documents
// saved for them. An area is a folder with its access; the deepest area that
// holds a path decides; a path in no area is not confined. A closed area can
// be passed through on the way to an open area inside it, nothing more.
#define KERNEL_AREA_CLOSED 0u
#define KERNEL_AREA_READ 1u
#define KERNEL_AREA_WRITE 2u
#define KERNEL_AREA_READ_WRITE 3u
BOOL KernelAddUserArea(LPCSTR windowsFolder, UINT access);
void KernelClearUserAreas(void);

// The user's access to a path (relative ones against the current folder):
// KERNEL_USER_READ and KERNEL_USER_WRITE, or KERNEL_USER_PASS alone for a
// closed folder that leads to an open one, or 0. Without write access the
// last error is ERROR_ACCESS_DENIED, or what resolving the path set
// (ERROR_CANT_ACCESS_FILE for a link in the classroom folder).
#define KERNEL_USER_READ 1u
#define KERNEL_USER_WRITE 2u
#define KERNEL_USER_PASS 4u
UINT KernelUserAccess(LPCSTR path);
