// The guidelines files of Revising and Proofreading (nXX-RL.PRM and
// nXX-FL.PRM on the course CD): the prompt question layout (PromptFile.h),
// read by the same reader, with three differences. The second line is
// skipped whatever it holds (guidelines have no topic to put in); odd blocks
// are guidelines, even blocks their explanations; and a last guideline
// that has a blank line after it but nothing more has no explanation at
// all, so the explanation list is then one shorter than the guideline list.
//
// A revising explanation is text for the explanation dialog; a proofreading
// explanation is the decimal context number of the rule's topic in the
// handbook (GuidelineHelpContext).
//
// Text after the header with no blank line in it gives no guidelines: there
// is no guideline whose explanation it could be.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/core/String.h"

struct GuidelineList {
  CString strTitle;
  std::vector<CString> guidelines;    // one paragraph each
  std::vector<CString> explanations;  // CR LF line ends; size = guidelines or one less
};

// Reads pieces through `read` (as ReadPromptQuestions; exceptions pass).
GuidelineList ReadGuidelines(const std::function<UINT(char* pBuf, UINT n)>& read);
GuidelineList ParseGuidelines(const char* pData, size_t nBytes);

// The help context of a proofreading explanation: its leading decimal digits
// (after leading blanks and an optional sign, as the standard conversion
// reads them); 0 when there are none. Values past the 32-bit range are cut
// to it rather than wrapped.
UINT GuidelineHelpContext(const CString& strExplanation);
