// Allocation without a C library: each block is a mapping of its own, of
// the size asked for rounded up to whole pages, and is unmapped with the
// size it is released with. The launch itself allocates nothing in the
// ordinary case (its buffers live on the stack), so what comes here is rare:
// a link target longer than its first buffer, or many arguments. A program
// without writable data of its own has nowhere to keep a free list, and
// needs none.
#include <cstddef>
#include <cstdint>

#include "platform/arch/layer.hpp"
#include "platform/bare/system_call_arguments.hpp"
#include "platform/system.hpp"

namespace zund::platform {

namespace {

// The smallest page of the kernels here. Where the kernel's pages are larger
// (64 KiB on ppc64el), it rounds the length of both mmap and munmap up to its
// own page alike, so a block is still mapped and unmapped whole.
constexpr std::size_t PAGE_SIZE = 4096;
constexpr long MAX_ERRNO = 4095;
constexpr long PROT_READ_WRITE = 0x1 | 0x2;
constexpr long MAP_PRIVATE_ANONYMOUS = 0x02 | bare::MAP_ANONYMOUS;

constexpr std::size_t whole_pages(std::size_t size) noexcept { return (size + PAGE_SIZE - 1) & ~(PAGE_SIZE - 1); }

}  // namespace

// A mapping starts on a page, which meets every alignment up to a page's.
void* allocate(std::size_t size, std::size_t /*alignment*/) noexcept {
  if (size > SIZE_MAX - PAGE_SIZE) return nullptr;
  const long mapped =
      bare::map_memory(static_cast<long>(whole_pages(size == 0 ? 1 : size)), PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS);
  // mmap answers an address or a negated errno, and errno values stop below
  // 4096: only -4095..-1 is a failure, a "negative" address is not.
  if (mapped < 0 && mapped > -MAX_ERRNO - 1) return nullptr;
  return reinterpret_cast<void*>(mapped);
}

void release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  (void)bare::system_call(bare::SYS_MUNMAP, bare::word(block), static_cast<long>(whole_pages(size == 0 ? 1 : size)));
}

}  // namespace zund::platform
