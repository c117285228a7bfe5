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
// and a volume label (null: none). hostFolder must be absolute.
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
