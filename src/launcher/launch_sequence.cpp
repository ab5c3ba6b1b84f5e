#include <cstring>
#include <utility>

#include "launcher/failure_report.hpp"
#include "launcher/launch_command.hpp"
#include "launcher/launch_refusal.hpp"
#include "launcher/launcher.hpp"
#include "launcher/own_executable.hpp"
#include "launcher/program_replacement.hpp"
#include "launcher/sibling_path.hpp"
#include "runtime/recorded_arguments.hpp"

namespace zund {

std::vector<OsString> collect_arguments() {
  const RecordedArguments recorded = recorded_arguments();
  std::vector<OsString> arguments;
  arguments.reserve(static_cast<std::size_t>(recorded.count));
  for (std::int64_t index = 0; index < recorded.count; ++index) {
    const char* entry = recorded.vector[index];
    arguments.emplace_back(entry, std::strlen(entry));
  }
  return arguments;
}

namespace {

// The path buffer comes in by value and dies here, once the command holds its
// own copy of the bytes; the sibling name dies as soon as it is in the path.
LaunchCommand sibling_command(PathBuffer own_path) {
  {
    OsString sibling_name{SIBLING_NAME};
    sibling_name.append(EXECUTABLE_SUFFIX);
    replace_file_name(own_path, sibling_name);
  }
  return make_launch_command(own_path);
}

}  // namespace

InternalFailure run_launcher() {
  auto own_path = locate_own_executable();
  if (!own_path) return report_launch_failure(own_path.error());

  LaunchCommand command = sibling_command(std::move(*own_path));
  // The block ends the argument list before the exec: its storage is released
  // first, and each entry's copy even sooner, moved out and dropped as soon
  // as the command holds its own. Only the command lives on into the exec.
  {
    std::vector<OsString> arguments = collect_arguments();
    // Entry 0 is whatever name the caller chose for us; zund gets its own path
    // in that place instead.
    for (std::size_t index = 1; index < arguments.size(); ++index) {
      const OsString argument = std::move(arguments[index]);
      add_argument(command, argument);
    }
  }
  if (auto refused = refuse_unsafe_program(command.program()); !refused) return report_launch_failure(refused.error());
  return report_launch_failure(replace_process(command));
}

}  // namespace zund
