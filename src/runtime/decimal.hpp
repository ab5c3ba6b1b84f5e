#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace zund {

// Decimal digits of an integer, minus sign first when negative, formed on
// the stack so that the memory-exhaustion report can use it too.
class DecimalDigits {
 public:
  template <std::integral Integer>
  explicit DecimalDigits(Integer value) noexcept
      : length_{static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_)} {}

  std::string_view view() const noexcept { return {digits_, length_}; }

 private:
  char digits_[24];
  std::size_t length_;
};

}  // namespace zund
