/*
 * Keeps the argument vector null-terminated after every step, each added argument going in where
 * the terminator stood.
 */
#include "launcher/launch_command.hpp"

namespace zund {

[[gnu::hot]] LaunchCommand::LaunchCommand(PathBuffer& program, std::size_t expected_arguments) {
  program.push_back('\0');
  // Read only after the push, which can move the bytes to a larger block.
  program_ = program.data();
  // The free entry, the program, the arguments and the null pointer.
  arguments_.reserve(expected_arguments + 3);
  arguments_.push_back(nullptr);
  arguments_.push_back(program_);
  arguments_.push_back(nullptr);
}

[[gnu::hot]] LaunchCommand make_launch_command(PathBuffer& program, std::size_t expected_arguments) {
  return LaunchCommand{program, expected_arguments};
}

[[gnu::hot]] void add_argument(LaunchCommand& command, char* argument) {
  // Adding "-v" turns {null, program, null} into {null, program, "-v", null}.
  command.arguments_.back() = argument;
  command.arguments_.push_back(nullptr);
}

}  // namespace zund
