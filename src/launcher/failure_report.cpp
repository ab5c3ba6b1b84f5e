#include "launcher/failure_report.hpp"

#include <cerrno>
#include <initializer_list>

#include "launcher/error_text.hpp"
#include "launcher/launcher.hpp"
#include "platform/system.hpp"
#include "runtime/bounded_text.hpp"
#include "runtime/standard_descriptors.hpp"

namespace zund {

std::expected<void, Error> stderr_write_all(std::string_view piece, WriteCall write_call) {
  auto written = write_all(STANDARD_ERROR, piece, write_call);
  // Whoever started us with descriptor 2 closed chose to see nothing; that is
  // not a reason to turn a launch failure into an internal one.
  if (!written && written.error() == Error::os(EBADF)) return {};
  return written;
}

namespace {

constexpr std::string_view PRINTING_FAILURE_WORDS{"failed printing to "};
constexpr std::string_view STDERR_NAME{"stderr"};
constexpr std::string_view PRINTING_FAILURE_SEPARATOR{": "};
constexpr std::string_view PRINTING_FAILURE_PREFIX =
    JOINED_TEXT<PRINTING_FAILURE_WORDS, STDERR_NAME, PRINTING_FAILURE_SEPARATOR>;

// "failed printing to stderr: " and the error text of the refusal, on this
// frame: the failure may be that there is no memory left.
[[gnu::cold, gnu::noinline]] InternalFailure raise_printing_failure(Error refusal) {
  BoundedText<PRINTING_FAILURE_PREFIX.size() + ERROR_TEXT_LIMIT> message;
  message.append(PRINTING_FAILURE_PREFIX);
  // GCOVR_EXCL_BR_START: only a strerror_r that fails refuses the text, and none here does
  if (auto appended = append_error_text(message, refusal); !appended) return appended.error();
  // GCOVR_EXCL_BR_STOP
  return raise_internal_failure(RaisePlace::here(), message.view());
}

std::expected<void, InternalFailure> write_piece(std::string_view piece) {
  const auto written = stderr_write_all(piece);
  if (written) return {};
  return std::unexpected(raise_printing_failure(written.error()));
}

// Each piece is written before the next one is produced, so nothing of the
// line waits in a buffer when the process ends.
std::expected<void, InternalFailure> write_failure_line(Error error) {
  for (const std::string_view piece : {LAUNCH_FAILURE_PREFIX, SIBLING_NAME, std::string_view{": "}}) {
    if (auto written = write_piece(piece); !written) return written;
  }
  const auto write = [](void*, std::string_view piece) { return write_piece(piece); };
  if (auto written = write_error_text(error, write, nullptr); !written) return written;
  return write_piece("\n");
}

}  // namespace

InternalFailure report_launch_failure(Error error) {
  auto written = write_failure_line(error);
  if (!written) return written.error();
  platform::exit_process(LAUNCH_FAILURE_STATUS);
}

}  // namespace zund
