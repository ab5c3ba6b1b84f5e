#pragma once

#include <cstdint>

namespace zund {

struct RecordedArguments {
  std::int64_t count;
  char** vector;
};

// Written once by the process entry before the launcher runs, read afterwards.
void record_arguments(std::int64_t count, char** vector) noexcept;
RecordedArguments recorded_arguments() noexcept;

}  // namespace zund
