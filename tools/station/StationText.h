// Text crossing between the station tool's command line and the class
// tables: the command line and the terminal speak UTF-8, the tables (and
// the program that reads them) Windows-1252.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text in Windows-1252; FALSE (out undefined) when the text is not
// UTF-8 or holds a character Windows-1252 has no byte for.
bool Utf8ToWin1252(std::string_view text, std::string& out);
// Windows-1252 bytes as UTF-8; the five bytes the code page leaves unused
// (0x81, 0x8d, 0x8f, 0x90, 0x9d) come out as U+FFFD.
std::string Win1252ToUtf8(std::string_view text);
