#include "launcher/program_replacement.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zund {

Error replace_process(const LaunchCommand& command) {
  // The launcher ignores SIGPIPE so that a closed standard error shows up as
  // EPIPE in its own reports; an ignored disposition survives exec, and the
  // launched program must not inherit it. It stays at the default afterwards
  // even if the exec fails.
  if (std::signal(SIGPIPE, SIG_DFL) == SIG_ERR) return Error::os(errno);
  // Called once, whatever comes back: EINTR or ETXTBSY are the caller's to
  // judge, and the path holds a "/", so PATH is never searched.
  ::execvp(command.program(), command.argument_vector());
  return Error::os(errno);
}

}  // namespace zund
