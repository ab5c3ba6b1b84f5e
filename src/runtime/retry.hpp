#pragma once

#include <cerrno>

namespace zund {

// Repeats a system call for as long as a signal interrupts it. Only the two
// calls whose contract is "repeat on EINTR" go through here: the poll of the
// standard descriptors and every write. Every other call is made once,
// whatever it answers: the exec, the readlink of the own path, the open and
// dup of the null device, and the signal-disposition calls.
template <class Call>
auto retry_on_eintr(Call call) {
  for (;;) {
    auto result = call();
    if (result != -EINTR) return result;
  }
}

}  // namespace zund
