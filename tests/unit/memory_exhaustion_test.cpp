#include "runtime/memory_exhaustion.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {

// Sizes no allocator can satisfy, so that the program's own operator new
// family meets a failed malloc.
constexpr std::size_t HUGE_SIZE = SIZE_MAX / 2;

TEST(MemoryExhaustionDeathTest, EveryFormOfNewReportsTheSizeAndAborts) {
  const auto expected = "^memory allocation of 9223372036854775807 bytes failed\n$";
  EXPECT_DEATH((void)::operator new(HUGE_SIZE), expected);
  EXPECT_DEATH((void)::operator new[](HUGE_SIZE), expected);
  EXPECT_DEATH((void)::operator new(HUGE_SIZE, std::nothrow), expected);
  EXPECT_DEATH((void)::operator new (HUGE_SIZE, std::align_val_t{64}), expected);
}

TEST(MemoryExhaustionDeathTest, TheReportEndsInAbort) {
  EXPECT_EXIT(zund::report_memory_exhaustion(12), testing::KilledBySignal(SIGABRT),
              "^memory allocation of 12 bytes failed\n$");
}

}  // namespace
