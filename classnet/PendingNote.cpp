// Notes of changes in progress in the RECORDS folder (see PendingNote.h).
#include "classnet/PendingNote.h"

#include <cstdint>
#include <cstdio>

#include "classnet/SharedFiles.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"

namespace {

uint32_t Crc32(std::string_view text) {
  uint32_t crc = 0xffffffffu;
  for (char ch : text) {
    crc ^= static_cast<unsigned char>(ch);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string SealLine(std::string_view line) {
  char seal[40];
  std::snprintf(seal, sizeof seal, "#%zu %08x", line.size(), static_cast<unsigned>(Crc32(line)));
  return seal;
}

}  // namespace

std::string PendingNotePath(const char* name) { return BuildSharedPath(name, RECORDS_FOLDER); }

std::string SealPendingNote(std::string_view line) {
  return std::string(line) + TABLE_LINE_END + SealLine(line) + TABLE_LINE_END;
}

BOOL WritePendingNote(const char* name, const std::string& line) {
  // Written whole under a temporary name and then renamed into place in
  // one step: a station stopped while writing it leaves no torn note (only
  // the temporary, which the start of a session removes).
  const std::string path = PendingNotePath(name);
  const std::string temporary = path + ".~" + std::to_string(GetCurrentProcessId());
  CNetFile file;
  if (file.Open(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS)) {
    RestrictToClassroom(temporary);
    if (file.Write(SealPendingNote(line)) && file.Flush() && file.Close() &&
        MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      KernelFlushFolder(path.c_str());
      return TRUE;
    }
  }
  const DWORD error = GetLastError();
  file.Close();
  DeleteFileA(temporary.c_str());
  SetLastError(error);
  ReportTableNotUpdated(path);
  return FALSE;
}

void RemovePendingNote(const char* name) {
  const std::string path = PendingNotePath(name);
  DeleteFileA(path.c_str());
  KernelFlushFolder(path.c_str());
}

BOOL HasPendingNote(const char* name) {
  return GetFileAttributesA(PendingNotePath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

BOOL ReadPendingNote(const char* name, size_t count, std::vector<std::string_view>& fields, std::string& text,
                     BOOL& readable) {
  readable = FALSE;
  fields.assign(count, std::string_view());
  CNetFile file;
  if (!file.Open(PendingNotePath(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                 OPEN_EXISTING)) {
    // A note that is there but cannot be opened is not "no note".
    return GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND;
  }
  if (!file.ReadRest(0, text))
    return TRUE;
  // Exactly the text this station writes for the first line, nothing else:
  // any other byte (a line end changed, a blank added) is damage.
  const size_t end = text.find(TABLE_LINE_END);
  if (end == std::string::npos)
    return TRUE;
  const std::string_view line(text.data(), end);
  if (text != SealPendingNote(line))
    return TRUE;
  if (SplitAtTabs(line, fields.data(), count) != count)
    return TRUE;
  readable = TRUE;
  return TRUE;
}
