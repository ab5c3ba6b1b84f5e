#pragma once

#include <cerrno>

namespace zund {

// Repeats a system call for as long as a signal interrupts it. Only calls
// whose contract is "repeat on EINTR" go through here; the exec and the
// readlink of the own path deliberately do not.
template <class Call>
auto retry_on_eintr(Call call) {
  for (;;) {
    auto result = call();
    if (result != -EINTR) return result;
  }
}

}  // namespace zund
