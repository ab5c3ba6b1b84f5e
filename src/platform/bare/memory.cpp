// Allocation without a C library: each block is a mapping of its own, which
// carries its start and length just before the block. The launch itself
// allocates nothing in the ordinary case (its buffers live on the stack), so
// what comes here is rare: a link target longer than its first buffer, many
// arguments, the texts of a failure report. A program without writable data
// of its own has nowhere to keep a free list, and needs none.
#include <cstddef>
#include <cstdint>

#include "platform/arch/system_call.hpp"
#include "platform/system.hpp"

namespace zund::platform {

namespace {

constexpr std::size_t PAGE_SIZE = 4096;
constexpr long MAX_ERRNO = 4095;
constexpr long PROT_READ_WRITE = 0x1 | 0x2;
constexpr long MAP_PRIVATE_ANONYMOUS = 0x02 | 0x20;

struct MappingHeader {
  void* start;
  std::size_t length;
};

void* map_block(std::size_t size, std::size_t alignment) noexcept {
  // The header sits just below the block. The mapping starts on a page, so an
  // offset that is a multiple of the alignment keeps the block aligned: the
  // alignment itself when the header fits in it, else 32 bytes, room for the
  // 16-byte header on a 16-byte (max_align_t) boundary.
  const std::size_t offset = alignment > sizeof(MappingHeader) ? alignment : 2 * sizeof(MappingHeader);
  if (size > SIZE_MAX - offset - PAGE_SIZE) return nullptr;
  const std::size_t length = (size + offset + PAGE_SIZE - 1) & ~(PAGE_SIZE - 1);
  const long mapped =
      bare::system_call(bare::SYS_MMAP, 0, static_cast<long>(length), PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS, -1, 0);
  // mmap answers an address or a negated errno, and errno values stop below
  // 4096: only -4095..-1 is a failure, a "negative" address is not.
  if (mapped < 0 && mapped > -MAX_ERRNO - 1) return nullptr;
  auto* start = reinterpret_cast<std::byte*>(mapped);
  auto* block = start + offset;
  reinterpret_cast<MappingHeader*>(block)[-1] = {start, length};
  return block;
}

}  // namespace

void* allocate(std::size_t size, std::size_t alignment) noexcept { return map_block(size, alignment); }

void release(void* block) noexcept {
  if (block == nullptr) return;
  const MappingHeader header = static_cast<MappingHeader*>(block)[-1];
  (void)bare::system_call(bare::SYS_MUNMAP, bare::word(header.start), static_cast<long>(header.length));
}

}  // namespace zund::platform
