// The bare platform's byte routines against the C library's functions that
// they replace in the release binary. Each case runs both on copies of the
// same buffer and compares every byte afterwards, sentinels included, so a
// routine that copies the wrong way round or writes past its end shows.
#include "platform/arch/layer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "case_name.hpp"

namespace zund::platform::bare {
namespace {

// The furthest range in the tables ends at 61 + 29 = 90, which leaves six sentinel bytes behind
// it. A new case must stay within the buffer, since nothing here checks its bounds.
constexpr std::size_t BUFFER_SIZE = 96;

// Bytes that differ from their neighbours and cross 0x7f, so that a misplaced
// or sign-extended byte changes the result.
std::array<unsigned char, BUFFER_SIZE> pattern() {
  std::array<unsigned char, BUFFER_SIZE> bytes{};
  // The factor 37 is odd, so no value repeats within 256 steps and the 96 bytes all differ. Index
  // 0 gives 11, index 1 gives 48, and index 4 gives 159, the first above 0x7f.
  for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<unsigned char>(index * 37 + 11);
  return bytes;
}

// Source and destination are offsets into the same buffer, so the numbers alone decide whether and
// which way the ranges overlap.
struct RangeCase {
  const char* what;
  std::size_t destination;
  std::size_t source;
  std::size_t count;
};

class MoveBytes : public testing::TestWithParam<RangeCase> {};

// Overlap makes the direction matter. With destination 9 and source 3, a plain forward copy would
// overwrite byte 9 before it is read for byte 15, and the first six source bytes would repeat.
// With the destination before the source, a plain backward copy fails in the same way.
TEST_P(MoveBytes, LeavesTheBufferAsMemmoveDoes) {
  const RangeCase c = GetParam();
  auto ours = pattern();
  auto library = pattern();
  // The result counts too: like memmove, the routine must return the destination, even for a count
  // of zero.
  EXPECT_EQ(move_bytes(ours.data() + c.destination, ours.data() + c.source, c.count), ours.data() + c.destination);
  std::memmove(library.data() + c.destination, library.data() + c.source, c.count);
  EXPECT_EQ(ours, library);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, MoveBytes,
    testing::Values(
        RangeCase{"overlapping, destination after the source", 9, 3, 40},
        RangeCase{"overlapping, destination before the source", 3, 9, 40},
        RangeCase{"overlapping by one byte forwards", 1, 0, 64},
        RangeCase{"overlapping by one byte backwards", 0, 1, 64},
        RangeCase{"adjacent ranges", 40, 0, 40},
        RangeCase{"apart", 60, 1, 20},
        RangeCase{"onto itself", 5, 5, 30},
        RangeCase{"nothing", 7, 2, 0},
        RangeCase{"one byte", 7, 2, 1},
        RangeCase{"unaligned ends, forwards", 17, 13, 61},
        RangeCase{"unaligned ends, backwards", 13, 17, 61}),
    [](const testing::TestParamInfo<RangeCase>& info) { return test::name_from_words(info.param.what); });
// clang-format on

class CopyBytes : public testing::TestWithParam<RangeCase> {};

TEST_P(CopyBytes, LeavesTheBufferAsMemcpyDoes) {
  const RangeCase c = GetParam();
  auto ours = pattern();
  auto library = pattern();
  // Callers of memcpy may use its returned destination, so a replacement that only copies
  // correctly is not enough.
  EXPECT_EQ(copy_bytes(ours.data() + c.destination, ours.data() + c.source, c.count), ours.data() + c.destination);
  std::memcpy(library.data() + c.destination, library.data() + c.source, c.count);
  EXPECT_EQ(ours, library);
}

// The ranges of a case must not overlap, because memcpy is undefined there and would be no
// measure. The longest reads bytes 1 to 33 and writes 50 to 82.
INSTANTIATE_TEST_SUITE_P(Table, CopyBytes,
                         testing::Values(RangeCase{"apart", 50, 1, 33}, RangeCase{"nothing", 50, 1, 0},
                                         RangeCase{"one byte", 50, 1, 1}, RangeCase{"unaligned ends", 61, 3, 29}),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                           // Turns the description into a valid test name: "unaligned ends"
                           // becomes unaligned_ends.
                           return test::name_from_words(info.param.what);
                         });

struct FillCase {
  const char* what;
  std::size_t at;
  // An int, as memset takes it, so that a case can pass more than a byte holds.
  int value;
  std::size_t count;
};

class FillBytes : public testing::TestWithParam<FillCase> {};

TEST_P(FillBytes, LeavesTheBufferAsMemsetDoes) {
  const FillCase c = GetParam();
  auto ours = pattern();
  auto library = pattern();
  EXPECT_EQ(fill_bytes(ours.data() + c.at, c.value, c.count), ours.data() + c.at);
  std::memset(library.data() + c.at, c.value, c.count);
  EXPECT_EQ(ours, library);
}

// The value 0x1FF must be stored as 0xFF. A routine that spreads the value over a whole word
// without first cutting it to a byte would let the extra bit into the neighbouring byte.
INSTANTIATE_TEST_SUITE_P(Table, FillBytes,
                         testing::Values(FillCase{"zero", 8, 0, 40}, FillCase{"a byte above 0x7f", 3, 0xA5, 57},
                                         FillCase{"only the low byte of the value counts", 1, 0x1FF, 9},
                                         FillCase{"nothing", 4, 0x55, 0}, FillCase{"one byte", 4, 0x55, 1}),
                         [](const testing::TestParamInfo<FillCase>& info) {
                           return test::name_from_words(info.param.what);
                         });

// The strings carry their own length, so a zero byte can be part of the data. Both sides of a case
// must be equally long.
struct CompareCase {
  const char* what;
  std::string left;
  std::string right;
};

// Reduces a comparison's result to -1, 0 or 1, since two correct routines may return different
// magnitudes: 5 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
int sign(int value) { return (value > 0) - (value < 0); }

class CompareBytes : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareBytes, OrdersAsMemcmpDoes) {
  const CompareCase c = GetParam();
  // The left side's size serves as the count for both sides, so a shorter right side would be read
  // past its end. The assertion stops the test before that.
  ASSERT_EQ(c.left.size(), c.right.size());
  // Only the sign of the answer is defined; each case is asked both ways round.
  EXPECT_EQ(sign(compare_bytes(c.left.data(), c.right.data(), c.left.size())),
            sign(std::memcmp(c.left.data(), c.right.data(), c.left.size())));
  // A routine that called every difference positive could pass one way round but not both.
  EXPECT_EQ(sign(compare_bytes(c.right.data(), c.left.data(), c.left.size())),
            sign(std::memcmp(c.right.data(), c.left.data(), c.left.size())));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, CompareBytes,
    testing::Values(
        CompareCase{"nothing to compare", "", ""},
        CompareCase{"one equal byte", "a", "a"},
        CompareCase{"one byte less", "a", "b"},
        CompareCase{"bytes above 0x7f are greater, not negative", "\x80", "\x01"},
        CompareCase{"0xff against 0xfe", "x\xFF", "x\xFE"},
        CompareCase{"equal, long and unaligned", std::string(61, '\xC3'), std::string(61, '\xC3')},
        CompareCase{"differ in the last byte", std::string(60, 'z') + "\x90", std::string(60, 'z') + "\x10"},
        CompareCase{"the first difference decides", "\x10\xFF", std::string{"\x20\x00", 2}}),
    [](const testing::TestParamInfo<CompareCase>& info) { return test::name_from_words(info.param.what); });
