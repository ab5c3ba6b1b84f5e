#pragma once

// poll and readlink for the architectures of the kernel's generic table,
// which has neither: built on ppoll and readlinkat. Included by such an
// architecture's system_call.hpp after its raw-call helpers, which these use.
namespace zund::platform::bare {

// The kernel's struct timespec.
struct KernelTime {
  long seconds;
  long nanoseconds;
};

// poll(records, count, timeout_ms): ppoll, with the timeout as a time (none
// for a negative one, which waits without end) and no signal mask, so no size
// for one either, as the C library calls it.
inline long poll_descriptors(long records, long count, long timeout_ms) noexcept {
  const KernelTime timeout{timeout_ms / 1000, timeout_ms % 1000 * 1000000};
  return system_call(SYS_PPOLL, records, count, timeout_ms < 0 ? 0 : word(&timeout), 0, 0);
}

// readlink(path, buffer, size): readlinkat from the current directory, which
// a relative path is read from either way.
inline long read_link_target(long path, long buffer, long size) noexcept {
  return system_call(SYS_READLINKAT, AT_FDCWD, path, buffer, size);
}

}  // namespace zund::platform::bare
