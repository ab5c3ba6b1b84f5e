#include "launcher/own_executable.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace zund {
namespace {

TEST(ReadWholeLink, ReadsTheOwnExecutable) {
  PathBuffer target;
  ASSERT_TRUE(read_whole_link(OWN_EXECUTABLE_LINK, target).has_value());
  EXPECT_TRUE(target.view().starts_with('/'));
  // A 32-bit x86 build's tests run through the target's own dynamic loader,
  // which is then the file the kernel started; the black-box tests read the
  // launcher's own path there.
  if (target.view().ends_with("/ld-linux.so.2")) GTEST_SKIP() << "started through the dynamic loader " << target.view();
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
