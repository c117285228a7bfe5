// Version and system information, times and dates, the program's name and
// command line, the drives as the program sees them, program launch and a
// few small calls (SetErrorMode, OutputDebugString, MulDiv).
#include <atomic>
#if defined(__x86_64__)
#include <cpuid.h>
#endif
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace kernel {

namespace {
constexpr int64_t kEpochDifferenceSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01

// Days since 1970-01-01 for a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no later month.
  y -= m <= 2;
  // Subtracting 399 from a negative year makes the division round down: year -1 falls in era -1,
  // which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each one. For
  // 1970-01-01 the year is 1969 (era 4, yoe 369), doy is 306 and doe 135080, so 584388 + 135080 -
  // 719468 gives day 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: it moves day 0 back to 1 March of year 0, splits off the 400-year
// era, then peels year, month and day from the remainder. All three outputs must be non-null.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The leap days are taken out before dividing by 365. On the last day of an era, doe 146096,
  // this gives (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the month formula of DaysFromCivil: doy 306 gives 1532 / 153 = 10, which is January,
  // and the day comes out as 306 - 306 + 1 = 1.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

FILETIME FromTicks(uint64_t t) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  return ft;
}

// Offset of local time from UTC, in seconds, at the given UTC second.
int64_t LocalOffsetAt(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm;
  // A time the C library can't convert is treated as UTC. Otherwise the offset includes any
  // daylight saving in force at that second, so it has to be asked for per instant and not cached.
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

// Breaks a count of seconds into calendar fields without applying any zone; callers wanting local
// time add the offset first. nanos must lie within 0 to 999999999, and is cut, not rounded, to
// milliseconds.
void FillSystemTime(int64_t unixSeconds, long nanos, LPSYSTEMTIME out) {
  // Rounds down for times before 1970 so that secs stays within 0 to 86399: second -1 is day -1
  // with 86399 left over, which is 23:59:59 on 1969-12-31.
  int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
  int64_t secs = unixSeconds - days * 86400;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  out->wYear = static_cast<WORD>(y);
  out->wMonth = static_cast<WORD>(m);
  out->wDay = static_cast<WORD>(d);
  // The remainder can be as low as -6, and adding 11 (4 + 7) keeps the sum positive: day -1 gives
  // 10 % 7 = 3, a Wednesday.
  out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  out->wHour = static_cast<WORD>(secs / 3600);
  out->wMinute = static_cast<WORD>((secs / 60) % 60);
  out->wSecond = static_cast<WORD>(secs % 60);
  out->wMilliseconds = static_cast<WORD>(nanos / 1000000);
}

// The processor as the host's own system reports it to a native 64-bit
// program. x86-64: type 8664 with the family (extended family added for
// family 15) as the level and the model (extended model added for families
// 6 and 15) and stepping as the revision, high and low byte. ARM64 has no
// processor type of its own in the system's list; it reports 0, as any
// other host does, so no host ever looks like the old 386, 486 or 586.
struct HostProcessor {
  // These defaults are what a host that is neither x86-64 nor ARM64 reports; level and revision
  // also stay 0 on x86-64 if CPUID leaf 1 can't be read.
  WORD architecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
  DWORD type = 0;
  WORD level = 0;
  WORD revision = 0;
};

HostProcessor ReadHostProcessor() {
  HostProcessor p;
#if defined(__x86_64__)
  p.architecture = PROCESSOR_ARCHITECTURE_AMD64;
  p.type = PROCESSOR_AMD_X8664;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    const unsigned stepping = eax & 0xFu, model = (eax >> 4) & 0xFu, family = (eax >> 8) & 0xFu;
    const unsigned extModel = (eax >> 16) & 0xFu, extFamily = (eax >> 20) & 0xFFu;
    const unsigned shownFamily = family == 0xFu ? family + extFamily : family;
    // For example, eax 0x906EA holds stepping 10, model 14, family 6 and extended model 9, so the
    // model becomes 0x9E, the level 6 and the revision 0x9E0A.
    const unsigned shownModel = family == 0x6u || family == 0xFu ? (extModel << 4) | model : model;
    p.level = static_cast<WORD>(shownFamily);
    p.revision = static_cast<WORD>(((shownModel & 0xFFu) << 8) | stepping);
  }
#elif defined(__aarch64__)
  p.architecture = PROCESSOR_ARCHITECTURE_ARM64;
#endif
  return p;
}

// A 64-bit program's mask holds one bit per processor, 64 at most, and
// its address space ends below 128 TB.
constexpr long kMaxMaskedProcessors = 64;
constexpr uintptr_t kMaximumApplicationAddress = static_cast<uintptr_t>(0x00007FFFFFFEFFFFull);

std::atomic<UINT> g_errorMode{0};

// Answers the drive letter of a root path, or 0 if it names none. Null or empty means the drive of
// the current folder. "c", "c:" and "c:\dir" all give 'C', while "cd" and "\\server" give 0.
char DriveOfRoot(LPCSTR root) {
  std::string r = root ? root : "";
  if (r.empty()) {
    std::string cur = CurrentFolder();
    return cur.empty() ? 0 : cur[0];
  }
  unsigned char c = static_cast<unsigned char>(r[0]);
  // Windows-1252 has accented letters above 0x7F that count as alphabetic but can't name a drive.
  if (!Win1252IsAlpha(c) || c >= 0x80) return 0;
  if (r.size() > 1 && r[1] != ':') return 0;
  return static_cast<char>(Win1252ToUpper(c));
}

}  // namespace

