#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <span>

#include "launcher/path_buffer.hpp"

namespace zund {

// Room for this many entries of the argument vector on the caller's frame: a
// launch with a dozen arguments needs no allocation at all.
inline constexpr std::size_t ARGUMENT_VECTOR_INLINE_CAPACITY = 16;
using ArgumentRoom = std::array<char*, ARGUMENT_VECTOR_INLINE_CAPACITY>;

// One block for `count` entries, past the room in place: three more than
// the pointers of an argument vector that exists, so that their bytes cannot
// overflow. A block that cannot be had fails where every allocation fails,
// in operator new.
[[gnu::cold, gnu::noinline]] inline char** allocate_entries(std::size_t count) {
  return static_cast<char**>(::operator new(count * sizeof(char*)));
}

[[gnu::cold, gnu::noinline]] inline void release_entries(char** entries, std::size_t count) noexcept {
  ::operator delete(entries, count * sizeof(char*));
}

// The program to execute and the argument vector it will receive, in the
// zero-terminated form that execve takes. It copies no bytes: the program is
// the caller's path buffer, zero-terminated in place, and each argument is a
// string the caller keeps alive (the kernel's own, on the initial stack), so
// its memory is one pointer per argument whatever their lengths. The vector
// lies in the caller's room, or in a block of its own when the room is too
// small, so that the command itself is three words, which a launch keeps in
// registers.
class LaunchCommand {
 public:
  LaunchCommand(const LaunchCommand&) = delete;
  LaunchCommand& operator=(const LaunchCommand&) = delete;
  ~LaunchCommand() {
    if (block_entries_ != 0) [[unlikely]]
      release_entries(entries_, block_entries_);
  }

  const char* program() const noexcept { return program_; }
  // Element 0 is the program path; the last element is a null pointer. The
  // entry before element 0 is kept free for the exec (platform::execute).
  char* const* argument_vector() const noexcept { return entries_ + 1; }
  char** argument_vector() noexcept { return entries_ + 1; }

 private:
  LaunchCommand(PathBuffer& program, std::span<char* const> arguments, ArgumentRoom& room);
  friend LaunchCommand make_launch_command(PathBuffer& program, std::span<char* const> arguments, ArgumentRoom& room);

  char* program_;
  char** entries_;
  // The entries of the block, or 0 while the vector is in the caller's room.
  std::size_t block_entries_;
};

// The command that runs `program`, which must outlive it and is not changed
// again, with `arguments` as a process receives them: its own name first,
// which the program's path takes the place of, then what zund is to get,
// each a string the caller keeps alive. The vector goes into `room` when it
// fits, which must outlive the command too. Defined here, so that the launch
// sequence builds its command without a call.
LaunchCommand make_launch_command(PathBuffer& program, std::span<char* const> arguments, ArgumentRoom& room);

// Linux 5.18 and later start a program given no arguments with one empty
// one; an older kernel may give none at all.
[[gnu::hot]] inline std::size_t forwarded_count(std::span<char* const> arguments) noexcept {
  return arguments.size() - !arguments.empty();
}

// The free entry, the program, the forwarded arguments and the null pointer.
[[gnu::hot]] inline LaunchCommand::LaunchCommand(PathBuffer& program, std::span<char* const> arguments,
                                                 ArgumentRoom& room)
    : program_{program.terminated()}, entries_{room.data()}, block_entries_{0} {
  const std::size_t count = forwarded_count(arguments) + 3;
  if (count > room.size()) [[unlikely]] {
    entries_ = allocate_entries(count);
    block_entries_ = count;
  }
  char** entry = entries_;
  entry[0] = nullptr;
  entry[1] = program_;
  entry += 2;
  for (std::size_t index = 1; index < arguments.size(); ++index) *entry++ = arguments[index];
  *entry = nullptr;
}

[[gnu::hot]] inline LaunchCommand make_launch_command(PathBuffer& program, std::span<char* const> arguments,
                                                      ArgumentRoom& room) {
  return LaunchCommand{program, arguments, room};
}

}  // namespace zund
