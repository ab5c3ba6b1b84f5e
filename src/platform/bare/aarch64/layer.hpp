#pragma once

// The aarch64 layer: how this processor calls the kernel, the kernel's
// structures as it lays them out, the instruction that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw aarch64 Linux system calls: `svc #0` with the number in x8 and the
// arguments in x0-x5; the kernel answers in x0 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
#include "platform/bare/generic_system_call_table.hpp"
#include "platform/bare/kernel_signal_set.hpp"
#include "platform/bare/system_call_arguments.hpp"

// The byte routines behind memcpy and the others: the plain loops, which on
// this architecture are as short as anything of its own would be.
#include "platform/bare/byte_loops.hpp"

namespace zund::platform::bare {

inline long system_call(long number) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0");
  asm volatile("svc #0" : "=r"(x0) : "r"(x8) : "memory");
  return x0;
}

inline long system_call(long number, long argument1) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = argument1;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8) : "memory");
  return x0;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = argument1;
  register long x1 asm("x1") = argument2;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1) : "memory");
  return x0;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = argument1;
  register long x1 asm("x1") = argument2;
  register long x2 asm("x2") = argument3;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
  return x0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = argument1;
  register long x1 asm("x1") = argument2;
  register long x2 asm("x2") = argument3;
  register long x3 asm("x3") = argument4;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4,
                        long argument5) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = argument1;
  register long x1 asm("x1") = argument2;
  register long x2 asm("x2") = argument3;
  register long x3 asm("x3") = argument4;
  register long x4 asm("x4") = argument5;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
  return x0;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4, long argument5,
                        long argument6) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = argument1;
  register long x1 asm("x1") = argument2;
  register long x2 asm("x2") = argument3;
  register long x3 asm("x3") = argument4;
  register long x4 asm("x4") = argument5;
  register long x5 asm("x5") = argument6;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5) : "memory");
  return x0;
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

// The kernel's struct sigaction on aarch64, which has a restorer field. The
// restorer is only read for a handler with SA_RESTORER; the default and
// "ignored", the only actions set here, have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  KernelSignalSet mask{};
};

// Ends the process by SIGILL: udf is permanently undefined. (__builtin_trap
// is brk here, a breakpoint, which ends by SIGTRAP.)
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile("udf #0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
