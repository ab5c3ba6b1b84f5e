#pragma once

#include <source_location>
#include <string>
#include <utility>

namespace zund {

inline constexpr int INTERNAL_FAILURE_STATUS = 101;

// The one exception of the program: it unwinds from where the launcher cannot
// go on up to the process entry, releasing what every frame owns on the way.
class InternalFailure {
 public:
  explicit InternalFailure(std::string message) : message_{std::move(message)} {}
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// Writes the report to descriptor 2 (an empty line; the thread, its kernel
// id and the place of the raise; the message), ignoring write errors, and
// throws InternalFailure.
[[noreturn]] void raise_internal_failure(std::string message,
                                         std::source_location where = std::source_location::current());

}  // namespace zund
