#pragma once

#include <string>

namespace zund {

// Bytes as the kernel hands them out: no encoding, never validated or
// converted.
using OsString = std::string;

}  // namespace zund
