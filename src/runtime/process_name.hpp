#pragma once

#include <string_view>

namespace zund {

// The name every line the process writes begins with. It is fixed, not taken
// from argv[0] or the file's name: a renamed or copied launcher still says
// who is speaking in the same words.
inline constexpr std::string_view PROCESS_NAME{"zund-cli"};

}  // namespace zund
