#pragma once

#include <cerrno>

namespace zund {

// Repeats a system call for as long as a signal interrupts it. Only a call
// whose contract is "repeat on EINTR" goes through here; every other call is
// made once, whatever it answers, and its caller judges an EINTR.
template <class Call>
auto retry_on_eintr(Call call) {
  for (;;) {
    auto result = call();
    if (result != -EINTR) return result;
  }
}

}  // namespace zund
