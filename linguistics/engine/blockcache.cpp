// The block cache: a fixed number of 1 KB nodes ordered by use, through
// which every block file is read. A node is reused from the least recently
// used end, preferring nodes whose priority is not below the request's.
#include <cstring>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

namespace {
// A node without a file is free. Its priority of 127 lies above the 0 to 15 a request can carry,
// so a free node passes the priority test of either search pass.
struct CacheNode {
  FILE* file = nullptr;
  uint8_t* buffer = nullptr;
  long block = -1;
  int flags = 0;
  int priority = 127;
};
enum { NODE_DIRTY = 0x10, NODE_READ = 0x20 };

std::vector<CacheNode>* g_nodes = nullptr;
std::vector<int>* g_order = nullptr;   // node numbers, most recently used first

// Takes an index into g_order, not a node number; the nodes themselves stay where they are and
// only their numbers move.
void Touch(int position) {
  int node = (*g_order)[position];
  g_order->erase(g_order->begin() + position);
  g_order->insert(g_order->begin(), node);
}

// On failure the dirty flag stays set, and GetCachedBlock then gives up instead of overwriting the
// node.
bool WriteBack(CacheNode& n) {
  if (!(n.flags & NODE_DIRTY) || !n.file) return true;
  if (EngineSeekFile(n.block * BLOCK_SIZE, n.file) != 0 ||
      EngineWriteFile(n.buffer, BLOCK_SIZE, n.file) != BLOCK_SIZE)
    return false;
  n.flags &= ~NODE_DIRTY;
  return true;
}
}  // namespace

bool BlockCacheExists() { return g_nodes != nullptr; }

// An existing cache is kept whatever size is asked for. Only node 0 gets its buffer here, which
// guarantees one usable node; the others get theirs in GetCachedBlock when they are first
// considered for use.
int CreateBlockCache(int count) {
  if (g_nodes) return 1;
  if (count < 1) count = DEFAULT_CACHE_BLOCKS;
  g_nodes = new std::vector<CacheNode>(size_t(count));
  g_order = new std::vector<int>();
  for (int i = 0; i < count; ++i) g_order->push_back(i);
  (*g_nodes)[0].buffer = static_cast<uint8_t*>(EngineAlloc(BLOCK_SIZE, true));
  if (!(*g_nodes)[0].buffer) {
    RaiseEngineError(-1, 'B');
    delete g_nodes;
    delete g_order;
    g_nodes = nullptr;
    g_order = nullptr;
    return 0;
  }
  return 1;
}

void DestroyBlockCache() {
  if (!g_nodes) return;
  for (CacheNode& n : *g_nodes) {
    WriteBack(n);
    EngineFree(n.buffer);
  }
  delete g_nodes;
  delete g_order;
  g_nodes = nullptr;
  g_order = nullptr;
}

// Must run before the file is closed: dirty nodes are written through it, and a file opened later
// could get the same FILE address and match stale nodes.
void DropCachedBlocks(FILE* file) {
  if (!g_nodes) return;
  for (CacheNode& n : *g_nodes) {
    if (n.file != file) continue;
    WriteBack(n);
    n.file = nullptr;
    n.block = -1;
    n.flags = 0;
    n.priority = 127;
  }
}

// The returned pointer belongs to the cache and holds its block only until the node is reused, so
// callers fetch the block again instead of keeping the pointer across other requests.
uint8_t* GetCachedBlock(long blockNumber, FILE* file, int flags) {
  if (!g_nodes && !CreateBlockCache(DEFAULT_CACHE_BLOCKS)) return nullptr;
  // The low four bits of flags are the priority; 0x10 and 0x20 above them are the dirty and read
  // flags.
  int priority = flags & 15;
  std::vector<CacheNode>& nodes = *g_nodes;
  std::vector<int>& order = *g_order;
  for (size_t i = 0; i < order.size(); ++i) {
    CacheNode& n = nodes[size_t(order[i])];
    if (n.file == file && n.block == blockNumber) {
      Touch(int(i));
      return n.buffer;
    }
  }
  int chosen = -1;
  bool allocationFailed = false;
  for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
    // A request of priority 3 first passes over nodes loaded with 0 to 2; the second pass accepts
    // any node.
    int wanted = pass == 0 ? priority : 0;
    for (int i = int(order.size()) - 1; i >= 0; --i) {
      CacheNode& n = nodes[size_t(order[size_t(i)])];
      if (n.priority < wanted) continue;
      if (!n.buffer && !allocationFailed) {
        n.buffer = static_cast<uint8_t*>(EngineAlloc(BLOCK_SIZE, true));
        if (!n.buffer) allocationFailed = true;
      }
      if (n.buffer) {
        chosen = i;
        break;
      }
    }
  }
  if (chosen < 0) chosen = 0;
  CacheNode& n = nodes[size_t(order[size_t(chosen)])];
  if (!n.buffer) {
    RaiseEngineError(-1, 'B');
    return nullptr;
  }
  if (!WriteBack(n)) {
    RaiseEngineError(-1, 'B');
    return nullptr;
  }
  // The node is freed before the read, so a failed read cannot leave it labelled with a block it
  // no longer holds.
  n.file = nullptr;
  n.block = -1;
  n.flags = 0;
  n.priority = 127;
  if (flags & NODE_READ) {
    if (EngineSeekFile(blockNumber * BLOCK_SIZE, file) != 0 ||
        ReadExact(n.buffer, BLOCK_SIZE, file, true) != 0) {
      RaiseEngineError(-1, 'B');
      return nullptr;
    }
  } else {
    std::memset(n.buffer, 0, BLOCK_SIZE);
  }
  n.file = file;
  n.block = blockNumber;
  n.priority = priority;
  n.flags = flags & (NODE_DIRTY | NODE_READ);
  Touch(chosen);
  return n.buffer;
}

}  // namespace lingeng
