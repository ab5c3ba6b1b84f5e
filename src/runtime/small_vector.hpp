#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace zund {

// A growable array whose first `InlineCapacity` elements live inside the
// object itself, so that one on the stack costs no allocation while it stays
// that small; past that it moves to one block from operator new. A launch
// needs a few hundred bytes of path, and a fresh page of memory costs more
// than the whole of the rest of the launch. It holds plain values only, is
// neither copied nor moved (its elements may live inside it), and leaves
// unused room untouched.
template <class Element, std::size_t InlineCapacity>
  requires std::is_trivially_copyable_v<Element>
class SmallVector {
 public:
  SmallVector() noexcept = default;
  SmallVector(const SmallVector&) = delete;
  SmallVector& operator=(const SmallVector&) = delete;
  ~SmallVector() { release_block(); }

  Element* data() noexcept { return elements_; }
  const Element* data() const noexcept { return elements_; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  Element& back() noexcept { return elements_[size_ - 1]; }
  const Element& back() const noexcept { return elements_[size_ - 1]; }
  Element& operator[](std::size_t index) noexcept { return elements_[index]; }
  const Element& operator[](std::size_t index) const noexcept { return elements_[index]; }

  // Room for exactly `wanted` elements, for a caller that knows how many
  // will come: no more memory than that.
  void reserve(std::size_t wanted) {
    if (wanted > capacity_) [[unlikely]]
      grow(wanted);
  }

  // Past the capacity these double it, for a count nobody knew up front.
  void push_back(Element element) {
    if (size_ == capacity_) grow_doubling(size_ + 1);
    elements_[size_++] = element;
  }

  void append(const Element* elements, std::size_t count) {
    if (count > capacity_ - size_) grow_doubling(count > SIZE_MAX - size_ ? SIZE_MAX : size_ + count);
    if (count != 0) std::memcpy(elements_ + size_, elements, count * sizeof(Element));
    size_ += count;
  }

  // Keeps the first `count` elements, or counts the first `count` as set:
  // the caller has written them through data() after a reserve.
  void set_size(std::size_t count) noexcept { size_ = count; }

  // Empty, with any block given back: the elements are held in place again.
  [[gnu::cold, gnu::noinline]] void clear_and_release() noexcept {
    release_block();
    elements_ = inline_elements_;
    size_ = 0;
    capacity_ = InlineCapacity;
  }

 private:
  static constexpr std::size_t MAX_ELEMENTS = SIZE_MAX / sizeof(Element);

  // The capacity doubled until `wanted` fits, or `wanted` itself where
  // doubling would pass what the address space holds.
  [[gnu::cold, gnu::noinline]] void grow_doubling(std::size_t wanted) {
    std::size_t grown = capacity_;
    while (grown < wanted && grown <= MAX_ELEMENTS / 2) grown *= 2;
    grow(grown < wanted ? wanted : grown);
  }

  // Out of line and apart from the rest: a launch of ordinary size never
  // grows, and its code then stays small. A size the address space cannot
  // hold is asked for as SIZE_MAX bytes, so that it fails where every
  // allocation fails, in operator new.
  [[gnu::cold, gnu::noinline]] void grow(std::size_t capacity) {
    const std::size_t bytes = capacity > MAX_ELEMENTS ? SIZE_MAX : capacity * sizeof(Element);
    auto* block = static_cast<Element*>(::operator new(bytes));
    if (size_ != 0) std::memcpy(block, elements_, size_ * sizeof(Element));
    release_block();
    elements_ = block;
    capacity_ = capacity;
  }

  void release_block() noexcept {
    if (elements_ != inline_elements_) [[unlikely]]
      ::operator delete(elements_, capacity_ * sizeof(Element));
  }

  Element* elements_ = inline_elements_;
  std::size_t size_ = 0;
  std::size_t capacity_ = InlineCapacity;
  // Left uninitialised on purpose: zeroing it would touch every byte.
  Element inline_elements_[InlineCapacity];
};

}  // namespace zund
