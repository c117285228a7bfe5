// Qt keys to virtual-key codes, and text between Qt and Windows-1252.
#pragma once

#include <QString>
#include <string>

int HostVirtualKeyOf(int qtKey, bool keypad);
std::string HostTo1252(const QString& text);
// One character (a code point) in Windows-1252; false when the code page
// lacks it.
bool HostCharTo1252(char32_t u, std::string* out);
// The whole text in Windows-1252; false (and `out` incomplete) when a
// character is missing from the code page.
bool HostTextTo1252(const QString& text, std::string* out);
QString HostFrom1252(const std::string& text);
