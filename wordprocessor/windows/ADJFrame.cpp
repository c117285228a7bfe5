// The journal, read-document and announcement frame (see ADJFrame.h).
#include "wordprocessor/windows/ADJFrame.h"

#include "base/windows/AssignmentContext.h"
#include "wordprocessor/windows/ADJPageDoc.h"

// Gives one frame class four appearances by using the document's mode as an index into a table of
// title, lock and idle hint. The title and hint lookups both find the document through the frame's
// view. With no such document or a mode outside the table, the title and the caller's lock stay
// untouched and the hint is 0.
IMPLEMENT_DYNCREATE(CADJFrame, CVeskTextFrm)

namespace {
struct ModeRow {
  const char* title;
  int locked;
  int hint;  // index into g_idsStatusHints
};
// Rows stand in the order of the mode values, so a new mode needs its row at the matching index.
constexpr ModeRow kModes[] = {
    {"Read Document", 1, 6},
    {"Journal", 0, 5},
    {"Class Announcement", 1, 7},
    {"Post Class Announcement", 0, 7},
};
constexpr int kModeCount = static_cast<int>(sizeof kModes / sizeof kModes[0]);
// A child with a caption and a system menu only.
constexpr DWORD kFixedChildStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU;
}  // namespace

BEGIN_MESSAGE_MAP(CADJFrame, CVeskTextFrm)
END_MESSAGE_MAP()

BOOL CADJFrame::PreCreateWindow(CREATESTRUCT& cs) {
  const BOOL bOk = CVeskTextFrm::PreCreateWindow(cs);
  // Set after the base call, replacing whatever style the base chose.
  cs.style = kFixedChildStyle;
  return bOk;
}

CADJPageDoc* CADJFrame::GetModeDocument() const {
  CView* pView = GetActiveView();
  if (pView == nullptr) pView = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
  CDocument* pDoc = pView != nullptr ? pView->GetDocument() : nullptr;
  return pDoc != nullptr && pDoc->IsKindOf(RUNTIME_CLASS(CADJPageDoc)) ? static_cast<CADJPageDoc*>(pDoc) : nullptr;
}

void CADJFrame::ApplyDocumentMode(int* pbLocked) {
  const CADJPageDoc* pDoc = GetModeDocument();
  if (pDoc == nullptr || pDoc->m_nMode < 0 || pDoc->m_nMode >= kModeCount) return;
  const ModeRow& row = kModes[pDoc->m_nMode];
  SetWindowText(row.title);
  if (pbLocked != nullptr) *pbLocked = row.locked;
}

UINT CADJFrame::IdleHintId() const {
  const CADJPageDoc* pDoc = GetModeDocument();
  if (pDoc == nullptr || pDoc->m_nMode < 0 || pDoc->m_nMode >= kModeCount) return 0;
  return static_cast<UINT>(g_idsStatusHints[kModes[pDoc->m_nMode].hint]);
}
