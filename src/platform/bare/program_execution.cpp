#include <cerrno>

#include "platform/arch/layer.hpp"
#include "platform/bare/system_call_arguments.hpp"
#include "platform/system.hpp"

namespace zund::platform {

namespace {

constexpr char SHELL[] = "/bin/sh";

// Out of line, so that a profiler or debugger finds the moment the image is
// replaced by its name.
[[gnu::noinline, gnu::hot]] long execve(const char* program, char* const* argument_vector,
                                        char** environment) noexcept {
  return bare::system_call(bare::SYS_EXECVE, bare::word(program), bare::word(argument_vector), bare::word(environment));
}

// What execvp does with a file the kernel cannot run, such as a script
// without a "#!" line: the shell runs it, as {"/bin/sh", program, argv[1]...},
// which is the launch's own vector with the shell in the entry before it.
[[gnu::cold, gnu::noinline]] long execute_by_shell(char** argument_vector, char** environment) noexcept {
  char** shell_vector = argument_vector - 1;
  shell_vector[0] = const_cast<char*>(SHELL);
  return execve(SHELL, shell_vector, environment);
}

}  // namespace

[[gnu::hot]] SystemResult execute(const char* program, char** argument_vector, char** environment) noexcept {
  const long executed = execve(program, argument_vector, environment);
  if (executed != -ENOEXEC) return executed;
  return execute_by_shell(argument_vector, environment);
}

}  // namespace zund::platform
