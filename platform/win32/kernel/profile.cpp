// Profile (INI) files. The reader is tolerant: CR LF, LF or CR alone end a
// line, Ctrl-Z ends the text, a byte-order mark is skipped, lines before the
// first section and lines without "=" are kept but are not keys. Sections and
// keys match without regard to case; the first occurrence wins. Values lose
// the blanks around them and one pair of enclosing quotes.
//
// Writing rewrites the whole file with CR LF through a temporary file in the
// same folder, flushed and renamed over the old one; lines the change does
// not touch are kept as they were. Values are cut at the first line break so
// no value can add lines (keys or sections) of its own.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/profile.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

// Profiles larger than this are read only this far.
constexpr size_t kMaxProfileBytes = 4u << 20;

struct Key {
  std::string name;
  std::string value;
  size_t line;
};

struct Section {
  std::string name;
  size_t header;  // line index of "[name]"
  size_t last;    // last line index belonging to the section
  std::vector<Key> keys;
};

struct Profile {
  std::vector<std::string> lines;
  std::vector<Section> sections;
};

std::mutex g_writeMu;
std::mutex g_pathMu;
std::string g_userProfile;  // empty: the default location

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

Profile Parse(const char* text, size_t size) {
  Profile p;
  size_t i = 0;
  if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) i = 3;
  size_t end = size;
  const void* eof = memchr(text, 0x1A, size);
  if (eof) end = static_cast<size_t>(static_cast<const char*>(eof) - text);
  while (i < end) {
    size_t j = i;
    while (j < end && text[j] != '\n' && text[j] != '\r') ++j;
    p.lines.emplace_back(text + i, j - i);
    if (j < end && text[j] == '\r' && j + 1 < end && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  for (size_t n = 0; n < p.lines.size(); ++n) {
    std::string line = Trim(p.lines[n]);
    if (line.empty() || line[0] == ';') {
      if (!p.sections.empty()) p.sections.back().last = n;
      continue;
    }
    if (line[0] == '[') {
      size_t close = line.find(']');
      std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      p.sections.push_back(Section{name, n, n, {}});
      continue;
    }
    if (p.sections.empty()) continue;
    Section& s = p.sections.back();
    s.last = n;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = Trim(line.substr(0, eq));
    if (name.empty()) continue;
    s.keys.push_back(Key{name, Trim(line.substr(eq + 1)), n});
  }
  return p;
}

bool ReadHostFile(const std::string& host, std::string* text) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return false;
  }
  text->clear();
  char buf[16384];
  while (text->size() < kMaxProfileBytes) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  if (text->size() > kMaxProfileBytes) text->resize(kMaxProfileBytes);
  return true;
}

const Section* FindSection(const Profile& p, const std::string& name) {
  std::string want = Trim(name);
  for (const Section& s : p.sections)
    if (EqualNoCase(s.name, want)) return &s;
  return nullptr;
}

const Key* FindKey(const Section& s, const std::string& name) {
  std::string want = Trim(name);
  for (const Key& k : s.keys)
    if (EqualNoCase(k.name, want)) return &k;
  return nullptr;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// One string into the caller's buffer: truncated to nSize - 1 characters.
DWORD CopyValue(const std::string& v, LPSTR buf, DWORD nSize) {
  if (!buf || nSize == 0) return 0;
  size_t n = v.size() < nSize - 1 ? v.size() : nSize - 1;
  memcpy(buf, v.data(), n);
  buf[n] = 0;
  return static_cast<DWORD>(n);
}

// A list of strings, each followed by a zero and the list by a second one.
// When it does not fit, the last string that fits in part is cut, two zeros
// end the buffer and the answer is nSize - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buf, DWORD nSize) {
  if (!buf || nSize == 0) return 0;
  if (nSize == 1) {
    buf[0] = 0;
    return 0;
  }
  if (items.empty()) {
    buf[0] = buf[1] = 0;  // an empty list: two zeros, nothing counted
    return 0;
  }
  std::string all;
  for (const std::string& s : items) {
    all += s;
    all += '\0';
  }
  all += '\0';
  if (all.size() <= nSize) {
    memcpy(buf, all.data(), all.size());
    return static_cast<DWORD>(all.size() - 1);
  }
  memcpy(buf, all.data(), nSize - 2);
  buf[nSize - 2] = 0;
  buf[nSize - 1] = 0;
  return nSize - 2;
}

