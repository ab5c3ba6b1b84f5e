#pragma once

#include <string_view>
#include <vector>

namespace zund {

// The program to execute and the argument vector it will receive, already in
// the zero-terminated form that execvp takes. It owns every string.
class LaunchCommand {
 public:
  LaunchCommand(const LaunchCommand&) = delete;
  LaunchCommand& operator=(const LaunchCommand&) = delete;
  ~LaunchCommand();

  const char* program() const noexcept { return program_; }
  // Element 0 is the program path again; the last element is a null pointer.
  char* const* argument_vector() const noexcept { return arguments_.data(); }

 private:
  explicit LaunchCommand(std::string_view program);
  friend LaunchCommand make_launch_command(std::string_view program);
  friend void add_argument(LaunchCommand& command, std::string_view argument);

  char* program_;
  std::vector<char*> arguments_;
};

LaunchCommand make_launch_command(std::string_view program);
void add_argument(LaunchCommand& command, std::string_view argument);

}  // namespace zund
