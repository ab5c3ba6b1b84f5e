#include "runtime/small_vector.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

#include "launcher/path_buffer.hpp"

namespace zund {
namespace {

std::string_view view(const PathBuffer& path) { return path.view(); }

// A path that outgrows the bytes held in place by appending, as the sibling's
// name does to an own path just short of them: every byte moves to the block,
// in order, and what comes after lands behind it. One that just fits stays in
// place.
TEST(SmallVector, AppendPastTheInlineRoomKeepsEveryByte) {
  const std::string own(LINK_BUFFER_INITIAL_CAPACITY - 4, 'd');
  const std::string far_past(3 * LINK_BUFFER_INITIAL_CAPACITY, 'x');
  for (const std::string_view tail : {std::string_view{"/z"}, std::string_view{"/zund"}, std::string_view{far_past}}) {
    PathBuffer path{own};
    path.append(tail);
    path.append(std::string_view{});
    path.push_back('\0');
    const std::string expected = own + std::string{tail} + '\0';
    EXPECT_EQ(view(path), expected);
    if (expected.size() <= LINK_BUFFER_INITIAL_CAPACITY) {
      EXPECT_EQ(path.capacity(), LINK_BUFFER_INITIAL_CAPACITY) << "a path that fits took memory";
    } else {
      EXPECT_GE(path.capacity(), expected.size());
    }
  }
}

// A count that no address space holds is asked for as SIZE_MAX bytes, which
// fails in operator new like any allocation that cannot be made, instead of
// wrapping around to a small block that the copy then overruns.
std::string exhaustion_of_every_byte() {
  return "^memory allocation of " + std::to_string(SIZE_MAX) + " bytes failed\n";
}

// Read through a volatile, so that the compiler, which would see the size
// too, does not refuse the copy that the test never reaches.
const volatile std::size_t EVERY_BYTE = SIZE_MAX;

TEST(SmallVectorDeathTest, AnAppendPastTheAddressSpaceFailsAsAnAllocation) {
  const char byte = 'a';
  EXPECT_DEATH(
      {
        PathBuffer path{"/"};
        path.append(&byte, EVERY_BYTE);
      },
      exhaustion_of_every_byte());
}

// Elements wider than a byte: a growth asks for and copies every byte of
// each element, not one byte per element (which the sanitizer build would
// catch as a read or write past the block).
using Pointers = SmallVector<char*, 4>;

TEST(SmallVector, GrowsElementsWiderThanAByteWithEveryByte) {
  char bytes[8] = {};
  Pointers pointers;
  for (char& byte : bytes) pointers.push_back(&byte);
  pointers.reserve(20);
  ASSERT_EQ(pointers.size(), std::size(bytes));
  EXPECT_GE(pointers.capacity(), 20u);
  for (std::size_t index = 0; index < std::size(bytes); ++index) EXPECT_EQ(pointers[index], &bytes[index]);
}

TEST(SmallVectorDeathTest, ARoomOfMoreElementsThanTheAddressSpaceFailsAsAnAllocation) {
  EXPECT_DEATH(
      {
        Pointers pointers;
        pointers.reserve(EVERY_BYTE / sizeof(char*) + 1);
      },
      exhaustion_of_every_byte());
}

}  // namespace
}  // namespace zund
