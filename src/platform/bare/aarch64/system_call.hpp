#pragma once

// Raw aarch64 Linux system calls: `svc #0` with the number in x8 and the
// arguments in x0-x5; the kernel answers in x0 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
#include "platform/bare/generic_mapping_flags.hpp"
#include "platform/bare/generic_system_call_numbers.hpp"
#include "platform/bare/system_call_arguments.hpp"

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

// The kernel's struct sigaction on aarch64 has a restorer field.
inline constexpr bool HAS_SIGNAL_RESTORER = true;

}  // namespace zund::platform::bare

// poll and readlink, which the generic table does not have, over the helpers above.
#include "platform/bare/generic_poll_and_readlink.hpp"
#include "platform/bare/kernel_signal_action.hpp"
