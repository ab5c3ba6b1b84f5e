#include "launcher/program_replacement.hpp"

#include <cerrno>
#include <string_view>

#include "platform/system.hpp"

namespace zund {

Error replace_process(const LaunchCommand& command) {
  // The sibling is looked for in one place only: a program name without a
  // "/" (a link target that a fault left empty) is neither searched on PATH
  // nor taken from the working directory.
  if (std::string_view{command.program()}.find('/') == std::string_view::npos) return Error::os(ENOENT);
  // A zund that leads back to this launcher (a link to it, a copy of it)
  // would start it again, forever. The kernel names the path this process was
  // executed by; executing that very path would only start this program once
  // more. A link is caught in its second round, which runs by the sibling's
  // own path.
  if (const char* executed = platform::executed_path();
      executed != nullptr && std::string_view{executed} == command.program()) {
    return Error::os(ELOOP);
  }
  // The launcher ignores SIGPIPE so that a closed standard error shows up as
  // EPIPE in its own reports; an ignored disposition survives exec, and the
  // launched program must not inherit it. It stays at the default afterwards
  // even if the exec fails. A refusal above is no exec attempt: like every
  // failure before the exec, it is reported with SIGPIPE still ignored.
  if (const auto set = platform::set_broken_pipe_action(platform::SignalAction::default_action); set < 0) {
    return Error::os_from_result(set);
  }
  // Called once, whatever comes back: EINTR or ETXTBSY are the caller's to
  // judge.
  return Error::os_from_result(platform::execute(command.program(), command.argument_vector()));
}

}  // namespace zund
