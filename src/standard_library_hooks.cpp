// Without the C++ runtime library, the standard library's headers still call
// this when a view is asked for a part it does not have. It cannot hand a
// value back through the library's code, so it ends the process the way an
// internal failure ends it everywhere else. Only the release binary, which
// links no C++ runtime library, has it: the process entry supplies it as it
// supplies main, and no floor below names anything of the floors above.
#include <bits/functexcept.h>

#include "runtime/internal_failure.hpp"

namespace std {

// Only the hooks that the program's code calls; the link names any other
// that a change brings in.
void __throw_out_of_range_fmt(const char* format, ...) { zund::end_for_internal_failure(format); }

}  // namespace std
