// A small demo installation for the base's and the application's tests, laid out on the host in a
// fresh temporary folder and mapped through the kernel's drive table:
//
//   C: (fixed)   the program folder: KESTRANE.EXE's folder, VRANK.INI, HELP
//   D: (CD-ROM)  the course CD, labelled VRANK1_WIN (KESTRANE\RESOURCE\...)
//   E: (CD-ROM)  another disc, labelled OTHER_DISC
//   F: (CD-ROM)  a drive without a disc (its folder does not exist)
//   N: (remote)  the classroom folder, no label: CLASSES\ENG101 and
//                USERS\JSMITH
//
// It also records the base's message boxes (answering OK) while it lives.
#pragma once

#include <string>
#include <vector>

class DemoInstall {
 public:
  DemoInstall();
  ~DemoInstall();
  DemoInstall(const DemoInstall&) = delete;
  DemoInstall& operator=(const DemoInstall&) = delete;

  // Replaces VRANK.INI's text; null removes the file.
  void WriteConfig(const char* text) const;
  // Writes a host file (path relative to the installation's top folder).
  void WriteHostFile(const std::string& relative, const std::string& bytes) const;
  // Writes a file by its Windows path on the host where the drive table
  // leads it, folders made as needed: how a test lays out files on the CD,
  // which takes none through the program's file calls.
  static void WriteMappedFile(const std::string& windowsPath, const std::string& bytes);
  void MakeHostFolder(const std::string& relative) const;
  // Gives drive D another label (the course CD "goes missing").
  void RelabelCourseCd(const char* label) const;

  const std::string& top() const { return m_top; }
  // The texts of the base's message boxes shown so far, in order.
  static std::vector<std::string>& Messages();

 private:
  std::string m_top;
};
