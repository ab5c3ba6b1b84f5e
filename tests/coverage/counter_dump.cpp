// Linked into the launcher of the coverage build only, never into a product
// build. gcov writes its counters when the process exits, but a launch ends
// in execvpe (the process becomes zund) or in abort: the counters are
// written just before either, through the linker's --wrap of the two.
//
// The tests count and fail the launcher's system calls from outside, and
// gcov's own (opening, locking, reading and writing each counter file) must
// be neither taken for the launcher's nor hit by a fault meant for them. So
// the dump is framed by two calls that the launcher never makes, a close of
// COVERAGE_DUMP_BEGINS and one of COVERAGE_DUMP_ENDS, between which the
// tests' harness leaves every call out; and before execvpe, after which the
// launcher may still have a failure line to write, a child writes the
// counters: a trace of the launcher alone sees only its fork and its wait.
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern "C" void __gcov_dump();
extern "C" void __gcov_reset();
extern "C" int __real_execvpe(const char* file, char* const argv[], char* const envp[]);
extern "C" [[noreturn]] void __real_abort();

namespace {

// The harness (tests/harness.py) knows these two numbers.
constexpr long COVERAGE_DUMP_BEGINS = -1001;
constexpr long COVERAGE_DUMP_ENDS = -1002;

// The caller's errno is what it reads after the wrapped call fails; the
// dump's own errors must not reach it.
template <typename Dump>
void framed(Dump dump) noexcept {
  const int saved = errno;
  (void)syscall(SYS_close, COVERAGE_DUMP_BEGINS);
  dump();
  (void)syscall(SYS_close, COVERAGE_DUMP_ENDS);
  errno = saved;
}

// Before gcov's own dump at exit, which runs at priority 100 and then finds
// the counters written: every end of the process is framed the same way.
[[gnu::destructor(101)]] void dump_counters_at_exit() { framed(__gcov_dump); }

}  // namespace

extern "C" int __wrap_execvpe(const char* file, char* const argv[], char* const envp[]) {
  framed([] {
    const pid_t child = fork();
    if (child == 0) {
      __gcov_dump();
      _exit(0);
    }
    if (child < 0) return;  // No process to spare: these counts are lost, the launch goes on unchanged.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Counted from zero from here, so that a failed exec's report is added
    // to the files at exit without counting again what the child wrote.
    __gcov_reset();
  });
  return __real_execvpe(file, argv, envp);
}

extern "C" [[noreturn]] void __wrap_abort() {
  framed(__gcov_dump);
  __real_abort();
}
