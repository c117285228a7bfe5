// The linguistic data folder (see DataFolder.h).
#include "linguistics/windows/DataFolder.h"

#include "platform/win32/kernel/drives.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"

// Gets the proofing folder from the shell application, empty while there is none, and converts a
// folder to its slash-ended host form.
CString LinguisticDataFolder() {
  CShellApp* pApp = GetShellApp();
  return pApp != nullptr ? GetProofingFolder(pApp->Roots()) : CString();
}

CString HostDataFolder(const CString& folder) {
  char host[1024];
  const DWORD n = KernelWindowsPathToHost(folder, host, sizeof host);
  // On 0 or a full buffer the path is unusable, so the folder goes back unchanged.
  if (n == 0 || n >= sizeof host) return folder;
  CString result(host);
  if (!result.IsEmpty() && result[result.GetLength() - 1] != '/') result += '/';
  return result;
}
