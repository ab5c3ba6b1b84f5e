#include "platform/hosted/utf8_lossy.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <ostream>
#include <string>

namespace zund::platform {
namespace {

struct LossyCase {
  const char* what;
  std::string bytes;
  std::string text;
};

void PrintTo(const LossyCase& c, std::ostream* out) { *out << c.what; }

class ToUtf8Lossy : public testing::TestWithParam<LossyCase> {};

TEST_P(ToUtf8Lossy, SubstitutesMaximalSubparts) {
  const std::string& bytes = GetParam().bytes;
  // Exactly the room the bound promises, with a guard byte past it that must
  // stay untouched.
  std::string room(bytes.size() * LOSSY_GROWTH + 1, '\x5A');
  const std::string_view text = to_utf8_lossy(bytes, {room.data(), room.size() - 1});
  EXPECT_EQ(text, GetParam().text) << GetParam().what;
  EXPECT_EQ(text.data(), room.data());
  EXPECT_EQ(room.back(), '\x5A') << GetParam().what;
}

const std::string R = "\xEF\xBF\xBD";

// One case per line reads as a table; keep it so.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ToUtf8Lossy,
    testing::Values(
        LossyCase{"empty", "", ""},
        LossyCase{"ascii with a zero byte", std::string{"No such\0file", 12}, std::string{"No such\0file", 12}},
        LossyCase{"valid multi-byte text unchanged", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                  "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        LossyCase{"truncated sequence, then A", "\xE2\x82\x41", R + "A"},
        LossyCase{"overlong two-byte form", "\xC0\xAF", R + R},
        LossyCase{"overlong three-byte form", "\xE0\x80\xAF", R + R + R},
        LossyCase{"overlong four-byte form", "\xF0\x80\x80\xAF", R + R + R + R},
        LossyCase{"surrogate", "\xED\xA0\x80", R + R + R},
        LossyCase{"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        LossyCase{"never a lead byte", "\xF5\xFF", R + R},
        LossyCase{"cut off at the end", "ab\xF0\x9F\x98", "ab" + R},
        LossyCase{"lone continuation bytes", "\x80\xBF" "a", R + R + "a"},
        LossyCase{"the byte that broke a sequence starts a new one", "\xE2\xC3\xA9", R + "\xC3\xA9"},
        LossyCase{"Unicode's own example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                  "a" + R + R + R + "b" + R + "c" + R + R + "d"}),
    [](const testing::TestParamInfo<LossyCase>& info) { return test::name_from_words(info.param.what); });
// clang-format on

// The C library's text is repaired into the platform's message buffer: the
// worst text, every byte of a full C library buffer on its own, must fit.
TEST(ToUtf8LossyBound, TheWorstTextFitsTheMessageBuffer) {
  const std::string worst(C_LIBRARY_MESSAGE_BUFFER_SIZE - 1, '\xFF');
  char room[OS_MESSAGE_BUFFER_SIZE - 1];
  EXPECT_EQ(to_utf8_lossy(worst, room).size(), sizeof room);
}

}  // namespace
}  // namespace zund::platform
