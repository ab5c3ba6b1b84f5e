#include "runtime/decimal_digits.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>

namespace zund {
namespace {

// The ends of every width the reports print (errno values, thread ids,
// source lines, sizes), where a sign or a carry goes wrong first.
TEST(DecimalDigits, EveryWidthToItsEnds) {
  EXPECT_EQ(DecimalDigits{0}.view(), "0");
  EXPECT_EQ(DecimalDigits{7u}.view(), "7");
  EXPECT_EQ(DecimalDigits{-7}.view(), "-7");
  EXPECT_EQ(DecimalDigits{INT_MIN}.view(), "-2147483648");
  EXPECT_EQ(DecimalDigits{INT_MAX}.view(), "2147483647");
  // A machine word's ends, 32 or 64 bits as the processor has them.
  EXPECT_EQ(DecimalDigits{LONG_MIN}.view(), std::to_string(LONG_MIN));
  EXPECT_EQ(DecimalDigits{ULONG_MAX}.view(), std::to_string(ULONG_MAX));
  EXPECT_EQ(DecimalDigits{std::size_t{1000000}}.view(), "1000000");
}

}  // namespace
}  // namespace zund
