#include "launcher/launch_command.hpp"

namespace zund {

LaunchCommand::LaunchCommand(PathBuffer& program, std::size_t expected_arguments) {
  program.push_back('\0');
  program_ = program.data();
  arguments_.reserve(expected_arguments + 2);
  arguments_.push_back(program_);
  arguments_.push_back(nullptr);
}

LaunchCommand make_launch_command(PathBuffer& program, std::size_t expected_arguments) {
  return LaunchCommand{program, expected_arguments};
}

void add_argument(LaunchCommand& command, char* argument) {
  command.arguments_.back() = argument;
  command.arguments_.push_back(nullptr);
}

}  // namespace zund
