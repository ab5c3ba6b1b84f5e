// Reports how much memory a launcher has resident at the moment it executes
// zund: the Rss line of its /proc/PID/smaps_rollup, read while it is stopped
// on entry to its first execve, with address randomisation turned off so
// that where its stack and strings lie, and so which pages they touch, is the
// same at every launch.
//
//   resident_at_exec PROGRAM ARGUMENT...
//
// Output: the resident kilobytes on one line. x86-64 only (the system-call
// number is read from orig_rax).

#include <signal.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "resident_at_exec: %s\n", message.c_str());
  std::exit(2);
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) die(std::string{"waitpid: "} + std::strerror(errno));
  }
  if (WIFEXITED(status) || WIFSIGNALED(status)) die("the program ended before it executed zund");
  return status;
}

long resident_kilobytes(pid_t child) {
  std::ifstream rollup{"/proc/" + std::to_string(child) + "/smaps_rollup"};
  std::string field;
  long kilobytes = 0;
  while (rollup >> field) {
    if (field == "Rss:" && rollup >> kilobytes) return kilobytes;
  }
  die("no Rss line in smaps_rollup");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) die("usage: resident_at_exec PROGRAM ARGUMENT...");
  const pid_t child = fork();
  if (child == -1) die(std::string{"fork: "} + std::strerror(errno));
  if (child == 0) {
    personality(ADDR_NO_RANDOMIZE);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "resident_at_exec: cannot execute %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }

  // The stop after the program's own exec: nothing of it has run yet.
  int status = wait_for(child);
  if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP) die("the program did not stop at its start");
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == -1) {
    die(std::string{"PTRACE_SETOPTIONS: "} + std::strerror(errno));
  }
  // System-call stops come in pairs, entry and exit; the first execve seen
  // is on its entry, before the kernel has let go of anything.
  int pending_signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pending_signal) == -1) {
      die(std::string{"PTRACE_SYSCALL: "} + std::strerror(errno));
    }
    status = wait_for(child);
    pending_signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pending_signal = WSTOPSIG(status);  // the program's own signal, handed on
      continue;
    }
    user_regs_struct registers{};
    if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) == -1) die("PTRACE_GETREGS failed");
    if (registers.orig_rax == SYS_execve) break;
  }
  std::printf("%ld\n", resident_kilobytes(child));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return 0;
}
