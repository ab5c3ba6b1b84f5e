#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "launcher/path_buffer.hpp"
#include "runtime/small_vector.hpp"

namespace zund {

// Room for this many entries of the argument vector sits inside the command:
// a launch with a dozen arguments needs no allocation at all.
inline constexpr std::size_t ARGUMENT_VECTOR_INLINE_CAPACITY = 16;

// The program to execute and the argument vector it will receive, in the
// zero-terminated form that execve takes. It copies no bytes: the program is
// the caller's path buffer, zero-terminated in place, and each argument is a
// string the caller keeps alive (the kernel's own, on the initial stack), so
// its memory is one pointer per argument whatever their lengths.
class LaunchCommand {
 public:
  LaunchCommand(const LaunchCommand&) = delete;
  LaunchCommand& operator=(const LaunchCommand&) = delete;

  const char* program() const noexcept { return program_; }
  // The program's bytes without their terminating zero.
  std::string_view program_path() const noexcept { return {program_, program_size_}; }
  // Element 0 is the program path; the last element is a null pointer. The
  // entry before element 0 is kept free for the exec (platform::execute).
  char* const* argument_vector() const noexcept { return arguments_.data() + 1; }
  char** argument_vector() noexcept { return arguments_.data() + 1; }

 private:
  LaunchCommand(PathBuffer& program, std::size_t expected_arguments);
  friend LaunchCommand make_launch_command(PathBuffer& program, std::size_t expected_arguments);
  friend void add_argument(LaunchCommand& command, char* argument);
  friend void add_arguments(LaunchCommand& command, std::span<char* const> arguments);

  char* program_;
  std::size_t program_size_;
  SmallVector<char*, ARGUMENT_VECTOR_INLINE_CAPACITY> arguments_;
};

// A command for `program`, which must outlive it and is not changed again,
// with room reserved for `expected_arguments` calls of add_argument: a
// known count takes one allocation at most, however large. Both are defined
// here, so that the launch sequence builds its command without a call.
LaunchCommand make_launch_command(PathBuffer& program, std::size_t expected_arguments = 0);
void add_argument(LaunchCommand& command, char* argument);
void add_arguments(LaunchCommand& command, std::span<char* const> arguments);

[[gnu::hot]] inline LaunchCommand::LaunchCommand(PathBuffer& program, std::size_t expected_arguments)
    : program_size_{program.size()} {
  program.push_back('\0');
  program_ = program.data();
  // The free entry, the program, the arguments and the null pointer.
  arguments_.reserve(expected_arguments + 3);
  char** const entries = arguments_.data();
  entries[0] = nullptr;
  entries[1] = program_;
  entries[2] = nullptr;
  arguments_.set_size(3);
}

[[gnu::hot]] inline LaunchCommand make_launch_command(PathBuffer& program, std::size_t expected_arguments) {
  return LaunchCommand{program, expected_arguments};
}

[[gnu::hot]] inline void add_argument(LaunchCommand& command, char* argument) {
  command.arguments_.back() = argument;
  command.arguments_.push_back(nullptr);
}

// add_argument for each of `arguments` in turn, with one reservation and
// one count for all of them.
[[gnu::hot]] inline void add_arguments(LaunchCommand& command, std::span<char* const> arguments) {
  auto& entries = command.arguments_;
  const std::size_t size = entries.size();
  entries.reserve(size + arguments.size());
  char** slot = entries.data() + size - 1;  // where the null pointer stands
  for (char* const argument : arguments) *slot++ = argument;
  *slot = nullptr;
  entries.set_size(size + arguments.size());
}

}  // namespace zund
