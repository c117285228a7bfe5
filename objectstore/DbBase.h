// Shared definitions of the object database kit: property and value-type
// tags, flag bits, persistence states, the kit's failures, the file-format
// descriptors and the process-wide kit state (current store, working class
// ids, the memory budget and the reference and busy stacks).
#pragma once

#include <cstdint>
#include <cstddef>
#include "platform/win32/types.h"

class CDbPersist;
class CDbStore;

typedef DWORD DbTag;

// Persistence states.
enum { DB_STATE_CLEAN = 0, DB_STATE_NEW = 1, DB_STATE_DIRTY = 2, DB_STATE_REMOVED = 3 };

// Flag bits; the low 16 are persisted, the rest are transient.
enum : DWORD {
  DB_FLAG_LEAF = 0x01,
  DB_FLAG_ROOT = 0x02,
  DB_FLAG_DELETE_MARK = 0x04,
  DB_FLAG_NODE = 0x08,
  DB_FLAG_NODE_CLEAR = 0x10,
  DB_FLAG_TRANSIENT20 = 0x20,
  DB_FLAG_BUSY = 0x40,
  DB_FLAG_USER1 = 0x80,
  DB_FLAG_USER2 = 0x100,
  DB_FLAG_USER3 = 0x200,
  DB_FLAG_TRANSIENT400 = 0x400,
  DB_FLAG_TRANSIENT800 = 0x800,
};

// Property tags.
enum : DbTag {
  DB_PROP_ID = 0x44492020,
  DB_PROP_MARK = 0x616D6B72,
  DB_PROP_VERSION = 0x3E507672,
  DB_PROP_STATE = 0x3E506479,
  DB_PROP_FLAGS = 0x3E50666C,
  DB_PROP_REFCOUNT = 0x3E507263,
  DB_PROP_OWNER = 0x3E507072,
  DB_PROP_LEAF = 0x3E506C66,
  DB_PROP_ROOT = 0x3E507274,
  DB_PROP_DELETE_MARK = 0x3E50746D,
  DB_PROP_NODE = 0x3E506C6F,
  DB_PROP_BUSY = 0x3E50627A,
  DB_PROP_FLAG1 = 0x3E506231,
  DB_PROP_FLAG2 = 0x3E506232,
  DB_PROP_FLAG3 = 0x3E506233,
  DB_PROP_LENGTH = 0x6C706E65,  // extent length in free-list keys
  DB_PROP_ENTRY_COUNT = 0x3E50636E,
  DB_PROP_ENTRIES = 0x3E50656E,
};

// Value-type tags.
enum : DbTag {
  DB_TYPE_TEXT = 0x45545458,
  DB_TYPE_STRING = 0x65747478,
  DB_TYPE_SHORT = 0x6873726F,
  DB_TYPE_LONG = 0x6F6C676E,
  DB_TYPE_FLOAT = 0x6C66616F,
  DB_TYPE_DOUBLE = 0x6F646275,
  DB_TYPE_EXTENDED = 0x78656574,
  DB_TYPE_BOOL = 0x6F626C6F,
  DB_TYPE_POINTER = 0x74702072,
};

// Results of GetValue/SetValue.
enum : LONG {
  DB_OK = 0,
  DB_ERR_NOT_FOUND = 0x6F6E6674,
  DB_ERR_BAD_CONVERSION = 0x6E756E6B,
};

// Key procedure requests.
enum : DWORD { KEY_REQUEST_BUILD = 0x6E676B79, KEY_REQUEST_CAN_SERVE = 0x6E637370 };

// Tag the kit passes to WriteObject for writes into the database file.
constexpr DbTag DB_COMMIT_TAG = 0x7F626A20;

// Stream type answers.
constexpr DWORD DB_STREAM_DISK = 0x66696C65;
constexpr DWORD DB_STREAM_ARCHIVE = 0x4D734346;

// Format versions.
constexpr DWORD DB_VERSION_512 = 0x200;
constexpr DWORD DB_VERSION_768 = 0x300;
constexpr DWORD DB_VERSION_769 = 0x301;

// Kit class ids.
enum : DWORD {
  DB_CLASS_PERSIST = 1,
  DB_CLASS_CLASSLIST = 3,
  DB_CLASS_SUBCLASS = 4,
  DB_CLASS_FREELIST = 5,
  DB_CLASS_INODE = 6,
  DB_CLASS_IDINDEX = 7,
  DB_MAX_CLASS_ID = 100,
};

// Search outcomes and match codes.
enum { DB_BETWEEN = 0, DB_BELOW = 1, DB_MATCH = 2, DB_ABOVE = 4 };

// File-layout constants.
constexpr DWORD DB_HEADER_SIZE = 24;
constexpr DWORD DB_FIRST_RECORD = 256;
constexpr DWORD DB_ALIGN = 8;
inline DWORD DbRoundUp(DWORD n) { return (n + 7u) & ~7u; }

