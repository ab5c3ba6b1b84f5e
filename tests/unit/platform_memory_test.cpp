#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/system.hpp"

namespace zund {
namespace {

struct Request {
  const char* name;
  std::size_t size;
  std::size_t alignment;
};

class PlatformAllocate : public testing::TestWithParam<Request> {};

// Any size, none included, in any alignment up to a page: a block that can
// be written whole and is released with the size it was asked for. A block
// of no bytes is still a block (not the null of exhausted memory).
TEST_P(PlatformAllocate, GivesAWholeAlignedBlock) {
  const Request& request = GetParam();
  void* block = platform::allocate(request.size, request.alignment);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % request.alignment, 0U);
  std::memset(block, 1, request.size);
  platform::release(block, request.size);
}

INSTANTIATE_TEST_SUITE_P(SizesAndAlignments, PlatformAllocate,
                         testing::Values(Request{"nothing", 0, alignof(std::max_align_t)},
                                         Request{"nothing_aligned_wide", 0, 64}, Request{"bytes", 100, 1},
                                         Request{"bytes_aligned_wide", 100, 64},
                                         Request{"a_page_aligned_to_a_page", 4096, 4096},
                                         Request{"odd_size_aligned_to_a_page", 4097, 4096}),
                         [](const testing::TestParamInfo<Request>& info) { return info.param.name; });

// A size whose rounding up to the alignment would pass the address space is
// memory there is not: null, not a small block that the wrapped-around size
// gives.
TEST(PlatformAllocateLimits, ASizeThatCannotBeRoundedUpIsNoMemory) {
  const volatile std::size_t size = SIZE_MAX - 8;
  EXPECT_EQ(platform::allocate(size, 64), nullptr);
}

}  // namespace
}  // namespace zund
