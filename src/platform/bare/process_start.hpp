#pragma once

namespace zund::platform::bare {

// The environment the kernel placed on the initial stack, as received.
char** process_environment() noexcept;

}  // namespace zund::platform::bare
