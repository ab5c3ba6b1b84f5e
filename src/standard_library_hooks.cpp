// Without the C++ runtime library, the standard library's headers still call
// this when a view is asked for a part it does not have. It cannot hand a
// value back through the library's code, so it ends the process the way an
// internal failure ends it everywhere else: the report, then the status.
// Only the release binary, which links no C++ runtime library, has it; the
// program supplies it as it supplies main, so that no floor below names
// anything of the floors above.
#include <bits/functexcept.h>

#include "platform/system.hpp"
#include "runtime/internal_failure.hpp"

namespace std {

// Only the hooks that the program's code calls; the link names any other
// that a change brings in.
void __throw_out_of_range_fmt(const char* format, ...) {
  (void)zund::raise_internal_failure(zund::RaisePlace::here(), format);
  zund::platform::exit_process(zund::INTERNAL_FAILURE_STATUS);
}

}  // namespace std
