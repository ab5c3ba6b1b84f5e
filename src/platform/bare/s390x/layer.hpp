#pragma once

// The s390x layer: how this processor calls the kernel, the kernel's
// structures as it lays them out, the instruction that traps, and its byte
// routines (what a layer holds is written at the top of ../CMakeLists.txt).
//
// Raw s390x Linux system calls: `svc 0` with the number in r1 and the
// arguments in r2-r7; the kernel answers in r2 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
// The processor is big-endian: what is handed to the kernel here is words
// and structs of words, never bytes that stand for a wider value.
#include <cstddef>

#include "platform/bare/kernel_signal_set.hpp"
#include "platform/bare/system_call_arguments.hpp"

// The byte routines behind memcpy and the others: the plain loops, which
// read and write single bytes and so do not depend on the byte order.
#include "platform/bare/byte_loops.hpp"

namespace zund::platform::bare {

enum SystemCallNumber : long {
  SYS_WRITE = 4,
  SYS_EXECVE = 11,
  SYS_GETPID = 20,
  SYS_DUP = 41,
  SYS_FCNTL = 55,
  SYS_READLINK = 85,
  // The old mmap, whose one argument points at its six words; 64-bit s390x
  // has no other.
  SYS_MMAP = 90,
  SYS_MUNMAP = 91,
  SYS_POLL = 168,
  SYS_RT_SIGACTION = 174,
  SYS_RT_SIGPROCMASK = 175,
  SYS_GETTID = 236,
  SYS_TGKILL = 241,
  SYS_EXIT_GROUP = 248,
  SYS_OPENAT = 288,
};

inline long system_call(long number) noexcept {
  register long r1 asm("r1") = number;
  register long r2 asm("r2");
  asm volatile("svc 0" : "=r"(r2) : "r"(r1) : "memory");
  return r2;
}

inline long system_call(long number, long argument1) noexcept {
  register long r1 asm("r1") = number;
  register long r2 asm("r2") = argument1;
  asm volatile("svc 0" : "+r"(r2) : "r"(r1) : "memory");
  return r2;
}

inline long system_call(long number, long argument1, long argument2) noexcept {
  register long r1 asm("r1") = number;
  register long r2 asm("r2") = argument1;
  register long r3 asm("r3") = argument2;
  asm volatile("svc 0" : "+r"(r2) : "r"(r1), "r"(r3) : "memory");
  return r2;
}

inline long system_call(long number, long argument1, long argument2, long argument3) noexcept {
  register long r1 asm("r1") = number;
  register long r2 asm("r2") = argument1;
  register long r3 asm("r3") = argument2;
  register long r4 asm("r4") = argument3;
  asm volatile("svc 0" : "+r"(r2) : "r"(r1), "r"(r3), "r"(r4) : "memory");
  return r2;
}

inline long system_call(long number, long argument1, long argument2, long argument3, long argument4) noexcept {
  register long r1 asm("r1") = number;
  register long r2 asm("r2") = argument1;
  register long r3 asm("r3") = argument2;
  register long r4 asm("r4") = argument3;
  register long r5 asm("r5") = argument4;
  asm volatile("svc 0" : "+r"(r2) : "r"(r1), "r"(r3), "r"(r4), "r"(r5) : "memory");
  return r2;
}

// s390x still has poll and readlink, each one call with the arguments as
// they come.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  return system_call(SYS_POLL, records, count, timeout_ms);
}

inline long read_link_once(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

// mmap(nullptr, length, protection, flags, -1, 0), its six words laid out in
// memory for the old call; the "memory" clobber of the call makes them be
// stored before it.
inline long map_memory(long length, long protection, long flags) noexcept {
  const long arguments[6] = {0, length, protection, flags, -1, 0};
  return system_call(SYS_MMAP, word(arguments));
}

// The flags whose values some architectures number their own way.
inline constexpr long MAP_ANONYMOUS = 0x20;
inline constexpr long SIG_UNBLOCK = 1;

// 64 signals in one word, signal N at the bit of value 1 << (N - 1).
using KernelSignalSet = KernelSignalSetOf<64>;

// The kernel's own struct sigaction on s390x (asm/signal.h), which is not the
// C library's: the handler, the flags, a restorer and the mask. The restorer
// is only read for a handler with SA_RESTORER; the default and "ignored",
// the only actions set here, have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  KernelSignalSet mask{};
};

static_assert(sizeof(KernelSignalSet) == 8, "rt_sigaction and rt_sigprocmask refuse a set of another size");
static_assert(offsetof(KernelSignalAction, mask) == 24 && sizeof(KernelSignalAction) == 32,
              "the kernel's struct sigaction has no padding");

// Ends the process by SIGILL: no instruction has the operation code 0, so a
// halfword of zero is an illegal one. (__builtin_trap is a jump into its own
// second halfword, whose first byte is zero too; spelled out, the trap does
// not hang on that trick.) The kernel delivers the fault even when SIGILL is
// ignored or blocked, by setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".short 0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
