#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace zund {

// Decimal digits of an integer, minus sign first when negative, formed on
// the stack so that the failure reports need no memory. The digits come from
// platform::write_decimal, in machine words, which every number the reports
// print fits (errno values, thread ids, source lines, sizes); a wider
// integer does not compile.
class DecimalDigits {
 public:
  template <std::integral Integer>
    requires(sizeof(Integer) <= sizeof(unsigned long))
  explicit DecimalDigits(Integer value) noexcept : DecimalDigits{magnitude(value), is_negative(value)} {}

  std::string_view view() const noexcept { return {digits_ + begin_, sizeof digits_ - begin_}; }

 private:
  DecimalDigits(unsigned long magnitude, bool negative) noexcept;

  template <std::integral Integer>
  static constexpr bool is_negative(Integer value) noexcept {
    if constexpr (std::is_signed_v<Integer>) return value < 0;
    return false;
  }
  // Taken modulo 2 to the word's width, so that the most negative value has
  // one too.
  template <std::integral Integer>
  static constexpr unsigned long magnitude(Integer value) noexcept {
    const auto bits = static_cast<unsigned long>(value);
    // GCOVR_EXCL_BR_START: the tests run both (DecimalDigits.EveryWidthToItsEnds), but gcov counts an inline
    // function in the one copy that the link keeps, of a file whose numbers are never negative.
    return is_negative(value) ? 0UL - bits : bits;
    // GCOVR_EXCL_BR_STOP
  }

  // 20 digits of 2^64 - 1, or a sign and 19 of -2^63: room for a word of
  // either size.
  char digits_[20];
  std::size_t begin_;
};

}  // namespace zund
