#include "launcher/launch_refusal.hpp"

#include <cerrno>

namespace zund {

[[gnu::hot]] std::expected<void, Error> refuse_bare_name_or_own_path(std::string_view program,
                                                                     const char* invocation_path) {
  // The sibling is looked for in one place only: a program name without a
  // "/" (a link target that a fault left empty) is neither searched on PATH
  // nor taken from the working directory.
  if (program.find('/') == std::string_view::npos) return std::unexpected(Error::os(ENOENT));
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
