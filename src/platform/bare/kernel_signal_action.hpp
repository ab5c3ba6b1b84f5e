#pragma once

// The kernel's own struct sigaction and signal set, which are not the C
// library's. Every architecture here lays them out alike (the handler, the
// flags, on most a restorer, then the mask), except that some have no
// restorer field: the including system_call.hpp says which with
// HAS_SIGNAL_RESTORER before including this.
#include <cstddef>
#include <type_traits>

namespace zund::platform::bare {

// The kernel's signal set holds 64 signals in words of the machine's size:
// two words on a 32-bit machine, where an unsigned long is only 32 bits and
// rt_sigaction and rt_sigprocmask refuse any other size. An array of words
// also keeps the set at the word's alignment, as the kernel's struct has it;
// a 64-bit integer would be aligned to 8 bytes on 32-bit Arm and move the
// mask.
inline constexpr std::size_t SIGNAL_SET_BYTES = 8;
struct KernelSignalSet {
  unsigned long words[SIGNAL_SET_BYTES / sizeof(unsigned long)] = {};
};

// Where the architecture has no restorer field, the member takes no room.
struct NoSignalRestorer {};

// The restorer is only read for a handler with SA_RESTORER; the default and
// "ignored", the only actions set here, have none.
struct KernelSignalAction {
  long handler = 0;
  unsigned long flags = 0;
  [[no_unique_address]] std::conditional_t<HAS_SIGNAL_RESTORER, long, NoSignalRestorer> restorer{};
  KernelSignalSet mask{};
};

// rt_sigprocmask's operation that takes the given signals out of the mask.
inline constexpr long SIG_UNBLOCK = 1;

static_assert(sizeof(KernelSignalAction) == (HAS_SIGNAL_RESTORER ? 3 : 2) * sizeof(long) + SIGNAL_SET_BYTES,
              "the kernel's struct sigaction has no padding");

}  // namespace zund::platform::bare
