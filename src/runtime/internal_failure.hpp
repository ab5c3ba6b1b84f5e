#pragma once

#include <source_location>
#include <string_view>

namespace zund {

inline constexpr int INTERNAL_FAILURE_STATUS = 101;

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

// Where the launcher cannot go on. It is handed back up to the process entry
// as a value, so that every frame on the way releases what it owns, and the
// entry ends the process with INTERNAL_FAILURE_STATUS. Its report is written
// when it is raised, so it carries only the place of the raise: it owns
// nothing, and handing it on can never fail.
class [[nodiscard]] InternalFailure {
 public:
  explicit constexpr InternalFailure(RaisePlace where) noexcept : where_{where} {}
  constexpr RaisePlace where() const noexcept { return where_; }

 private:
  RaisePlace where_;
};

// Writes the report to descriptor 2 (an empty line; the thread, its kernel
// id and the place of the raise; the message), ignoring write errors, and
// gives the failure to hand back.
InternalFailure raise_internal_failure(RaisePlace where, std::string_view message) noexcept;

}  // namespace zund
