#pragma once

// Raw aarch64 Linux system calls: `svc #0` with the number in x8 and the
// arguments in x0-x5; the kernel answers in x0 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
#include "platform/bare/generic_system_call_numbers.hpp"
#include "platform/bare/system_call_arguments.hpp"

namespace zund::platform::bare {

inline long system_call(long number) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0");
  asm volatile("svc #0" : "=r"(x0) : "r"(x8) : "memory");
  return x0;
}

inline long system_call(long number, long a1) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a1;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8) : "memory");
  return x0;
}

inline long system_call(long number, long a1, long a2) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a1;
  register long x1 asm("x1") = a2;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1) : "memory");
  return x0;
}

inline long system_call(long number, long a1, long a2, long a3) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a1;
  register long x1 asm("x1") = a2;
  register long x2 asm("x2") = a3;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
  return x0;
}

inline long system_call(long number, long a1, long a2, long a3, long a4) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a1;
  register long x1 asm("x1") = a2;
  register long x2 asm("x2") = a3;
  register long x3 asm("x3") = a4;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
}

inline long system_call(long number, long a1, long a2, long a3, long a4, long a5) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a1;
  register long x1 asm("x1") = a2;
  register long x2 asm("x2") = a3;
  register long x3 asm("x3") = a4;
  register long x4 asm("x4") = a5;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
  return x0;
}

inline long system_call(long number, long a1, long a2, long a3, long a4, long a5, long a6) noexcept {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a1;
  register long x1 asm("x1") = a2;
  register long x2 asm("x2") = a3;
  register long x3 asm("x3") = a4;
  register long x4 asm("x4") = a5;
  register long x5 asm("x5") = a6;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5) : "memory");
  return x0;
}

// The kernel's struct sigaction on aarch64: the handler, the flags, the
// restorer and a mask of exactly sizeof(mask) bytes. The restorer is only
// read for a handler with SA_RESTORER; the default and "ignored" have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  unsigned long mask = 0;
};

}  // namespace zund::platform::bare

// poll and readlink, which the generic table does not have, over the helpers above.
#include "platform/bare/generic_poll_and_readlink.hpp"
