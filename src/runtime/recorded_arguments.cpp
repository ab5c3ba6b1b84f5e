/*
 * Shares the argument vector by pointer, copying no strings.
 */
#include "runtime/recorded_arguments.hpp"

namespace zund {

namespace {
// Before record_arguments runs, readers get zero and null.
constinit RecordedArguments recorded{0, nullptr};
}

void record_arguments(std::int64_t count, char** vector) noexcept { recorded = {count, vector}; }

RecordedArguments recorded_arguments() noexcept { return recorded; }

}  // namespace zund
