// The memory file system of the kit's file layer, and the selection of the
// file system in use (see DbFileLayer.h).
#include "objectstore/DbFileLayer.h"

#include <algorithm>
#include <cstring>

// Keeps a whole file system in memory as a map from normalised names to shared inodes, and picks
// which file system callers get. Open hands out a CMemFile that works directly on an inode's
// current bytes. Changing calls first pass through Step, the one place where failures are
// injected. Flush copies bytes and FlushFolderOf copies names into separate durable states, so a
// file survives RestoreAfterPowerCut with its contents only when both were done.
CDbFileSystem* DbWin32FileSystem();  // DbWin32Files.cpp

// Not owned: nothing here deletes it, so it must outlive its use.
static CDbFileSystem* s_pFileSystem = nullptr;

CDbFileSystem* DbGetFileSystem() { return s_pFileSystem ? s_pFileSystem : DbWin32FileSystem(); }
void DbSetFileSystem(CDbFileSystem* fs) { s_pFileSystem = fs; }

namespace {
constexpr LONG kDiskFull = 112;
constexpr LONG kNotFound = 2;
constexpr LONG kSharing = 32;
constexpr LONG kFileExists = 80;

// Folds ASCII letters and slashes only, so "a/b.db" and "A\B.DB" name one file.
std::string Upper(const std::string& s) {
  std::string r = s;
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c == '/') c = '\\';
  }
  return r;
}

class CMemFile : public CDbFile {
 public:
  CMemFile(CDbMemoryFileSystem* fs, std::shared_ptr<CDbMemoryFileSystem::Inode> node, BOOL write)
      : m_fs(fs), m_node(std::move(node)), m_write(write) { m_node->openHandles++; }
  ~CMemFile() override {
    m_node->openHandles--;
    if (m_locked) m_node->locked = false;
  }
  LONG Read(DWORD pos, void* buffer, DWORD n, DWORD* got) override {
    *got = 0;
    if (m_fs->m_bPowerOff) return kDiskFull;
    const auto& d = m_node->data;
    // Reading at or past the end succeeds with *got 0; in a 10-byte file, 4 bytes asked at 8 give
    // 2.
    if (pos >= d.size()) return 0;
    DWORD k = DWORD(std::min<size_t>(n, d.size() - pos));
    memcpy(buffer, d.data() + pos, k);
    *got = k;
    return 0;
  }
  LONG Write(DWORD pos, const void* data, DWORD n) override {
    // Refused before Step, so a read-only handle does not advance the failure count.
    if (!m_write) return 5;
    if (!m_fs->Step()) return kDiskFull;
    auto& d = m_node->data;
    if (!m_fs->Fits(d.size(), std::max(d.size(), size_t(pos) + n))) return kDiskFull;
    // A write beyond the end fills the gap with zeros.
    if (size_t(pos) + n > d.size()) d.resize(size_t(pos) + n);
    if (n) memcpy(d.data() + pos, data, n);
    return 0;
  }
  LONG SetSize(DWORD size) override {
    if (!m_write) return 5;
    if (!m_fs->Step()) return kDiskFull;
    if (!m_fs->Fits(m_node->data.size(), size)) return kDiskFull;
    m_node->data.resize(size);
    return 0;
  }
  LONG GetSize(DWORD* size) override {
    *size = DWORD(m_node->data.size());
    return 0;
  }
  LONG Flush() override {
    if (!m_fs->Step()) return kDiskFull;
    m_node->durable = m_node->data;
    return 0;
  }
  LONG LockExclusive() override {
    if (m_node->locked) return 33;
    m_node->locked = m_locked = true;
    return 0;
  }

 private:
  CDbMemoryFileSystem* m_fs;
  // Shared, so the bytes stay reachable through this handle after Delete or Replace takes the name
  // away.
  std::shared_ptr<CDbMemoryFileSystem::Inode> m_node;
  BOOL m_write;
  bool m_locked = false;
};
}  // namespace

bool CDbMemoryFileSystem::Step() {
  if (m_bPowerOff) return false;
  ++m_nSteps;
  // With m_nFailAt 3 and no power cut, only the third step fails and the fourth works again.
  if (m_nFailAt && m_nSteps == m_nFailAt) {
    if (m_bCutPower) m_bPowerOff = true;
    return false;
  }
  return true;
}

std::unique_ptr<CDbFile> CDbMemoryFileSystem::Open(const std::string& path, BOOL write, BOOL create, LONG* err) {
  *err = 0;
  std::string key = Upper(path);
  auto it = m_names.find(key);
  if (it == m_names.end()) {
    if (!create) {
      *err = kNotFound;
      return nullptr;
    }
    if (!Step()) {
      *err = kDiskFull;
      return nullptr;
    }
    auto node = std::make_shared<Inode>();
    m_names[key] = node;
    return std::make_unique<CMemFile>(this, node, write);
  }
  // Tested before the sharing check, so a name held by an open file still answers kFileExists.
  if (create == DB_CREATE_NEW) {
    *err = kFileExists;
    return nullptr;
  }
  if (it->second->openHandles > 0) {
    *err = kSharing;
    return nullptr;
  }
  if (create) {
    if (!Step()) {
      *err = kDiskFull;
      return nullptr;
    }
    // The durable bytes stay: a power cut before the next Flush brings the old contents back.
    it->second->data.clear();
  }
  return std::make_unique<CMemFile>(this, it->second, write);
}

bool CDbMemoryFileSystem::Fits(size_t oldSize, size_t newSize) const {
  if (!m_nDiskBytes || newSize <= oldSize) return true;
  size_t used = 0;
  for (const auto& [name, node] : m_names) used += node->data.size();
  // `used` already includes the old size, so only growth is added: with 100 bytes of disk and 90
  // used, growing a file from 30 to 40 fits, to 41 does not.
  return used + (newSize - oldSize) <= m_nDiskBytes;
}

BOOL CDbMemoryFileSystem::Exists(const std::string& path) { return m_names.count(Upper(path)) != 0; }

LONG CDbMemoryFileSystem::Delete(const std::string& path) {
  if (!Step()) return kDiskFull;
  return m_names.erase(Upper(path)) ? 0 : kNotFound;
}

LONG CDbMemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  if (!Step()) return kDiskFull;
  auto it = m_names.find(Upper(from));
  if (it == m_names.end()) return kNotFound;
  // This reference keeps the inode alive across the erase.
  auto node = it->second;
  m_names.erase(it);
  m_names[Upper(to)] = node;
  return 0;
}

LONG CDbMemoryFileSystem::FlushFolderOf(const std::string&) {
  if (!Step()) return kDiskFull;
  // Copies names and inode pointers, not bytes; the path is ignored because all names form one
  // folder.
  m_durableNames = m_names;
  return 0;
}

void CDbMemoryFileSystem::PutFile(const std::string& path, const std::vector<BYTE>& bytes) {
  auto node = std::make_shared<Inode>();
  node->data = node->durable = bytes;
  m_names[Upper(path)] = node;
  m_durableNames[Upper(path)] = node;
}

std::vector<BYTE> CDbMemoryFileSystem::GetFile(const std::string& path) const {
  auto it = m_names.find(Upper(path));
  return it == m_names.end() ? std::vector<BYTE>() : it->second->data;
}

void CDbMemoryFileSystem::RestoreAfterPowerCut() {
  m_names = m_durableNames;
  for (auto& [name, node] : m_names) {
    // Both maps share inodes, so the unflushed bytes must be overwritten here.
    node->data = node->durable;
    node->openHandles = 0;
    node->locked = false;
  }
  m_bPowerOff = false;
  m_nFailAt = 0;
}
