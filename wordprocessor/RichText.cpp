// The "richtext" window class wrapper (see RichText.h).
#include "wordprocessor/RichText.h"

#include "textengine/textcontrol.h"

IMPLEMENT_DYNAMIC(CRichText, CWnd)

CRichText::~CRichText() {
  // The control is torn down while this object is still a CRichText, so
  // nothing it sends on the way out reaches a half-destroyed object.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

int CRichText::GetJustification(HWND hControl) {
  const LRESULT answer = ::SendMessageA(hControl, RTM_GET_JUSTIFICATION, 0, 0);
  return answer >= kJustifyLeft && answer <= kJustifyFull ? static_cast<int>(answer) : -1;
}

int CRichText::GetSpacing(HWND hControl) {
  const LRESULT answer = ::SendMessageA(hControl, RTM_GET_LINE_SPACING, 0, 0);
  if (answer == 0) return 0;
  if (answer == kDoubleSpacing) return 1;
  return -1;
}

LRESULT CRichText::SetJustification(HWND hControl, int nJustification) {
  return ::SendMessageA(hControl, RTM_SET_JUSTIFICATION, TRUE, nJustification);
}

LRESULT CRichText::SetSpacing(HWND hControl, BOOL bDouble) {
  return ::SendMessageA(hControl, RTM_SET_LINE_SPACING, TRUE, bDouble ? kDoubleSpacing : 0);
}
