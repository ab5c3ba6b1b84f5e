#pragma once

// Raw x86-64 Linux system calls: the number in rax, arguments in rdi, rsi,
// rdx, r10, r8, r9; the kernel clobbers rcx and r11 and answers in rax with
// a value or a negated errno, which is handed back untouched.
#include "platform/bare/generic_mapping_flags.hpp"
#include "platform/bare/system_call_arguments.hpp"

namespace zund::platform::bare {

enum SystemCallNumber : long {
  SYS_WRITE = 1,
  SYS_POLL = 7,
  SYS_MMAP = 9,
  SYS_MUNMAP = 11,
  SYS_RT_SIGACTION = 13,
  SYS_RT_SIGPROCMASK = 14,
  SYS_DUP = 32,
  SYS_GETPID = 39,
  SYS_EXECVE = 59,
  SYS_FCNTL = 72,
  SYS_READLINK = 89,
  SYS_GETTID = 186,
  SYS_EXIT_GROUP = 231,
  SYS_TGKILL = 234,
  SYS_OPENAT = 257,
};

inline long system_call(long number) noexcept {
  long result;
  asm volatile("syscall" : "=a"(result) : "a"(number) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long argument1) noexcept {
  long result;
  asm volatile("syscall" : "=a"(result) : "a"(number), "D"(argument1) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  long result;
  asm volatile("syscall" : "=a"(result) : "a"(number), "D"(argument1), "S"(argument2) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(argument1), "S"(argument2), "d"(argument3)
               : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  long result;
  register long r10 asm("r10") = argument4;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(argument1), "S"(argument2), "d"(argument3), "r"(r10)
               : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  long result;
  register long r10 asm("r10") = argument4;
  register long r8 asm("r8") = argument5;
  register long r9 asm("r9") = argument6;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(argument1), "S"(argument2), "d"(argument3), "r"(r10), "r"(r8), "r"(r9)
               : "rcx", "r11", "memory");
  return result;
}

// x86-64 still has poll and readlink, each one call with the arguments as
// they come.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  return system_call(SYS_POLL, records, count, timeout_ms);
}

inline long read_link_target(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

// The kernel's struct sigaction on x86-64 has a restorer field.
inline constexpr bool HAS_SIGNAL_RESTORER = true;

}  // namespace zund::platform::bare

#include "platform/bare/kernel_signal_action.hpp"
