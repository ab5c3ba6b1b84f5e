#pragma once

#include "launcher/launch_command.hpp"
#include "runtime/error.hpp"

namespace zund {

// Becomes the program of `command`, under `environment`, the environment the
// process received. Returns only when that cannot be done, with the reason.
Error replace_process(LaunchCommand& command, char** environment);

}  // namespace zund
