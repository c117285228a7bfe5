// Host files for the class network's tests and the station tool's: what a
// test writes into a scratch classroom and reads back, by host path.
#pragma once

#include <string>

// The whole file; empty when it cannot be read.
std::string ReadHostFile(const std::string& path);
// Replaces the file with the bytes (made when absent).
void WriteHostFile(const std::string& path, const std::string& data);
bool HostExists(const std::string& path);
int HostMode(const std::string& path);  // permission bits, -1 when absent
int CountSubfolders(const std::string& path);  // -1 when the folder cannot be read
