#pragma once

#include <expected>
#include <string_view>

#include "runtime/descriptor_output.hpp"
#include "runtime/error.hpp"
#include "runtime/internal_failure.hpp"
#include "runtime/joined_text.hpp"
#include "runtime/process_name.hpp"

namespace zund {

inline constexpr std::string_view LAUNCH_FAILURE_WORDS{": failed to launch "};
inline constexpr std::string_view LAUNCH_FAILURE_PREFIX = JOINED_TEXT<PROCESS_NAME, LAUNCH_FAILURE_WORDS>;
inline constexpr int LAUNCH_FAILURE_STATUS = 126;

// Writes one piece to descriptor 2 completely before returning. A closed
// descriptor 2 swallows the piece: the caller asked for no output channel.
[[nodiscard]] std::expected<void, Error> stderr_write_all(std::string_view piece,
                                                          WriteCall write_call = platform::write);

// Writes "zund-cli: failed to launch zund: <error text>" and a line feed to
// standard error, piece by piece, and exits with LAUNCH_FAILURE_STATUS. It
// returns only when a piece could not be written, with the internal failure
// that this raised. Nothing on the way asks for memory: every text is built
// on the stack.
[[gnu::cold]] InternalFailure report_launch_failure(Error error);

}  // namespace zund
