// The resource-script compiler: reads a script in the classic resource-script
// syntax (dialogs, menus, string tables, accelerators, bitmaps, icons and
// cursors, with the C preprocessor's #include/#define/#if family) and builds
// each resource in the standard binary layout that the platform's loaders
// read (see resources/README.md). RcEmit turns the result into C++ tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rc {

// Resource type numbers of the standard layouts.
enum : uint16_t {
  kTypeCursor = 1,
  kTypeBitmap = 2,
  kTypeIcon = 3,
  kTypeMenu = 4,
  kTypeDialog = 5,
  kTypeString = 6,
  kTypeAccelerator = 9,
  kTypeRcData = 10,
  kTypeGroupCursor = 12,
  kTypeGroupIcon = 14,
};

// A resource type or name: a 16-bit number, or a name (kept upper-cased, as
// names are compared without regard to case).
struct ResName {
  bool isNumber = true;
  uint16_t number = 0;
  std::string name;

  static ResName Number(uint16_t n) { return ResName{true, n, {}}; }
  static ResName Named(std::string s) { return ResName{false, 0, std::move(s)}; }
  bool operator==(const ResName& o) const {
    return isNumber == o.isNumber && (isNumber ? number == o.number : name == o.name);
  }
};

struct Resource {
  ResName type;
  ResName name;
  uint16_t language = 0x0409;
  std::vector<uint8_t> data;
  std::string file;  // where the statement stood, for messages
  int line = 0;
};

struct Error {
  std::string file;
  int line = 0;
  std::string message;
  // "file(line): message"
  std::string Format() const;
};

struct Options {
  // Folders searched for #include files and resource files after the folder
  // of the file that names them.
  std::vector<std::string> includeDirs;
  // Reads a whole file (text or binary); false when it cannot be read.
  // Defaults to the host file system.
  std::function<bool(const std::string& path, std::string* contents)> readFile;
  // Every file read, in order (for build dependency lists).
  std::vector<std::string>* filesRead = nullptr;
};

// Compiles the script text (whose file name is used for messages and to find
// relative files). On failure answers false and fills *error with the file
// and line at fault; *out then holds nothing useful.
bool Compile(const std::string& path, const std::string& text, const Options& options,
             std::vector<Resource>* out, Error* error);

// The C++ source of a table holding the resources, for the kernel's
// KernelRegisterResourceTable; tableName names the KernelResourceTable
// object defined with external linkage.
std::string EmitCpp(const std::vector<Resource>& resources, const std::string& tableName,
                    const std::string& sourceName);

// Value of a documented constant name (WS_*, DS_*, ES_*, BS_*, SS_*, LBS_*,
// CBS_*, SBS_*, VK_*, IDOK..., the framework's standard command ids); false
// when the name is not in the table.
bool LookupConstant(const std::string& name, uint32_t* value);

}  // namespace rc
