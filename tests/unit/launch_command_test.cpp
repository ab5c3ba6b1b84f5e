#include "launcher/launch_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zund {
namespace {

TEST(LaunchCommand, HoldsTheProgramTwiceThenEachArgumentThenNull) {
  LaunchCommand command = make_launch_command("/opt/tools/zund");
  EXPECT_STREQ(command.program(), "/opt/tools/zund");
  EXPECT_STREQ(command.argument_vector()[0], "/opt/tools/zund");
  EXPECT_NE(command.argument_vector()[0], command.program()) << "element 0 is a copy of its own";
  EXPECT_EQ(command.argument_vector()[1], nullptr);

  const std::string arguments[] = {"", "--help", std::string{"\xff\n\x01"}, std::string(5000, 'x')};
  for (const std::string& argument : arguments) add_argument(command, argument);
  char* const* vector = command.argument_vector();
  for (std::size_t index = 0; index < std::size(arguments); ++index) {
    EXPECT_EQ(std::string_view{vector[index + 1]}, arguments[index]);
  }
  EXPECT_EQ(vector[std::size(arguments) + 1], nullptr);
}

TEST(LaunchCommand, ArgumentsAreCopiesNotViews) {
  std::string argument = "before";
  LaunchCommand command = make_launch_command("/zund");
  add_argument(command, argument);
  argument.assign("after!");
  EXPECT_STREQ(command.argument_vector()[1], "before");
}

}  // namespace
}  // namespace zund
