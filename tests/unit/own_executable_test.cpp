#include "launcher/own_executable.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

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

// A symbolic link whose target has `length` bytes, none of them zero, each
// position's byte differing from the one 256 places before it: a read that
// does not start again from the beginning, or keeps a byte of an earlier
// read, gives other bytes. The target need not exist.
class LinkOfLength {
 public:
  explicit LinkOfLength(std::size_t length) : name_{testing::TempDir() + "link-" + std::to_string(getpid())} {
    for (std::size_t index = 0; index < length; ++index) target_ += static_cast<char>(1 + index % 251);
    (void)unlink(name_.c_str());
    if (symlink(target_.c_str(), name_.c_str()) != 0) ADD_FAILURE() << "symlink: errno " << errno;
  }
  LinkOfLength(const LinkOfLength&) = delete;
  LinkOfLength& operator=(const LinkOfLength&) = delete;
  ~LinkOfLength() { (void)unlink(name_.c_str()); }

  const char* name() const { return name_.c_str(); }
  const std::string& target() const { return target_; }

 private:
  std::string name_;
  std::string target_;
};

class ReadWholeLinkOfLength : public testing::TestWithParam<std::size_t> {};

TEST_P(ReadWholeLinkOfLength, GivesExactlyTheTargetsBytes) {
  const LinkOfLength link{GetParam()};
  PathBuffer target;
  ASSERT_TRUE(read_whole_link(link.name(), target).has_value());
  EXPECT_EQ(target.size(), link.target().size());
  EXPECT_TRUE(target.view() == link.target()) << "the bytes differ";
}

// Around each size the buffer passes through, up to the longest target a
// symbolic link can hold.
INSTANTIATE_TEST_SUITE_P(AroundEachBufferSize, ReadWholeLinkOfLength,
                         testing::Values(1, 255, 256, 257, 511, 512, 1000, 2048, 4095),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return std::to_string(info.param) + "_bytes";
                         });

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

TEST(ReadWholeLink, AFailedReadGivesBackTheBlockOfAnEarlierLongTarget) {
  PathBuffer target;
  const LinkOfLength link{1000};
  ASSERT_TRUE(read_whole_link(link.name(), target).has_value());
  ASSERT_GT(target.capacity(), LINK_BUFFER_INITIAL_CAPACITY) << "a 1000-byte target fits no buffer held in place";
  ASSERT_FALSE(read_whole_link("/", target).has_value());
  EXPECT_TRUE(target.empty());
  EXPECT_EQ(target.capacity(), LINK_BUFFER_INITIAL_CAPACITY) << "the block was kept";
}

}  // namespace
}  // namespace zund
