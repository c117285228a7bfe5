// Qt keys to virtual-key codes, and text between Qt and Windows-1252.
#pragma once

#include <QString>
#include <string>

int HostVirtualKeyOf(int qtKey, bool keypad);
// What the code page gives for a character it has no letter for.
constexpr char kHost1252DefaultChar = '?';
// The text composed (NFC) and in Windows-1252, each character the code page
// lacks (a code point, so one for an emoji) as the default character.
std::string HostTo1252(const QString& text);
// One character (a code point) in Windows-1252; false when the code page
// lacks it.
bool HostCharTo1252(char32_t u, std::string* out);
// A combining mark (an accent typed after its letter).
bool HostIsCombiningMark(char32_t u);
// The one character a base and a combining mark compose to; 0 when they
// stay two.
char32_t HostComposeWithMark(char32_t base, char32_t mark);
QString HostFrom1252(const std::string& text);
