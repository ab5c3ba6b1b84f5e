#pragma once

#include <cstddef>
#include <string_view>

namespace zund {

// Text built in place, on the stack of whoever makes it, for the failure
// paths: a report must not need memory that may be what ran out. Every text
// put together here has a bound known while the program is compiled, and
// the capacity is that bound, so nothing is ever cut in practice; an append
// past it is still cut rather than written beyond the array.
template <std::size_t Capacity>
class BoundedText {
 public:
  static constexpr std::size_t CAPACITY = Capacity;

  void append(std::string_view piece) noexcept {
    const std::size_t room = Capacity - length_;
    const std::size_t count = piece.size() < room ? piece.size() : room;
    for (std::size_t index = 0; index < count; ++index) bytes_[length_ + index] = piece[index];
    length_ += count;
  }

  std::string_view view() const noexcept { return {bytes_, length_}; }

 private:
  std::size_t length_ = 0;
  // Left uninitialised on purpose: only the bytes below length_ are read.
  char bytes_[Capacity];
};

}  // namespace zund
