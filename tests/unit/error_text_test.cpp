/*
 * Checks how an error is put into words: an OS error gives its message and then its number in
 * brackets, a message error its text alone. The words go into a bounded text or, piece by piece,
 * to a sink that can refuse one and so end the writing.
 */
#include "launcher/error_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace zund {
namespace {

// Returns a copy, because the bounded text that the view refers to ends with this function.
std::string text_of(Error error) {
  BoundedText<ERROR_TEXT_LIMIT> text;
  EXPECT_TRUE(append_error_text(text, error).has_value());
  return std::string{text.view()};
}

TEST(ErrorText, OsErrorCarriesTheMessageAndTheNumber) {
  EXPECT_EQ(text_of(Error::os(ENOENT)), "No such file or directory (os error 2)");
  EXPECT_EQ(text_of(Error::os(EACCES)), "Permission denied (os error 13)");
  EXPECT_EQ(text_of(Error::os(EPIPE)), "Broken pipe (os error 32)");
}

TEST(ErrorText, MessageErrorShowsNoNumber) {
  EXPECT_EQ(text_of(Error::message("no /proc/self/exe available. Is /proc mounted?")),
            "no /proc/self/exe available. Is /proc mounted?");
}

TEST(ErrorText, UnknownAndNegativeNumbersKeepTheirSign) {
  EXPECT_EQ(text_of(Error::os(4242)), "Unknown error 4242 (os error 4242)");
  EXPECT_EQ(text_of(Error::os(-7)), "Unknown error -7 (os error -7)");
  EXPECT_EQ(text_of(Error::os(INT32_MIN)), "Unknown error -2147483648 (os error -2147483648)");
}

// The longest message there can be fits the error text with the widest number.
TEST(ErrorText, TheLongestMessageFitsWithItsNumber) {
  // The suffix is 23 characters: 11 before the number, 11 for the sign and ten digits, and the
  // closing bracket.
  EXPECT_GE(ERROR_TEXT_LIMIT, OsErrorMessage::CAPACITY + std::string_view{" (os error -2147483648)"}.size());
}

TEST(WriteErrorText, HandsOverPiecesAndStopsAtTheFirstRefusal) {
  std::vector<std::string> pieces;
  // Static, so that the lambda can name it without a capture.
  static constexpr RaisePlace REFUSED = RaisePlace::here();
  const auto refuse_third = [](void* context, std::string_view piece) -> std::expected<void, InternalFailure> {
    auto& taken = *static_cast<std::vector<std::string>*>(context);
    if (taken.size() == 2) return std::unexpected(InternalFailure{REFUSED});
    taken.emplace_back(piece);
    return {};
  };
  // The message and the opening of the suffix are taken; the number would be the third piece, and
  // its refusal must end the writing.
  const auto written = write_error_text(Error::os(ENOENT), refuse_third, &pieces);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().where().line, REFUSED.line) << "the sink's own failure comes back";
  EXPECT_EQ(pieces, (std::vector<std::string>{"No such file or directory", " (os error "}));
}

}  // namespace
}  // namespace zund
