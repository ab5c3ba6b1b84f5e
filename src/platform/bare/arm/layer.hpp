#pragma once

// The 32-bit Arm (armhf and armel) layer: how this processor calls the kernel, the kernel's
// structures as it lays them out, the instruction that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw 32-bit Arm Linux system calls (EABI, for armhf and armel alike, which
// differ only in how floating point is passed): `svc #0` with the number in
// r7 and the arguments in r0-r5; the kernel answers in r0 with a value or a
// negated errno, which is handed back untouched, and keeps every other
// register. A long and a pointer are both one 32-bit word. r7 is free for the
// number because the layer is built in the Arm instruction set, whose frame
// pointer is r11; Thumb code keeps its frame pointer in r7.
#include "platform/bare/kernel_signal_set.hpp"

// The byte routines behind memcpy and the others: the plain loops, which on
// this architecture are as short as anything of its own would be.
#include "platform/bare/byte_loops.hpp"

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
  // offset 0 of every mapping made here. (EABI has no other mmap.)
  SYS_MMAP = 192,
  // fcntl64, which the C library calls too; F_GETFD is the same under both.
  SYS_FCNTL = 221,
  SYS_GETTID = 224,
  SYS_EXIT_GROUP = 248,
  SYS_TGKILL = 268,
  SYS_OPENAT = 322,
};

inline long system_call(long number) noexcept {
  register long r7 asm("r7") = number;
  register long r0 asm("r0");
  asm volatile("svc #0" : "=r"(r0) : "r"(r7) : "memory");
  return r0;
}

inline long system_call(long number, long argument1) noexcept {
  register long r7 asm("r7") = number;
  register long r0 asm("r0") = argument1;
  asm volatile("svc #0" : "+r"(r0) : "r"(r7) : "memory");
  return r0;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  register long r7 asm("r7") = number;
  register long r0 asm("r0") = argument1;
  register long r1 asm("r1") = argument2;
  asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1) : "memory");
  return r0;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  register long r7 asm("r7") = number;
  register long r0 asm("r0") = argument1;
  register long r1 asm("r1") = argument2;
  register long r2 asm("r2") = argument3;
  asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2) : "memory");
  return r0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  register long r7 asm("r7") = number;
  register long r0 asm("r0") = argument1;
  register long r1 asm("r1") = argument2;
  register long r2 asm("r2") = argument3;
  register long r3 asm("r3") = argument4;
  asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3) : "memory");
  return r0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  register long r7 asm("r7") = number;
  register long r0 asm("r0") = argument1;
  register long r1 asm("r1") = argument2;
  register long r2 asm("r2") = argument3;
  register long r3 asm("r3") = argument4;
  register long r4 asm("r4") = argument5;
  register long r5 asm("r5") = argument6;
  asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5) : "memory");
  return r0;
}

// 32-bit Arm still has poll and readlink, each one call with the arguments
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

// The kernel's struct sigaction on 32-bit Arm, which has a restorer field, in 32-bit words. The
// restorer is only read for a handler with SA_RESTORER; the default and
// "ignored", the only actions set here, have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  KernelSignalSet mask{};
};

// Ends the process by SIGILL: udf #0 is permanently undefined, spelled as its
// bits because the assemblers for armel's older processors do not know the
// name.
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".inst 0xe7f000f0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
