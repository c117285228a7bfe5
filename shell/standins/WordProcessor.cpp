// Stand-in: the word-processor classes and the "richtext" control's class registration (see WordProcessor.h).
#include "shell/standins/WordProcessor.h"

IMPLEMENT_DYNCREATE(CVeskTextDoc, CDocument)
IMPLEMENT_DYNCREATE(CVeskTextFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CVskPgView, CPlainScreen)
IMPLEMENT_DYNCREATE(CTextLessonDoc, CDocument)
IMPLEMENT_DYNCREATE(CAutoTextFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CPageLessonView, CVskPgView)
IMPLEMENT_DYNCREATE(CADJPageDoc, CDocument)
IMPLEMENT_DYNCREATE(CADJFrame, CMDIChildWnd)

namespace {
constexpr char kTextControlClass[] = "richtext";
HINSTANCE g_hTextControlInstance = nullptr;
}  // namespace

BOOL RegisterTextControlClass(HINSTANCE hInstance, LPCSTR, HBRUSH hbrBackground) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = hInstance;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_IBEAM);
  wc.hbrBackground = hbrBackground;
  wc.lpszClassName = kTextControlClass;
  if (!::RegisterClassA(&wc)) return FALSE;
  g_hTextControlInstance = hInstance;
  return TRUE;
}

void ShutdownTextControl() {
  if (g_hTextControlInstance == nullptr) return;
  ::UnregisterClassA(kTextControlClass, g_hTextControlInstance);
  g_hTextControlInstance = nullptr;
}
