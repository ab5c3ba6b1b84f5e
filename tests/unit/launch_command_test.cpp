#include "launcher/launch_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zund {
namespace {

// Arguments as a process receives them: its own name, then the rest.
std::vector<char*> pointers_to(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  return pointers;
}

TEST(LaunchCommand, HoldsTheProgramThenEachArgumentAfterTheOwnNameThenNull) {
  PathBuffer path{"/opt/tools/zund"};
  std::vector<std::string> arguments = {"zund-cli", "", "--help", std::string{"\xff\n\x01"}, std::string(5000, 'x')};
  std::vector<char*> received = pointers_to(arguments);
  ArgumentRoom room;
  LaunchCommand command = make_launch_command(path, received, room);
  EXPECT_STREQ(command.program(), "/opt/tools/zund");
  char* const* vector = command.argument_vector();
  EXPECT_STREQ(vector[0], "/opt/tools/zund");
  for (std::size_t index = 1; index < arguments.size(); ++index)
    EXPECT_EQ(std::string_view{vector[index]}, arguments[index]);
  EXPECT_EQ(vector[arguments.size()], nullptr);
}

// No arguments at all, as a caller of execve can arrange, and the own name
// alone: either way zund gets its path and nothing more.
TEST(LaunchCommand, GivesZundItsPathAloneWithoutArgumentsOrWithTheOwnNameOnly) {
  for (const bool own_name : {false, true}) {
    PathBuffer path{"/zund"};
    char name[] = "zund-cli";
    std::vector<char*> received;
    if (own_name) received.push_back(name);
    ArgumentRoom room;
    LaunchCommand command = make_launch_command(path, received, room);
    EXPECT_STREQ(command.argument_vector()[0], "/zund") << own_name;
    EXPECT_EQ(command.argument_vector()[1], nullptr) << own_name;
  }
}

TEST(LaunchCommand, PointsAtTheBytesItIsGivenInsteadOfCopyingThem) {
  PathBuffer path{"/zund"};
  char own_name[] = "zund-cli";
  char argument[] = "before";
  char* received[] = {own_name, argument};
  ArgumentRoom room;
  LaunchCommand command = make_launch_command(path, received, room);
  EXPECT_EQ(command.program(), path.data()) << "the program is the path buffer, zero-terminated in place";
  EXPECT_EQ(command.argument_vector()[1], argument);
}

// More arguments than the command holds in place: the vector is one block of
// its own and keeps every entry in order.
TEST(LaunchCommand, HoldsMoreArgumentsThanItsInlineRoomInABlock) {
  PathBuffer path{"/zund"};
  std::vector<std::string> arguments;
  for (int index = 0; index < 1000; ++index) arguments.push_back(std::to_string(index));
  std::vector<char*> received = pointers_to(arguments);
  ArgumentRoom room;
  LaunchCommand command = make_launch_command(path, received, room);
  char* const* vector = command.argument_vector();
  EXPECT_STREQ(vector[0], "/zund");
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    ASSERT_EQ(vector[index], arguments[index].data()) << "entry " << index;
  }
  EXPECT_EQ(vector[arguments.size()], nullptr);
}

}  // namespace
}  // namespace zund
