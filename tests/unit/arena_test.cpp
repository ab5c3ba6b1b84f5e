/*
 * Checks a fixed-size region that hands out blocks one after another and answers null when a
 * request cannot be met. Each test has an arena of its own, so what one test takes leaves the
 * others' room alone.
 */
#include "platform/bare/arena.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace zund::platform::bare {
namespace {

std::uintptr_t address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

TEST(Arena, HandsOutAlignedDisjointBlocksUntilItIsFull) {
  static Arena<64> arena{};
  // With the region aligned to 16, the three bytes end at offset 3, the second block is padded to
  // offset 8 and ends at 16, and the third follows there.
  void* first = arena.take(3, 1);
  void* second = arena.take(8, 8);
  void* third = arena.take(16, 16);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(address(second) % 8, 0u);
  EXPECT_EQ(address(third) % 16, 0u);
  EXPECT_GE(address(second), address(first) + 3);
  EXPECT_GE(address(third), address(second) + 8);
  // Writing a whole block disturbs no other.
  std::memset(second, 0xAA, 8);
  // The middle block is filled first, so an overrun from either neighbour would change its first
  // or last byte.
  std::memset(first, 0x11, 3);
  std::memset(third, 0x22, 16);
  EXPECT_EQ(static_cast<unsigned char*>(second)[0], 0xAA);
  EXPECT_EQ(static_cast<unsigned char*>(second)[7], 0xAA);
  for (void* block : {first, second, third}) EXPECT_TRUE(arena.owns(block));

  // 3 + pad + 8 + pad + 16 = 32 bytes used: 32 remain, so 33 do not fit.
  EXPECT_EQ(arena.take(33, 1), nullptr);
  void* rest = arena.take(32, 1);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(address(rest) + 32, address(first) + 64) << "the last block ends where the region ends";
  EXPECT_EQ(arena.take(1, 1), nullptr);
}

TEST(Arena, EmptyRequestsGetDistinctBlocksAndHugeOnesNone) {
  static Arena<16> arena{};
  void* one = arena.take(0, 1);
  void* two = arena.take(0, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_NE(one, two);
  EXPECT_EQ(arena.take(SIZE_MAX, 1), nullptr);
  // An offset of 16 plus SIZE_MAX - 1 wraps to 14, which a check on the plain sum would accept.
  EXPECT_EQ(arena.take(SIZE_MAX - 1, 16), nullptr);
  EXPECT_EQ(arena.take(1, 4096), nullptr) << "alignment beyond the region's own";
}

TEST(Arena, OwnsOnlyItsRegion) {
  static Arena<16> arena{};
  int outside = 0;
  EXPECT_FALSE(arena.owns(&outside));
  EXPECT_FALSE(arena.owns(nullptr));
}

}  // namespace
}  // namespace zund::platform::bare
