// The prompt question file: the questions and explanations of Developing a
// Topic and Peer Editing (and of the guidelines), plain text on the course
// CD with CR LF line ends. Line 1 is the title, line 2 the TOPICSON marker
// line, then blocks ended by blank lines that alternate question,
// explanation, question, ... A question's line breaks become word spacing;
// an explanation keeps its lines (CR LF).
//
// The reader takes the file in pieces of up to 1000 bytes; a NUL byte ends
// the text of the piece it stands in (the rest of that piece is dropped),
// and every LF is dropped so that only CR marks a line end. Text after the
// header that has no blank line in it (no question has been read and no
// explanation can take it) is dropped: it gives no questions.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/core/String.h"

class CArchive;

// Questions beyond this count are not read (the count is a 16-bit number).
constexpr int kMaxPromptQuestions = 32767;
// The reader's piece size.
constexpr int kPromptPieceBytes = 1000;

struct PromptQuestions {
  CString strTitle;
  BOOL bTopicsOn = FALSE;
  std::vector<CString> questions;     // rule 5 applied (one paragraph each)
  std::vector<CString> explanations;  // one per question, CR LF line ends
  // The last question had a blank line after it and nothing more: its
  // explanation above is an empty stand-in, not a block of the file.
  bool bLastUnexplained = false;
};

// Reads pieces through `read` (fill up to n bytes, answer the count; 0 at
// the end; it may throw, and the exception passes to the caller).
PromptQuestions ReadPromptQuestions(const std::function<UINT(char* pBuf, UINT n)>& read);
// The same over bytes in memory.
PromptQuestions ParsePromptQuestions(const char* pData, size_t nBytes);

// ---- Reading the student's archive files whole ----
// The reply documents and the organizer file are archive strings (and
// counts) with nothing before, between or after them. A file that does not
// fit what its format says must follow is damaged, and is refused as a
// whole (an archive exception), never read short: a save would then write
// the shorter file over the student's work.

// One archive string of text typed into an edit box. An edit box never
// holds a zero byte, so one in the file is damage (the box would show the
// text cut there, and the next save would write it cut).
void ReadArchiveText(CArchive& ar, CString& strText);
// Throws when the file holds anything after what was read: bytes left over
// are a count or a length that was damaged smaller.
void ExpectArchiveEnd(CArchive& ar);
