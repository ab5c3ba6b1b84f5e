#pragma once

// Raw riscv64 Linux system calls: `ecall` with the number in a7 and the
// arguments in a0-a5; the kernel answers in a0 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
#include "platform/bare/generic_mapping_flags.hpp"
#include "platform/bare/generic_system_call_numbers.hpp"
#include "platform/bare/system_call_arguments.hpp"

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

// The kernel's struct sigaction on riscv64 has no restorer field: the kernel
// returns from a handler through its own vDSO code.
inline constexpr bool HAS_SIGNAL_RESTORER = false;

}  // namespace zund::platform::bare

// poll and readlink, which the generic table does not have, over the helpers above.
#include "platform/bare/generic_poll_and_readlink.hpp"
#include "platform/bare/kernel_signal_action.hpp"
