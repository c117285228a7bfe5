// The fixture of the binding's tests: the test program started on a scratch
// drive S: (a fresh host folder per test), with the kit's Win32 file layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectstore/mfc/tests/DbTestApp.h"
#include "platform/afx/testing/AfxFixture.h"
#include "platform/testing/Scripting.h"

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CMDIFrameWnd* Main() { return static_cast<CMDIFrameWnd*>(app.m_pMainWnd); }
  // Sends a command to the main frame as a menu choice does and runs the loop.
  void Command(UINT id);
  // The kit document most recently made or raised.
  CTestDbDoc* TopDoc() { return static_cast<CTestDbDoc*>(CDbDocumentBase::GetDbDocument(1)); }
  // Writes a database of the given titles at a drive-S: path through the kit.
  void MakeFile(const char* path, const std::vector<std::string>& titles);
  std::string Host(const std::string& name) const { return m_host + "/" + name; }
  std::vector<unsigned char> HostBytes(const std::string& name) const;

  CDbTestApp app;
  kestrane_testing::AfxFixture fx;
  kestrane_testing::Scripting script{fx};
  std::string m_host;
};
