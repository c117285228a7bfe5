// Stand-in: the guidelines classes the templates name, until the guidelines
// screens are built. The other lesson documents, frames and views are the lesson
// screens' own (lessons/).
#pragma once

#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "shell/standins/ShellScreens.h"

class CGuidDoc : public CDocument {
  DECLARE_DYNCREATE(CGuidDoc)
};
class CGuidLFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGuidLFrm)
};
class CGuidLine : public CPlainScreen {
  DECLARE_DYNCREATE(CGuidLine)
};
