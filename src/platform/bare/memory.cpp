// Allocation without a C library: the few small blocks of a launch come from
// an arena in the program's own writable page, larger or later ones from
// mmap, each mapping carrying its length just before the block.
#include <cstddef>
#include <cstdint>

#include "platform/arch/system_call.hpp"
#include "platform/bare/arena.hpp"
#include "platform/system.hpp"

namespace zund::platform {

namespace {

constexpr std::size_t PAGE_SIZE = 4096;
constexpr long MAX_ERRNO = 4095;
// With the program's other few variables, the arena fits in one page: a
// launch touches one page of writable memory, whose first write is a fault.
constexpr std::size_t ARENA_SIZE = 3072;
constexpr long PROT_READ_WRITE = 0x1 | 0x2;
constexpr long MAP_PRIVATE_ANONYMOUS = 0x02 | 0x20;

constinit bare::Arena<ARENA_SIZE> arena{};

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

void* allocate(std::size_t size, std::size_t alignment) noexcept {
  if (void* block = arena.take(size, alignment)) return block;
  return map_block(size, alignment);
}

void release(void* block) noexcept {
  if (block == nullptr || arena.owns(block)) return;
  const MappingHeader header = static_cast<MappingHeader*>(block)[-1];
  (void)bare::system_call(bare::SYS_MUNMAP, bare::word(header.start), static_cast<long>(header.length));
}

}  // namespace zund::platform
