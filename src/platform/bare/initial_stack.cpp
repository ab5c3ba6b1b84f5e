// The initial stack taken apart, without a C library. The kernel jumps to the
// architecture's _start (its entry_point.cpp) with the stack holding argc, the
// argument vector, the environment and the auxiliary vector, one after the
// other; _start hands that address here. Nothing runs before main: there are
// no constructors to call (the build has none, and a test checks that the
// binary carries no .init_array), no thread-local storage, no relocations,
// and no variable of the program's own to set up: everything main needs is
// on the stack, and main hands it down.
#include "platform/system.hpp"

// The program's main, under the name it has in every C runtime.
extern "C" int program_main(int argc, char** argv, char** envp) __asm__("main");

namespace zund::platform {

namespace {

constexpr unsigned long AUXV_END = 0;
constexpr unsigned long AUXV_EXECFN = 31;

// Two machine words, on 32-bit and 64-bit kernels alike.
struct AuxiliaryEntry {
  unsigned long type;
  unsigned long value;
};

}  // namespace

extern "C" [[noreturn, gnu::hot]] void zund_start_process(long* initial_stack) noexcept {
  const long argc = initial_stack[0];
  char** argv = reinterpret_cast<char**>(initial_stack + 1);
  exit_process(program_main(static_cast<int>(argc), argv, argv + argc + 1));
}

// Asked only when argument 0 is the program's own path, which is rare.
const char* invocation_path(char** environment) noexcept {
  char** entry = environment;
  while (*entry != nullptr) ++entry;
  for (auto* aux = reinterpret_cast<const AuxiliaryEntry*>(entry + 1); aux->type != AUXV_END; ++aux) {
    if (aux->type == AUXV_EXECFN) return reinterpret_cast<const char*>(aux->value);
  }
  return nullptr;
}

}  // namespace zund::platform
