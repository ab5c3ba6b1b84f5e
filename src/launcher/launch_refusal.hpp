#pragma once

#include <expected>
#include <string_view>

#include "runtime/error.hpp"

namespace zund {

// Refuses a program that must not be executed, before anything about the
// process is changed for the exec: one without a "/" (ENOENT), and the very
// path this process was started by, `invocation_path` (ELOOP).
[[nodiscard]] std::expected<void, Error> refuse_bare_name_or_own_path(std::string_view program,
                                                                      const char* invocation_path);

}  // namespace zund
