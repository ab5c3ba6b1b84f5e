/*
 * Drains a view into a descriptor, shrinking it by what each call accepts.
 */
#include "runtime/descriptor_output.hpp"

#include "runtime/retry.hpp"

namespace zund {

std::expected<void, Error> write_all(int fd, std::string_view bytes, WriteCall write_call) {
  while (!bytes.empty()) {
    const platform::SystemResult written = retry_on_eintr([&] { return write_call(fd, bytes.data(), bytes.size()); });
    // Earlier passes may have written part of the bytes; the error does not say how many.
    if (written < 0) return std::unexpected(Error::os_from_result(written));
    if (written == 0) return std::unexpected(WRITE_ZERO_ERROR);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace zund