// clang-format on

struct FindCase {
  const char* what;
  std::string bytes;
  // May exceed a byte, as in memchr's own parameter: 0x1E9 must find the byte 0xE9.
  int value;
};

class FindByte : public testing::TestWithParam<FindCase> {};

TEST_P(FindByte, FindsWhatMemchrFinds) {
  const FindCase c = GetParam();
  // Both calls search the same string, so equal pointers mean the same position, and an absent
  // byte must give null from both. For 'b' in "abcabc" that is offset 1, not 4.
  EXPECT_EQ(find_byte(c.bytes.data(), c.value, c.bytes.size()), std::memchr(c.bytes.data(), c.value, c.bytes.size()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, FindByte,
    testing::Values(
        FindCase{"in nothing", "", 'a'},
        FindCase{"the only byte", "a", 'a'},
        FindCase{"not the only byte", "b", 'a'},
        FindCase{"the first of several", "abcabc", 'b'},
        FindCase{"the last byte", "abcdefghijklmnopq", 'q'},
        FindCase{"absent", "abcdefghijklmnopq", 'z'},
        FindCase{"a byte above 0x7f", "ab\xE9" "cd", 0xE9},
        FindCase{"only the low byte of the value counts", "ab\xE9" "cd", 0x1E9},
        FindCase{"a zero byte", std::string{"ab\0cd", 5}, 0}),
    [](const testing::TestParamInfo<FindCase>& info) { return test::name_from_words(info.param.what); });
// clang-format on

class ZeroTerminatedLength : public testing::TestWithParam<std::string> {};

TEST_P(ZeroTerminatedLength, MeasuresAsStrlenDoes) {
  const std::string& text = GetParam();
  // Measuring stops at the first zero, not at the string's size: the eight bytes of "zund\0cli"
  // measure 4.
  EXPECT_EQ(zero_terminated_length(text.c_str()), std::strlen(text.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Table, ZeroTerminatedLength,
                         testing::Values("", "a", "/proc/self/exe", std::string(300, '\xFF'),
                                         std::string("zund\0cli", 8)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // Only the first 20 bytes go into the name, because a byte that is no
                           // letter or digit takes three characters there: the 300 bytes of 0xFF
                           // would otherwise make 900. The index keeps names distinct when the cut
                           // makes them equal, and the empty string becomes _empty_0.
                           return test::name_from_bytes(info.param.substr(0, 20)) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace zund::platform::bare
