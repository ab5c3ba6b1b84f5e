#pragma once

#include <algorithm>
#include <cerrno>
#include <expected>
#include <string_view>

#include "runtime/error.hpp"

namespace zund {

// Refuses a program that must not be executed, before anything about the
// process is changed for the exec: one without a "/" (ENOENT), and the very
// path this process was started by, `invocation_path` (ELOOP). Defined here,
// so that the launch sequence makes no call for it.
[[gnu::hot]] [[nodiscard]] inline std::expected<void, Error> refuse_bare_name_or_own_path(std::string_view program,
                                                                                          const char* invocation_path) {
  // The sibling is looked for in one place only: a program name without a
  // "/" (a link target that a fault left empty) is neither searched on PATH
  // nor taken from the working directory. The kernel's target begins with
  // one, which spares the search; the search itself, which only a fault
  // makes, is a plain loop, with no call.
  if (!program.starts_with('/') && std::ranges::find(program, '/') == program.end()) {
    return std::unexpected(Error::os(ENOENT));
  }
  // A zund that leads back to this launcher (a link to it, a copy of it)
  // would start it again, forever. The kernel names the path this process was
  // started by; executing that very path would only start this program once
  // more. The whole path must match: a launcher named "zun" beside "zund" is
  // no loop. A link is caught in its second round, which runs by the
  // sibling's own path.
  // GCOVR_EXCL_BR_START: no path would be a kernel older than 2.6.26, which gives no AT_EXECFN
  if (invocation_path != nullptr && std::string_view{invocation_path} == program) {
    // GCOVR_EXCL_BR_STOP
    return std::unexpected(Error::os(ELOOP));
  }
  return {};
}

}  // namespace zund
