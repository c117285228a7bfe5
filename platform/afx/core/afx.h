// The framework core in one include: objects and runtime classes, strings,
// collections, exceptions, files, archives and time. The user-interface
// framework (windows, documents, views) adds its own headers beside these.
#pragma once

#include "platform/afx/core/AfxBase.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Collections.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/File.h"
#include "platform/afx/core/MemFile.h"
#include "platform/afx/core/Object.h"
#include "platform/afx/core/StdioFile.h"
#include "platform/afx/core/String.h"
#include "platform/afx/core/Templates.h"
#include "platform/afx/core/Time.h"
