// Writing a student file so that a failure never costs the old one: the
// content goes to a temporary file beside the target, is flushed, and only
// then renamed over the target.
#pragma once

#include <functional>

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/String.h"
#include "platform/win32/windows.h"

// Writes `write`'s content to strTarget through "<target>.~tmp". A failure
// leaves the old file whole, removes the temporary file and is passed to
// `report` with the prompt id the framework's save messages use; FALSE then.
BOOL WriteReplacingFile(const CString& strTarget, const std::function<void(CArchive&)>& write,
                        const std::function<void(CException*, UINT)>& report);
