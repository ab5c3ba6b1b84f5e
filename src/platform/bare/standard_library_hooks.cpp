// Without the C++ runtime library, the standard library's headers still call
// these when a container is asked for more than it can hold. They cannot
// hand a value back through the library's code, so each one ends the process
// the way its kind of failure ends it everywhere else, through the ends that
// the program above this floor supplies.
#include <bits/functexcept.h>

#include <cstdint>

#include "platform/system.hpp"

namespace std {

// Only the hooks that the program's code calls; the link names any other
// that a change brings in.

// An allocator asked for more elements than the address space can hold.
void __throw_bad_alloc() { zund::platform::end_for_memory_exhaustion(SIZE_MAX); }

void __throw_length_error(const char* what) { zund::platform::end_for_internal_failure(what); }
void __throw_logic_error(const char* what) { zund::platform::end_for_internal_failure(what); }
void __throw_out_of_range_fmt(const char* format, ...) { zund::platform::end_for_internal_failure(format); }

}  // namespace std
