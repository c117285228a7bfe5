// The framework core in one include: objects and runtime classes, strings,
// collections, exceptions, files, archives and time. The user-interface
// framework (windows, documents, views) adds its own headers beside these.
#pragma once

#include "platform/afx/AfxBase.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Collections.h"
#include "platform/afx/Exception.h"
#include "platform/afx/File.h"
#include "platform/afx/MemFile.h"
#include "platform/afx/Object.h"
#include "platform/afx/StdioFile.h"
#include "platform/afx/String.h"
#include "platform/afx/Templates.h"
#include "platform/afx/Time.h"
