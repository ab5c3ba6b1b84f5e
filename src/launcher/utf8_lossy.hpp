#pragma once

#include <string>
#include <string_view>

namespace zund {

// Valid UTF-8 comes back unchanged; each maximal subpart of an ill-formed
// sequence becomes one U+FFFD, as the Unicode Standard recommends.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace zund
