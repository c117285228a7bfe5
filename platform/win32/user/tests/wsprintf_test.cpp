// wsprintf: the conversions the program formats with, and the 1024-byte cap.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows.h"

namespace {

// Formats sample values with wsprintfA and compares the results, then checks that output stops at
// 1023 characters plus the terminator. The %hd case keeps the low 16 bits: 70000 - 65536 = 4464.
TEST(Wsprintf, FormatsTheKnownConversions) {
  char buf[1100];
  // got is a std::string, so each row copies buf before the next one overwrites it.
  struct Case {
    std::string got, want;
  } cases[] = {
      {(wsprintfA(buf, "%d|%5d|%-5d|%05d", -12, 34, 56, -7), buf), "-12|   34|56   |-0007"},
      {(wsprintfA(buf, "%u %x %X %lx", 4000000000u, 255u, 255u, static_cast<long>(0xBEEF)), buf),
       "4000000000 ff FF beef"},
      {(wsprintfA(buf, "%s.%.3s|%c%%", "File", "EXEcutable", 'Z'), buf), "File.EXE|Z%"},
      {(wsprintfA(buf, "%ld %hd", static_cast<long>(-5), 70000), buf), "-5 4464"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
  std::string big(2000, 'x');
  EXPECT_EQ(wsprintfA(buf, "%s", big.c_str()), 1023);
  EXPECT_EQ(std::string(buf).size(), 1023u);
}

}  // namespace