// Moves the epoch from 1970 to 1601 and counts in 100 ns ticks, dropping any finer part. Times
// before 1601 can't be held in the unsigned count and become 0.
FILETIME TimespecToFileTime(const timespec& ts) {
  int64_t secs = static_cast<int64_t>(ts.tv_sec) + kEpochDifferenceSeconds;
  if (secs < 0) return FromTicks(0);
  return FromTicks(static_cast<uint64_t>(secs) * kFileTimeTicksPerSecond + static_cast<uint64_t>(ts.tv_nsec) / 100u);
}

timespec FileTimeToTimespec(const FILETIME& ft) {
  uint64_t t = FileTimeTicks(ft);
  timespec ts;
  // The unsigned division comes before the epoch is subtracted, so a time before 1970 gets a
  // negative tv_sec while tv_nsec stays non-negative, as timespec requires. Tick 0 gives
  // -11644473600 seconds.
  ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(t / kFileTimeTicksPerSecond) - kEpochDifferenceSeconds);
  ts.tv_nsec = static_cast<long>((t % kFileTimeTicksPerSecond) * 100u);
  return ts;
}

}  // namespace kernel

using namespace kernel;

// Version 4.0 of the NT family (build 1381): low byte major, next byte minor.
DWORD GetVersion(void) { return 0x05650004u; }

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  // The caller must set the size field before the call. A larger structure passes too, but only
  // the fields of the basic one are filled in.
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // These numbers must agree with GetVersion, whose 0x05650004 packs the same major 4, minor 0 and
  // build 0x565 (1381).
  info->dwMajorVersion = 4;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 1381;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  memset(info, 0, sizeof(*info));
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf answers -1 on failure; at least one processor is reported, so the mask below is never
  // empty.
  if (cpus < 1) cpus = 1;
  if (cpus > kMaxMaskedProcessors) cpus = kMaxMaskedProcessors;
  HostProcessor host = ReadHostProcessor();
  info->wProcessorArchitecture = host.architecture;
  info->dwProcessorType = host.type;
  info->wProcessorLevel = host.level;
  info->wProcessorRevision = host.revision;
  info->dwPageSize = 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x00010000u));
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kMaximumApplicationAddress);
  // Shifting a 64-bit value by 64 is undefined in C++, so a full mask is a case of its own. Eight
  // processors give (1 << 8) - 1 = 0xFF.
  info->dwActiveProcessorMask =
      cpus >= kMaxMaskedProcessors ? ~static_cast<DWORD_PTR>(0) : ((static_cast<DWORD_PTR>(1) << cpus) - 1u);
  info->dwNumberOfProcessors = static_cast<DWORD>(cpus);
  info->dwAllocationGranularity = 65536;
}

void GetSystemTime(LPSYSTEMTIME st) {
  if (!st) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  FillSystemTime(ts.tv_sec, ts.tv_nsec, st);
}

void GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // The offset is added to the seconds and the sum is split as if it were UTC, which yields the
  // local wall clock.
  FillSystemTime(ts.tv_sec + LocalOffsetAt(ts.tv_sec), ts.tv_nsec, st);
}

void GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (!ft) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  *ft = TimespecToFileTime(ts);
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  // Counts with the top bit set are refused, which also bounds the year to one that fits in a
  // WORD.
  if (!ft || !st || FileTimeTicks(*ft) > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t t = FileTimeTicks(*ft);
  int64_t secs = static_cast<int64_t>(t / kFileTimeTicksPerSecond) - kEpochDifferenceSeconds;
  FillSystemTime(secs, static_cast<long>((t % kFileTimeTicksPerSecond) * 100u), st);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  // February has 29 here so that the range check lets a leap day through; the leap-year test
  // further down then refuses it in ordinary years, such as 1900 but not 2000.
  static const unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1601 is where FILETIME begins, and 30827 is the last whole year whose ticks stay below 2^63,
  // the limit FileTimeToSystemTime accepts. wDayOfWeek is not looked at.
  if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > kDays[st->wMonth - 1] || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  if (st->wMonth == 2 && st->wDay == 29 && !leap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  int64_t secs = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond + kEpochDifferenceSeconds;
  *ft = FromTicks(static_cast<uint64_t>(secs) * kFileTimeTicksPerSecond + st->wMilliseconds * 10000ull);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t t = static_cast<int64_t>(FileTimeTicks(*ft));
  int64_t unixSecs = t / kFileTimeTicksPerSecond - kEpochDifferenceSeconds;
  // West of Greenwich, a time in the first hours of 1601 shifts below zero; it is stored as 0 and
  // does not wrap to a huge count.
  int64_t shifted = t + LocalOffsetAt(unixSecs) * kFileTimeTicksPerSecond;
  *local = FromTicks(static_cast<uint64_t>(shifted < 0 ? 0 : shifted));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t t = static_cast<int64_t>(FileTimeTicks(*local));
  int64_t unixSecs = t / kFileTimeTicksPerSecond - kEpochDifferenceSeconds;
  // The offset depends on the UTC time being sought, so it is estimated twice. Say a zone goes
  // from +1 to +2 hours at 01:00 UTC and local time is 01:30: read as UTC that gives +2, hence
  // 23:30 UTC, where the offset is +1, and the answer is 00:30 UTC. One lookup alone would give
  // 23:30.
  int64_t shifted = t - LocalOffsetAt(unixSecs - LocalOffsetAt(unixSecs)) * kFileTimeTicksPerSecond;
  *ft = FromTicks(static_cast<uint64_t>(shifted < 0 ? 0 : shifted));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // A null pointer compares as time 0, so two nulls are equal. The values are compared, not
  // subtracted, because a 64-bit difference would not fit in the LONG result.
  uint64_t x = a ? FileTimeTicks(*a) : 0, y = b ? FileTimeTicks(*b) : 0;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A buffer too small receives as much as fits, terminated; the answer is
// then nSize with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path = ProgramFileWindows();
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Strictly less, to leave room for the terminating zero: a 10-character path needs nSize 11.
  // With nSize 10 the caller gets 9 characters and the answer 10, so an answer equal to nSize
  // always means the path was cut.
  if (path.size() < nSize) {
    memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

// There is one module, the program; its handle is the classic image base.
HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  // Every name is refused, the program's own included; only null finds the module.
  if (lpModuleName) {
    SetLastError(126);  // ERROR_MOD_NOT_FOUND
    return nullptr;
  }
  // KernelProgramInstance passes this value on, and the resource calls compare module handles with
  // it, so it must stay constant.
  return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000u));
}

// The text is built on the first call, with other threads waiting for it, and is never freed, so
// the pointer stays good until exit. All callers share one writable buffer and see each other's
// changes.
LPSTR GetCommandLineA(void) {
  static std::once_flag once;
  static std::string* line = nullptr;
  std::call_once(once, [] { line = new std::string(CommandLine()); });
  return line->data();
}

DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

// The kernel's own thread number, not a pthread_t, because KernelKeepThreadOffProcessor hands such
// an id to sched_setaffinity.
DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetCurrentProcessorNumber(void) {
  const int cpu = sched_getcpu();
  return cpu < 0 ? 0 : static_cast<DWORD>(cpu);
}

