// Without the C++ runtime library, the standard library's headers still call
// these when a container is asked for more than it can hold. They cannot
// hand a value back through the library's code, so each one ends the process
// itself, the way its kind of failure ends it everywhere else.
#include <bits/functexcept.h>

#include <cstdint>

#include "platform/system.hpp"
#include "runtime/internal_failure.hpp"
#include "runtime/memory_exhaustion.hpp"

namespace {

[[noreturn]] void end_with_internal_failure(const char* what) noexcept {
  { const zund::InternalFailure failure = zund::raise_internal_failure(what); }
  zund::platform::exit_process(zund::INTERNAL_FAILURE_STATUS);
}

}  // namespace

namespace std {

// Only the hooks that the program's code calls; the link names any other
// that a change brings in.

// An allocator asked for more elements than the address space can hold.
void __throw_bad_alloc() { zund::report_memory_exhaustion(SIZE_MAX); }

void __throw_length_error(const char* what) { end_with_internal_failure(what); }
void __throw_logic_error(const char* what) { end_with_internal_failure(what); }
void __throw_out_of_range_fmt(const char* format, ...) { end_with_internal_failure(format); }

}  // namespace std
