// Counts the instructions a launcher runs from its first one up to the exec
// of zund.
//
//   count_instructions LIMIT PROGRAM ARGUMENT...
//
// The program runs under ptrace, one instruction per step, from the stop
// after its own exec up to the exec that replaces it (the exec event); the
// count includes that last system call instruction. Only the launcher's own
// process is stepped: children it starts run untraced. Stepping needs no
// symbols, unlike callgrind, which finds no function to stop at in a binary
// whose only segment is read-and-execute. Each step is a trap into the
// kernel (tens of microseconds in a virtual machine), so a LIMIT other than
// 0 ends the count there.
// Output: the count and "exec", or LIMIT and "limit" when it was reached
// first, on one line.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "count_instructions: %s\n", message.c_str());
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) die("usage: count_instructions LIMIT PROGRAM ARGUMENT...");
  const long long limit = std::strtoll(argv[1], nullptr, 10);
  const pid_t child = fork();
  if (child == -1) die(std::string{"fork: "} + std::strerror(errno));
  if (child == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "count_instructions: cannot execute %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }

  // The stop after the program's own exec: nothing of it has run yet.
  int status = wait_for(child);
  if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP) die("the program did not stop at its start");
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) == -1) {
    die(std::string{"PTRACE_SETOPTIONS: "} + std::strerror(errno));
  }

  long long steps = 0;
  int pending_signal = 0;
  bool limited = false;
  for (;;) {
    if (limit > 0 && steps == limit) {
      limited = true;
      break;
    }
    if (ptrace(PTRACE_SINGLESTEP, child, nullptr, pending_signal) == -1) {
      die(std::string{"PTRACE_SINGLESTEP: "} + std::strerror(errno));
    }
    status = wait_for(child);
    pending_signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) break;
    if (WSTOPSIG(status) == SIGTRAP) {
      ++steps;
    } else {
      pending_signal = WSTOPSIG(status);  // the program's own signal, handed on
    }
  }
  // The step that made the exec ends in the exec event, not in a step stop.
  if (limited) {
    std::printf("%lld limit\n", limit);
  } else {
    std::printf("%lld exec\n", steps + 1);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return 0;
}
