// CCreateContext: what a frame needs to build its views — the class of the
// new view, the document it shows, the template, and the frame or view it
// replaces. Passed through window creation as lpCreateParams.
#pragma once

#include "platform/afx/core/Object.h"

class CView;
class CDocument;
class CDocTemplate;
class CFrameWnd;

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};
