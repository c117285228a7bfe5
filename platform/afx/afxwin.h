// The framework in one include: the core (afx.h) and the user-interface
// classes: application, command targets, windows, frames, MDI, documents,
// templates, views, splitters, control bars, dialogs and control wrappers,
// common dialogs and printing, tooltips, device contexts and graphics
// objects.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/afx/BitmapButton.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/CommonDialog.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/Controls.h"
#include "platform/afx/CreateContext.h"
#include "platform/afx/DC.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/EditView.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/FontDialog.h"
#include "platform/afx/FormView.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/GdiObjects.h"
#include "platform/afx/Geometry.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/RecentFileList.h"
#include "platform/afx/ScrollView.h"
#include "platform/afx/SplitterWnd.h"
#include "platform/afx/ToolTipCtrl.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
