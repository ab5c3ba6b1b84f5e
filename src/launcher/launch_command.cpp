#include "launcher/launch_command.hpp"

#include <cstring>

namespace zund {

namespace {

char* copy_zero_terminated(std::string_view bytes) {
  char* copy = new char[bytes.size() + 1];
  std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = '\0';
  return copy;
}

}  // namespace

LaunchCommand::LaunchCommand(std::string_view program) : program_{copy_zero_terminated(program)} {
  arguments_.reserve(2);
  arguments_.push_back(copy_zero_terminated(program));
  arguments_.push_back(nullptr);
}

LaunchCommand::~LaunchCommand() {
  for (char* argument : arguments_) delete[] argument;
  delete[] program_;
}

LaunchCommand make_launch_command(std::string_view program) { return LaunchCommand{program}; }

void add_argument(LaunchCommand& command, std::string_view argument) {
  command.arguments_.back() = copy_zero_terminated(argument);
  command.arguments_.push_back(nullptr);
}

}  // namespace zund
