// The prompt question reader (see PromptFile.h).
#include "lessons/PromptFile.h"

#include <cstring>

#include "base/TextUtils.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Exception.h"

namespace {

// Expects text whose LFs are already gone, as the reader leaves it: a CR LF coming in here would
// go out as CR LF LF.
CString WithCrLf(const CString& strText) {
  CString strOut = strText;
  ReplaceAll(strOut, "\r", "\r\n");
  return strOut;
}

// Index of the first CR at or after nFrom, or -1.
int FindCr(const CString& strText, int nFrom) { return strText.Find('\r', nFrom); }

}  // namespace

// Parses while it reads. strPending carries the text not yet used from piece to piece, so a header
// line or blank line split between two pieces is still found. nPairs counts the finished question
// and explanation pairs and is also the index of the pair being filled.
PromptQuestions ReadPromptQuestions(const std::function<UINT(char* pBuf, UINT n)>& read) {
  PromptQuestions result;
  CString strPending;
  bool bExpectingQuestion = true;
  int nPairs = 0;
  bool bHeaderRead = false;
  bool bEnded = false;
  // One byte more than a piece, for the NUL written at piece[nRead] after a full read.
  char piece[kPromptPieceBytes + 1];

  auto storeQuestion = [&](const CString& strText) {
    CString strQuestion = strText;
    JoinWrappedLines(strQuestion);
    result.questions.resize(static_cast<size_t>(nPairs) + 1);
    result.questions[static_cast<size_t>(nPairs)] = strQuestion;
  };
  auto storeExplanation = [&](const CString& strText) {
    result.explanations.resize(static_cast<size_t>(nPairs) + 1);
    result.explanations[static_cast<size_t>(nPairs)] = WithCrLf(strText);
  };
  // Questions past the 16-bit count are not read: parsing stops there.
  auto full = [&]() { return nPairs >= kMaxPromptQuestions; };

  while (!bEnded && !full()) {
    UINT nRead = read(piece, kPromptPieceBytes);
    if (nRead == 0) {
      bEnded = true;
    } else {
      if (nRead > kPromptPieceBytes) nRead = kPromptPieceBytes;
      piece[nRead] = '\0';
      CString strText(piece, static_cast<int>(std::strlen(piece)));
      // With the LFs gone, a blank line (CR LF CR LF) is two CRs in a row, which is what the block
      // search below looks for.
      ReplaceAll(strText, "\n", "");
      strPending += strText;
    }

    if (!bHeaderRead) {
      int nFirst = FindCr(strPending, 0);
      int nSecond = nFirst < 0 ? -1 : FindCr(strPending, nFirst + 1);
      if (nSecond < 0 && !bEnded) continue;  // the header is not complete yet
      if (nFirst < 0) {
        // No line end at all: no title, no marker; everything stays pending.
      } else if (nSecond < 0) {
        result.strTitle = strPending.Left(nFirst);
        strPending = strPending.Mid(nFirst + 1);
      } else {
        result.strTitle = strPending.Left(nFirst);
        CString strMarker = strPending.Mid(nFirst + 1, nSecond - nFirst - 1);
        strMarker.MakeUpper();
        result.bTopicsOn = strMarker == "TOPICSON";
        strPending = strPending.Mid(nSecond + 1);
      }
      bHeaderRead = true;
    }

    int p;
    while (!full() && (p = strPending.Find("\r\r")) >= 0) {
      if (bExpectingQuestion) {
        storeQuestion(strPending.Left(p));
        bExpectingQuestion = false;
      } else {
        storeExplanation(strPending.Left(p));
        ++nPairs;
        bExpectingQuestion = true;
      }
      strPending = strPending.Mid(p + 2);
    }
  }

  // A question still waiting for its explanation counts too: blocks Q1, E1, Q2 give nPairs 1 and a
  // count of 2.
  int nCount = nPairs + (bExpectingQuestion ? 0 : 1);
  const bool bTail = !full() && !strPending.IsEmpty() && strPending != "\r";
  result.bLastUnexplained = !bExpectingQuestion && !bTail;
  if (bTail) {
    if (!bExpectingQuestion) {
      storeExplanation(strPending);
    } else if (nPairs > 0) {
      // Text left where a question was due, with no blank line to close it, joins the last
      // explanation and makes no new question.
      result.explanations[static_cast<size_t>(nPairs) - 1] += WithCrLf(strPending);
    }
    // else: no question and no explanation to take it; the text is dropped.
  }
  // Both lists end at the same length, so callers can use one index for both; a last question
  // without explanation gets an empty one.
  result.questions.resize(static_cast<size_t>(nCount));
  result.explanations.resize(static_cast<size_t>(nCount));
  return result;
}

PromptQuestions ParsePromptQuestions(const char* pData, size_t nBytes) {
  size_t nPos = 0;
  return ReadPromptQuestions([&](char* pBuf, UINT n) -> UINT {
    size_t nLeft = nBytes - nPos;
    UINT nTake = nLeft < n ? static_cast<UINT>(nLeft) : n;
    if (nTake > 0) std::memcpy(pBuf, pData + nPos, nTake);
    nPos += nTake;
    return nTake;
  });
}

// Reads into a local string first, so strText keeps its old value when the archive throws or a
// zero byte is found.
void ReadArchiveText(CArchive& ar, CString& strText) {
  CString strRead;
  ar >> strRead;
  if (std::memchr(static_cast<LPCTSTR>(strRead), 0, static_cast<size_t>(strRead.GetLength())) != nullptr)
    AfxThrowArchiveException(CArchiveException::badIndex);
  strText = strRead;
}

void ExpectArchiveEnd(CArchive& ar) {
  BYTE byMore = 0;
  if (ar.Read(&byMore, 1) != 0) AfxThrowArchiveException(CArchiveException::badIndex);
}
