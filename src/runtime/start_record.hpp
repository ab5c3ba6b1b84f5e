#pragma once

#include <cstdint>

namespace zund {

// What the process was started with, as the kernel placed it on the initial
// stack. The entry makes it once, on its own stack frame, before the
// launcher runs, and hands it down; nothing changes it afterwards.
struct StartRecord {
  std::int64_t argument_count;
  char** arguments;
  // The environment as received, handed on to zund unchanged.
  char** environment;
};

}  // namespace zund
