#pragma once

#include <string_view>
#include <vector>

#include "runtime/internal_failure.hpp"
#include "runtime/os_string.hpp"

namespace zund {

inline constexpr std::string_view SIBLING_NAME{"zund"};
inline constexpr std::string_view EXECUTABLE_SUFFIX{""};

// Finds `zund` beside the launcher's own executable file and becomes it,
// forwarding every argument after the launcher's own name. The process is
// replaced, or the failure line is written and the process exits. So the
// routine returns at all only when writing that line failed, and what it
// returns is always that internal failure, for the process entry to end on:
// there is no success value to return.
InternalFailure run_launcher();

// Owned copies of the arguments recorded at start, the launcher's own name
// included, byte for byte.
std::vector<OsString> collect_arguments();

}  // namespace zund
