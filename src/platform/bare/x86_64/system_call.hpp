#pragma once

// Raw x86-64 Linux system calls: the number in rax, arguments in rdi, rsi,
// rdx, r10, r8, r9; the kernel clobbers rcx and r11 and answers in rax with
// a value or a negated errno, which is handed back untouched.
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

inline long system_call(long number, long a1) noexcept {
  long result;
  asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long a1, long a2) noexcept {
  long result;
  asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1), "S"(a2) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long a1, long a2, long a3) noexcept {
  long result;
  asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1), "S"(a2), "d"(a3) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long a1, long a2, long a3, long a4) noexcept {
  long result;
  register long r10 asm("r10") = a4;
  asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1), "S"(a2), "d"(a3), "r"(r10) : "rcx", "r11", "memory");
  return result;
}

inline long system_call(long number, long a1, long a2, long a3, long a4, long a5, long a6) noexcept {
  long result;
  register long r10 asm("r10") = a4;
  register long r8 asm("r8") = a5;
  register long r9 asm("r9") = a6;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a1), "S"(a2), "d"(a3), "r"(r10), "r"(r8), "r"(r9)
               : "rcx", "r11", "memory");
  return result;
}

// The kernel's struct sigaction on x86-64: the handler, the flags, the
// restorer and a mask of exactly sizeof(mask) bytes. The restorer is only
// read for a handler with SA_RESTORER; the default and "ignored" have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  unsigned long mask = 0;
};

// x86-64 still has poll and readlink, each one call with the arguments as
// they come.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  return system_call(SYS_POLL, records, count, timeout_ms);
}

inline long read_link_target(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

}  // namespace zund::platform::bare
