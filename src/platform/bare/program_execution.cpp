#include <cerrno>
#include <cstddef>

#include "platform/arch/system_call.hpp"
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
// without a "#!" line: the shell runs it, as {"/bin/sh", program, argv[1]...}.
[[gnu::cold, gnu::noinline]] long execute_by_shell(const char* program, char* const* argument_vector,
                                                   char** environment) noexcept {
  std::size_t count = 0;
  while (argument_vector[count] != nullptr) ++count;
  const std::size_t shell_count = (count == 0 ? 1 : count) + 2;
  auto** shell_vector = static_cast<char**>(allocate(shell_count * sizeof(char*), alignof(char*)));
  if (shell_vector == nullptr) return -ENOMEM;
  shell_vector[0] = const_cast<char*>(SHELL);
  shell_vector[1] = const_cast<char*>(program);
  for (std::size_t index = 1; index < count; ++index) shell_vector[index + 1] = argument_vector[index];
  shell_vector[shell_count - 1] = nullptr;
  const long result = execve(SHELL, shell_vector, environment);
  release(shell_vector);
  return result;
}

}  // namespace

[[gnu::hot]] SystemResult execute(const char* program, char* const* argument_vector, char** environment) noexcept {
  const long executed = execve(program, argument_vector, environment);
  if (executed != -ENOEXEC) return executed;
  return execute_by_shell(program, argument_vector, environment);
}

}  // namespace zund::platform
