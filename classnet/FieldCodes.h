// Field encodings shared by the roster files of the class network: blanks
// stored as 0x07 so a field can be read back as one word, the padded
// password-and-type code, the password scrambler, hexadecimal ids, and the
// names that become folder names (user folders and class codes).
//
// Everything here is pure text work with no file access, so the table
// readers built on it can be tested and fuzzed on their own.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/types.h"

// Byte that stands for a blank inside first names and password fields.
constexpr char FIELD_SPACE_CODE = '\x07';

// Every blank becomes 0x07, in place; answers the length.
int EncodeFieldSpaces(char* text);
// Every 0x07 becomes a blank, in place; answers the length.
int DecodeFieldSpaces(char* text);
void EncodeFieldSpaces(std::string& text);
void DecodeFieldSpaces(std::string& text);

// The text padded with blanks to 8 characters (or cut to its first 8),
// followed by the suffix.
std::string PadCode8(std::string_view text, std::string_view suffix);

// In the first 8 characters of the zero-terminated field the first blank ends
// the text; the ninth character is handed out in suffix (a buffer of at least
// 2 bytes; empty when the field is shorter); the field is then ended after 8
// characters.
void SplitPaddedCode(char* field, char* suffix);
// The same without handing out the ninth character.
void TrimPaddedCode(char* field);
// String forms of the two, used by the table readers.
void SplitPaddedCode(std::string& field, std::string& suffix);
void TrimPaddedCode(std::string& field);

// Scrambles the password field of the rosters, one byte at a time, keeping
// the length. The transform is its own inverse: the writer and the reader
// apply the same routine. Bytes that can stand in a field (0x07 and every
// byte but the blank, the other white space, 0x1A and 0) are mapped onto
// bytes of that same set, so the result stays one word of a text line; the
// excluded bytes are left as they are.
class CFieldScrambler {
public:
  virtual ~CFieldScrambler() = default;
  // Zero-terminated text, in place.
  void Scramble(char* text) const;
  // Any bytes, in place (used on fields read from a line).
  void Scramble(std::string& text) const;
  static unsigned char ScrambleByte(unsigned char c);
};

// Formats a user or class id as the tables store it ("%03x": 10 -> "00a").
std::string FormatHexId(LONG id);
// User ids are kept in 16 bits (a short, as the login keeps them): 0, the
// administrator, to USER_ID_MAX.
constexpr LONG USER_ID_MAX = 0x7fff;
// Reads a stored id: 1 to 8 hexadecimal digits, at most USER_ID_MAX, nothing
// else. FALSE (and id untouched) for anything else: a wider id is damage,
// never folded onto another user's.
BOOL ParseHexId(std::string_view text, LONG& id);
// Reads a decimal count: 1 to 9 digits, nothing else.
BOOL ParseDecimal(std::string_view text, LONG& value);

// TRUE when the name may become one folder name under the network root:
// 1 to 255 bytes; no path separator, drive colon or other character that a
// Windows name cannot hold; no white space, control byte, 0x07 or 0x1A
// (the roster lines hold it as one word); not starting or ending with a dot
// and holding no ".."; not a device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, also with an extension).
BOOL IsValidFolderName(std::string_view name);

// The name of a user's folder: the first character of the first name and
// the last name, cut to 8 characters, then "." and the id text.
std::string BuildUserFolderName(std::string_view firstName, std::string_view lastName,
                                std::string_view idText);

// Largest number a class code can carry in its two hexadecimal digits.
constexpr int MAX_CLASS_NUMBER = 0xff;
// A class code: the first character of the first name, the first 5 of the
// last name, the number as two lower-case hexadecimal digits. FALSE (code
// empty) when the number is outside 0 to 255 or the result is not a valid
// folder name; such a class is refused.
BOOL BuildClassCode(std::string_view firstName, std::string_view lastName, int number, std::string& code);
// The number carried by a code's last two characters, or -1 when they are
// not two hexadecimal digits.
int ClassCodeNumber(std::string_view code);

// Splits a list key "Last, First" as the name lists show it: the last name
// is the text before the first comma, unchanged; the first name the text
// after the last comma without leading white space. Without a comma the
// whole key is the last name and the first name is empty.
void SplitNameKey(std::string_view key, std::string& lastName, std::string& firstName);
