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
// /proc/self/exe takes replace_plain_last_name's short road to the same bytes.
void replace_file_name(PathBuffer& path, std::string_view name);

// The general road, for every path.
void replace_last_component(PathBuffer& path, std::string_view name);

// Cuts `path`, whose last component is a plain file name, back to its parent.
void remove_last_component(PathBuffer& path);

// Appends `name`, with one "/" first unless the path is empty or ends in one.
void append_component(PathBuffer& path, std::string_view name);

// The short road, for a path of the shape the kernel gives: it begins with
// "/", and after its last "/" comes a plain name, which follows the root or
// a piece that is neither empty nor "." (a plain name or ".."). For such a
// path the general rules drop exactly the bytes after that "/" and put
// `name` there; this does it in place and returns true when `name` fits the
// room the path has. Any other path is left untouched, and false returned:
// only the general road may take it. It reads the path from its end, and no
// further back than its last "/" and the two bytes before.
[[gnu::hot]] inline bool replace_plain_last_name(PathBuffer& path, std::string_view name) noexcept {
  char* const bytes = path.data();
  const std::size_t size = path.size();
  if (size == 0 || bytes[0] != '/') return false;
  const char* last_slash = bytes + size - 1;
  while (*last_slash != '/') --last_slash;  // ends at bytes[0] at the latest
  const std::size_t slash = static_cast<std::size_t>(last_slash - bytes);
  const std::size_t last_size = size - slash - 1;
  if (last_size == 0) return false;
  if (bytes[slash + 1] == '.' && (last_size == 1 || (last_size == 2 && bytes[slash + 2] == '.'))) return false;
  // Not the root: the piece before must be neither empty ("//") nor "."
  // ("/./"); bytes[0] is a "/", so here slash is at least 2.
  if (slash != 0 && (bytes[slash - 1] == '/' || (bytes[slash - 1] == '.' && bytes[slash - 2] == '/'))) return false;
  if (name.size() > path.capacity() - slash - 1) return false;
  if (!name.empty()) std::memcpy(bytes + slash + 1, name.data(), name.size());
  path.set_size(slash + 1 + name.size());
  return true;
}

[[gnu::hot]] inline void replace_file_name(PathBuffer& path, std::string_view name) {
  if (!replace_plain_last_name(path, name)) replace_last_component(path, name);
}

}  // namespace zund
