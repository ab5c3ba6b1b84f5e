#include "runtime/bounded_text.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace zund {
namespace {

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
