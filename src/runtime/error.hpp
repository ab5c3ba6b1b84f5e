#pragma once

#include <string_view>

namespace zund {

// What a failed step hands back: either the errno of a system call or a
// fixed text that lives as long as the process. It owns nothing, so it is
// passed by value and can never fail to be made.
class [[nodiscard]] Error {
 public:
  static constexpr Error os(int code) noexcept { return Error{code, nullptr}; }
  static constexpr Error message(const char* text) noexcept { return Error{0, text}; }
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
