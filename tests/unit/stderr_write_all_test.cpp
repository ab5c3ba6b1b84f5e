/*
 * Runs stderr_write_all against a scripted write function and compares its result, the bytes
 * accepted and the length offered on each call with a table. scripted_write takes only write's own
 * arguments and reaches the script and its records as globals, so the table test resets all four
 * before each case.
 */
#include "launcher/failure_report.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace zund {
namespace {

// A scripted write(2): each step says what the next call returns; a
// positive step accepts that many bytes.
struct Step {
  ssize_t result;
  int error = 0;
};

std::vector<Step> script;
std::size_t calls = 0;
std::string accepted;
std::vector<std::size_t> offered;

platform::SystemResult scripted_write(int fd, const void* bytes, std::size_t length) noexcept {
  EXPECT_EQ(fd, 2);
  offered.push_back(length);
  // Past the end of the script a call accepts all it is offered, so a surplus call shows as an
  // extra entry in offered.
  const Step step = calls < script.size() ? script[calls] : Step{static_cast<ssize_t>(length)};
  ++calls;
  // A failure returns the negated errno: {-1, EINTR} gives -EINTR, and the -1 itself is dropped.
  if (step.result < 0) return -step.error;
  accepted.append(static_cast<const char*>(bytes), static_cast<std::size_t>(step.result));
  return step.result;
}

struct WriteCase {
  const char* what;
  std::vector<Step> steps;
  std::expected<void, Error> outcome;
  std::string accepted;
  // The length of each call in order: with steps of 2, 1 and 3, six bytes are offered as 6, 4, 3.
  std::vector<std::size_t> offered;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.what; }

class StderrWriteAll : public testing::TestWithParam<WriteCase> {};

TEST_P(StderrWriteAll, FollowsTheKernelsAnswers) {
  const WriteCase& c = GetParam();
  script = c.steps;
  calls = 0;
  accepted.clear();
  offered.clear();
  EXPECT_EQ(stderr_write_all("abcdef", scripted_write), c.outcome) << c.what;
  EXPECT_EQ(accepted, c.accepted) << c.what;
  EXPECT_EQ(offered, c.offered) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StderrWriteAll,
    testing::Values(
        WriteCase{"whole at once", {{6}}, {}, "abcdef", {6}},
        WriteCase{"interrupted, then the same call again", {{-1, EINTR}, {-1, EINTR}, {6}}, {}, "abcdef", {6, 6, 6}},
        WriteCase{"partial writes continue with the rest", {{2}, {1}, {3}}, {}, "abcdef", {6, 4, 3}},
        WriteCase{"nothing accepted", {{2}, {0}}, std::unexpected(WRITE_ZERO_ERROR), "ab", {6, 4}},
        WriteCase{"a hard error is returned", {{-1, ENOSPC}}, std::unexpected(Error::os(ENOSPC)), "", {6}},
        WriteCase{"a closed descriptor swallows the rest", {{3}, {-1, EBADF}}, {}, "abc", {6, 3}}),
    [](const testing::TestParamInfo<WriteCase>& info) { return test::name_from_words(info.param.what); });

TEST(StderrWriteAll, AnEmptyPieceMakesNoCall) {
  calls = 0;
  // A call made after all would meet ENOSPC and fail the first check too.
  script = {{-1, ENOSPC}};
  EXPECT_TRUE(stderr_write_all("", scripted_write).has_value());
  EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace zund
