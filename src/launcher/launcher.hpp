#pragma once

#include <span>
#include <string_view>

#include "platform/hot_data.hpp"
#include "runtime/internal_failure.hpp"
#include "runtime/joined_text.hpp"
#include "runtime/start_record.hpp"

namespace zund {

inline constexpr std::string_view SIBLING_NAME{"zund"};
inline constexpr std::string_view EXECUTABLE_SUFFIX{""};

// The file name of the sibling: SIBLING_NAME directly followed by
// EXECUTABLE_SUFFIX, joined while the program is compiled, among the
// constants that a launch reads. A copy in each file that reads it: GCC
// leaves an inline variable of a section of its own undefined where it is
// only read through another constant, as here, and puts no inline variable
// in one section with others that are not. Aligned to four bytes: a launch
// reads the four bytes of "zund" in one load, from one cache line.
alignas(4) ZUND_HOT_DATA constexpr auto SIBLING_FILE_NAME_BYTES = JOINED_TEXT_BYTES<SIBLING_NAME, EXECUTABLE_SUFFIX>;
inline constexpr std::string_view SIBLING_FILE_NAME{SIBLING_FILE_NAME_BYTES.data(), SIBLING_FILE_NAME_BYTES.size()};

// Finds `zund` beside the launcher's own executable file and becomes it,
// forwarding every argument after the launcher's own name. The process is
// replaced, or the failure line is written and the process exits. So the
// routine returns at all only when writing that line failed, and what it
// returns is always that internal failure, for the process entry to end on:
// there is no success value to return.
InternalFailure run_launcher(const StartRecord& start);

// The arguments recorded at start, the launcher's own name included, as the
// kernel placed them: each entry is its zero-terminated bytes, unconverted.
std::span<char* const> collect_arguments(const StartRecord& start) noexcept;

}  // namespace zund
