#pragma once

// The kernel's signal set, which is not the C library's, for an architecture's
// layer to name with its own number of signals.
#include <cstddef>

namespace zund::platform::bare {

// One bit per signal, in words of the machine's size: on a 32-bit machine,
// where an unsigned long is only 32 bits, 64 signals are two words, and
// rt_sigaction and rt_sigprocmask refuse any other size. An array of words
// also keeps the set at the word's alignment, as the kernel's struct has it; a
// 64-bit integer would be aligned to 8 bytes on 32-bit Arm and move the mask
// of a struct sigaction. Signal n is bit (n - 1) % W of word (n - 1) / W, for
// words of W bits, on either byte order.
template <std::size_t SIGNALS>
struct KernelSignalSetOf {
  unsigned long words[SIGNALS / (8 * sizeof(unsigned long))] = {};
};

}  // namespace zund::platform::bare
