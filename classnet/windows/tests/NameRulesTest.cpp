#include <gtest/gtest.h>
#include "classnet/windows/ClassNetWindows.h"
TEST(NameRules, Placeholder) { EXPECT_TRUE(IsAcceptableUserName("Sam", "Student")); }
