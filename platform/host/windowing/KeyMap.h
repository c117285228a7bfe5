// Qt keys to virtual-key codes, and text between Qt and Windows-1252.
#pragma once

#include <QString>
#include <string>

int HostVirtualKeyOf(int qtKey, bool keypad);
std::string HostTo1252(const QString& text);
QString HostFrom1252(const std::string& text);
