#include <cerrno>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "launcher/launcher.hpp"
#include "platform/system.hpp"
#include "runtime/descriptor_output.hpp"
#include "runtime/internal_failure.hpp"
#include "runtime/joined_text.hpp"
#include "runtime/process_name.hpp"
#include "runtime/retry.hpp"
#include "runtime/standard_descriptors.hpp"
#include "runtime/start_record.hpp"

namespace zund {

namespace {

constexpr char NULL_DEVICE[] = "/dev/null";
constexpr int STANDARD_DESCRIPTORS[] = {STANDARD_INPUT, STANDARD_OUTPUT, STANDARD_ERROR};
constexpr std::size_t STANDARD_DESCRIPTOR_COUNT = std::size(STANDARD_DESCRIPTORS);
constexpr std::string_view IGNORE_FAILURE_WORDS{": failed to ignore the broken-pipe signal (SIGPIPE)\n"};
constexpr std::string_view IGNORE_FAILURE_LINE = JOINED_TEXT<PROCESS_NAME, IGNORE_FAILURE_WORDS>;

// Reopens a closed standard descriptor on the null device. open and dup both
// take the lowest free descriptor, and every standard descriptor below this
// one is open by now, so the result lands exactly where it is needed. No
// close-on-exec: the launched program inherits the repaired descriptor.
// Rare, and kept apart from the code every launch runs.
[[gnu::cold, gnu::noinline]] void repair_descriptor(platform::SystemResult& null_device) {
  if (null_device >= 0 && platform::duplicate(static_cast<int>(null_device)) >= 0) return;
  null_device = platform::open_read_write(NULL_DEVICE);
  if (null_device < 0) platform::abort_process();
}

bool is_closed(int fd) { return platform::descriptor_flags(fd) == -EBADF; }

// poll said POLLNVAL for one of `records` at least: a closed descriptor, or
// one open but not to be polled, such as one opened with O_PATH, which only
// fcntl tells apart. Taking such a descriptor for closed would put the null
// device on the lowest free descriptor instead, above 2, where zund inherits
// it as a stray.
[[gnu::cold, gnu::noinline]] void repair_invalid(const platform::PollRecord (&records)[STANDARD_DESCRIPTOR_COUNT]) {
  platform::SystemResult null_device = -1;
  for (const platform::PollRecord& record : records) {
    if ((record.returned_events & platform::POLL_INVALID) && is_closed(record.descriptor)) {
      repair_descriptor(null_device);
    }
  }
}

// poll could not run at all (too many descriptors, no memory): ask about
// each descriptor the slow way.
[[gnu::cold, gnu::noinline]] void repair_without_poll() {
  platform::SystemResult null_device = -1;
  for (const int fd : STANDARD_DESCRIPTORS) {
    if (is_closed(fd)) repair_descriptor(null_device);
  }
}

// Out of line, so that the frame of every launch keeps no room for this
// write.
[[gnu::cold, gnu::noinline, noreturn]] void report_ignore_failure() {
  (void)write_all(STANDARD_ERROR, IGNORE_FAILURE_LINE);
  platform::abort_process();
}

// A program started with 0, 1 or 2 closed would see its next open file land
// on one of them, and output meant for standard error end up in that file.
[[gnu::hot]] void repair_standard_descriptors() {
  platform::PollRecord records[STANDARD_DESCRIPTOR_COUNT];
  for (std::size_t index = 0; index < STANDARD_DESCRIPTOR_COUNT; ++index)
    records[index] = {STANDARD_DESCRIPTORS[index], 0, 0};
  const platform::SystemResult polled =
      retry_on_eintr([&] { return platform::poll(records, STANDARD_DESCRIPTOR_COUNT, 0); });
  if (polled >= 0) [[likely]] {
    int returned = 0;
    for (const platform::PollRecord& record : records) returned |= record.returned_events;
    if (returned & platform::POLL_INVALID) [[unlikely]]
      repair_invalid(records);
    return;
  }
  if (polled != -EINVAL && polled != -EAGAIN && polled != -ENOMEM) platform::abort_process();
  repair_without_poll();
}

[[gnu::hot]] int start_and_run(InternalFailure (*main_routine)(const StartRecord&), int argc, char** argv,
                               char** envp) {
  // Everything the launcher reads of how the process was started, on this
  // frame, which outlives it. Made first: the three values wait there for
  // the launcher, not in registers that would have to be saved.
  const StartRecord start{std::int64_t{argc}, argv, envp};
  repair_standard_descriptors();
  // While the launcher runs, a standard error without a reader must come back
  // as EPIPE so that it can be reported, not kill the process unseen.
  if (platform::set_broken_pipe_action(platform::SignalAction::ignore) < 0) [[unlikely]]
    report_ignore_failure();

  // The routine comes back only with an internal failure (a success ends in
  // zund or in the exit of the failure report), whose report is on standard
  // error already, and which owns nothing: the status is always the internal
  // failure's.
  (void)main_routine(start);
  platform::flush_standard_output();
  return INTERNAL_FAILURE_STATUS;
}

}  // namespace

}  // namespace zund

[[gnu::hot]] int main(int argc, char** argv, char** envp) {
  return zund::start_and_run(zund::run_launcher, argc, argv, envp);
}
