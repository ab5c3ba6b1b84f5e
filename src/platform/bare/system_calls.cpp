// Each call is one system call, its answer handed back as the kernel gave it.
// Where the architectures differ in the call or its structure (poll against
// ppoll, readlink against readlinkat, struct sigaction), the architecture's
// layer gives it.
#include "platform/arch/layer.hpp"
#include "platform/bare/error_messages.hpp"
#include "platform/bare/system_call_arguments.hpp"
#include "platform/hot_data.hpp"
#include "platform/system.hpp"

namespace zund::platform {

using bare::system_call;
using bare::word;

namespace {

constexpr long O_RDWR = 2;
constexpr long F_GETFD = 1;
constexpr long SIGABRT = 6;
constexpr long SIGPIPE = 13;
constexpr long SIG_DFL = 0;
constexpr long SIG_IGN = 1;

// The kernel's struct sigaction, which is not the C library's and whose
// fields differ between architectures: only the handler is set, so no
// restorer is needed wherever there is a field for one. The kernel reads the
// action where it lies, so the two that a launch sets are constants beside
// its code rather than built on the stack at each call.
ZUND_HOT_DATA constexpr bare::KernelSignalAction DEFAULT_ACTION{.handler = SIG_DFL};
ZUND_HOT_DATA constexpr bare::KernelSignalAction IGNORE_ACTION{.handler = SIG_IGN};

[[gnu::hot]] long set_signal_action(long signal, const bare::KernelSignalAction& action) noexcept {
  return system_call(bare::SYS_RT_SIGACTION, signal, word(&action), 0, sizeof action.mask);
}

}  // namespace

[[gnu::hot]] SystemResult poll(PollRecord* records, std::size_t count, int timeout_ms) noexcept {
  return bare::poll_descriptors(word(records), static_cast<long>(count), timeout_ms);
}

SystemResult descriptor_flags(int descriptor) noexcept { return system_call(bare::SYS_FCNTL, descriptor, F_GETFD); }

SystemResult open_read_write(const char* path) noexcept {
  return system_call(bare::SYS_OPENAT, bare::AT_FDCWD, word(path), O_RDWR, 0);
}

SystemResult duplicate(int descriptor) noexcept { return system_call(bare::SYS_DUP, descriptor); }

[[gnu::hot]] SystemResult set_broken_pipe_action(SignalAction action) noexcept {
  return set_signal_action(SIGPIPE, action == SignalAction::ignore ? IGNORE_ACTION : DEFAULT_ACTION);
}

[[gnu::hot]] SystemResult read_link(const char* path, char* buffer, std::size_t size) noexcept {
  return bare::read_link_once(word(path), word(buffer), static_cast<long>(size));
}

SystemResult write(int descriptor, const void* bytes, std::size_t length) noexcept {
  return system_call(bare::SYS_WRITE, descriptor, word(bytes), static_cast<long>(length));
}

SystemResult current_thread_id() noexcept { return system_call(bare::SYS_GETTID); }

int fill_error_message(int code, std::span<char, OS_MESSAGE_BUFFER_SIZE> buffer) noexcept {
  return bare::xsi_strerror(code, buffer.data(), buffer.size());
}

void flush_standard_output() noexcept {
  // Nothing here buffers standard output.
}

void exit_process(int status) noexcept {
  for (;;) system_call(bare::SYS_EXIT_GROUP, status);
}

void abort_process() noexcept {
  // The launcher installs no SIGABRT handler, so what it inherited is the
  // default or "ignored", and maybe a blocked SIGABRT: set the default and
  // unblock it before raising, so that the signal always ends the process.
  (void)set_signal_action(SIGABRT, DEFAULT_ACTION);
  bare::KernelSignalSet abort_only;
  abort_only.words[0] = 1UL << (SIGABRT - 1);
  (void)system_call(bare::SYS_RT_SIGPROCMASK, bare::SIG_UNBLOCK, word(&abort_only), 0, sizeof abort_only);
  (void)system_call(bare::SYS_TGKILL, system_call(bare::SYS_GETPID), system_call(bare::SYS_GETTID), SIGABRT);
  // Still here: the disposition could not be set back (a seccomp filter that
  // refuses rt_sigaction while the caller ignores SIGABRT, say). An illegal
  // instruction raises SIGILL, which the kernel delivers even when it is
  // ignored or blocked, so the process still ends by a signal and never
  // looks like an exit.
  bare::execute_illegal_instruction();
}

}  // namespace zund::platform