BOOL KernelKeepThreadOffProcessor(DWORD dwThreadId, DWORD dwProcessor) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Id 0 reads the calling thread's set, not that of dwThreadId. The target thus ends up with the
  // caller's processors less dwProcessor, whatever its own set was before.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  // A processor number beyond the set is ignored, and the caller's set is then applied unchanged.
  if (dwProcessor < CPU_SETSIZE) CPU_CLR(dwProcessor, &allowed);
  // A thread must keep at least one processor, so a request that would remove the last one fails
  // before anything is changed.
  if (CPU_COUNT(&allowed) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (sched_setaffinity(static_cast<pid_t>(dwThreadId), sizeof allowed, &allowed) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetLogicalDrives(void) {
  // Bit 0 stands for A:, so drives C: and D: alone give 0xC.
  DWORD mask = 0;
  for (int i = 0; i < 26; ++i)
    if (GetDrive(static_cast<char>('A' + i)).defined) mask |= 1u << i;
  return mask;
}

UINT GetDriveTypeA(LPCSTR lpRootPathName) {
  char letter = DriveOfRoot(lpRootPathName);
  if (!letter) return DRIVE_NO_ROOT_DIR;
  DriveInfo d = GetDrive(letter);
  // Only the drive table is consulted. Unlike GetVolumeInformationA, this does not check that the
  // host folder exists, so a drive that isn't ready still reports its type.
  return d.defined ? d.type : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformationA(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                           LPDWORD lpFileSystemFlags, LPSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize) {
  char letter = DriveOfRoot(lpRootPathName);
  DriveInfo d = letter ? GetDrive(letter) : DriveInfo{};
  if (!d.defined) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat st;
  if (stat(d.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_NOT_READY);  // as for a drive with no disc in it
    return FALSE;
  }
  std::string fs = d.type == DRIVE_CDROM ? "CDFS" : "NTFS";
  // Both buffers are checked before either is written, so a failure leaves all outputs untouched.
  // The sizes include the terminating zero: "NTFS" needs 5.
  if ((lpVolumeNameBuffer && nVolumeNameSize <= d.label.size()) ||
      (lpFileSystemNameBuffer && nFileSystemNameSize <= fs.size())) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (lpVolumeNameBuffer) memcpy(lpVolumeNameBuffer, d.label.c_str(), d.label.size() + 1);
  if (lpFileSystemNameBuffer) memcpy(lpFileSystemNameBuffer, fs.c_str(), fs.size() + 1);
  if (lpVolumeSerialNumber) {
    // Stable for a folder: a hash of its host path.
    uint32_t h = 2166136261u;
    for (unsigned char c : d.host) h = (h ^ c) * 16777619u;
    *lpVolumeSerialNumber = h;
  }
  if (lpMaximumComponentLength) *lpMaximumComponentLength = 255;
  if (lpFileSystemFlags) *lpFileSystemFlags = FS_CASE_IS_PRESERVED;
  return TRUE;
}

// Stores the new mode and answers the previous one in a single atomic step, so concurrent callers
// can't both be given the same old value.
UINT SetErrorMode(UINT uMode) { return g_errorMode.exchange(uMode); }

namespace {

// Splits a command line into words; double quotes group words and are
// dropped.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  // any records that a word has begun even if it has no characters, so that "" yields an empty
  // word while a run of blanks yields none.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      // A quote only toggles grouping and may stand inside a word: ab"c d"e becomes the one word
      // abc de. Backslashes don't escape it, and an unclosed quote runs to the end of the line.
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) words.push_back(cur);
  return words;
}

// Requires letter, colon and slash, so that switches such as /x and text such as a:b are passed to
// the program as they were typed.
bool LooksLikeWindowsPath(const std::string& w) {
  return w.size() >= 3 && Win1252IsAlpha(static_cast<unsigned char>(w[0])) &&
         static_cast<unsigned char>(w[0]) < 0x80 && w[1] == ':' && (w[2] == '\\' || w[2] == '/');
}

// The program's host file: a name with a folder is taken as it is; a bare
// name is looked for in the program folder and the current folder, also with
// ".EXE" added. The host's PATH is never searched.
bool FindProgram(const std::string& word, std::string* host, UINT* error) {
  std::vector<std::string> candidates;
  bool hasFolder = word.find_first_of("\\/:") != std::string::npos;
  // Only the last part is searched for a dot, so tools.v2\run still gets ".EXE" tried although its
  // folder has a dot.
  std::string lastPart = hasFolder ? word.substr(word.find_last_of("\\/:") + 1) : word;
  std::vector<std::string> names{word};
  if (lastPart.find('.') == std::string::npos) names.push_back(word + ".EXE");
  if (hasFolder) {
    candidates = names;
  } else {
    std::string prog;
    // The order of the candidates decides which program wins: the program folder comes before the
    // current one, and within each the name as typed comes before the one with ".EXE".
    if (HostToWindows(ProgramFolderHost(), &prog)) {
      if (prog.back() != '\\') prog += '\\';
      for (const std::string& n : names) candidates.push_back(prog + n);
    }
    for (const std::string& n : names) candidates.push_back(n);
  }
  *error = ERROR_FILE_NOT_FOUND;
  for (const std::string& c : candidates) {
    ResolvedPath p;
    if (!ResolvePath(c.c_str(), &p)) continue;
    // A missing folder is worth reporting only if the caller named one; a bare name always fails
    // as file not found.
    if (!p.parentExists && hasFolder) *error = ERROR_PATH_NOT_FOUND;
    struct stat st;
    // Only regular files count, so a folder with the program's name doesn't end the search.
    if (p.exists && stat(p.host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      *host = p.host;
      return true;
    }
  }
  return false;
}

}  // namespace

// Answers a value above 31 on success and an error code or 0 on failure. It waits until the
// program has been started or has failed to start, but not for it to finish.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow) {
  if (!lpCmdLine) return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> words = SplitCommandLine(lpCmdLine);
  if (words.empty()) return ERROR_FILE_NOT_FOUND;
  std::string program;
  UINT error;
  // FindProgram sets error before it searches, so it holds a valid code whenever the answer is
  // false.
  if (!FindProgram(words[0], &program, &error)) return error;
  if (access(program.c_str(), X_OK) != 0) return ERROR_BAD_FORMAT;
  // Arguments that are Windows paths on a known drive reach the host
  // program as host paths.
  std::vector<std::string> args{program};
  for (size_t i = 1; i < words.size(); ++i) {
    ResolvedPath p;
    if (LooksLikeWindowsPath(words[i]) && ResolvePath(words[i].c_str(), &p)) args.push_back(p.host);
    else args.push_back(Win1252ToUtf8(words[i]));
  }
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on. Both are built
  // before the fork, because a child forked from a threaded process should not allocate memory.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The program runs detached (double fork, so no child is left to reap);
  // a close-on-exec pipe reports a failed exec.
  int fds[2];
  // A successful exec closes the write end, so the parent reads end of file; a failed one leaves
  // it open for the child to send errno.
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execv(argv[0], argv.data());
      int err = errno;
      ssize_t ignored = write(fds[1], &err, sizeof(err));
      (void)ignored;
      // _exit skips the exit handlers and stdio buffers copied from the parent, which would
      // otherwise run or be flushed twice.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  // The parent must drop its own write end first, or the read below would never see end of file
  // after a successful exec.
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execErr = 0;
  ssize_t n;
  while ((n = read(fds[0], &execErr, sizeof(execErr))) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  // The middle process exits with 1 if the second fork failed; no program was started then.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  // Bytes in the pipe are the errno of a failed exec. ENOENT is possible although the file was
  // found, for instance when a script's interpreter is missing.
  if (n > 0) return execErr == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_BAD_FORMAT;
  return 33;
}

void OutputDebugStringA(LPCSTR lpOutputString) {
  // The variable only has to exist, even with an empty value. No newline is added to the text.
  if (lpOutputString && getenv("KESTRANE_DEBUG")) fputs(lpOutputString, stderr);
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  // The product of two 32-bit numbers always fits in 64 bits, so only the final quotient can be
  // out of range.
  int64_t p = static_cast<int64_t>(nNumber) * nNumerator;
  int64_t q = p / nDenominator;
  int64_t r = p % nDenominator;
  // Rounds halves away from zero: 7 * 1 / 2 has quotient 3 and remainder 1, and 2 >= 2 makes it 4;
  // -7 gives -4. The divisor is widened before it is negated because -INT32_MIN doesn't fit in an
  // int.
  if (r != 0 && 2 * (r < 0 ? -r : r) >= (nDenominator < 0 ? -static_cast<int64_t>(nDenominator) : nDenominator)) {
    // The direction comes from the signs of product and divisor, since the quotient may be 0: -1 *
    // 1 / 2 must become -1.
    q += ((p < 0) != (nDenominator < 0)) ? -1 : 1;
  }
  // -1 signals overflow as well as a zero divisor, and is also a legitimate result, so callers
  // can't tell these apart by the value alone.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
