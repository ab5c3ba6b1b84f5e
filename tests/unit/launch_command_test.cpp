#include "launcher/launch_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zund {
namespace {

TEST(LaunchCommand, HoldsTheProgramThenEachArgumentThenNull) {
  PathBuffer path{"/opt/tools/zund"};
  LaunchCommand command = make_launch_command(path);
  EXPECT_STREQ(command.program(), "/opt/tools/zund");
  EXPECT_STREQ(command.argument_vector()[0], "/opt/tools/zund");
  EXPECT_EQ(command.argument_vector()[1], nullptr);

  std::vector<std::string> arguments = {"", "--help", std::string{"\xff\n\x01"}, std::string(5000, 'x')};
  for (std::string& argument : arguments) add_argument(command, argument.data());
  char* const* vector = command.argument_vector();
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    EXPECT_EQ(std::string_view{vector[index + 1]}, arguments[index]);
  }
  EXPECT_EQ(vector[arguments.size() + 1], nullptr);
}

TEST(LaunchCommand, PointsAtTheBytesItIsGivenInsteadOfCopyingThem) {
  PathBuffer path{"/zund"};
  char argument[] = "before";
  LaunchCommand command = make_launch_command(path, 1);
  add_argument(command, argument);
  EXPECT_EQ(command.program(), path.data()) << "the program is the path buffer, zero-terminated in place";
  EXPECT_EQ(command.argument_vector()[1], argument);
}

// More arguments than the command holds in place, with and without the count
// known up front: the vector moves to a block of its own and keeps every
// entry in order.
TEST(LaunchCommand, GrowsPastItsInlineRoom) {
  for (const std::size_t expected : {std::size_t{0}, std::size_t{1000}}) {
    PathBuffer path{"/zund"};
    LaunchCommand command = make_launch_command(path, expected);
    std::vector<std::string> arguments;
    for (int index = 0; index < 1000; ++index) arguments.push_back(std::to_string(index));
    for (std::string& argument : arguments) add_argument(command, argument.data());
    char* const* vector = command.argument_vector();
    EXPECT_STREQ(vector[0], "/zund");
    for (std::size_t index = 0; index < arguments.size(); ++index) {
      ASSERT_EQ(vector[index + 1], arguments[index].data()) << "entry " << index << ", expected " << expected;
    }
    EXPECT_EQ(vector[arguments.size() + 1], nullptr);
  }
}

}  // namespace
}  // namespace zund
