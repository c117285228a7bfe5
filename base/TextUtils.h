// Small text utilities the shell offers every subsystem: numbers as text,
// parts of file names, search and replace, and the joining of the hard-wrapped
// lines of the question and guideline texts read from the course CD.
#pragma once

#include "platform/afx/core/String.h"
#include "platform/win32/types.h"

// Room IntToText needs, terminating zero included.
constexpr int kIntTextSize = 11;

// Writes the number in decimal into pszBuffer (kIntTextSize characters);
// 0 and every negative number give "0".
void IntToText(int nValue, char* pszBuffer);

// The upper-cased name without its extension (the part before its last ".");
// the whole upper-cased name when there is no "." or the last one starts the
// name. A "." in a folder name of a path does not count.
CString GetNameWithoutExtension(const CString& strName);
// The upper-cased extension (the part after the last "."); empty when there
// is none or the "." ends the name.
CString GetFileExtension(const CString& strName);

// Replaces every occurrence in one left-to-right pass (text put in is not
// searched again). An empty search text changes nothing.
void ReplaceAll(CString& strText, LPCSTR pszSearch, LPCSTR pszReplacement);
// Replaces the first occurrence and searches again from the start until none
// is left, so replacing two blanks by one collapses every run of blanks. When
// the replacement contains the search text (which would never end) it shows
// "Diminishing String Contains Search String." and changes nothing.
void ReplaceRepeatedly(CString& strText, LPCSTR pszSearch, LPCSTR pszReplacement);

// Turns each carriage return into word spacing: two blanks after punctuation,
// nothing next to white space (so "\r\n" loses only its "\r"), one blank
// otherwise.
void JoinWrappedLines(CString& strText);
