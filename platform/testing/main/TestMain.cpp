// The main of every test that touches windows, drawing or fonts: it makes
// sure no display is used (Qt's offscreen platform) before anything starts
// the host application, then runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
