#pragma once

#include "launcher/launch_command.hpp"
#include "platform/system.hpp"
#include "runtime/error.hpp"

namespace zund {

// Becomes the program of `command`, under `environment`, the environment the
// process received. Returns only when that cannot be done, with the reason.
// Defined here, so that the launch sequence makes no call for it.
[[gnu::hot]] inline Error replace_process(LaunchCommand& command, char** environment) {
  // The launcher ignores SIGPIPE so that a standard error without a reader
  // shows up as EPIPE in its own reports; an ignored disposition survives
  // exec, and the launched program must not inherit it. The default comes
  // back here, right before the exec and after every refusal, so that only a
  // failed exec itself is reported with SIGPIPE at its default; it is not set
  // back to ignored when the exec fails.
  if (const auto set = platform::set_broken_pipe_action(platform::SignalAction::default_action); set < 0) [[unlikely]] {
    return Error::os_from_result(set);
  }
  // Called once, whatever comes back: EINTR or ETXTBSY are the caller's to
  // judge.
  return Error::os_from_result(platform::execute(command.program(), command.argument_vector(), environment));
}

}  // namespace zund
