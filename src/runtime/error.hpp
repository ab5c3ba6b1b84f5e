#pragma once

#include <cstddef>
#include <string_view>

namespace zund {

// The longest fixed text an error may carry. With it, the display form of
// every error has a bound known while the program is compiled, and a report
// that shows one fits a buffer on the stack.
inline constexpr std::size_t ERROR_FIXED_TEXT_LIMIT = 96;

// What a failed step hands back: either the errno of a system call or a
// fixed text that lives as long as the process. It owns nothing, so it is
// passed by value and can never fail to be made.
class [[nodiscard]] Error {
 public:
  static constexpr Error os(int code) noexcept { return Error{code, nullptr}; }
  // A text written into the program: a literal, whose length is checked here.
  template <std::size_t Size>
  static constexpr Error message(const char (&text)[Size]) noexcept {
    static_assert(Size - 1 <= ERROR_FIXED_TEXT_LIMIT, "a fixed error text must stay within ERROR_FIXED_TEXT_LIMIT");
    return Error{0, text};
  }
  // From a failed call's answer, which the platform gives as the negated errno.
  static constexpr Error os_from_result(long failed) noexcept { return os(static_cast<int>(-failed)); }

  constexpr bool is_os() const noexcept { return text_ == nullptr; }
  constexpr int os_code() const noexcept { return code_; }
  constexpr std::string_view text() const noexcept { return text_ ? std::string_view{text_} : std::string_view{}; }

  friend constexpr bool operator==(const Error& a, const Error& b) noexcept {
    return a.is_os() == b.is_os() && (a.is_os() ? a.code_ == b.code_ : a.text() == b.text());
  }

 private:
  constexpr Error(int code, const char* text) noexcept : code_{code}, text_{text} {}

  int code_;
  const char* text_;
};

}  // namespace zund
