#pragma once

#include <cerrno>
#include <cstring>
#include <expected>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/error.hpp"
#include "runtime/start_record.hpp"

namespace zund {

// The sibling is looked for in one place only: a program name without a
// "/" (a link target that a fault left empty) is neither searched on PATH
// nor taken from the working directory; that is ENOENT. Only a path that the
// general road made can lack a leading "/", so only such a path is asked.
[[gnu::cold, gnu::noinline]] inline std::expected<void, Error> refuse_bare_name(std::string_view program) {
  // A plain loop: the search is too rare to be worth a call.
  // GCOVR_EXCL_BR_START: no kernel target fails to begin with "/"
  for (const char byte : program) {
    if (byte == '/') return {};
  }
  // GCOVR_EXCL_BR_STOP
  return std::unexpected(Error::os(ENOENT));
}

// What refuse_own_path asks once argument 0 is as long as the program's
// path: whether it is that path, and the kernel's path of this process too.
[[gnu::cold, gnu::noinline]] inline std::expected<void, Error> refuse_started_path(std::string_view program,
                                                                                   const StartRecord& start) {
  if (std::memcmp(start.arguments[0], program.data(), program.size()) != 0) return {};
  const char* invocation_path = platform::invocation_path(start.environment);
  // GCOVR_EXCL_BR_START: no path would be a kernel older than 2.6.26, which gives no AT_EXECFN
  if (invocation_path != nullptr && std::strlen(invocation_path) == program.size() &&
      std::memcmp(invocation_path, program.data(), program.size()) == 0) {
    // GCOVR_EXCL_BR_STOP
    return std::unexpected(Error::os(ELOOP));
  }
  return {};
}

// Refuses the very path this process was started by (ELOOP), before anything
// about the process is changed for the exec. A zund that leads back to this
// launcher (a link to it, a copy of it) would start it again, forever. The
// kernel names the path this process was started by; executing that very
// path would only start this program once more. The whole path must match:
// a launcher named "zun" beside "zund" is no loop. The launcher hands zund
// the program's path as argument 0, so a process that it started itself has
// that path there too: only then is the kernel asked, whose answer lies past
// the whole environment. A loop is caught in its second round at the latest,
// which runs by the program's path with that argument 0; a link to the
// launcher is caught there, and a copy run by its own path at once. What a
// launch runs of it is defined here, so that the launch sequence makes no
// call for it but the length of argument 0.
[[gnu::hot]] [[nodiscard]] inline std::expected<void, Error> refuse_own_path(std::string_view program,
                                                                             const StartRecord& start) {
  // GCOVR_EXCL_BR_START: Linux 5.18 and later start a program given no arguments with one empty one
  if (start.argument_count != 0) [[likely]] {
    if (std::char_traits<char>::length(start.arguments[0]) == program.size()) [[unlikely]] {
      // GCOVR_EXCL_BR_STOP
      return refuse_started_path(program, start);
    }
  }
  return {};
}

}  // namespace zund
