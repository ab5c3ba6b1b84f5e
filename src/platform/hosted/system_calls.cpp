// The platform over the C library, for the checking builds: sanitizers,
// valgrind and the fuzzers see the same logic through ordinary libc calls.
#include <fcntl.h>
#include <poll.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <stdio_ext.h>

#include "platform/hosted/utf8_lossy.hpp"
#include "platform/hosted/xsi_strerror.hpp"
#include "platform/system.hpp"

namespace zund::platform {

static_assert(sizeof(PollRecord) == sizeof(pollfd) &&
              offsetof(PollRecord, returned_events) == offsetof(pollfd, revents));
static_assert(POLL_INVALID == POLLNVAL);

namespace {

// errno is read on the line after the call, before anything can change it.
SystemResult answer(long result) noexcept { return result == -1 ? -errno : result; }

}  // namespace

SystemResult poll(PollRecord* records, std::size_t count, int timeout_ms) noexcept {
  return answer(::poll(reinterpret_cast<pollfd*>(records), count, timeout_ms));
}

SystemResult descriptor_flags(int descriptor) noexcept { return answer(::fcntl(descriptor, F_GETFD)); }

SystemResult open_read_write(const char* path) noexcept { return answer(::open(path, O_RDWR, 0)); }

SystemResult duplicate(int descriptor) noexcept { return answer(::dup(descriptor)); }

SystemResult set_broken_pipe_action(SignalAction action) noexcept {
  const auto handler = action == SignalAction::ignore ? SIG_IGN : SIG_DFL;
  return std::signal(SIGPIPE, handler) == SIG_ERR ? -errno : 0;
}

SystemResult read_link(const char* path, char* buffer, std::size_t size) noexcept {
  return answer(::readlink(path, buffer, size));
}

SystemResult write(int descriptor, const void* bytes, std::size_t length) noexcept {
  return answer(::write(descriptor, bytes, length));
}

SystemResult current_thread_id() noexcept { return ::gettid(); }

SystemResult execute(const char* program, char** argument_vector, char** environment) noexcept {
  // execvp with the environment given: for a path with a "/", execve, then
  // the shell for a file the kernel cannot run.
  ::execvpe(program, argument_vector, environment);
  return -errno;
}

int fill_error_message(int code, std::span<char, OS_MESSAGE_BUFFER_SIZE> buffer) noexcept {
  char text[C_LIBRARY_MESSAGE_BUFFER_SIZE] = {};
  const int result = __xpg_strerror_r(code, text, sizeof text);
  // What strerror_r wrote ends with a zero inside the buffer; it never fails
  // so that nothing is written, and the buffer starts out empty besides.
  const std::string_view repaired =
      to_utf8_lossy({text, ::strnlen(text, sizeof text)}, buffer.first(buffer.size() - 1));
  buffer[repaired.size()] = '\0';
  return result;
}

const char* invocation_path(char** /*environment*/) noexcept {
  // The C library has kept the auxiliary vector; it holds the address as a
  // number.
  return reinterpret_cast<const char*>(::getauxval(AT_EXECFN));  // NOLINT(performance-no-int-to-ptr)
}

void flush_standard_output() noexcept {
  if (__fpending(stdout) > 0) (void)std::fflush(stdout);  // GCOVR_EXCL_BR_LINE: the launcher writes none
}

void exit_process(int status) noexcept { std::exit(status); }

void abort_process() noexcept { std::abort(); }

}  // namespace zund::platform
