#pragma once

// The mips64el layer (n64 ABI): how this processor calls the kernel, the
// kernel's structures as it lays them out, the word that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw mips64el Linux system calls: `syscall` with the number in $2
// (v0) and the arguments in $4-$9. The kernel answers in $2, and in $7 (a3)
// whether the call failed: then $2 holds the errno as a positive number, and
// the helpers hand it back negated, as every other architecture's kernel
// gives it. The call may change $1, $3, $8-$15, $24, $25, hi and lo; the
// arguments in $8 and $9 are therefore operands it writes.
#include "platform/bare/kernel_signal_set.hpp"

// The byte routines behind memcpy and the others: the plain loops, which on
// this architecture are as short as anything of its own would be.
#include "platform/bare/byte_loops.hpp"

namespace zund::platform::bare {

// The n64 table: 5000 plus the call's place in it.
enum SystemCallNumber : long {
  SYS_WRITE = 5001,
  SYS_POLL = 5007,
  SYS_MMAP = 5009,
  SYS_MUNMAP = 5011,
  SYS_RT_SIGACTION = 5013,
  SYS_RT_SIGPROCMASK = 5014,
  SYS_DUP = 5031,
  SYS_GETPID = 5038,
  SYS_EXECVE = 5057,
  SYS_FCNTL = 5070,
  SYS_READLINK = 5087,
  SYS_GETTID = 5178,
  SYS_EXIT_GROUP = 5205,
  SYS_TGKILL = 5225,
  SYS_OPENAT = 5247,
};

// The kernel's answer as a value or a negated errno.
inline long system_call_answer(long v0, long a3) noexcept { return a3 != 0 ? -v0 : v0; }

#define ZUND_MIPS_SYSTEM_CALL_CLOBBERS \
  "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo", "memory"

inline long system_call(long number) noexcept {
  register long v0 asm("$2") = number;
  register long a3 asm("$7");
  register long a4 asm("$8");
  register long a5 asm("$9");
  asm volatile("syscall" : "+r"(v0), "=r"(a3), "=r"(a4), "=r"(a5) : : ZUND_MIPS_SYSTEM_CALL_CLOBBERS);
  return system_call_answer(v0, a3);
}

inline long system_call(long number, long argument1) noexcept {
  register long v0 asm("$2") = number;
  register long a0 asm("$4") = argument1;
  register long a3 asm("$7");
  register long a4 asm("$8");
  register long a5 asm("$9");
  asm volatile("syscall" : "+r"(v0), "=r"(a3), "=r"(a4), "=r"(a5) : "r"(a0) : ZUND_MIPS_SYSTEM_CALL_CLOBBERS);
  return system_call_answer(v0, a3);
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  register long v0 asm("$2") = number;
  register long a0 asm("$4") = argument1;
  register long a1 asm("$5") = argument2;
  register long a3 asm("$7");
  register long a4 asm("$8");
  register long a5 asm("$9");
  asm volatile("syscall" : "+r"(v0), "=r"(a3), "=r"(a4), "=r"(a5) : "r"(a0), "r"(a1) : ZUND_MIPS_SYSTEM_CALL_CLOBBERS);
  return system_call_answer(v0, a3);
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  register long v0 asm("$2") = number;
  register long a0 asm("$4") = argument1;
  register long a1 asm("$5") = argument2;
  register long a2 asm("$6") = argument3;
  register long a3 asm("$7");
  register long a4 asm("$8");
  register long a5 asm("$9");
  asm volatile("syscall"
               : "+r"(v0), "=r"(a3), "=r"(a4), "=r"(a5)
               : "r"(a0), "r"(a1), "r"(a2)
               : ZUND_MIPS_SYSTEM_CALL_CLOBBERS);
  return system_call_answer(v0, a3);
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  register long v0 asm("$2") = number;
  register long a0 asm("$4") = argument1;
  register long a1 asm("$5") = argument2;
  register long a2 asm("$6") = argument3;
  register long a3 asm("$7") = argument4;
  register long a4 asm("$8");
  register long a5 asm("$9");
  asm volatile("syscall"
               : "+r"(v0), "+r"(a3), "=r"(a4), "=r"(a5)
               : "r"(a0), "r"(a1), "r"(a2)
               : ZUND_MIPS_SYSTEM_CALL_CLOBBERS);
  return system_call_answer(v0, a3);
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  register long v0 asm("$2") = number;
  register long a0 asm("$4") = argument1;
  register long a1 asm("$5") = argument2;
  register long a2 asm("$6") = argument3;
  register long a3 asm("$7") = argument4;
  register long a4 asm("$8") = argument5;
  register long a5 asm("$9") = argument6;
  asm volatile("syscall"
               : "+r"(v0), "+r"(a3), "+r"(a4), "+r"(a5)
               : "r"(a0), "r"(a1), "r"(a2)
               : ZUND_MIPS_SYSTEM_CALL_CLOBBERS);
  return system_call_answer(v0, a3);
}

#undef ZUND_MIPS_SYSTEM_CALL_CLOBBERS

// mips64el still has poll and readlink, each one call with the arguments as
// they come.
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

// The flags that MIPS numbers its own way: its kernel kept IRIX's values.
inline constexpr long MAP_ANONYMOUS = 0x800;
inline constexpr long SIG_UNBLOCK = 2;

// The kernel's signal set on MIPS holds 128 signals, and rt_sigaction and
// rt_sigprocmask refuse any other size.
using KernelSignalSet = KernelSignalSetOf<128>;

// The kernel's struct sigaction on MIPS: the flags first, as a 32-bit word,
// then the handler and the mask, and no restorer (the kernel returns from a
// handler through its own code). Only the handler is set here.
struct KernelSignalAction {
  unsigned int flags = 0;
  long handler = 0;
  KernelSignalSet mask{};
};

static_assert(sizeof(KernelSignalSet) == 16 && sizeof(KernelSignalAction) == 8 + 8 + 16,
              "the kernel's struct sigaction: the flags padded to the handler's alignment, then the mask");

// Ends the process by SIGILL with a word that is no instruction: primary
// opcode 59 is reserved up to release 5 of MIPS64 and on Octeon, and release
// 6, which gives the opcode its PC-relative loads, leaves this minor code
// unused; the kernel emulates nothing there. (__builtin_trap is teq here,
// which ends by SIGTRAP, as break does.) The kernel delivers the fault even
// when SIGILL is ignored or blocked, by setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".word 0xec1c0000");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
