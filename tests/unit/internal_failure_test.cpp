#include "runtime/internal_failure.hpp"

#include <gtest/gtest.h>

namespace zund {
namespace {

// What the release binary's standard-library hook takes: the report, with the
// hook's text as its message, and the internal failure's status.
TEST(InternalFailureDeathTest, TheEndWritesTheReportAndExitsWithTheStatus) {
  EXPECT_EXIT(end_for_internal_failure("basic_string_view::substr"), testing::ExitedWithCode(INTERNAL_FAILURE_STATUS),
              "^\ninternal failure in thread 'main' \\([0-9]+\\) at src/runtime/internal_failure\\.cpp:[0-9]+:[0-9]+:\n"
              "basic_string_view::substr\n$");
}

}  // namespace
}  // namespace zund
