#pragma once

#include <string>

namespace zund {

// Bytes as the kernel hands them out: no encoding, never validated or
// converted. A path buffer is an OsString that holds a path with "/" as its
// only separator and no terminating zero byte.
using OsString = std::string;
using PathBuffer = std::string;

}  // namespace zund
