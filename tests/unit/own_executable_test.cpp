#include "launcher/own_executable.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace zund {
namespace {

TEST(ReadWholeLink, ReadsTheOwnExecutable) {
  PathBuffer target;
  ASSERT_TRUE(read_whole_link(OWN_EXECUTABLE_LINK, target).has_value());
  EXPECT_TRUE(target.view().starts_with('/'));
  EXPECT_TRUE(target.view().ends_with("/zund_cli_unit_tests"));
}

TEST(ReadWholeLink, KeepsTheErrnoOfAFailedRead) {
  PathBuffer target;
  const auto not_a_link = read_whole_link("/", target);
  ASSERT_FALSE(not_a_link.has_value());
  EXPECT_EQ(not_a_link.error(), Error::os(EINVAL));
  EXPECT_TRUE(target.empty());
  // Only the own-executable lookup turns ENOENT into the /proc message.
  const auto missing = read_whole_link("/nonexistent/link", target);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), Error::os(ENOENT));
}

}  // namespace
}  // namespace zund
