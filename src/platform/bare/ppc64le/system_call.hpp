#pragma once

// Raw 64-bit POWER Linux system calls (ELFv2, little-endian): `sc` with the
// number in r0 and the arguments in r3-r8. The kernel answers in r3; on a
// failure it sets the summary-overflow bit of cr0 and leaves the errno in r3
// positive, which is negated here so that the answer is what every other
// architecture's kernel gives. It may change r0, r4-r12, cr0, ctr and xer,
// so each call names those it does not already take as an operand.
#include "platform/bare/system_call_arguments.hpp"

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

inline long read_link_target(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

// The kernel's signal set: 64 signals in one 64-bit word, the size
// rt_sigaction and rt_sigprocmask insist on.
struct KernelSignalSet {
  unsigned long words[1] = {};
};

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

}  // namespace zund::platform::bare
