#pragma once

// The riscv64 layer: how this processor calls the kernel, the kernel's
// structures as it lays them out, the instruction that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw riscv64 Linux system calls: `ecall` with the number in a7 and the
// arguments in a0-a5; the kernel answers in a0 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
#include "platform/bare/generic_system_call_table.hpp"
#include "platform/bare/kernel_signal_set.hpp"
#include "platform/bare/system_call_arguments.hpp"

// The byte routines behind memcpy and the others: the plain loops, which on
// this architecture are as short as anything of its own would be.
#include "platform/bare/byte_loops.hpp"

namespace zund::platform::bare {

inline long system_call(long number) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0");
  asm volatile("ecall" : "=r"(a0) : "r"(a7) : "memory");
  return a0;
}

inline long system_call(long number, long argument1) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0") = argument1;
  asm volatile("ecall" : "+r"(a0) : "r"(a7) : "memory");
  return a0;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0") = argument1;
  register long a1 asm("a1") = argument2;
  asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1) : "memory");
  return a0;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0") = argument1;
  register long a1 asm("a1") = argument2;
  register long a2 asm("a2") = argument3;
  asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1), "r"(a2) : "memory");
  return a0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0") = argument1;
  register long a1 asm("a1") = argument2;
  register long a2 asm("a2") = argument3;
  register long a3 asm("a3") = argument4;
  asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1), "r"(a2), "r"(a3) : "memory");
  return a0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4,
                        long argument5) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0") = argument1;
  register long a1 asm("a1") = argument2;
  register long a2 asm("a2") = argument3;
  register long a3 asm("a3") = argument4;
  register long a4 asm("a4") = argument5;
  asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1), "r"(a2), "r"(a3), "r"(a4) : "memory");
  return a0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  register long a7 asm("a7") = number;
  register long a0 asm("a0") = argument1;
  register long a1 asm("a1") = argument2;
  register long a2 asm("a2") = argument3;
  register long a3 asm("a3") = argument4;
  register long a4 asm("a4") = argument5;
  register long a5 asm("a5") = argument6;
  asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1), "r"(a2), "r"(a3), "r"(a4), "r"(a5) : "memory");
  return a0;
}

// poll and readlink, which the generic table does not have: ppoll, with the
// timeout as a time (none for a negative one, which waits without end) and no
// signal mask, so no size for one either, as the C library calls it; and
// readlinkat from the current directory, which a relative path is read from
// either way.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  const KernelTime timeout{timeout_ms / 1000, timeout_ms % 1000 * 1000000};
  return system_call(SYS_PPOLL, records, count, timeout_ms < 0 ? 0 : word(&timeout), 0, 0);
}

inline long read_link_once(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINKAT, AT_FDCWD, path, buffer, size);
}

// mmap(nullptr, length, protection, flags, -1, 0): six arguments in registers.
inline long map_memory(long length, long protection, long flags) noexcept {
  return system_call(SYS_MMAP, 0, length, protection, flags, -1, 0);
}

// The flags whose values some architectures number their own way.
inline constexpr long MAP_ANONYMOUS = 0x20;
inline constexpr long SIG_UNBLOCK = 1;

using KernelSignalSet = KernelSignalSetOf<64>;

// The kernel's struct sigaction on riscv64, which has no restorer field:
// the kernel returns from a handler through its own vDSO code.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  KernelSignalSet mask{};
};

// Ends the process by SIGILL: unimp is an instruction reserved never to be
// one. (__builtin_trap is ebreak here, a breakpoint, which ends by SIGTRAP.)
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile("unimp");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
