#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <stdio_ext.h>

#include "launcher/launcher.hpp"
#include "runtime/descriptor_output.hpp"
#include "runtime/internal_failure.hpp"
#include "runtime/recorded_arguments.hpp"
#include "runtime/retry.hpp"
#include "runtime/thread_name.hpp"

namespace zund {

namespace {

constexpr char NULL_DEVICE[] = "/dev/null";

// Reopens a closed standard descriptor on the null device. open and dup both
// take the lowest free descriptor, and every standard descriptor below this
// one is open by now, so the result lands exactly where it is needed. No
// close-on-exec: the launched program inherits the repaired descriptor.
void repair_descriptor(int& null_device) {
  if (null_device != -1 && ::dup(null_device) != -1) return;
  null_device = ::open(NULL_DEVICE, O_RDWR, 0);
  if (null_device == -1) std::abort();
}

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

// A program started with 0, 1 or 2 closed would see its next open file land
// on one of them, and output meant for standard error end up in that file.
void repair_standard_descriptors() {
  pollfd records[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  const int polled = retry_on_eintr([&] { return ::poll(records, 3, 0); });
  int null_device = -1;
  if (polled != -1) {
    // POLLNVAL also comes for a descriptor that is open but cannot be polled,
    // such as one opened with O_PATH; only fcntl tells the two apart. Taking
    // such a descriptor for closed would put the null device on the lowest
    // free descriptor instead, above 2, where zund inherits it as a stray.
    for (const pollfd& record : records) {
      if ((record.revents & POLLNVAL) && is_closed(record.fd)) repair_descriptor(null_device);
    }
    return;
  }
  if (errno != EINVAL && errno != EAGAIN && errno != ENOMEM) std::abort();
  // poll could not run at all (too many descriptors, no memory): ask about
  // each descriptor the slow way.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (is_closed(fd)) repair_descriptor(null_device);
  }
}

int start_and_run(void (*main_routine)(), int argc, char** argv) {
  name_current_thread("main");
  repair_standard_descriptors();
  // While the launcher runs, a standard error without a reader must come back
  // as EPIPE so that it can be reported, not kill the process unseen.
  if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    (void)write_all(STDERR_FILENO, "zund-cli: failed to ignore the broken-pipe signal (SIGPIPE)\n");
    std::abort();
  }
  record_arguments(std::int64_t{argc}, argv);

  int status = 0;
  try {
    main_routine();
  } catch (const InternalFailure&) {
    // Its report is on standard error already.
    status = INTERNAL_FAILURE_STATUS;
  }
  if (__fpending(stdout) > 0) (void)std::fflush(stdout);
  return status;
}

}  // namespace zund

int main(int argc, char** argv) { return zund::start_and_run(zund::run_launcher, argc, argv); }
