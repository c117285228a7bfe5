// The lesson walks' fixture (see LessonTestSupport.h).
#include "lessons/tests/LessonTestSupport.h"

#include "platform/afx/File.h"
#include "shell/AssignmentContext.h"
#include "shell/DeskView.h"
#include "shell/DibDoc.h"
#include "shell/IntroView.h"
#include "shell/PanelFrames.h"
#include "shell/PickAss.h"
#include "shell/SwitchView.h"
#include "shell/WriteAss.h"

void LessonTest::OpenAssignment(int nAssignment) {
  StartAndLogIn(kStudent);
  Main()->CloseDeskScreens();
  fx.RunApp();
  app->m_nCurrentAssignment = nAssignment;
  app->m_pNextViewClass = nullptr;
  app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
}

CView* LessonTest::OpenStage(CDocTemplate* pTemplate, CRuntimeClass* pViewClass, int nGroup, int nStage) {
  g_nStageGroup = nGroup;
  g_nStage = nStage;
  app->m_pNextViewClass = pViewClass;
  pTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return ActiveView();
}

void LessonTest::WriteFile(const CString& path, const std::string& bytes) {
  for (int i = 3; i < path.GetLength(); ++i)
    if (path[i] == '\\') ::CreateDirectoryA(path.Left(i), nullptr);
  CFile file(path, CFile::modeCreate | CFile::modeWrite);
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
}

std::string LessonTest::ReadFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return "<missing>";
  std::string bytes;
  char buf[4096];
  UINT n;
  while ((n = file.Read(buf, sizeof buf)) > 0) bytes.append(buf, n);
  return bytes;
}

bool LessonTest::Exists(const CString& path) { return ::GetFileAttributesA(path) != 0xFFFFFFFF; }

void LessonTest::Picture(const std::string& name) {
  fx.RunApp();
  fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/" + name + ".png");
}

std::vector<UINT> LessonTest::NavigatorCommands() const {
  return g_pWriteAss != nullptr ? g_pWriteAss->m_commands : std::vector<UINT>();
}
