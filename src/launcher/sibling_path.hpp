#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "runtime/error.hpp"
#include "runtime/os_string.hpp"

namespace zund {

inline constexpr char OWN_EXECUTABLE_LINK[] = "/proc/self/exe";
inline constexpr std::size_t LINK_BUFFER_INITIAL_CAPACITY = 256;
inline constexpr Error PROC_MISSING_ERROR = Error::message("no /proc/self/exe available. Is /proc mounted?");

// The absolute path of the running executable as the kernel records it,
// every symbolic link on the way resolved.
[[nodiscard]] std::expected<PathBuffer, Error> locate_own_executable();

// The exact bytes of a link's target, however long.
[[nodiscard]] std::expected<PathBuffer, Error> read_link_target(const char* link_name);

// Replaces the last component of `path` with `name` when that component is a
// plain file name; after "..", "/", "." or nothing, `name` is only appended.
void replace_file_name(PathBuffer& path, std::string_view name);

// Cuts `path`, whose last component is a plain file name, back to its parent.
void remove_last_component(PathBuffer& path);

// Appends `name`, with one "/" first unless the path is empty or ends in one.
void append_component(PathBuffer& path, std::string_view name);

}  // namespace zund
