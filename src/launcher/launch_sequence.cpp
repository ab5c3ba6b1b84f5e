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

namespace {

// The sibling's path put into `path`, and refused if it must not be
// executed: nothing, or the reason the launch cannot be made.
[[gnu::hot]] std::expected<void, Error> find_sibling(PathBuffer& path, const StartRecord& start) {
  if (auto located = locate_own_executable(path); !located) [[unlikely]]
    return located;
  // Only a path of the general road can lack a leading "/", and be a bare
  // name that the launch refuses.
  if (!replace_file_name(path, SIBLING_FILE_NAME)) [[unlikely]] {
    if (auto refused = refuse_bare_name(path.view()); !refused) return refused;
  }
  return refuse_own_path(path.view(), start);
}

// What the launch keeps on its frame until the exec, in this order: the room
// of the argument vector, which a launch fills from its end, and the path
// buffer, whose pointer and sizes come before its bytes: what a launch
// writes of the two then lies together.
struct LaunchMemory {
  ArgumentRoom room;
  // The own path, then the sibling's, and at last the program string of the
  // command.
  PathBuffer path;
};

}  // namespace

[[gnu::hot]] InternalFailure run_launcher(const StartRecord& start) {
  LaunchMemory memory;
  if (auto found = find_sibling(memory.path, start); !found) [[unlikely]]
    return report_launch_failure(found.error());
  // Entry 0 is whatever name the caller chose for us; zund gets its own path
  // in that place instead.
  LaunchCommand command = make_launch_command(memory.path, collect_arguments(start), memory.room);
  // Reported while the command still holds its memory: giving it back first
  // would put a call between the exec and the report.
  return report_launch_failure(replace_process(command, start.environment));
}

}  // namespace zund
