#pragma once

#include <cstddef>
#include <span>

// The only door to the kernel. Every call returns what the kernel answered:
// a value of zero or more, or the negated errno, so that nothing above this
// floor reads a thread-local errno or knows whether a C library is present.
namespace zund::platform {

using SystemResult = long;

// Same layout as the kernel's struct pollfd.
struct PollRecord {
  int descriptor;
  short events;
  short returned_events;
};

inline constexpr short POLL_INVALID = 0x20;  // POLLNVAL

enum class SignalAction { default_action, ignore };

SystemResult poll(PollRecord* records, std::size_t count, int timeout_ms) noexcept;
// fcntl(descriptor, F_GETFD).
SystemResult descriptor_flags(int descriptor) noexcept;
// open(path, O_RDWR) with mode 0.
SystemResult open_read_write(const char* path) noexcept;
SystemResult duplicate(int descriptor) noexcept;
// SIGPIPE's disposition. Nothing else about signals is changed but by
// abort_process, which sets SIGABRT's default and unblocks it on the way to
// ending the process.
SystemResult set_broken_pipe_action(SignalAction action) noexcept;
SystemResult read_link(const char* path, char* buffer, std::size_t size) noexcept;
SystemResult write(int descriptor, const void* bytes, std::size_t length) noexcept;
SystemResult current_thread_id() noexcept;

// Replaces the process image with `program`, which holds a "/", under
// `environment`. A file the kernel refuses as not executable (ENOEXEC) is
// handed to /bin/sh, as execvp does. argument_vector[0] is `program`, and the
// entry before it is the call's to write: the shell's vector is then the same
// one with the shell's name in front, and needs no memory. Returns only on
// failure.
SystemResult execute(const char* program, char** argument_vector, char** environment) noexcept;

// The C library's text for an errno value is taken from a buffer of this
// size, its terminating zero included, and cut to fit it.
inline constexpr std::size_t C_LIBRARY_MESSAGE_BUFFER_SIZE = 128;
// The most bytes of valid UTF-8 that one byte of a text can become: a byte
// alone in its maximal subpart becomes the three bytes of U+FFFD.
inline constexpr std::size_t LOSSY_GROWTH = 3;
// Every text that fill_error_message gives fits a buffer of this size, its
// terminating zero included.
inline constexpr std::size_t OS_MESSAGE_BUFFER_SIZE = LOSSY_GROWTH * (C_LIBRARY_MESSAGE_BUFFER_SIZE - 1) + 1;

// Fills `buffer` with the C library's text for an errno value in its default
// locale, as XSI strerror_r gives it into C_LIBRARY_MESSAGE_BUFFER_SIZE bytes,
// made valid UTF-8 (to_utf8_lossy; the release binary's texts are made so
// when they are generated from the C library, so it carries no repair):
// returns 0 or a positive error number with text in `buffer`, or a negative
// value when no text could be made.
int fill_error_message(int code, std::span<char, OS_MESSAGE_BUFFER_SIZE> buffer) noexcept;

// The path this process was started by, as its caller wrote it (AT_EXECFN,
// no link resolved, unlike /proc/self/exe), or null when the kernel did not
// say. `environment` is the one the process received: on the initial stack,
// the kernel's auxiliary vector follows it.
const char* invocation_path(char** environment) noexcept;

// A block of `size` bytes aligned to `alignment` (a power of two no larger
// than a page), or null when there is no memory for it. It is released with
// the same size it was asked for.
void* allocate(std::size_t size, std::size_t alignment) noexcept;
void release(void* block, std::size_t size) noexcept;

// Buffered bytes of the C library's standard output, if it has any.
void flush_standard_output() noexcept;

[[noreturn]] void exit_process(int status) noexcept;

// Ends the process by SIGABRT, whatever disposition or mask it inherited.
[[noreturn]] void abort_process() noexcept;

}  // namespace zund::platform
