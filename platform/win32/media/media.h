// The multimedia calls of the platform layer: MCI command strings and the
// few MCI commands the program sends as structures, MCI error texts, and
// sndPlaySound. Devices: "QTWVideo" movies (drawn into a child window of
// the window layer) and "waveaudio" (sound files). Playback goes through the
// host's media back end (platform/host/media); positions, lengths, modes and
// the end-of-play notification follow the kernel clock, so tests can drive
// them with the manual clock. Recorders for tests: media/recorder.h.
#pragma once

#include "platform/win32/types.h"

typedef DWORD MCIERROR;
typedef UINT MCIDEVICEID;

// ---- Notifications -----------------------------------------------------------
#define MM_MCINOTIFY 0x3B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

// ---- Command messages and flags of mciSendCommand ---------------------------------
#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_NOTIFY 0x00000001L
#define MCI_WAIT 0x00000002L
#define MCI_OPEN_SHAREABLE 0x00000100L
#define MCI_OPEN_ELEMENT 0x00000200L
#define MCI_OPEN_ALIAS 0x00000400L
#define MCI_OPEN_ELEMENT_ID 0x00000800L
#define MCI_OPEN_TYPE_ID 0x00001000L
#define MCI_OPEN_TYPE 0x00002000L
#define MCI_ALL_DEVICE_ID (static_cast<MCIDEVICEID>(-1))

#define MCI_DEVTYPE_VCR 513
#define MCI_DEVTYPE_VIDEODISC 514
#define MCI_DEVTYPE_OVERLAY 515
#define MCI_DEVTYPE_CD_AUDIO 516
#define MCI_DEVTYPE_DAT 517
#define MCI_DEVTYPE_SCANNER 518
#define MCI_DEVTYPE_ANIMATION 519
#define MCI_DEVTYPE_DIGITAL_VIDEO 520
#define MCI_DEVTYPE_OTHER 521
#define MCI_DEVTYPE_WAVEFORM_AUDIO 522
#define MCI_DEVTYPE_SEQUENCER 523

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};
struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCSTR lpstrDeviceType;  // a name, or a type id in the low word with MCI_OPEN_TYPE_ID
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};
typedef MCI_OPEN_PARMSA MCI_OPEN_PARMS;
typedef MCI_GENERIC_PARMS* LPMCI_GENERIC_PARMS;
typedef MCI_OPEN_PARMSA* LPMCI_OPEN_PARMS;

// ---- Error numbers ------------------------------------------------------------------
#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_DEVICE_OPEN (MCIERR_BASE + 9)
#define MCIERR_CANNOT_LOAD_DRIVER (MCIERR_BASE + 10)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_MISSING_STRING_ARGUMENT (MCIERR_BASE + 13)
#define MCIERR_BAD_INTEGER (MCIERR_BASE + 14)
#define MCIERR_PARSER_INTERNAL (MCIERR_BASE + 15)
#define MCIERR_DRIVER_INTERNAL (MCIERR_BASE + 16)
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DEVICE_NOT_READY (MCIERR_BASE + 20)
#define MCIERR_INTERNAL (MCIERR_BASE + 21)
#define MCIERR_DRIVER (MCIERR_BASE + 22)
#define MCIERR_CANNOT_USE_ALL (MCIERR_BASE + 23)
#define MCIERR_MULTIPLE (MCIERR_BASE + 24)
#define MCIERR_EXTENSION_NOT_FOUND (MCIERR_BASE + 25)
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_FLAGS_NOT_COMPATIBLE (MCIERR_BASE + 28)
#define MCIERR_FILE_NOT_SAVED (MCIERR_BASE + 30)
#define MCIERR_DEVICE_TYPE_REQUIRED (MCIERR_BASE + 31)
#define MCIERR_DEVICE_LOCKED (MCIERR_BASE + 32)
#define MCIERR_DUPLICATE_ALIAS (MCIERR_BASE + 33)
#define MCIERR_BAD_CONSTANT (MCIERR_BASE + 34)
#define MCIERR_MUST_USE_SHAREABLE (MCIERR_BASE + 35)
#define MCIERR_MISSING_DEVICE_NAME (MCIERR_BASE + 36)
#define MCIERR_BAD_TIME_FORMAT (MCIERR_BASE + 37)
#define MCIERR_NO_CLOSING_QUOTE (MCIERR_BASE + 38)
#define MCIERR_DUPLICATE_FLAGS (MCIERR_BASE + 39)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 41)
#define MCIERR_NEW_REQUIRES_ALIAS (MCIERR_BASE + 43)
#define MCIERR_NONAPPLICABLE_FUNCTION (MCIERR_BASE + 46)
#define MCIERR_FILENAME_REQUIRED (MCIERR_BASE + 48)
#define MCIERR_EXTRA_CHARACTERS (MCIERR_BASE + 49)
#define MCIERR_DEVICE_NOT_INSTALLED (MCIERR_BASE + 50)

// ---- Calls ------------------------------------------------------------------------
// Sends a command string. The answer text (status values, the device id of
// an open) goes into `returnString` (cut to `returnLength` characters with
// the terminating zero). `callback` receives MM_MCINOTIFY (wParam the code,
// lParam the device id) when the command asks for "notify".
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);
// MCI_OPEN (MCI_OPEN_PARMS) and MCI_CLOSE (MCI_GENERIC_PARMS or NULL); any
// other message answers MCIERR_UNSUPPORTED_FUNCTION.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
// The text of an error number; FALSE (and an empty text) for an unknown one.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT length);

// Not a system call: starts the movie back end ahead of the first movie, so
// that the first "open" does not wait for its one-time start. The program
// calls it once, when it first stands idle (at the login screen); opening
// movies works the same without it.
void MediaPrepareMovies();
// Not a system call either: opens the movie file (a Windows path) and
// closes it again, nothing played, so that the decoders movies of its kind
// need are loaded before the first movie a student waits for. The program
// calls it with MediaPrepareMovies, at the login screen; a file that cannot be opened
// is ignored.
void MediaPrepareMovieFile(LPCSTR lpszMovie);
// Not a system call: starts opening the movie file (a Windows path) that an
// "open" will name shortly, and returns at once. The back end reads the
// file and decodes its first frame meanwhile, so that the "open" made after
// the window that shows the movie is painted waits less or not at all.
// Without it every open works the same; a file that cannot be opened fails
// at its "open" as always.
void MediaPreloadMovieFile(LPCSTR lpszMovie);

inline MCIERROR mciSendString(LPCSTR c, LPSTR r, UINT n, HWND h) { return mciSendStringA(c, r, n, h); }
inline MCIERROR mciSendCommand(MCIDEVICEID d, UINT m, DWORD_PTR f, DWORD_PTR p) { return mciSendCommandA(d, m, f, p); }
inline BOOL mciGetErrorString(MCIERROR e, LPSTR t, UINT n) { return mciGetErrorStringA(e, t, n); }

// ---- Sounds ------------------------------------------------------------------------
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

// One sound at a time for the whole program: a new sound cuts the one
// playing (unless SND_NOSTOP, which then fails). A null or empty name stops
// the sound; a missing or unreadable file stops it too, plays nothing and
// answers FALSE, without any message (no default sound is played).
// SND_SYNC returns when the sound has ended (by the kernel clock).
// SND_MEMORY is not supported (FALSE).
BOOL sndPlaySoundA(LPCSTR soundName, UINT flags);
inline BOOL sndPlaySound(LPCSTR s, UINT f) { return sndPlaySoundA(s, f); }
