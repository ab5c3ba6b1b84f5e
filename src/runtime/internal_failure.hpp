#pragma once

#include <source_location>
#include <string>
#include <utility>

namespace zund {

inline constexpr int INTERNAL_FAILURE_STATUS = 101;

// Where the launcher cannot go on. It is handed back up to the process entry
// as a value, so that every frame on the way releases what it owns, and the
// entry ends the process with INTERNAL_FAILURE_STATUS.
class [[nodiscard]] InternalFailure {
 public:
  explicit InternalFailure(std::string message) noexcept : message_{std::move(message)} {}
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// Where a failure was raised: RaisePlace::here(), written at the raise, takes
// it from std::source_location while the program is compiled. A
// std::source_location kept until run time would be an object in writable
// data (so GCC places it), and the release binary has none.
struct RaisePlace {
  const char* file;
  unsigned line;
  unsigned column;

  static consteval RaisePlace here(std::source_location where = std::source_location::current()) noexcept {
    return {where.file_name(), where.line(), where.column()};
  }
};

// Writes the report to descriptor 2 (an empty line; the thread, its kernel
// id and the place of the raise; the message), ignoring write errors, and
// gives the failure to hand back.
InternalFailure raise_internal_failure(RaisePlace where, std::string message) noexcept;

}  // namespace zund
