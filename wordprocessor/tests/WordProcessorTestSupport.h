// The word processor's window tests: the program's application on a demo
// installation with a logged-in student, helpers that open the writing
// windows, type, send commands the way the menus do, read the control's
// text and formats, and reach the files the windows write on the host.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "app/tests/AppTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/RichText.h"
#include "wordprocessor/windows/TextEditDoc.h"
#include "wordprocessor/windows/VskPgView.h"

class WordProcessorTest : public ShellAppTest {
 protected:
  WordProcessorTest();
  void SetUp() override;

  // A new word-processor document (File New).
  CVskPgView* OpenNew();
  // A file through a template, as the navigator and the main frame open them.
  CVskPgView* OpenWith(CDocTemplate* pTemplate, const std::string& windowsPath);
  // A journal, read-document or announcement window in the given mode.
  CVskPgView* OpenAdjunct(int nMode, const std::string& windowsPath);

  // The logged-in student's folder ("N:\\USERS\\STUDE002\\").
  std::string UserFolder() const;
  static std::string Host(const std::string& windowsPath);
  static std::string ReadHost(const std::string& windowsPath);
  static void WriteHost(const std::string& windowsPath, const std::string& bytes);
  static bool HostExists(const std::string& windowsPath);

  static std::string Text(CWnd* pControl);
  static void Select(CWnd* pControl, int a, int b);
  static SelectionPair Sel(CWnd* pControl);
  static POINT CharPoint(CWnd* pControl, int offset);
  // Types into the view as the keyboard does.
  void Type(CView* pView, const std::string& text);
  // A command as the menu sends it, to the view's frame.
  void Command(CView* pView, UINT nID);
  // Whether the command shows enabled in the frame's menu.
  bool Enabled(CView* pView, UINT nID);
  // Closes the frame with its close box; true when it closed.
  bool CloseFrame(CFrameWnd* pFrame);
  // A document the control writes, built by a scratch window of the view's kind.
  std::string NativeDocumentBytes(const std::string& text);

  std::vector<std::string> BoxesSince(size_t from) const;

  kestrane_testing::Scripting script;
};
