/* The second anchor: a launcher without a C library that makes exactly the
   five calls of the launch (tests/launch_calls.py), in that order, and
   nothing else. It lives in one read-and-execute segment with every mutable
   byte on the stack (the link target in 256 bytes), looks at none of the
   answers but the link's, repairs nothing and reports nothing. What zund-cli
   spends beyond it is the price of doing the same launch properly.

   Built with PADDING_BYTES, it carries that many more read-only bytes in its
   segment that nothing reads: the same program with a larger file, whose
   pages the exec maps all the same. Built with LAUNCH_SECTIONS too, and
   linked with second_segment.ld, its code and the link's name go in a
   first segment and the padding in a second one that nothing touches. */
#include <asm/unistd.h>

#define PATH_CAPACITY 256
#define SIGPIPE 13
#define SIG_DFL ((void *)0)
#define SIG_IGN ((void *)1)

#ifdef LAUNCH_SECTIONS
#define LAUNCH_CODE __attribute__((section(".text.hot")))
#define LAUNCH_DATA __attribute__((section(".rodata.hot")))
#define LAUNCH_CODE_SECTION ".text.hot"
#else
#define LAUNCH_CODE
#define LAUNCH_DATA
#define LAUNCH_CODE_SECTION ".text"
#endif

#ifdef PADDING_BYTES
__attribute__((used)) static const char padding[PADDING_BYTES] = {1};
#endif

LAUNCH_DATA static const char own_link[] = "/proc/self/exe";

struct poll_entry {
  int fd;
  short events;
  short revents;
};

/* The kernel's own layout of rt_sigaction's argument, with a 64-bit mask. */
struct kernel_sigaction {
  void *handler;
  unsigned long flags;
  void *restorer;
  unsigned long mask;
};

LAUNCH_CODE static long raw_syscall4(long number, long first, long second, long third, long fourth) {
  long result;
  register long r10 __asm__("r10") = fourth;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(first), "S"(second), "d"(third), "r"(r10)
                   : "rcx", "r11", "memory");
  return result;
}

LAUNCH_CODE static void set_sigpipe(void *handler) {
  struct kernel_sigaction action = {handler, 0, 0, 0};
  raw_syscall4(__NR_rt_sigaction, SIGPIPE, (long)&action, 0, sizeof action.mask);
}

LAUNCH_CODE __attribute__((noreturn)) static void raw_exit(long status) {
  for (;;) raw_syscall4(__NR_exit_group, status, 0, 0, 0);
}

LAUNCH_CODE __attribute__((used, noreturn)) void start_from_stack(long *stack) {
  long argc = stack[0];
  char **argv = (char **)(stack + 1);
  char **envp = argv + argc + 1;
  char path[PATH_CAPACITY];
  char *no_arguments[2] = {path, 0};

  struct poll_entry standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  raw_syscall4(__NR_poll, (long)standard, 3, 0, 0);
  set_sigpipe(SIG_IGN);

  /* A link that fills the buffer may have been cut off. */
  long length = raw_syscall4(__NR_readlink, (long)own_link, (long)path, PATH_CAPACITY, 0);
  if (length <= 0 || length >= PATH_CAPACITY) raw_exit(126);
  long slash = length;
  while (slash > 0 && path[slash - 1] != '/') --slash;
  if (slash + 5 > PATH_CAPACITY) raw_exit(126);
  path[slash] = 'z';
  path[slash + 1] = 'u';
  path[slash + 2] = 'n';
  path[slash + 3] = 'd';
  path[slash + 4] = '\0';

  if (argc == 0) argv = no_arguments;
  argv[0] = path;
  set_sigpipe(SIG_DFL);
  raw_syscall4(__NR_execve, (long)path, (long)argv, (long)envp, 0);
  raw_exit(126);
}

__asm__(
    ".section " LAUNCH_CODE_SECTION ", \"ax\"\n"
    ".globl _start\n"
    "_start:\n"
    "  xor %rbp, %rbp\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call start_from_stack\n"
    "  hlt\n");
