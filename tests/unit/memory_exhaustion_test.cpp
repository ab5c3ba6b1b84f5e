#include "runtime/memory_exhaustion.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

// A size no allocator can satisfy, on any word size: above PTRDIFF_MAX, which
// no object may exceed, so that the program's own operator new family meets
// a failed malloc. (Half the address space, which a 32-bit process on a
// 64-bit kernel may well get, is not enough.) Read through a volatile, so
// that the compiler, which sees the size too, does not refuse the call.
const volatile std::size_t HUGE_SIZE = SIZE_MAX / 2 + 1;

// What the surroundings write to standard error when a process ends by
// SIGABRT, as a pattern: nothing on a kernel of the test's own architecture;
// under qemu-user, the emulator's line on the guest's fatal signal. Taken
// from a child that does nothing but abort, so that the death tests below
// still expect exactly their own line and nothing else.
std::string abort_epilogue_pattern() {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDERR_FILENO);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
    _exit(1);
  }
  close(pipe_ends[1]);
  std::string pattern;
  char byte;
  while (read(pipe_ends[0], &byte, 1) == 1) {
    if (std::strchr("\\^$.|?*+()[]{}", byte) != nullptr) pattern += '\\';
    pattern += byte;
  }
  close(pipe_ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
    ADD_FAILURE() << "the child that aborts did not end by a signal";
  return pattern;
}

TEST(MemoryExhaustionDeathTest, EveryFormOfNewReportsTheSizeAndAborts) {
  const auto expected = "^memory allocation of " +
                        std::string{sizeof(std::size_t) == 8 ? "9223372036854775808" : "2147483648"} +
                        " bytes failed\n" + abort_epilogue_pattern() + "$";
  EXPECT_DEATH((void)::operator new(HUGE_SIZE), expected);
  EXPECT_DEATH((void)::operator new[](HUGE_SIZE), expected);
  EXPECT_DEATH((void)::operator new(HUGE_SIZE, std::nothrow), expected);
  EXPECT_DEATH((void)::operator new(HUGE_SIZE, std::align_val_t{64}), expected);
}

TEST(MemoryExhaustionDeathTest, TheReportEndsInAbort) {
  EXPECT_EXIT(zund::report_memory_exhaustion(12), testing::KilledBySignal(SIGABRT),
              "^memory allocation of 12 bytes failed\n" + abort_epilogue_pattern() + "$");
}

}  // namespace
