// Notes of changes in progress in the RECORDS folder (see PendingNote.h).
#include "classnet/PendingNote.h"

#include "classnet/SharedFiles.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"

std::string PendingNotePath(const char* name) { return BuildSharedPath(name, RECORDS_FOLDER); }

BOOL WritePendingNote(const char* name, const std::string& line) {
  const std::string path = PendingNotePath(name);
  CNetFile file;
  if (file.Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS)) {
    if (file.WasCreated())
      RestrictToClassroom(path);
    if (file.WriteLine(line) && file.Close()) {
      KernelFlushFolder(path.c_str());
      return TRUE;
    }
  }
  const DWORD error = GetLastError();
  file.Close();
  DeleteFileA(path.c_str());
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
                 OPEN_EXISTING))
    return FALSE;
  if (!file.ReadRest(0, text))
    return TRUE;
  TableText lines = SplitTableLines(text);
  if (lines.lines.empty() || !lines.lastLineComplete)
    return TRUE;
  if (SplitAtTabs(lines.lines[0], fields.data(), count) != count)
    return TRUE;
  readable = TRUE;
  return TRUE;
}
