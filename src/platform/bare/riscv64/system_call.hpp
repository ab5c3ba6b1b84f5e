#pragma once

// Raw riscv64 Linux system calls: `ecall` with the number in a7 and the
// arguments in a0-a5; the kernel answers in a0 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
#include "platform/bare/generic_system_call_numbers.hpp"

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

template <class Pointer>
long word(Pointer* pointer) noexcept {
  return reinterpret_cast<long>(pointer);
}

// The kernel's struct sigaction on riscv64: the handler, the flags and a
// mask of exactly sizeof(mask) bytes. There is no restorer: the kernel
// returns from a handler through its own vDSO code.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  unsigned long mask = 0;
};

// The kernel's struct timespec.
struct KernelTime {
  long seconds;
  long nanoseconds;
};

// poll(records, count, timeout_ms) as the generic table has it: ppoll, with
// the timeout as a time (none for a negative one, which waits without end)
// and no signal mask, so no size for one either, as the C library calls it.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  const KernelTime timeout{timeout_ms / 1000, timeout_ms % 1000 * 1000000};
  return system_call(SYS_PPOLL, records, count, timeout_ms < 0 ? 0 : word(&timeout), 0, 0);
}

// readlink(path, buffer, size) as the generic table has it: readlinkat from
// the current directory, which a relative path is read from either way.
inline long read_link_target(long path, long buffer, long size) noexcept {
  constexpr long AT_FDCWD = -100;
  return system_call(SYS_READLINKAT, AT_FDCWD, path, buffer, size);
}

}  // namespace zund::platform::bare
