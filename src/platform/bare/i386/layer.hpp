#pragma once

// The i386 layer: how this processor calls the kernel, the kernel's
// structures as it lays them out, the instruction that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw i386 Linux system calls: `int $0x80` with the number in eax and the
// arguments in ebx, ecx, edx, esi, edi and ebp; the kernel answers in eax
// with a value or a negated errno, which is handed back untouched, and keeps
// every other register. (The vDSO's faster entry saves nothing worth its
// lookup for the few calls a launch makes.) A long and a pointer are both one
// 32-bit word.
#include "platform/bare/kernel_signal_set.hpp"

// The byte routines behind memcpy and the others: the string instructions.
#include "platform/bare/x86_string_instructions.hpp"

namespace zund::platform::bare {

enum SystemCallNumber : long {
  SYS_WRITE = 4,
  SYS_EXECVE = 11,
  SYS_GETPID = 20,
  SYS_DUP = 41,
  SYS_READLINK = 85,
  SYS_MUNMAP = 91,
  SYS_POLL = 168,
  SYS_RT_SIGACTION = 174,
  SYS_RT_SIGPROCMASK = 175,
  // mmap2, whose offset counts pages instead of bytes: the same call for the
  // offset 0 of every mapping made here. (The old mmap takes its arguments
  // in memory.)
  SYS_MMAP = 192,
  // fcntl64, which the C library calls too; F_GETFD is the same under both.
  SYS_FCNTL = 221,
  SYS_GETTID = 224,
  SYS_EXIT_GROUP = 252,
  SYS_TGKILL = 270,
  SYS_OPENAT = 295,
};

inline long system_call(long number) noexcept {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number) : "memory");
  return result;
}

inline long system_call(long number, long argument1) noexcept {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(argument1) : "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(argument1), "c"(argument2) : "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(argument1), "c"(argument2), "d"(argument3) : "memory");
  return result;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  long result;
  asm volatile("int $0x80"
               : "=a"(result)
               : "a"(number), "b"(argument1), "c"(argument2), "d"(argument3), "S"(argument4)
               : "memory");
  return result;
}

// ebp is the frame pointer, which the compiler hands to no operand: the
// sixth argument is pushed before ebp is saved (so that an operand addressed
// from esp is still read where it was), then loaded from the stack into ebp
// for the call, and both are popped again.
inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  long result;
  asm volatile(
      "push %[argument6]\n\t"
      "push %%ebp\n\t"
      "mov 4(%%esp), %%ebp\n\t"
      "int $0x80\n\t"
      "pop %%ebp\n\t"
      "add $4, %%esp"
      : "=a"(result)
      : "a"(number), "b"(argument1), "c"(argument2), "d"(argument3), "S"(argument4),
        "D"(argument5), [argument6] "g"(argument6)
      : "memory", "cc");
  return result;
}

// i386 still has poll and readlink, each one call with the arguments
// as they come.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  return system_call(SYS_POLL, records, count, timeout_ms);
}

inline long read_link_once(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

// mmap(nullptr, length, protection, flags, -1, 0): mmap2, six arguments in registers.
inline long map_memory(long length, long protection, long flags) noexcept {
  return system_call(SYS_MMAP, 0, length, protection, flags, -1, 0);
}

// The flags whose values some architectures number their own way.
inline constexpr long MAP_ANONYMOUS = 0x20;
inline constexpr long SIG_UNBLOCK = 1;

using KernelSignalSet = KernelSignalSetOf<64>;

// The kernel's struct sigaction on i386, which has a restorer field, in 32-bit words. The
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