// Error codes the kit raises besides the system's own.
enum : LONG {
  DB_FILE_ERR_SHARED_INDEX = -84,  // a shared index in a format that cannot store it
  DB_FILE_ERR_DAMAGED = -85,       // the file's structure is damaged
  DB_FILE_ERR_SHORT = -86,         // a read or write moved fewer bytes than asked
  DB_FILE_ERR_FAILED_STORE = -87,  // the store failed earlier and refuses to write
  DB_FILE_ERR_PATH = -88,          // path too long
  DB_FILE_ERR_FORMAT = -89,        // unknown file-format version
  DB_FILE_ERR_LOCKED = -90,        // another window or station has the file open
  DB_FILE_ERR_UNFINISHED = -91,    // a save a stopped station left whole in the journal, opened read-only
};

// The kit's failures. They stand for the framework's memory and file
// exceptions: the kit raises them inside and the public store operations
// absorb them, reporting failure through their results and the store status.
struct CDbException {
  enum Kind { memory, file } m_kind;
  LONG m_lOsError;
};
[[noreturn]] void DbThrowMemory();
[[noreturn]] void DbThrowFile(LONG osError);
[[noreturn]] inline void DbThrowDamaged() { DbThrowFile(DB_FILE_ERR_DAMAGED); }

// One descriptor per file-format version, shared by every stream.
class CDbFormatInfo {
 public:
  CDbFormatInfo(DWORD tag, DWORD version)
      : m_dwTag(tag), m_dwVersion(version), m_nOne(1), m_bStamps(1), m_nClassEntries(16), m_nIndexSlots(4) {}
  virtual ~CDbFormatInfo() = default;
  // 6: other older (version or tag lower); 2: equal; 1: other newer.
  virtual int Compare(const CDbFormatInfo* other) const;
  virtual int Compare2(const CDbFormatInfo*) const { return 2; }
  DWORD m_dwTag;
  DWORD m_dwVersion;
  int m_nOne;
  int m_bStamps;
  int m_nClassEntries;
  int m_nIndexSlots;
};
// Shared descriptor for 512, 768 or 769 (made on first request), else null.
CDbFormatInfo* DbGetFormatInfo(DWORD version, DWORD tag);
void DbFreeFormatInfos();

// Process-wide kit state.
extern CDbStore* g_currentStore;
extern DWORD g_currentClassId;
extern DWORD g_currentOwnerClassId;
// The budget and the figure in use are 64-bit so machines with a lot of
// memory never overflow the three-quarters computation.
extern int64_t g_dbMemoryUsed;
extern int64_t g_dbMemoryBudget;
extern int64_t& g_nDbMemoryBudget;  // the name the application shell uses
extern int64_t g_dbPurgePassStart;
extern int g_dbPurgePass;
extern CDbFormatInfo* g_dbSizeFormat;  // format used while GetFileLength is computed
extern int g_dbPurgeBlocked;
// Counts changes to the entries of any tree node (inserts, removals, moves,
// merges); in-memory summaries of a tree are valid while it stands still.
extern uint64_t g_dbTreeChanges;
// Counts changes of which index roots and class-list leaves are in memory
// (loaded, made, replaced, released or purged); notes that keep pointers to
// them are valid while it and g_dbTreeChanges stand still.
extern uint64_t g_dbIndexRootChanges;
// Counts tree nodes freed; a note that keeps a pointer to a node is valid
// while it (and g_dbTreeChanges) stand still.
extern uint64_t g_dbNodesFreed;
extern int g_dbPurgeRecordsOnly;       // >0 while the allocator purges: nodes stay, records go
extern long g_dbObjectWrites;           // records written so far (commit loops on it)           // >0 while purging would be unsafe (commits, tree changes)

// The format in which record sizes are computed right now.
CDbFormatInfo* DbSizeFormat();

// Sets g_dbMemoryBudget to three quarters of the available physical memory.
void DbSetBudgetFromSystem();

// Budgeted allocation (the class operator new of persistent objects uses the first).
void* AllocateObjectWithinBudget(size_t size);
// Gives back an object's block (CDbPersist's operator delete, with the size
// the object was made with); the caller counts the budget.
void FreeObjectBlock(void* block, size_t size);
void* AllocateHeapWithinBudget(size_t size);
void FreeHeapWithinBudget(void* block, size_t size);

// Saves and restores the working globals around a scope.
struct DbGlobalsSaver {
  CDbStore* store = g_currentStore;
  DWORD classId = g_currentClassId;
  DWORD ownerId = g_currentOwnerClassId;
  ~DbGlobalsSaver() {
    g_currentStore = store;
    g_currentClassId = classId;
    g_currentOwnerClassId = ownerId;
  }
};
struct DbClassIdScope {
  DWORD classId = g_currentClassId;
  DWORD ownerId = g_currentOwnerClassId;
  explicit DbClassIdScope(DWORD c) { g_currentClassId = c; }
  DbClassIdScope(DWORD c, DWORD o) { g_currentClassId = c; g_currentOwnerClassId = o; }
  ~DbClassIdScope() { g_currentClassId = classId; g_currentOwnerClassId = ownerId; }
};
struct DbFormatScope {
  CDbFormatInfo* saved = g_dbSizeFormat;
  explicit DbFormatScope(CDbFormatInfo* f) { g_dbSizeFormat = f; }
  ~DbFormatScope() { g_dbSizeFormat = saved; }
};
struct DbNoPurgeScope {
  DbNoPurgeScope() { ++g_dbPurgeBlocked; }
  ~DbNoPurgeScope() { --g_dbPurgeBlocked; }
};
