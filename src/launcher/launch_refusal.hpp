#pragma once

#include <algorithm>
#include <cerrno>
#include <expected>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/error.hpp"
#include "runtime/start_record.hpp"

namespace zund {

// Refuses a program that must not be executed, before anything about the
// process is changed for the exec: one without a "/" (ENOENT), and the very
// path this process was started by (ELOOP). Defined here, so that the launch
// sequence makes no call for it.
[[gnu::hot]] [[nodiscard]] inline std::expected<void, Error> refuse_bare_name_or_own_path(std::string_view program,
                                                                                          const StartRecord& start) {
  // The sibling is looked for in one place only: a program name without a
  // "/" (a link target that a fault left empty) is neither searched on PATH
  // nor taken from the working directory. The kernel's target begins with
  // one, which spares the search; the search itself, which only a fault
  // makes, is a plain loop, with no call.
  // GCOVR_EXCL_BR_START: no kernel target that fails to begin with "/" holds one elsewhere
  if (!program.starts_with('/') && std::ranges::find(program, '/') == program.end()) {
    // GCOVR_EXCL_BR_STOP
    return std::unexpected(Error::os(ENOENT));
  }
  // A zund that leads back to this launcher (a link to it, a copy of it)
  // would start it again, forever. The kernel names the path this process was
  // started by; executing that very path would only start this program once
  // more. The whole path must match: a launcher named "zun" beside "zund" is
  // no loop. The launcher hands zund the program's path as argument 0, so a
  // process that it started itself has that path there too: only then is the
  // kernel asked, whose answer lies past the whole environment. A loop is
  // caught in its second round at the latest, which runs by the program's
  // path with that argument 0; a link to the launcher is caught there, and a
  // copy run by its own path at once.
  // GCOVR_EXCL_BR_START: Linux 5.18 and later start a program given no arguments with one empty one
  if (start.argument_count == 0 || std::string_view{start.arguments[0]} != program) return {};
  // GCOVR_EXCL_BR_STOP
  const char* invocation_path = platform::invocation_path(start.environment);
  // GCOVR_EXCL_BR_START: no path would be a kernel older than 2.6.26, which gives no AT_EXECFN
  if (invocation_path != nullptr && std::string_view{invocation_path} == program) {
    // GCOVR_EXCL_BR_STOP
    return std::unexpected(Error::os(ELOOP));
  }
  return {};
}

}  // namespace zund
