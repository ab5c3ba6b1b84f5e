#include "launcher/failure_report.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "launcher/error_text.hpp"
#include "launcher/launcher.hpp"
#include "runtime/internal_failure.hpp"

namespace zund {

std::expected<void, Error> stderr_write_all(std::string_view piece, WriteCall write_call) {
  auto written = write_all(STDERR_FILENO, piece, write_call);
  // Whoever started us with descriptor 2 closed chose to see nothing; that is
  // not a reason to turn a launch failure into an internal one.
  if (!written && written.error() == Error::os(EBADF)) return {};
  return written;
}

std::expected<void, Error> stderr_write_all(std::string_view piece) { return stderr_write_all(piece, ::write); }

namespace {

// Each piece is written before the next one is produced, so nothing of the
// line waits in a buffer when the process ends.
std::expected<void, Error> write_failure_line(Error error) {
  const auto sink = [](std::string_view piece) { return stderr_write_all(piece); };
  if (auto written = sink(LAUNCH_FAILURE_PREFIX); !written) return written;
  if (auto written = sink(SIBLING_NAME); !written) return written;
  if (auto written = sink(": "); !written) return written;
  if (auto written = write_error_text(error, sink); !written) return written;
  return sink("\n");
}

}  // namespace

void report_launch_failure(Error error) {
  if (auto written = write_failure_line(error); !written) {
    raise_internal_failure("failed printing to stderr: " + error_text(written.error()));
  }
  std::exit(LAUNCH_FAILURE_STATUS);
}

}  // namespace zund
