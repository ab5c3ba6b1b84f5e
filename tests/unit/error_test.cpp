/*
 * Checks when two errors are equal: they must be of the same kind, and then the number or the text
 * decides. One table drives the comparison, and a separate test checks what each kind says of
 * itself.
 */
#include "runtime/error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace zund {
namespace {

// An array, not a pointer to a literal: two named arrays have different addresses, while equal
// literals may share one.
constexpr char FIRST_TEXT[] = "no /proc/self/exe available. Is /proc mounted?";
// The same words at another address: a message is its text, not where it lives.
constexpr char SAME_TEXT_ELSEWHERE[] = "no /proc/self/exe available. Is /proc mounted?";
constexpr char OTHER_TEXT[] = "failed to write whole buffer";

struct Comparison {
  const char* name;
  Error first;
  Error second;
  bool equal;
};

class ErrorEquality : public testing::TestWithParam<Comparison> {};

TEST_P(ErrorEquality, ComparesTheKindThenTheNumberOrTheText) {
  const Comparison& comparison = GetParam();
  EXPECT_EQ(comparison.first == comparison.second, comparison.equal);
  // Equality must not depend on which side is asked.
  EXPECT_EQ(comparison.second == comparison.first, comparison.equal);
}

// The same_number case also checks that a negated result, -ENOENT, gives the same error as ENOENT
// itself.
INSTANTIATE_TEST_SUITE_P(
    EveryPair, ErrorEquality,
    testing::Values(Comparison{"same_number", Error::os(ENOENT), Error::os_from_result(-ENOENT), true},
                    Comparison{"other_number", Error::os(ENOENT), Error::os(ELOOP), false},
                    Comparison{"same_text", Error::message(FIRST_TEXT), Error::message(SAME_TEXT_ELSEWHERE), true},
                    Comparison{"other_text", Error::message(FIRST_TEXT), Error::message(OTHER_TEXT), false},
                    // A message carries no number: number 0 is not a message.
                    Comparison{"number_and_text", Error::os(0), Error::message(FIRST_TEXT), false}),
    [](const testing::TestParamInfo<Comparison>& info) { return info.param.name; });

TEST(Error, AnOsErrorHasNoText) {
  EXPECT_TRUE(Error::os(ENOENT).is_os());
  EXPECT_EQ(Error::os(ENOENT).text(), "");
  EXPECT_FALSE(Error::message(OTHER_TEXT).is_os());
  EXPECT_EQ(Error::message(OTHER_TEXT).text(), OTHER_TEXT);
}

}  // namespace
}  // namespace zund