DWORD Query(const Profile* p, LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buf, DWORD nSize) {
  if (!app) {
    std::vector<std::string> names;
    if (p)
      for (const Section& s : p->sections) names.push_back(s.name);
    return CopyList(names, buf, nSize);
  }
  const Section* s = p ? FindSection(*p, app) : nullptr;
  if (!key) {
    std::vector<std::string> names;
    if (s)
      for (const Key& k : s->keys) names.push_back(k.name);
    return CopyList(names, buf, nSize);
  }
  const Key* k = s ? FindKey(*s, key) : nullptr;
  if (k) return CopyValue(Unquote(k->value), buf, nSize);
  // The default loses its trailing blanks, as documented.
  std::string d = def ? def : "";
  while (!d.empty() && IsBlank(d.back())) d.pop_back();
  return CopyValue(d, buf, nSize);
}

// Host path of a profile named by the program: a name without a folder lives
// in the per-user settings folder (the "Windows folder" of this platform).
bool ProfileHostPath(LPCSTR fileName, std::string* host) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string name = fileName;
  if (name.find_first_of("\\/:") == std::string::npos) {
    if (IsDeviceComponent(name)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    *host = JoinHost(UserSettingsFolder(), Win1252ToUtf8(name));
    return true;
  }
  ResolvedPath p;
  if (!ResolvePath(fileName, &p)) return false;
  *host = p.host;
  return true;
}

std::string UserProfileHost() {
  std::lock_guard<std::mutex> lock(g_pathMu);
  if (!g_userProfile.empty()) return g_userProfile;
  return UserSettingsFolder() + "/win.ini";
}

DWORD GetStringHost(const std::string& host, LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buf, DWORD nSize) {
  std::string text;
  if (!ReadHostFile(host, &text)) {
    DWORD r = Query(nullptr, app, key, def, buf, nSize);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return r;
  }
  Profile p = Parse(text.data(), text.size());
  SetLastError(ERROR_SUCCESS);
  return Query(&p, app, key, def, buf, nSize);
}

// Decimal with an optional sign; a value with no digits is 0. The result
// wraps to UINT as on Windows ("-1" gives 0xFFFFFFFF).
UINT ParseInt(const std::string& v) {
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  uint32_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + static_cast<uint32_t>(v[i] - '0');
  return neg ? static_cast<UINT>(0u - n) : static_cast<UINT>(n);
}

UINT GetIntHost(const std::string& host, LPCSTR app, LPCSTR key, INT def) {
  if (!app || !key) return static_cast<UINT>(def);
  std::string text;
  if (!ReadHostFile(host, &text)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return static_cast<UINT>(def);
  }
  Profile p = Parse(text.data(), text.size());
  const Section* s = FindSection(p, app);
  const Key* k = s ? FindKey(*s, key) : nullptr;
  if (!k) return static_cast<UINT>(def);
  return ParseInt(Unquote(k->value));
}

bool WriteLines(const std::string& host, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  std::string folder = host.substr(0, host.rfind('/'));
  if (folder.empty()) folder = "/";
  std::string tmpl = host + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    SetErrorFromErrno(errno);
    return false;
  }
  struct stat st;
  fchmod(fd, stat(host.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(n == 0 ? ERROR_DISK_FULL : ErrnoToWin32(errno));
      close(fd);
      unlink(name.data());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0 && errno != EINVAL) {
    SetErrorFromErrno(errno);
    close(fd);
    unlink(name.data());
    return false;
  }
  close(fd);
  if (rename(name.data(), host.c_str()) != 0) {
    SetErrorFromErrno(errno);
    unlink(name.data());
    return false;
  }
  SyncHostFolder(folder);
  return true;
}

bool HasLineBreak(const char* s) { return s && strpbrk(s, "\r\n") != nullptr; }

