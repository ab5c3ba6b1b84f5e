/* The floor: no C library at all, just readlink and execve. It repairs
   nothing and reports nothing; it shows what one more exec costs. */
#include <asm/unistd.h>

#define PATH_CAPACITY 4096

/* Writable, initialised and visible outside this file, so that it stays in a
   data segment read from the file. It was put there for a counter that
   needed such a segment, and it stays, the 4 KiB buffer below with it, so
   that the floor is the program it has been measured as from the start; the
   five-call program is the launcher without either. */
char sibling_name[] = "zund";

static long raw_syscall3(long number, long first, long second, long third) {
  long result;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(first), "S"(second), "d"(third)
                   : "rcx", "r11", "memory");
  return result;
}

__attribute__((noinline, noclone)) static long raw_execve(const char *path, char **argv, char **envp) {
  return raw_syscall3(__NR_execve, (long)path, (long)argv, (long)envp);
}

__attribute__((noreturn)) static void raw_exit(long status) {
  for (;;) raw_syscall3(__NR_exit_group, status, 0, 0);
}

__attribute__((used, noreturn)) void start_from_stack(long *stack) {
  static char path[PATH_CAPACITY + 8];
  static char *no_arguments[2];
  long argc = stack[0];
  char **argv = (char **)(stack + 1);
  char **envp = argv + argc + 1;

  long length = raw_syscall3(__NR_readlink, (long)"/proc/self/exe", (long)path, PATH_CAPACITY);
  if (length <= 0 || length >= PATH_CAPACITY) raw_exit(126);
  long slash = length;
  while (slash > 0 && path[slash - 1] != '/') --slash;
  for (unsigned index = 0; index < sizeof sibling_name; ++index) path[slash + index] = sibling_name[index];

  if (argc == 0) argv = no_arguments;
  argv[0] = path;
  raw_execve(path, argv, envp);
  raw_exit(126);
}

__asm__(
    ".globl _start\n"
    "_start:\n"
    "  xor %rbp, %rbp\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call start_from_stack\n"
    "  hlt\n");
