#pragma once

// The kernel's generic system-call table (asm-generic/unistd.h), which the
// architectures that came after it share, aarch64 and riscv64 among them. It
// has none of the calls that a newer one covers: no poll (only ppoll), no
// readlink (readlinkat), no open (openat).
namespace zund::platform::bare {

enum SystemCallNumber : long {
  SYS_DUP = 23,
  SYS_FCNTL = 25,
  SYS_OPENAT = 56,
  SYS_WRITE = 64,
  SYS_PPOLL = 73,
  SYS_READLINKAT = 78,
  SYS_EXIT_GROUP = 94,
  SYS_TGKILL = 131,
  SYS_RT_SIGACTION = 134,
  SYS_RT_SIGPROCMASK = 135,
  SYS_GETPID = 172,
  SYS_GETTID = 178,
  SYS_MUNMAP = 215,
  SYS_EXECVE = 221,
  SYS_MMAP = 222,
};

// The kernel's struct timespec, which ppoll takes in place of poll's
// milliseconds.
struct KernelTime {
  long seconds;
  long nanoseconds;
};

}  // namespace zund::platform::bare
