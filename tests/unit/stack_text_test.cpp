#include "runtime/decimal.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/bounded_text.hpp"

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

TEST(BoundedText, CutsWhatDoesNotFitInsteadOfWritingPastIt) {
  // Eight bytes after an eight-byte length: the guard follows the last byte
  // with no padding between.
  struct Guarded {
    BoundedText<8> text;
    char guard = '#';
  } guarded;
  static_assert(offsetof(Guarded, guard) == sizeof(BoundedText<8>));
  guarded.text.append("abcdef");
  guarded.text.append("");
  guarded.text.append("ghijk");
  EXPECT_EQ(guarded.text.view(), "abcdefgh");
  EXPECT_EQ(guarded.guard, '#');
}

}  // namespace
}  // namespace zund
