#include <cstddef>

#include "launcher/failure_report.hpp"
#include "launcher/launch_command.hpp"
#include "launcher/launch_refusal.hpp"
#include "launcher/launcher.hpp"
#include "launcher/own_executable.hpp"
#include "launcher/path_buffer.hpp"
#include "launcher/program_replacement.hpp"
#include "launcher/sibling_path.hpp"

namespace zund {

std::span<char* const> collect_arguments(const StartRecord& start) noexcept {
  return {start.arguments, static_cast<std::size_t>(start.argument_count)};
}

[[gnu::hot]] InternalFailure run_launcher(const StartRecord& start) {
  // The own path, then the sibling's, and at last the program string of the
  // command: one buffer on this frame, which lives until the exec.
  PathBuffer path;
  if (auto located = locate_own_executable(path); !located) return report_launch_failure(located.error());
  replace_file_name(path, SIBLING_FILE_NAME);

  const std::span<char* const> arguments = collect_arguments(start);
  // GCOVR_EXCL_BR_START: Linux 5.18 and later start a program given no arguments with one empty one
  LaunchCommand command = make_launch_command(path, arguments.empty() ? 0 : arguments.size() - 1);
  // Entry 0 is whatever name the caller chose for us; zund gets its own path
  // in that place instead.
  if (!arguments.empty()) add_arguments(command, arguments.subspan(1));
  // GCOVR_EXCL_BR_STOP

  if (auto refused = refuse_bare_name_or_own_path(command.program_path(), start); !refused) {
    return report_launch_failure(refused.error());
  }
  return report_launch_failure(replace_process(command, start.environment));
}

}  // namespace zund
