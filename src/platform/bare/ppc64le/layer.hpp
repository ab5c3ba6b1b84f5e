#pragma once

// The 64-bit POWER layer (ppc64el: ELFv2, little-endian): how this processor
// calls the kernel, the kernel's structures as it lays them out, the word
// that traps, and its byte routines (what a layer holds is written at the
// top of ../CMakeLists.txt).
//
// Raw system calls: `sc` with the number in r0 and the arguments in r3-r8.
// The kernel answers in r3; on a failure it sets the summary-overflow bit of
// cr0 and leaves the errno in r3 positive, which is negated here so that the
// answer is what every other architecture's kernel gives. It may change r0,
// r4-r12, cr0, ctr and xer, so each call names those it does not already
// take as an operand.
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
  SYS_FCNTL = 55,
  SYS_READLINK = 85,
  SYS_MMAP = 90,
  SYS_MUNMAP = 91,
  SYS_POLL = 167,
  SYS_RT_SIGACTION = 173,
  SYS_RT_SIGPROCMASK = 174,
  SYS_GETTID = 207,
  SYS_EXIT_GROUP = 234,
  SYS_TGKILL = 250,
  SYS_OPENAT = 286,
};

// The call, then the errno negated where cr0 says the call failed.
#define ZUND_CLI_POWER_SYSTEM_CALL "sc\n\tbns+ 1f\n\tneg 3, 3\n1:"
#define ZUND_CLI_POWER_CLOBBERS "r9", "r10", "r11", "r12", "cr0", "ctr", "xer", "memory"

inline long system_call(long number) noexcept {
  register long r0 asm("r0") = number;
  register long r3 asm("r3");
  asm volatile(ZUND_CLI_POWER_SYSTEM_CALL
               : "+r"(r0), "=r"(r3)
               :
               : "r4", "r5", "r6", "r7", "r8", ZUND_CLI_POWER_CLOBBERS);
  return r3;
}

inline long system_call(long number, long argument1) noexcept {
  register long r0 asm("r0") = number;
  register long r3 asm("r3") = argument1;
  asm volatile(ZUND_CLI_POWER_SYSTEM_CALL
               : "+r"(r0), "+r"(r3)
               :
               : "r4", "r5", "r6", "r7", "r8", ZUND_CLI_POWER_CLOBBERS);
  return r3;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  register long r0 asm("r0") = number;
  register long r3 asm("r3") = argument1;
  register long r4 asm("r4") = argument2;
  asm volatile(ZUND_CLI_POWER_SYSTEM_CALL
               : "+r"(r0), "+r"(r3), "+r"(r4)
               :
               : "r5", "r6", "r7", "r8", ZUND_CLI_POWER_CLOBBERS);
  return r3;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  register long r0 asm("r0") = number;
  register long r3 asm("r3") = argument1;
  register long r4 asm("r4") = argument2;
  register long r5 asm("r5") = argument3;
  asm volatile(ZUND_CLI_POWER_SYSTEM_CALL
               : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5)
               :
               : "r6", "r7", "r8", ZUND_CLI_POWER_CLOBBERS);
  return r3;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  register long r0 asm("r0") = number;
  register long r3 asm("r3") = argument1;
  register long r4 asm("r4") = argument2;
  register long r5 asm("r5") = argument3;
  register long r6 asm("r6") = argument4;
  asm volatile(ZUND_CLI_POWER_SYSTEM_CALL
               : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6)
               :
               : "r7", "r8", ZUND_CLI_POWER_CLOBBERS);
  return r3;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  register long r0 asm("r0") = number;
  register long r3 asm("r3") = argument1;
  register long r4 asm("r4") = argument2;
  register long r5 asm("r5") = argument3;
  register long r6 asm("r6") = argument4;
  register long r7 asm("r7") = argument5;
  register long r8 asm("r8") = argument6;
  asm volatile(ZUND_CLI_POWER_SYSTEM_CALL
               : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7), "+r"(r8)
               :
               : ZUND_CLI_POWER_CLOBBERS);
  return r3;
}

#undef ZUND_CLI_POWER_SYSTEM_CALL
#undef ZUND_CLI_POWER_CLOBBERS

// 64-bit POWER still has poll and readlink, each one call with the arguments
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

// The flags whose values some architectures number their own way; powerpc
// numbers these two as most do (asm/mman.h, asm-generic/signal-defs.h).
inline constexpr long MAP_ANONYMOUS = 0x20;
inline constexpr long SIG_UNBLOCK = 1;

// 64 signals, in one 64-bit word.
using KernelSignalSet = KernelSignalSetOf<64>;

// The kernel's struct sigaction on powerpc (asm/signal.h): the handler, the
// flags, a restorer, then the mask. The restorer is only read for a handler
// with SA_RESTORER; the default and "ignored", the only actions set here,
// have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  KernelSignalSet mask{};
};

static_assert(sizeof(KernelSignalAction) == 4 * 8, "the kernel's struct sigaction has no padding");

// Ends the process by SIGILL: a word of all zeros is, by the architecture's
// own promise, an illegal instruction on every POWER processor.
// (__builtin_trap is `trap`, which ends by SIGTRAP.)
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".long 0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