BOOL WriteHost(const std::string& host, LPCSTR app, LPCSTR key, LPCSTR value) {
  KERNEL_FILE_CALL(KernelFileCall::Profile, FALSE);
  if (!app) {
    // All three null flushes the (absent) cache and answers FALSE.
    SetLastError(key || value ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
    return FALSE;
  }
  if (HasLineBreak(app) || HasLineBreak(key) || strchr(app, ']') || (key && (strchr(key, '=') || !*Trim(key).c_str()))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A profile on a CD stays as it is (see RefusedOnReadOnlyMedia).
  if (OnReadOnlyMedia(host)) {
    SetLastError(ERROR_WRITE_PROTECT);
    return FALSE;
  }
  std::string v;
  if (value) {
    v = value;
    size_t cut = v.find_first_of("\r\n");
    if (cut != std::string::npos) v.resize(cut);
  }
  std::lock_guard<std::mutex> lock(g_writeMu);
  std::string text;
  bool existed = ReadHostFile(host, &text);
  if (!existed && errno != ENOENT) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  Profile p = Parse(text.data(), text.size());
  std::vector<std::string> lines = p.lines;
  const Section* s = FindSection(p, app);
  if (!key) {
    if (!s) return TRUE;
    lines.erase(lines.begin() + static_cast<long>(s->header), lines.begin() + static_cast<long>(s->last) + 1);
    return WriteLines(host, lines) ? TRUE : FALSE;
  }
  const Key* k = s ? FindKey(*s, key) : nullptr;
  if (!value) {
    if (!k) return TRUE;
    lines.erase(lines.begin() + static_cast<long>(k->line));
    return WriteLines(host, lines) ? TRUE : FALSE;
  }
  std::string entry = Trim(key) + "=" + v;
  if (k) {
    lines[k->line] = k->name + "=" + v;
  } else if (s) {
    size_t at = s->keys.empty() ? s->header + 1 : s->keys.back().line + 1;
    lines.insert(lines.begin() + static_cast<long>(at), entry);
  } else {
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    if (!lines.empty()) lines.push_back("");
    lines.push_back("[" + Trim(app) + "]");
    lines.push_back(entry);
  }
  return WriteLines(host, lines) ? TRUE : FALSE;
}

}  // namespace

bool ReadProfileSectionHost(const std::string& hostPath, const std::string& section,
                            std::vector<ProfileEntry>* entries) {
  std::string text;
  if (!ReadHostFile(hostPath, &text)) return false;
  Profile p = Parse(text.data(), text.size());
  const Section* s = FindSection(p, section);
  if (s)
    for (const Key& k : s->keys) entries->push_back(ProfileEntry{k.name, Unquote(k.value)});
  return true;
}

}  // namespace kernel

using namespace kernel;

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  std::string host;
  if (!ProfileHostPath(lpFileName, &host)) {
    DWORD err = GetLastError();
    DWORD r = Query(nullptr, lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
    SetLastError(err);
    return r;
  }
  return GetStringHost(host, lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  std::string host;
  if (!ProfileHostPath(lpFileName, &host)) return static_cast<UINT>(nDefault);
  return GetIntHost(host, lpAppName, lpKeyName, nDefault);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName && !lpKeyName && !lpString) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  std::string host;
  if (!ProfileHostPath(lpFileName, &host)) return FALSE;
  return WriteHost(host, lpAppName, lpKeyName, lpString);
}

// "key=value" lines of a section, each followed by a zero.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  std::string host, text;
  std::vector<std::string> items;
  if (lpAppName && ProfileHostPath(lpFileName, &host) && ReadHostFile(host, &text)) {
    Profile p = Parse(text.data(), text.size());
    if (const Section* s = FindSection(p, lpAppName))
      for (const Key& k : s->keys) items.push_back(k.name + "=" + k.value);
  }
  return CopyList(items, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize) {
  return GetStringHost(UserProfileHost(), lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
}

UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
  return GetIntHost(UserProfileHost(), lpAppName, lpKeyName, nDefault);
}

BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  std::string host = UserProfileHost();
  // The settings folder is created on the first write.
  std::string folder = host.substr(0, host.rfind('/'));
  if (!folder.empty()) {
    std::string parent = folder.substr(0, folder.rfind('/'));
    if (!parent.empty()) mkdir(parent.c_str(), 0700);
    mkdir(folder.c_str(), 0700);
  }
  return WriteHost(host, lpAppName, lpKeyName, lpString);
}

void KernelSetUserProfilePath(const char* hostPath) {
  std::lock_guard<std::mutex> lock(g_pathMu);
  g_userProfile = hostPath ? hostPath : "";
}

int KernelParseProfileText(const char* text, size_t size) {
  if (!text) return 0;
  return static_cast<int>(Parse(text, size).sections.size());
}

DWORD KernelGetProfileStringFromText(const char* text, size_t size, LPCSTR lpAppName, LPCSTR lpKeyName,
                                     LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize) {
  Profile p = Parse(text ? text : "", text ? size : 0);
  return Query(&p, lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
}
