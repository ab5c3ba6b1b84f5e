#include "runtime/memory_exhaustion.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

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

// Standard error that takes the report's first piece and refuses the second:
// a pipe with room for the first and the last but not for the digits between
// them (a write of a few bytes to a pipe fits whole or is refused, EAGAIN).
// The report stops at the refusal, the last piece is not written though it
// would fit, and the process still ends by SIGABRT. (On a 32-bit word, the
// digits are shorter than the last piece, which then would not fit either.)
TEST(MemoryExhaustionDeathTest, AReportThatStandardErrorRefusesStopsThereAndStillAborts) {
  constexpr std::string_view FIRST_PIECE{"memory allocation of "};
  constexpr std::string_view LAST_PIECE{" bytes failed\n"};
  const std::string digits = std::to_string(SIZE_MAX);
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_NONBLOCK), 0) << std::strerror(errno);
  const auto capacity = static_cast<std::size_t>(fcntl(pipe_ends[1], F_GETPIPE_SZ));
  const std::size_t room = FIRST_PIECE.size() + std::min(LAST_PIECE.size(), digits.size() - 1);
  ASSERT_GT(capacity, room);
  const std::string filler(capacity - room, '.');
  ASSERT_EQ(write(pipe_ends[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  EXPECT_EXIT(
      {
        dup2(pipe_ends[1], STDERR_FILENO);
        zund::report_memory_exhaustion(SIZE_MAX);
      },
      testing::KilledBySignal(SIGABRT), "");
  close(pipe_ends[1]);
  std::string written;
  char chunk[4096];
  for (ssize_t count; (count = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) written.append(chunk, count);
  close(pipe_ends[0]);
  EXPECT_EQ(written, filler + std::string{FIRST_PIECE});
}

// Each form of the program's operator new gives a block of the size and
// alignment asked for, which the delete of the same form takes back: under
// the sanitizers and memcheck, a block too small, or given back the wrong
// way, is a report.
struct alignas(64) Wide {
  unsigned char bytes[64];
  ~Wide() { bytes[0] = 0; }  // Not trivial: the array forms then get the size.
};

// The block is whole: every byte of it can be written.
void expect_usable(void* block, std::size_t size, std::size_t alignment) {
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0U);
  std::memset(block, 1, size);
}

TEST(OperatorNew, EveryFormGivesABlockThatItsDeleteTakesBack) {
  constexpr std::size_t SIZE = 1000;
  constexpr std::size_t DEFAULT = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  constexpr auto WIDE = std::align_val_t{alignof(Wide)};
  void* block = ::operator new(SIZE, std::nothrow);
  expect_usable(block, SIZE, DEFAULT);
  ::operator delete(block, std::nothrow);
  block = ::operator new[](SIZE, std::nothrow);
  expect_usable(block, SIZE, DEFAULT);
  ::operator delete[](block, std::nothrow);
  block = ::operator new(SIZE, WIDE);
  expect_usable(block, SIZE, alignof(Wide));
  ::operator delete(block, WIDE);
  block = ::operator new(SIZE, WIDE, std::nothrow);
  expect_usable(block, SIZE, alignof(Wide));
  ::operator delete(block, WIDE, std::nothrow);
  block = ::operator new[](SIZE, WIDE);
  expect_usable(block, SIZE, alignof(Wide));
  ::operator delete[](block, WIDE);
  block = ::operator new[](SIZE, WIDE, std::nothrow);
  expect_usable(block, SIZE, alignof(Wide));
  ::operator delete[](block, WIDE, std::nothrow);
  // The sized forms, as the compiler calls them for a type it knows.
  Wide* one = new Wide{};
  expect_usable(one, sizeof(Wide), alignof(Wide));
  delete one;
  // The elements follow the compiler's array cookie, which it places in the
  // block itself: on 32-bit Arm, GCC 14 puts them 8 bytes into it whatever
  // the type's alignment. The block's own alignment is held above.
  Wide* several = new Wide[3]{};
  expect_usable(several, 3 * sizeof(Wide), 1);
  delete[] several;
  auto* texts = new std::string[3]{"a", "b", "c"};
  delete[] texts;
}

}  // namespace
