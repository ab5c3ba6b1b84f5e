#pragma once

// The x86-64 layer: how this processor calls the kernel, the kernel's
// structures as it lays them out, the instruction that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw x86-64 Linux system calls: the number in rax, arguments in rdi, rsi,
// rdx, r10, r8, r9; the kernel clobbers rcx and r11 and answers in rax with
// a value or a negated errno, which is handed back untouched.
#include "platform/bare/kernel_signal_set.hpp"

// The byte routines behind memcpy and the others: the string instructions.
#include "platform/bare/x86_string_instructions.hpp"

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

// x86-64 still has poll and readlink, each one call with the arguments
// as they come.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  return system_call(SYS_POLL, records, count, timeout_ms);
}

inline long read_link_once(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

// mmap(nullptr, length, protection, flags, -1, 0): six arguments in registers.
inline long map_memory(long length, long protection, long flags) noexcept {
  return system_call(SYS_MMAP, 0, length, protection, flags, -1, 0);
}

// The flags whose values some architectures number their own way.
inline constexpr long MAP_ANONYMOUS = 0x20;
inline constexpr long SIG_UNBLOCK = 1;

using KernelSignalSet = KernelSignalSetOf<64>;

// The kernel's struct sigaction on x86-64, which has a restorer field. The
// restorer is only read for a handler with SA_RESTORER; the default and
// "ignored", the only actions set here, have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  KernelSignalSet mask{};
};

// Ends the process by SIGILL: ud2 is defined to be an undefined instruction.
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile("ud2");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
