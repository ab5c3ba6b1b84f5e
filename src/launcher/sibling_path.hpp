#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "launcher/path_buffer.hpp"

// Pure editing of a path's bytes: nothing here asks the system anything.
namespace zund {

// Replaces the last component of `path` with `name` when that component is a
// plain file name; after "..", "/", "." or nothing, `name` is only appended.
// The general rules are replace_last_component's; the kernel's target of
// /proc/self/exe takes replace_plain_last_name's short road to the same bytes,
// and then true comes back: the path begins with "/", as the kernel's did.
bool replace_file_name(PathBuffer& path, std::string_view name);

// The general road, for every path.
[[gnu::cold]] void replace_last_component(PathBuffer& path, std::string_view name);

// Cuts `path`, whose last component is a plain file name, back to its parent.
void remove_last_component(PathBuffer& path);

// Appends `name`, with one "/" first unless the path is empty or ends in one.
void append_component(PathBuffer& path, std::string_view name);

// The short road, for a path of the shape the kernel gives: it begins with
// "/", and its last "/" has a byte other than "/" and "." on either side, or
// is the first byte and has such a byte after it. Its last component is then
// a plain name, after the root or after a piece that is neither empty nor
// ".": the general rules drop exactly the bytes after that "/" and put
// `name` there. This does it in place and returns true when `name` fits the
// room the path has. Any other path is left untouched, and false returned:
// only the general road may take it, which a hidden file name, a ".." or a
// directory whose name ends in "." also take, though their bytes would come
// out the same. It reads the path from its end, and no further back than
// one byte before its last "/".
[[gnu::hot]] inline bool replace_plain_last_name(PathBuffer& path, std::string_view name) noexcept {
  char* const bytes = path.data();
  const std::size_t size = path.size();
  if (size == 0 || bytes[0] != '/') [[unlikely]] {
    return false;
  }
  const char* last_slash = bytes + size - 1;
  while (*last_slash != '/') --last_slash;  // ends at bytes[0] at the latest
  const std::size_t slash = static_cast<std::size_t>(last_slash - bytes);
  if (slash + 1 == size || bytes[slash + 1] == '.') [[unlikely]] {
    return false;
  }
  if (slash != 0) [[likely]] {
    if (bytes[slash - 1] == '/' || bytes[slash - 1] == '.') [[unlikely]] {
      return false;
    }
  }
  if (name.size() > path.capacity() - slash - 1) [[unlikely]] {
    return false;
  }
  if (!name.empty()) std::memcpy(bytes + slash + 1, name.data(), name.size());
  path.set_size(slash + 1 + name.size());
  return true;
}

[[gnu::hot]] inline bool replace_file_name(PathBuffer& path, std::string_view name) {
  if (replace_plain_last_name(path, name)) [[likely]]
    return true;
  replace_last_component(path, name);
  return false;
}

}  // namespace zund
