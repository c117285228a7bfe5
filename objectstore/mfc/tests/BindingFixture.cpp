// The binding tests' fixture.
#include "objectstore/mfc/tests/BindingFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include "objectstore/DbFileLayer.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/TestRecords.h"
#include "platform/testing/Files.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/files.h"

// Gives a test its own host folder as drive S:, starts the program on it and removes the folder
// afterwards. Command and MakeFile build on that: one drives the running program, the other writes
// a database through a separate store.
void BindingTest::SetUp() {
  char tmpl[] = "/tmp/kestrane-dbdoc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_host = tmpl;
  ASSERT_TRUE(KernelSetDrive('S', m_host.c_str(), DRIVE_FIXED, "DBDOC"));
  DbSetFileSystem(nullptr);
  ASSERT_TRUE(fx.Start(&app));
}

void BindingTest::TearDown() {
  fx.CloseAll();
  EXPECT_TRUE(script.unexpected().empty());
  std::string cmd = "rm -rf '" + m_host + "'";
  // TearDown also runs when SetUp failed, so an empty `m_host` means no folder was made and there
  // is nothing to remove.
  if (!m_host.empty() && std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_host;
}

void BindingTest::Command(UINT id) {
  Main()->PostMessage(WM_COMMAND, id, 0);
  fx.RunApp();
}

void BindingTest::MakeFile(const char* path, const std::vector<std::string>& titles) {
  CDbStore s;
  ASSERT_TRUE(s.SetPathName(path));
  s.Create();
  s.Open(GENERIC_READ | GENERIC_WRITE);
  for (const std::string& t : titles) {
    auto* r = new TestBook;
    r->m_title = t;
    s.AddObject(r);
    r->Release();
  }
  // The status is checked once, after the commit. A failed ASSERT leaves only this function, and
  // the calling test goes on.
  s.Commit(1);
  ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
}

std::vector<unsigned char> BindingTest::HostBytes(const std::string& name) const {
  const std::string bytes = kestrane_testing::ReadFile(Host(name));
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}
