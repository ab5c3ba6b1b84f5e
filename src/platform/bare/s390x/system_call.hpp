#pragma once

// Raw s390x Linux system calls: `svc 0` with the number in r1 and the
// arguments in r2-r7; the kernel answers in r2 with a value or a negated
// errno, which is handed back untouched, and keeps every other register.
// The architecture is big-endian: everything handed to the kernel here is
// a word or a struct of words, never bytes that stand for a wider value.
#include <cstddef>

#include "platform/bare/system_call_arguments.hpp"

namespace zund::platform::bare {

enum SystemCallNumber : long {
  SYS_WRITE = 4,
  SYS_EXECVE = 11,
  SYS_GETPID = 20,
  SYS_DUP = 41,
  SYS_FCNTL = 55,
  SYS_READLINK = 85,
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

// mmap is the old call here: its one argument points at the six words that
// the other architectures pass in registers. Its number has a type of its
// own, so that a call of it with those six words lays them out in memory,
// and no other call takes that road.
enum class ArgumentBlockCall : long {};
inline constexpr ArgumentBlockCall SYS_MMAP{90};

inline long system_call(ArgumentBlockCall number, long address, long length, long protection, long flags,
                        long descriptor, long offset) noexcept {
  // The "memory" clobber of the call makes the block's words be stored before it.
  const long block[6] = {address, length, protection, flags, descriptor, offset};
  return system_call(static_cast<long>(number), word(block));
}

// s390x still has poll and readlink, each one call with the arguments as
// they come.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  return system_call(SYS_POLL, records, count, timeout_ms);
}

inline long read_link_target(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINK, path, buffer, size);
}

// The kernel's own signal set and struct sigaction (asm/signal.h), which are
// not the C library's: 64 signals in one 64-bit word, signal N at the bit of
// value 1 << (N - 1) whatever the byte order; then the handler, the flags, a
// restorer and the mask. The restorer is only read for a handler with
// SA_RESTORER; the default and "ignored", the only actions set here, have
// none.
struct KernelSignalSet {
  unsigned long words[1] = {};
};

struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  long restorer = 0;
  KernelSignalSet mask{};
};

static_assert(sizeof(KernelSignalSet) == 8, "rt_sigaction and rt_sigprocmask refuse a set of another size");
static_assert(offsetof(KernelSignalAction, mask) == 24 && sizeof(KernelSignalAction) == 32,
              "the kernel's struct sigaction has no padding");

}  // namespace zund::platform::bare
