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

// One block for `count` entries, past the room in place: two more than the
// pointers of an argument vector that exists, so that their bytes cannot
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

// The program, the forwarded arguments and the null pointer, written from
// the end: at the end of the room, so that a caller that puts the path
// buffer right behind the room has what a launch writes of both in one
// stretch of its stack. Linux 5.18 and later start a program given no
// arguments with one empty one; an older kernel may give none at all, and
// then zund gets its path alone all the same.
[[gnu::hot]] inline LaunchCommand::LaunchCommand(PathBuffer& program, std::span<char* const> arguments,
                                                 ArgumentRoom& room)
    : program_{program.terminated()}, entries_{nullptr}, block_entries_{0} {
  const std::size_t size = arguments.size();
  char** entry = room.data() + room.size();
  if (size > room.size() - 2) [[unlikely]] {
    // Past the room there are more than 14 arguments: the vector holds all
    // but the own name, and the free entry, the program and the null pointer.
    block_entries_ = size + 2;
    entry = allocate_entries(block_entries_) + block_entries_;
  }
  *--entry = nullptr;
  for (std::size_t index = size; index > 1;) *--entry = arguments[--index];
  *--entry = program_;
  // The free entry before the program is left as it is: only an exec that
  // hands the program to the shell writes it, and a store here would often
  // be the launch's one write to a line of its stack.
  entries_ = entry - 1;
}

[[gnu::hot]] inline LaunchCommand make_launch_command(PathBuffer& program, std::span<char* const> arguments,
                                                      ArgumentRoom& room) {
  return LaunchCommand{program, arguments, room};
}

}  // namespace zund
